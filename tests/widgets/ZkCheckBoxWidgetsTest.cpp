/*
 * Checks a check box button that swaps its picture with its state and reports touches to a
 * listener. The fixture's helper gives a box its title and listener and puts it in the window, and
 * the driver then taps it. The listener notes the state it finds inside the callback, so the tests
 * also prove that the box changes state before it tells anyone. Setting the state from code has to
 * change the picture without a report.
 */
#include "widgets/ZkCheckBoxWidgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WidgetFixture.h"
#include "config/ZkConfigration.h"

namespace {

class CountingListener : public ZkCheckBoxWidgetsDelegate {
public:
    void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override {
        states.push_back(checkBox.isChecked());
    }
    std::vector<bool> states;  // the state the listener saw at each touch
};

class ZkCheckBoxWidgetsTest : public zktest::WidgetFixture {
protected:
    // The box gets whatever listener the fixture holds at this moment, so drop or replace the
    // listener only after this call.
    std::shared_ptr<ZkCheckBoxWidgets> place(std::shared_ptr<ZkCheckBoxWidgets> box) {
        box->setTitle_forState("同意", pf::ControlStateNormal);
        box->setDeletegate(listener);
        window->addSubview(box);
        driver.runUntilIdle();
        return box;
    }
    void touch(const std::shared_ptr<ZkCheckBoxWidgets>& box, int times) {
        for (int i = 0; i < times; ++i) driver.tap(box);
    }

    std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
};

TEST_F(ZkCheckBoxWidgetsTest, TouchesFlipOnlyABoxMadeWithRepeat) {
    struct Case {
        const char* what;
        std::shared_ptr<ZkCheckBoxWidgets> box;
        // A repeating box flips at each touch, giving true, false, true. One made without repeat
        // is checked by the first touch and cannot be unchecked by touching.
        std::vector<bool> seen;  // after each of three touches
    } cases[] = {
        {"initWithFrame", ZkCheckBoxWidgets::initWithFrame({20, 40, 180, 30}), {true, false, true}},
        {"repeat YES",
         ZkCheckBoxWidgets::initWithFrame_onrepeatclick({20, 80, 180, 30}, true),
         {true, false, true}},
        {"repeat NO",
         ZkCheckBoxWidgets::initWithFrame_onrepeatclick({20, 120, 180, 30}, false),
         {true, true, true}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One listener serves the three cases, so states left from the previous box would spoil
        // the comparison. The earlier boxes stay in the window, which is why the frames start at
        // 40, 80 and 120 and do not overlap.
        listener->states.clear();
        auto box = place(c.box);
        EXPECT_FALSE(box->isChecked());
        touch(box, 3);
        // The listener hears every touch, the repeated ones on a box that stays checked too.
        EXPECT_EQ(listener->states, c.seen);
        EXPECT_EQ(box->isChecked(), c.seen.back());
    }
}

TEST_F(ZkCheckBoxWidgetsTest, TheImageFollowsTheStateAndSettingItTellsNobody) {
    auto box = place(ZkCheckBoxWidgets::initWithFrame({20, 40, 180, 30}));
    auto unchecked = ZkConfigration::getImgFile(ZkCheckBoxWidgets::kImageUnchecked);
    auto checked = ZkConfigration::getImgFile(ZkCheckBoxWidgets::kImageChecked);
    EXPECT_EQ(box->contentHorizontalAlignment(), pf::ControlContentHorizontalAlignment::Left);
    EXPECT_EQ(box->titleLabel()->font().pointSize(), ZkCheckBoxWidgets::kTitleFontSize);
    EXPECT_EQ(box->imageForState(pf::ControlStateNormal), unchecked);

    box->setIsChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->imageForState(pf::ControlStateNormal), checked);
    box->setIsChecked(true);  // again: nothing changes
    EXPECT_EQ(box->imageForState(pf::ControlStateNormal), checked);
    box->setIsChecked(false);
    EXPECT_EQ(box->imageForState(pf::ControlStateNormal), unchecked);
    // Three calls from code have been made by now, and none may have reached the listener.
    EXPECT_TRUE(listener->states.empty());

    touch(box, 1);
    EXPECT_EQ(box->imageForState(pf::ControlStateNormal), checked);
}

TEST_F(ZkCheckBoxWidgetsTest, AReleasedListenerIsSkippedAndAListenerMayDropTheBox) {
    auto box = place(ZkCheckBoxWidgets::initWithFrame({20, 40, 180, 30}));
    // The fixture's pointer is dropped while the box is still on screen, so the touch has to work
    // with no listener left to tell.
    listener.reset();
    touch(box, 1);
    EXPECT_TRUE(box->isChecked());

    // A listener that takes the box off the screen while it is told.
    class Remover : public ZkCheckBoxWidgetsDelegate {
    public:
        void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override {
            checkBox.removeFromSuperview();
            ++told;
        }
        int told = 0;
    };
    auto remover = std::make_shared<Remover>();
    box->setDeletegate(remover);
    std::weak_ptr<ZkCheckBoxWidgets> weak = box;
    // From here the window's view tree is what keeps the box alive, so removing it in the callback
    // takes away that owner in the middle of the touch.
    box.reset();
    // The temporary pointer from lock lives until the end of this statement, so the box outlasts
    // the tap itself.
    driver.tap(weak.lock());
    EXPECT_EQ(remover->told, 1);
    driver.runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
