/*
 * Runs navigation slides, bar hiding, modal presentation and the edit menu in a window under a
 * manual clock, and checks the state at the start, midway and after the end. Pages write their
 * appearance calls into one shared log, so the order between the leaving and the arriving
 * controller can be compared. A transition starts with the state change and the "will" calls;
 * advancing the driver moves the views and brings the "did" calls. Starting another change while
 * one is running completes the first, which several tests check by reading the result without
 * advancing further.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Animation;
using pf::ModalTransitionStyle;
using pf::NavigationBar;
using pf::NavigationController;
using pf::ViewController;
using Log = std::vector<std::string>;

// A controller that writes its appearance calls, named, into a shared log.
class Page : public ViewController {
public:
    Page(std::string name, Log& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

// The texts and alphas of the bar's title labels.
std::vector<std::pair<std::string, double>> barTitles(const NavigationBar& bar) {
    std::vector<std::pair<std::string, double>> titles;
    for (const auto& v : bar.subviews()) {
        // The back button and other subviews fail the cast and are left out; during a fade the
        // result holds the old and the new title.
        if (auto label = std::dynamic_pointer_cast<pf::Label>(v))
            titles.emplace_back(label->text(), label->alpha());
    }
    return titles;
}

class PresentationTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Animations and the menu belong to the process, not the fixture, so a test that stops
        // midway has to leave nothing behind for the next.
        Animation::discardAll();
        pf::MenuController::shared().resetForTesting();
    }
    std::shared_ptr<Page> page(const std::string& name) {
        return std::make_shared<Page>(name, log);
    }
    bool inWindow(const std::shared_ptr<ViewController>& c) const {
        // Loaded is asked first, so the check does not itself call view() on a controller whose
        // view was never needed.
        return c->isViewLoaded() && c->view()->window() == window;
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    Log log;
};

TEST_F(PresentationTest, AnimatedPushSlidesWithDidCallsAtTheEnd) {
    auto root = page("root");
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    // Forgets the calls made when the root first came on screen, so the log starts with the push.
    log.clear();

    auto detail = page("detail");
    nav->pushViewController_animated(detail, true);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(log, (Log{"root willDisappear", "detail willAppear"}));
    // Midway both views are in the window: the old one is leaving to the left, and no "did" call
    // has come yet.
    driver.advance(NavigationController::kSlideDuration / 2);
    EXPECT_TRUE(inWindow(root));
    EXPECT_TRUE(inWindow(detail));
    // Halfway, the new view is on its way in from the right.
    EXPECT_GT(detail->view()->frame().x(), 0);
    EXPECT_LT(root->view()->frame().x(), 0);
    EXPECT_EQ(log.size(), 2u);

    driver.advance(NavigationController::kSlideDuration);
    EXPECT_FALSE(inWindow(root));
    EXPECT_TRUE(inWindow(detail));
    EXPECT_EQ(detail->view()->frame().x(), 0);
    EXPECT_EQ(log, (Log{"root willDisappear", "detail willAppear", "root didDisappear",
                        "detail didAppear"}));

    log.clear();
    // The pop mirrors the push: the root returns from the left, and the calls keep the order
    // leaving before arriving.
    nav->popViewControllerAnimated(true);
    driver.advance(NavigationController::kSlideDuration / 2);
    EXPECT_LT(root->view()->frame().x(), 0);  // back in from the left
    driver.advance(NavigationController::kSlideDuration);
    EXPECT_FALSE(inWindow(detail));
    EXPECT_EQ(log, (Log{"detail willDisappear", "root willAppear", "detail didDisappear",
                        "root didAppear"}));
}

TEST_F(PresentationTest, ChangesDuringASlideKeepTheStackRight) {
    auto root = page("root");
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    auto a = page("a");
    auto b = page("b");
    log.clear();

    nav->pushViewController_animated(a, true);
    driver.advance(NavigationController::kSlideDuration / 3);
    nav->pushViewController_animated(b, true);
    // The first slide ended before the second began.
    EXPECT_EQ(log, (Log{"root willDisappear", "a willAppear", "root didDisappear", "a didAppear",
                        "a willDisappear", "b willAppear"}));
    // Comes while b is still sliding in. The stack goes from root, a, b to the root alone, and a,
    // which was already covered, must not come back into the window.
    nav->popToRootViewControllerAnimated(true);
    driver.advance(1);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{root}));
    EXPECT_TRUE(inWindow(root));
    EXPECT_FALSE(inWindow(a));
    EXPECT_FALSE(inWindow(b));
    EXPECT_EQ(root->view()->frame().x(), 0);
    EXPECT_EQ(nav->navigationBar()->items().size(), 1u);
    EXPECT_EQ(log.back(), "root didAppear");
}

TEST_F(PresentationTest, AnimatedPushFadesTheBarToTheNewTitleInStepWithTheSlide) {
    auto root = page("root");
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    auto bar = nav->navigationBar();
    auto detail = page("detail");
    nav->pushViewController_animated(detail, true);
    // The items change at the start of the push; what takes time is the fade of the labels.
    EXPECT_EQ(bar->topItem(), detail->navigationItem());
    EXPECT_EQ(bar->backItem(), root->navigationItem());

    driver.advance(NavigationController::kSlideDuration / 2);
    auto titles = barTitles(*bar);
    ASSERT_EQ(titles.size(), 2u);
    for (const auto& [text, alpha] : titles) {
        EXPECT_TRUE(text == "root" || text == "detail") << text;
        // Both titles must be well inside the fade, so a label that jumps straight to 0 or 1
        // fails.
        EXPECT_GT(alpha, 0.05);
        EXPECT_LT(alpha, 0.95);
    }
    driver.advance(NavigationController::kSlideDuration);
    EXPECT_EQ(barTitles(*bar), (std::vector<std::pair<std::string, double>>{{"detail", 1.0}}));
    EXPECT_EQ(bar->backButton()->alpha(), 1);
}

TEST_F(PresentationTest, HidingTheBarSlidesItAwayAndTheContentFills) {
    struct Case {
        bool hidden;
        bool animated;
    };
    auto root = page("root");
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    auto bar = nav->navigationBar();
    const pf::Rect full = nav->view()->bounds();
    const pf::Rect underBar{0, NavigationBar::kHeight, full.width(),
                            full.height() - NavigationBar::kHeight};
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.hidden ? "hide" : "show") +
                     (c.animated ? " animated" : " at once"));
        // Puts the bar in the opposite state at once, so that the next call is a real change: for
        // "hide animated" it is shown here first.
        nav->setNavigationBarHidden_animated(!c.hidden, false);
        nav->setNavigationBarHidden_animated(c.hidden, c.animated);
        // The flag gives the target state from the start, while a bar sliding away is not itself
        // marked hidden until the slide is done.
        EXPECT_EQ(nav->isNavigationBarHidden(), c.hidden);
        if (c.animated) {
            driver.advance(NavigationController::kBarHideDuration / 2);
            const pf::Rect content = root->view()->frame();
            EXPECT_FALSE(bar->isHidden());
            // Midway the bar is more than 5 points from both ends, whichever way it moves.
            EXPECT_GT(bar->frame().y(), -NavigationBar::kHeight + 5);
            EXPECT_LT(bar->frame().y(), -5);
            // The content follows the bar's bottom edge.
            EXPECT_NEAR(content.y(), bar->frame().maxY(), 0.01);
            EXPECT_NEAR(content.maxY(), full.maxY(), 0.01);
            driver.advance(NavigationController::kBarHideDuration);
        }
        EXPECT_EQ(bar->isHidden(), c.hidden);
        EXPECT_EQ(nav->navigationBarHidden(), c.hidden);
        // The bar is back at y 0 even when hidden: the hidden flag keeps it off screen, not its
        // position.
        EXPECT_EQ(bar->frame().y(), 0);
        EXPECT_EQ(root->view()->frame(), c.hidden ? full : underBar);
    }
}

TEST_F(PresentationTest, HidingTheBarDuringAPushKeepsTheLayout) {
    auto root = page("root");
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    auto bar = nav->navigationBar();
    const pf::Rect full = nav->view()->bounds();
    auto detail = page("detail");

    // Hidden during a push: the push ends first, the bar's fade with it.
    nav->pushViewController_animated(detail, true);
    driver.advance(NavigationController::kSlideDuration / 3);
    nav->setNavigationBarHidden_animated(true, true);
    // Read straight after the call with the clock still at a third of the slide, so the push was
    // finished by the call itself.
    EXPECT_FALSE(inWindow(root));
    EXPECT_EQ(detail->view()->frame().x(), 0);
    EXPECT_EQ(barTitles(*bar), (std::vector<std::pair<std::string, double>>{{"detail", 1.0}}));
    driver.advance(1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(detail->view()->frame(), full);

    // A pop during the bar's slide back in: the bar is in place before the views slide.
    nav->setNavigationBarHidden_animated(false, true);
    driver.advance(NavigationController::kBarHideDuration / 2);
    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().y(), 0);
    driver.advance(1);
    EXPECT_EQ(root->view()->frame(), pf::Rect(0, NavigationBar::kHeight, full.width(),
                                              full.height() - NavigationBar::kHeight));
    EXPECT_EQ(bar->topItem(), root->navigationItem());
    EXPECT_EQ(log.back(), "root didAppear");
}

TEST_F(PresentationTest, ModalPresentationAnimatesInAndOut) {
    struct Case {
        ModalTransitionStyle style;
        const char* name;
    };
    // One window and log serve both styles, so each round clears the log, builds its own root and
    // takes it out again at the end.
    for (const Case c : {Case{ModalTransitionStyle::CoverVertical, "cover"},
                         Case{ModalTransitionStyle::CrossDissolve, "dissolve"}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto root = page("root");
        window->setRootViewController(root);
        auto modal = page("modal");
        modal->setModalTransitionStyle(c.style);
        root->presentModalViewController_animated(modal, true);
        EXPECT_EQ(modal->presentingViewController(), root);
        EXPECT_EQ(modal->parentViewController(), root);
        const pf::Rect end = modal->view()->frame();
        driver.advance(ViewController::kModalDuration / 2);
        EXPECT_TRUE(inWindow(modal));
        EXPECT_EQ(log.back(), "modal willAppear");
        // Covering comes from below, so the view is still lower than its final place; dissolving
        // is seen in the alpha instead.
        if (c.style == ModalTransitionStyle::CoverVertical) {
            EXPECT_GT(modal->view()->frame().y(), pf::Screen::main().applicationFrame().y());
        } else {
            EXPECT_LT(modal->view()->alpha(), 1);
        }
        driver.advance(ViewController::kModalDuration);
        EXPECT_EQ(modal->view()->frame(), pf::Screen::main().applicationFrame());
        EXPECT_EQ(modal->view()->alpha(), 1);
        EXPECT_EQ(log.back(), "modal didAppear");
        (void)end;

        // The links are cut at once, but the view stays in the window until the animation ends.
        root->dismissModalViewControllerAnimated(true);
        EXPECT_FALSE(root->modalViewController());
        EXPECT_FALSE(modal->presentingViewController());
        driver.advance(ViewController::kModalDuration / 2);
        EXPECT_TRUE(inWindow(modal));
        driver.advance(ViewController::kModalDuration);
        EXPECT_FALSE(inWindow(modal));
        EXPECT_EQ(log.back(), "root didAppear");
        window->setRootViewController(nullptr);
    }
}

TEST_F(PresentationTest, PresentingDuringADismissalFinishesItFirst) {
    auto root = page("root");
    window->setRootViewController(root);
    auto first = page("first");
    auto second = page("second");
    // Shown without animation, so the dismissal is the one transition running when the second page
    // is presented.
    root->presentModalViewController_animated(first, false);
    root->dismissModalViewControllerAnimated(true);
    root->presentModalViewController_animated(second, true);
    // No time has passed: presenting has itself finished the dismissal and taken the first view
    // out.
    EXPECT_FALSE(inWindow(first));
    driver.advance(1);
    EXPECT_EQ(root->modalViewController(), second);
    EXPECT_TRUE(inWindow(second));
}

TEST_F(PresentationTest, FormSheetIsCentredInTheApplicationFrame) {
    auto root = page("root");
    window->setRootViewController(root);
    auto sheet = page("sheet");
    sheet->setModalPresentationStyle(pf::ModalPresentationStyle::FormSheet);
    root->presentModalViewController_animated(sheet, false);
    const pf::Rect app = pf::Screen::main().applicationFrame();
    // A form sheet has a fixed size, where the default style in the modal test above fills the
    // application frame.
    EXPECT_EQ(sheet->view()->frame().size, (pf::Size{540, 620}));
    EXPECT_NEAR(sheet->view()->frame().midX(), app.midX(), 1);
}

TEST_F(PresentationTest, NavigationItemIsMadeOnceAndNamedAfterTheTitle) {
    auto p = page("行情");
    auto item = p->navigationItem();
    EXPECT_EQ(item->title(), "行情");
    // The same object must come back, since the bar tests compare items by pointer.
    EXPECT_EQ(p->navigationItem(), item);
}

// A view that counts the touches that reach it.
class Touched : public pf::View {
public:
    using View::View;
    void touchesBegan(const pf::TouchSet&, const pf::TouchEvent&) override { ++began; }
    int began = 0;
};

TEST_F(PresentationTest, EditMenuHidesOnAnOutsideTouchWhichStillArrives) {
    auto target = std::make_shared<Touched>(pf::Rect{300, 300, 400, 44});
    // Lies clear of the target, with its top at y 600 against the target's bottom at 344, so a tap
    // on it is outside the menu too.
    auto other = std::make_shared<Touched>(pf::Rect{100, 600, 200, 100});
    window->addSubview(target);
    window->addSubview(other);
    auto& menu = pf::MenuController::shared();
    menu.setMenuItems({{"复制", [] {}}});
    menu.setTargetRect_inView(target->bounds(), *target);
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    // A touch on the menu itself leaves it up.
    window->layoutIfNeeded();
    auto frame = menu.menuFrame();
    // Aims 2 points inside the left edge. Choosing an item hides the menu, so the tap has to hit
    // the menu without picking one.
    driver.tapAt({frame.minX() + 2, frame.midY()});
    EXPECT_TRUE(menu.isMenuVisible());

    driver.tap(other);
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(menu.menuView());
    // The touch that hides the menu is not swallowed; the view under it gets it once.
    EXPECT_EQ(other->began, 1);
}

TEST_F(PresentationTest, EditMenuHidesWhenItsTargetLeavesTheWindow) {
    auto holder = pf::View::withFrame({0, 0, 800, 800});
    auto target = pf::View::withFrame({300, 300, 400, 44});
    holder->addSubview(target);
    window->addSubview(holder);
    auto& menu = pf::MenuController::shared();
    menu.setMenuItems({{"复制", [] {}}});
    menu.setTargetRect_inView(target->bounds(), *target);
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    // Removes an ancestor, not the target itself: the menu has to go when the target loses its
    // window, even if the target's own superview is unchanged.
    holder->removeFromSuperview();
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(driver.findByClass("EditMenu").empty());
}

}  // namespace
