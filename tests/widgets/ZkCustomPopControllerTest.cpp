/*
 * Checks a controller that shows a custom view with a done button in a pop-over. The fixture puts
 * an anchor view in the window, gives the controller a delegate, a title and a picker, and shows
 * the pop-over from the anchor. The tests then close it by the done button, by cancelling, by a
 * touch outside or by releasing the controller, and compare what the delegate heard. Only the done
 * button may tell the delegate, and by then the pop-over has to count as closed.
 */
#include "widgets/ZkCustomPopController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/PickerView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"

namespace {

// Visibility is read inside the callback because the order is under test: close first, tell
// second. The flag starts as true, so a delegate that was never called cannot pass the check for
// false.
class CountingDoneDelegate : public ZkCustomPopControllerDelegate {
public:
    void doneOnPopController(ZkCustomPopController& controller) override {
        ++calls;
        seen = &controller;
        visibleWhenTold = controller.poperOver()->isPopoverVisible();
    }
    int calls = 0;
    ZkCustomPopController* seen = nullptr;
    bool visibleWhenTold = true;
};

// A delegate that does not take the done operation.
class SilentDelegate : public ZkCustomPopControllerDelegate {};

class ZkCustomPopControllerTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        field->setFrame({400, 300, 160, 30});
        window->addSubview(field);
        pop->setDelegate(delegate);
        pop->setTitle("选择股东账户");
        pop->setCustomView(picker);
        driver.runUntilIdle();
    }
    // Half a second of clock time lets the showing animation end before a test touches the
    // content.
    void show() {
        pop->popFromView_inView(field->bounds(), *field);
        driver.advance(0.5);
    }
    bool showing() const { return pop->poperOver()->isPopoverVisible(); }
    std::shared_ptr<pf::View> content() const { return pop->viewController()->view(); }

    std::shared_ptr<pf::View> field = std::make_shared<pf::View>();
    std::shared_ptr<pf::PickerView> picker = pf::PickerView::withFrame({0, 0, 260, 216});
    std::shared_ptr<ZkCustomPopController> pop = ZkCustomPopController::init();
    std::shared_ptr<CountingDoneDelegate> delegate = std::make_shared<CountingDoneDelegate>();
};

TEST_F(ZkCustomPopControllerTest, TheDoneButtonClosesThePopoverThenTellsTheDelegateOnce) {
    EXPECT_FALSE(showing());
    show();
    ASSERT_TRUE(showing());
    EXPECT_EQ(pop->viewController()->title(), "选择股东账户");
    EXPECT_EQ(pop->poperOver()->popoverContentSize(), (pf::Size{260, 260}));
    EXPECT_EQ(picker->superview(), content());
    EXPECT_EQ(picker->frame(), pf::Rect(0, 0, 260, 216));
    EXPECT_EQ(pop->doneButton()->superview(), content());
    // The button is centred under the picker: (260 - 64) / 2 = 98. Its top is 216 + 10 = 226, and
    // 226 + 24 + 10 = 260 gives the content height checked above.
    EXPECT_EQ(pop->doneButton()->frame(), pf::Rect(98, 226, 64, 24));
    EXPECT_EQ(content()->backgroundColor().alpha, 0);

    driver.tap(pop->doneButton());
    EXPECT_FALSE(showing());
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->seen, pop.get());
    EXPECT_FALSE(delegate->visibleWhenTold);
    // The controller reports itself closed straight after the tap, while the window is asked only
    // once the closing animation has had its time. The second count shows that the end of the
    // animation sends no further call.
    driver.advance(0.5);
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
    EXPECT_EQ(delegate->calls, 1);
}

TEST_F(ZkCustomPopControllerTest, WithoutTheDoneOperationTheButtonOnlyCloses) {
    // The local pointer keeps this delegate alive during the tap, so the case differs from the one
    // below, where there is no delegate at all.
    auto silent = std::make_shared<SilentDelegate>();
    pop->setDelegate(silent);
    show();
    driver.tap(pop->doneButton());
    EXPECT_FALSE(showing());
    pop->setDelegate({});
    show();
    driver.tap(pop->doneButton());
    EXPECT_FALSE(showing());
    EXPECT_EQ(delegate->calls, 0);
}

TEST_F(ZkCustomPopControllerTest, CancelAndATouchOutsideCloseAndTellNobody) {
    show();
    pop->cancelPressed(nullptr);
    EXPECT_FALSE(showing());
    driver.advance(0.5);
    show();
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    EXPECT_FALSE(showing());
    EXPECT_EQ(delegate->calls, 0);
}

TEST_F(ZkCustomPopControllerTest, TheCustomViewIsSwappedInPlaceAndKeptWhenTheSameIsSet) {
    // Taken before the swap, so that the end of the picker's life can be seen once the fixture's
    // own pointer is dropped as well.
    std::weak_ptr<pf::View> weakPicker = picker;
    pop->setCustomView(picker);
    EXPECT_EQ(pop->customView(), picker);
    EXPECT_EQ(picker->superview(), content());
    show();

    // Whatever its own size, the new view takes the picker's place.
    auto list = pf::View::withFrame({30, 40, 500, 90});
    pop->setCustomView(list);
    EXPECT_EQ(list->superview(), content());
    EXPECT_EQ(list->frame(), pf::Rect(0, 0, 260, 216));
    EXPECT_FALSE(picker->superview());
    EXPECT_TRUE(showing());
    // The controller let go of the old view.
    picker.reset();
    EXPECT_TRUE(weakPicker.expired());

    pop->setCustomView(nullptr);
    EXPECT_FALSE(list->superview());
    EXPECT_FALSE(pop->customView());
}

TEST_F(ZkCustomPopControllerTest, ReleasingTheControllerTakesItsPopoverAwayAtOnce) {
    show();
    ASSERT_TRUE(pf::PopoverController::visiblePopoverInWindow(*window));
    pop.reset();
    // Unlike the other closings, the clock is not advanced here: the pop-over must go without
    // waiting for a fade.
    driver.runUntilIdle();
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
    EXPECT_TRUE(driver.findByClass("PopoverView").empty());
}

}  // namespace
