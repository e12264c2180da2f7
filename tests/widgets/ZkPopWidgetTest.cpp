/*
 * Checks a modal panel that frames a controller or a plain view in a box with a title bar and a
 * confirm button, over a dimmed background. The fixture's present() sets the delegate, shows the
 * panel at a fixed rectangle and lets the window settle before a test touches it. Confirming or
 * touching the background tells the delegate and removes the panel, dismiss() removes it silently,
 * and a confirm action replaces both the report and the removal. The last tests check the
 * placement beside the status bar, first as a plain calculation and then on a panel that is
 * showing.
 */
#include "widgets/ZkPopWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "platform/ui/Application.h"
#include "widgets/WidgetFixture.h"

namespace {

// Besides counting, it notes whether the panel was still in a window at the moment of the call,
// which fixes the order: the delegate is told first, then the panel goes.
class CountingPopDelegate : public ZkPopWidgetDelegate {
public:
    void confirmDismissOfPopWidget(ZkPopWidget& widget) override {
        ++confirms;
        inWindowWhenTold = widget.window() != nullptr;
    }
    void cancelDismissOfPopWidget(ZkPopWidget& widget) override {
        ++cancels;
        inWindowWhenTold = widget.window() != nullptr;
    }
    int confirms = 0;
    int cancels = 0;
    bool inWindowWhenTold = false;
};

class ZkPopWidgetTest : public zktest::WidgetFixture {
protected:
    void TearDown() override {
        // Some tests end with the panel up, others have already closed it. The pointer stays set
        // in both cases, so dismiss() must also cope with a panel that is gone.
        if (panel) panel->dismiss();
        WidgetFixture::TearDown();
    }
    std::shared_ptr<ZkPopWidget> present(std::shared_ptr<ZkPopWidget> made) {
        // Stored before it is shown, so that TearDown can take it away even if a check fails
        // later.
        panel = std::move(made);
        panel->setDelegate(delegate);
        panel->presentAtRect(box);
        driver.runUntilIdle();
        return panel;
    }
    std::shared_ptr<ZkPopWidget> presentList() {
        // The title goes on the controller, not on the panel, which falls back to it when it has
        // none of its own.
        list->setTitle("选择市场");
        return present(ZkPopWidget::initWithWidget(list));
    }
    bool onScreen() const { return panel && panel->window() == window; }

    // In window coordinates the box spans x 300 to 700 and y 200 to 500, so a touch at (100, 600)
    // lands on the background.
    const pf::Rect box{300, 200, 400, 300};
    std::shared_ptr<pf::ViewController> list = std::make_shared<pf::ViewController>();
    std::shared_ptr<ZkPopWidget> panel;
    std::shared_ptr<CountingPopDelegate> delegate = std::make_shared<CountingPopDelegate>();
};

TEST_F(ZkPopWidgetTest, TheConfirmButtonTellsTheDelegateOnceAndTakesThePanelAway) {
    presentList();
    ASSERT_TRUE(onScreen());
    driver.tap(driver.theByText("确定"));
    driver.runUntilIdle();
    EXPECT_EQ(delegate->confirms, 1);
    EXPECT_EQ(delegate->cancels, 0);
    EXPECT_TRUE(delegate->inWindowWhenTold);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(driver.findByText("确定").empty());
}

TEST_F(ZkPopWidgetTest, ATouchOnTheDimmedBackgroundCancelsOnceAndOneInTheBoxDoesNot) {
    presentList();
    // Inside the box, below the title bar, where the content shows.
    driver.tapAt({box.midX(), box.maxY() - 20});
    // The tap fell at (500, 480). The title bar ends at y = 244 and the box at 500, so the point
    // is inside the content.
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(delegate->cancels, 0);

    // The background cancels as the finger goes down.
    window->touchDown({100, 600});
    driver.runUntilIdle();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_FALSE(onScreen());
    // The panel is already gone when the finger lifts, and the release must not count as a second
    // cancel.
    window->touchUp({100, 600});
    driver.runUntilIdle();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(delegate->confirms, 0);
}

TEST_F(ZkPopWidgetTest, TheBoxStandsAtTheRectangleWithTheBarAboveTheContent) {
    presentList();
    // Over the window below the status bar, dimmed.
    EXPECT_EQ(panel->frame(), pf::Rect(0, 20, 1024, 748));
    // The panel is not rotated but starts at y = 20, which is why the box is compared below in
    // window coordinates and not by its own frame.
    EXPECT_TRUE(panel->transform().isIdentity());
    EXPECT_EQ(panel->maskButton()->frame(), panel->bounds());
    EXPECT_DOUBLE_EQ(panel->maskButton()->backgroundColor().alpha, 0.6);
    // The rectangle is the window's.
    EXPECT_EQ(panel->contentView()->convertRect_toView(panel->contentView()->bounds(), nullptr),
              box);
    EXPECT_DOUBLE_EQ(panel->contentView()->layer().cornerRadius, 5);
    EXPECT_TRUE(panel->contentView()->clipsToBounds());
    EXPECT_EQ(panel->titleBar()->frame(), pf::Rect(0, 0, 400, 44));
    EXPECT_EQ(panel->titleStringLabel()->frame(), pf::Rect(0, 0, 400, 44));
    EXPECT_EQ(list->view()->superview(), panel->contentView());
    // The content begins under the bar and gets the rest of the box: 300 - 44 = 256 points.
    EXPECT_EQ(list->view()->frame(), pf::Rect(0, 44, 400, 256));
    // The title lies over the bar.
    const auto& parts = panel->contentView()->subviews();
    ASSERT_EQ(parts.size(), 3u);
    // Subviews are listed from back to front, so the label, being last, is drawn over the bar.
    EXPECT_EQ(parts[0], list->view());
    EXPECT_EQ(parts[1], panel->titleBar());
    EXPECT_EQ(parts[2], panel->titleStringLabel());
    EXPECT_EQ(panel->doneBarItem()->style(), pf::BarButtonItemStyle::Done);
}

TEST_F(ZkPopWidgetTest, TheTitleIsTheOwnOrElseTheWidgets) {
    // An absent title is not the same as an empty one: nullopt makes the panel ask the controller
    // for its title. A plain view has none to offer, so the label stays empty.
    struct Case {
        const char* what;
        std::optional<std::string> title;
        std::string widgetTitle;
        bool controller;
        std::string shown;
    } cases[] = {
        {"own title", "标题", "列表", true, "标题"},
        {"the controller's", std::nullopt, "列表", true, "列表"},
        {"neither", std::nullopt, "", true, ""},
        {"a plain view has none", std::nullopt, "", false, ""},
        {"own title over a view", "标题", "", false, "标题"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<ZkPopWidget> made;
        if (c.controller) {
            auto controller = std::make_shared<pf::ViewController>();
            controller->setTitle(c.widgetTitle);
            made = ZkPopWidget::initWithWidget(controller);
        } else {
            made = ZkPopWidget::initWithWidget(std::make_shared<pf::View>());
        }
        made->setTitle(c.title);
        present(made);
        EXPECT_EQ(panel->titleStringLabel()->text(), c.shown);
        // The next round overwrites the pointer, and TearDown could then reach only the last
        // panel.
        panel->dismiss();
    }
    EXPECT_EQ(delegate->confirms + delegate->cancels, 0);
}

TEST_F(ZkPopWidgetTest, AConfirmActionTakesTheDelegatesPlace) {
    presentList();
    // The action is tied to this target's lifetime. The panel must not keep the target alive
    // itself, or the reset below would not silence the button.
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    ZkPopWidget* seen = nullptr;
    panel->setConfirmAction_withTarget(
        [&](ZkPopWidget& widget) {
            ++calls;
            seen = &widget;
        },
        owner);
    driver.tap(driver.theByText("确定"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, panel.get());
    EXPECT_EQ(delegate->confirms, 0);
    // With an action set, the button no longer removes the panel; closing it is left to the
    // action.
    EXPECT_TRUE(onScreen());
    // Once the target is gone the button does nothing at all.
    owner.reset();
    driver.tap(driver.theByText("确定"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onScreen());
}

TEST_F(ZkPopWidgetTest, DismissTellsNobody) {
    presentList();
    panel->dismiss();
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(delegate->confirms + delegate->cancels, 0);
}

TEST_F(ZkPopWidgetTest, TheTabletsPlacementFollowsTheStatusBar) {
    // In upright coordinates, with the status bar where the tablet has it.
    const double pi = std::numbers::pi;
    const pf::Rect portrait{0, 0, 768, 1024};
    // The panel gets the screen minus the strip of the status bar. In landscape left the bar takes
    // x 0 to 20, so the frame starts at 20 and is 768 - 20 = 748 wide. In landscape right the bar
    // sits at 748, so the frame keeps its origin and only loses width.
    struct Case {
        int orientation;
        pf::Rect statusBar;
        double rotation;
        pf::Rect frame;
    } cases[] = {
        {pf::InterfaceOrientationLandscapeLeft, {0, 0, 20, 1024}, -pi / 2, {20, 0, 748, 1024}},
        {pf::InterfaceOrientationLandscapeRight, {748, 0, 20, 1024}, pi / 2, {0, 0, 748, 1024}},
        {pf::InterfaceOrientationPortraitUpsideDown, {0, 1004, 768, 20}, pi, {0, 0, 768, 1004}},
        {pf::InterfaceOrientationPortrait, {0, 0, 768, 20}, 0, {0, 20, 768, 1004}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The calculation takes its input as arguments and needs no panel, so orientations that
        // the test screen does not turn to can be checked too.
        auto place = ZkPopWidget::placementForOrientation(c.orientation, portrait, c.statusBar);
        EXPECT_DOUBLE_EQ(place.rotation, c.rotation);
        EXPECT_EQ(place.frame, c.frame);
    }
}

TEST_F(ZkPopWidgetTest, ThePanelStaysUprightBelowTheStatusBarWhenTheDeviceTurns) {
    presentList();
    // The panel is presented once and then turned four times, so each pass starts from the
    // placement the one before it left; an offset that added up would show in the frame.
    for (int orientation :
         {pf::InterfaceOrientationLandscapeLeft, pf::InterfaceOrientationPortraitUpsideDown,
          pf::InterfaceOrientationPortrait, pf::InterfaceOrientationLandscapeRight}) {
        SCOPED_TRACE(orientation);
        pf::Application::shared().setStatusBarOrientation(orientation);
        // The stand-in's screen stays landscape, so the panel turns with the interface.
        EXPECT_TRUE(panel->transform().isIdentity());
        EXPECT_EQ(panel->frame(), pf::Rect(0, 20, 1024, 748));
        EXPECT_EQ(panel->contentView()->convertRect_toView(panel->contentView()->bounds(), nullptr),
                  box);
    }
}

}  // namespace
