/*
 * Shows popovers and the edit menu in a test window and checks where they land, who is told and
 * when they go. PopoverTest presents from an anchor view; Recorder logs what the delegate is asked
 * and told, and Page logs the content's appearance calls. An unanimated present or dismiss is
 * complete on return, while an animated one needs the driver to advance the clock before the final
 * calls arrive. EditMenuTest works on the shared MenuController instead, setting items and a
 * target rect before making it visible.
 */
#include "platform/ui/PopoverController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::PopoverController;
using pf::Rect;

class Recorder : public pf::PopoverControllerDelegate {
public:
    // Logged before the answer is given, so a refused dismissal still leaves its "should".
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        calls.push_back("should");
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { calls.push_back("did"); }
    bool allow = true;
    std::vector<std::string> calls;
};

// A page that notes its appearance calls.
class Page : public pf::ViewController {
public:
    explicit Page(std::string title) { setTitle(std::move(title)); }
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidAppear(bool) override { calls.push_back("didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
    std::vector<std::string> calls;
};

class PopoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->addSubview(anchor);
        popover->setDelegate(recorder);
        popover->setPopoverContentSize({320, 400});
    }
    // Pending animations are held outside the fixture, and a test may end in mid-fade; they are
    // dropped so that none runs on into the next test.
    void TearDown() override { pf::Animation::discardAll(); }
    void present(unsigned arrows = pf::PopoverArrowDirectionAny, bool animated = false) {
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            anchor->bounds(), *anchor, arrows, animated);
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    // Its bottom edge is at y 100 and its middle at x 450, which the placement checks use.
    std::shared_ptr<pf::View> anchor = pf::View::withFrame({400, 60, 100, 40});
    std::shared_ptr<Page> content = std::make_shared<Page>("自选股");
    std::shared_ptr<PopoverController> popover =
        PopoverController::initWithContentViewController(content);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    pf::UiDriver driver{*window};
};

TEST_F(PopoverTest, ShowsTheContentInABoxNearTheRect) {
    present();
    ASSERT_TRUE(popover->isPopoverVisible());
    auto box = popover->popoverView();
    EXPECT_EQ(box->className(), "PopoverView");
    EXPECT_TRUE(content->view()->isDescendantOfView(box.get()));
    EXPECT_EQ(content->view()->frame().size, (pf::Size{320, 400}));
    // An arrow pointing up means the box hangs below the anchor, so its top is the anchor's bottom
    // edge, 60 + 40, plus the arrow.
    EXPECT_EQ(popover->popoverArrowDirection(), pf::PopoverArrowDirectionUp);
    Rect frame = box->convertRect_toView(box->bounds(), nullptr);
    EXPECT_EQ(frame.y(), 100 + pf::PopoverView::kArrowLength);
    EXPECT_NEAR(frame.midX(), 450, 1);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"willAppear", "didAppear"}));
}

TEST_F(PopoverTest, ArrowTakesAPermittedDirectionThatFits) {
    struct Case {
        Rect anchor;
        unsigned permitted;
        unsigned arrow;
    };
    // With content 400 high there is room below an anchor ending at y 100 but not below one ending
    // at 690. When up is the one permitted direction it is taken all the same. Sideways, an anchor
    // near the left edge gets its box on the right, with the arrow pointing left, and the other
    // way round.
    const Case cases[] = {
        {{400, 60, 100, 40}, pf::PopoverArrowDirectionAny, pf::PopoverArrowDirectionUp},
        {{400, 650, 100, 40}, pf::PopoverArrowDirectionAny, pf::PopoverArrowDirectionDown},
        {{400, 650, 100, 40}, pf::PopoverArrowDirectionUp, pf::PopoverArrowDirectionUp},
        {{20, 300, 60, 40},
         pf::PopoverArrowDirectionLeft | pf::PopoverArrowDirectionRight,
         pf::PopoverArrowDirectionLeft},
        {{900, 300, 60, 40},
         pf::PopoverArrowDirectionLeft | pf::PopoverArrowDirectionRight,
         pf::PopoverArrowDirectionRight},
    };
    for (const auto& c : cases) {
        anchor->setFrame(c.anchor);
        present(c.permitted);
        EXPECT_EQ(popover->popoverArrowDirection(), c.arrow);
        popover->dismissPopoverAnimated(false);
    }
}

TEST_F(PopoverTest, OutsideTouchDismissesAndTellsTheDelegate) {
    present();
    pf::touchOutsidePopover(driver);
    EXPECT_FALSE(popover->isPopoverVisible());
    // Asked first, told afterwards; a dismissal by code makes neither call.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "did"}));
    EXPECT_TRUE(driver.findByClass("PopoverView").empty());
    EXPECT_TRUE(driver.findByClass("PopoverCatcher").empty());
    EXPECT_EQ(content->calls.back(), "didDisappear");
}

TEST_F(PopoverTest, DelegateMayKeepItUp) {
    recorder->allow = false;
    present();
    pf::touchOutsidePopover(driver);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"should"});
}

TEST_F(PopoverTest, TouchInsideTheBoxKeepsItUp) {
    present();
    driver.tap(content->view());
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(PopoverTest, DismissedByCodeDoesNotTellTheDelegate) {
    present();
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(driver.findByClass("PopoverCatcher").empty());
}

TEST_F(PopoverTest, AnimatedItFadesInAndOutAndLeavesOnlyAtTheEnd) {
    present(pf::PopoverArrowDirectionAny, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    auto box = popover->popoverView();
    EXPECT_EQ(content->calls, std::vector<std::string>{"willAppear"});
    // Half the fade gives an alpha strictly between 0 and 1; the full duration after that
    // overshoots the end, so the check does not hang on hitting it exactly.
    driver.advance(PopoverController::kFadeDuration / 2);
    EXPECT_GT(box->alpha(), 0);
    EXPECT_LT(box->alpha(), 1);
    driver.advance(PopoverController::kFadeDuration);
    EXPECT_EQ(box->alpha(), 1);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"willAppear", "didAppear"}));

    popover->dismissPopoverAnimated(true);
    // Visible turns false as soon as the dismissal starts, although the box stays in the window
    // until the fade is over.
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(content->calls.back(), "willDisappear");
    driver.advance(PopoverController::kFadeDuration / 2);
    EXPECT_TRUE(box->window());
    EXPECT_LT(box->alpha(), 1);
    // The fading box lets touches through: this one is not a touch outside.
    driver.tapAt({10, 700});
    driver.advance(PopoverController::kFadeDuration);
    EXPECT_FALSE(box->window());
    EXPECT_TRUE(driver.findByClass("PopoverCatcher").empty());
    EXPECT_EQ(content->calls.back(), "didDisappear");
    // Neither the dismissal from code nor the tap during the fade reached the delegate.
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(PopoverTest, PresentedAgainWhileFadingOutShowsOnce) {
    present();
    popover->dismissPopoverAnimated(true);
    // The calls below show that the first dismissal is brought to its end, with didDisappear,
    // before the new presentation starts; two boxes must not overlap.
    present(pf::PopoverArrowDirectionAny, true);
    driver.advance(1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(driver.findByClass("PopoverView").size(), 1u);
    EXPECT_EQ(popover->popoverView()->alpha(), 1);
    EXPECT_EQ(content->calls,
              (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear",
                                        "willAppear", "didAppear"}));
}

TEST_F(PopoverTest, DismissedAnimatedAndDroppedBeforeTheFadeEndsIsReleased) {
    std::weak_ptr<PopoverController> weak = popover;
    present();
    popover->dismissPopoverAnimated(true);
    // The fixture's pointer must be the last one that owns the controller here: a running fade may
    // not hold it. The clock is not advanced, so the release cannot wait for the fade's end.
    popover.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(PopoverTest, PresentedAndForgottenStillShows) {
    std::weak_ptr<PopoverController> weak = popover;
    present();
    // Unlike a dismissed popover, a presented one is kept alive without the caller's pointer,
    // until the touch outside dismisses it and it is released. The popover member is null from
    // here on.
    popover.reset();
    ASSERT_FALSE(weak.expired());
    pf::touchOutsidePopover(driver);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PopoverTest, FromABarButtonItemPointsAtItsView) {
    // The button ends at y 39 and is centred at x 940; a box 320 wide centred there would reach
    // 1100, past the 1024 edge, so it has to shift left and leave the margin.
    auto button = pf::View::withFrame({900, 5, 80, 34});
    window->addSubview(button);
    auto item = pf::BarButtonItem::withCustomView(button);
    popover->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
        *item, pf::PopoverArrowDirectionAny, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), pf::PopoverArrowDirectionUp);
    Rect frame = popover->popoverView()->frame();
    EXPECT_EQ(frame.y(), 39 + pf::PopoverView::kArrowLength);
    EXPECT_LE(frame.maxX(), 1024 - PopoverController::kMargin);
}

TEST_F(PopoverTest, NavigationControllerPushesAndPopsInsideAPopover) {
    auto root = std::make_shared<Page>("券商");
    auto nav = pf::NavigationController::initWithRootViewController(root);
    // Replaces the fixture's page before presenting, so the navigation controller passes the
    // popover's appearance calls on to its root.
    popover->setContentViewController_animated(nav, false);
    present();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->topItem()->title(), "券商");
    EXPECT_TRUE(root->view()->isDescendantOfView(popover->popoverView().get()));
    EXPECT_EQ(root->calls, (std::vector<std::string>{"willAppear", "didAppear"}));

    auto detail = std::make_shared<Page>("营业部");
    nav->pushViewController_animated(detail, true);
    driver.advance(pf::NavigationController::kSlideDuration);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(pf::NavigationController::of(*detail), nav);
    EXPECT_EQ(nav->navigationBar()->topItem()->title(), "营业部");
    EXPECT_TRUE(detail->view()->isDescendantOfView(popover->popoverView().get()));
    // After the slide the covered page's view is taken out of the hierarchy, not just hidden
    // beneath.
    EXPECT_FALSE(root->view()->superview());
    EXPECT_EQ(detail->calls, (std::vector<std::string>{"willAppear", "didAppear"}));
    EXPECT_EQ(root->calls.back(), "didDisappear");

    // The bar's back button, titled after the root, pops.
    window->layoutIfNeeded();
    auto bar = nav->navigationBar();
    ASSERT_TRUE(bar->isShowingBackButton());
    EXPECT_EQ(bar->backItem()->title(), "券商");
    driver.tap(bar->backButton());
    driver.advance(pf::NavigationController::kSlideDuration);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(bar->items().size(), 1u);
    EXPECT_EQ(detail->calls.back(), "didDisappear");
    // With the root alone left there is nothing to pop: null comes back and the root stays.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);

    nav->pushViewController_animated(detail, false);
    EXPECT_EQ(nav->popViewControllerAnimated(false), detail);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace

namespace {

class EditMenuTest : public ::testing::Test {
protected:
    void SetUp() override { window->addSubview(cell); }
    // The menu controller is shared by the process, so items, target and visibility would
    // otherwise carry over into later tests.
    void TearDown() override { pf::MenuController::shared().resetForTesting(); }
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::View> cell = pf::View::withFrame({300, 300, 400, 44});
    pf::UiDriver driver{*window};
};

TEST_F(EditMenuTest, ShowsItsItemsOverTheTargetAndRunsTheChosenOne) {
    auto& menu = pf::MenuController::shared();
    std::vector<std::string> chosen;
    menu.setMenuItems({{"复制", [&] { chosen.push_back("copy"); }},
                       {"删除自选", [&] { chosen.push_back("delete"); }}});
    menu.setTargetRect_inView(cell->bounds(), *cell);
    EXPECT_FALSE(menu.isMenuVisible());
    menu.setMenuVisible_animated(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.menuView()->className(), "EditMenu");
    // The menu sits over the cell, whose top is y 300 and whose middle is 300 + 400 / 2 = 500.
    EXPECT_LE(menu.menuFrame().maxY(), 300);
    EXPECT_NEAR(menu.menuFrame().midX(), 500, 1);
    driver.tap(driver.theByText("删除自选"));
    EXPECT_EQ(chosen, std::vector<std::string>{"delete"});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(driver.findByClass("EditMenu").empty());
}

TEST_F(EditMenuTest, GoesBelowATargetAtTheTopAndHidesFromCode) {
    auto& menu = pf::MenuController::shared();
    // Flush with the top there is no room above, so the menu goes under the cell, at y 40 or
    // lower.
    cell->setFrame({0, 0, 200, 40});
    menu.setMenuItems({{"复制", {}}});
    menu.setTargetRect_inView(cell->bounds(), *cell);
    menu.setMenuVisible(true);
    EXPECT_GE(menu.menuFrame().minY(), 40);
    menu.setMenuVisible_animated(false, true);
    EXPECT_FALSE(menu.isMenuVisible());
    // Even an animated hide takes the items out at once: the clock has not moved.
    EXPECT_TRUE(driver.findByText("复制").empty());
}

}  // namespace
