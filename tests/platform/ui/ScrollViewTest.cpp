/*
 * Drives a scroll view with scripted touches under a manual clock and checks where its offset ends
 * up and what its delegate hears. A test moves a finger, through the driver or through pull, then
 * advances time so that bounces, decelerations and animations run. The recorder keeps the delegate
 * calls as strings, so one comparison checks both which calls came and their order. Cases in a
 * loop share one scroll view, so a round first puts back what the round before left behind.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::ScrollView;

// Notes the delegate calls; a pager's hold of the pulled inset can be switched on.
class Recorder : public pf::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView& s) override {
        ++scrolls;
        offsets.push_back(s.contentOffset());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging_willDecelerate(ScrollView& s, bool decelerate) override {
        log.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        releasedAt = s.contentOffset();
        // The inset is set from inside the callback, before the bounce back begins: a release at
        // -30 makes the top inset 30, so the resting edge itself moves to -30.
        if (holdPulledInset && s.contentOffset().y < 0) {
            s.setContentInset({-s.contentOffset().y, 0, 0, 0});
        }
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override {
        log.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        log.push_back("didEndScrollingAnimation");
    }

    std::vector<std::string> log;
    std::vector<Point> offsets;
    int scrolls = 0;
    Point releasedAt;
    bool holdPulledInset = false;
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Content 2000 high in a 460 view leaves offsets from 0 to 1540. The width equals the
        // view's, so a test of sideways scrolling sets a wider content of its own.
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }

    // The finger down at from and moved to to in steps, still on the screen.
    void pull(Point from, Point to, int steps = 10) {
        // The finger is left down so that a test can look at the view in mid-drag; the caller has
        // to send touchUp itself. From 100 to 160 in 10 steps the finger goes 6 points a step, and
        // the last step has t = 1, exactly at to.
        window->touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            clock->advance(pf::UiDriver::kStep);
            // Without the cast the integer division would give 0 for every step but the last.
            double t = static_cast<double>(i) / steps;
            window->touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }

    // Members are built in this order and destroyed in reverse: the clock outlives the window, and
    // the driver needs a window to refer to.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::withFrame(Rect(0, 0, 320, 480));
    pf::UiDriver driver{*window};
    std::shared_ptr<ScrollView> scroll = ScrollView::withFrame(Rect(0, 0, 320, 460));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, PullPastTheTopRubberBandsAndRestsAtTheEdgeOrTheHeldInset) {
    struct Case {
        double pull;
        bool holdInset;
        double whileDragging;
        double atRest;
    };
    // Past the edge the offset follows the finger at half its distance: a pull of 60 gives -30 and
    // one of 150 gives -75. With the inset held the view rests at that same offset, otherwise at
    // 0.
    const Case cases[] = {
        {60, false, -30, 0},
        {60, true, -30, -30},
        {150, false, -75, 0},
        {150, true, -75, -75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull << " hold " << c.holdInset);
        // A held case leaves its top inset behind, which would move the edge for the next one. The
        // log is cleared after the inset and offset are set, so that it starts with the drag.
        scroll->setContentInset({});
        scroll->setContentOffset({0, 0});
        recorder->log.clear();
        recorder->holdPulledInset = c.holdInset;

        pull({160, 100}, {160, 100 + c.pull});
        EXPECT_TRUE(scroll->isDragging());
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.whileDragging);
        window->touchUp({160, 100 + c.pull});
        EXPECT_FALSE(scroll->isDragging());
        EXPECT_TRUE(scroll->isDecelerating());
        EXPECT_DOUBLE_EQ(recorder->releasedAt.y, c.whileDragging);

        // Half a bounce is still under way; the full duration added to it goes past the end. A
        // held case has no distance to cover, yet it decelerates for the same time and reports the
        // same calls.
        driver.advance(ScrollView::kBounceDuration / 2);
        EXPECT_TRUE(scroll->isDecelerating());
        driver.advance(ScrollView::kBounceDuration);
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.atRest);
        EXPECT_EQ(recorder->log,
                  (std::vector<std::string>{"willBeginDragging", "didEndDragging(decelerate)",
                                            "willBeginDecelerating", "didEndDecelerating"}));
    }
}

TEST_F(ScrollViewTest, WithoutBouncingTheOffsetStopsAtTheEdge) {
    scroll->setBounces(false);
    pull({160, 100}, {160, 160});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    window->touchUp({160, 160});
    driver.advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSettlesOnAPage) {
    struct Case {
        double distance;
        int steps;
        double expected;
    };
    // The three pages are 320 wide and the middle of the first is at 160. Both drags of 100 stop
    // short of it, so their speed decides, while the drag of 200 is past it.
    const Case cases[] = {
        {100, 10, 320},   // a quick flick turns the page
        {100, 60, 0},     // a slow short drag falls back
        {200, 100, 320},  // a slow drag past the middle goes on
        {-100, 10, 0},    // against the first page's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " in " << c.steps);
        scroll->setContentSize({960, 460});
        scroll->setPagingEnabled(true);
        scroll->setContentOffset({0, 0});
        driver.drag({250, 200}, {250 - c.distance, 200}, c.steps);
        driver.advance(1);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, c.expected);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsTargetAndReportsOnce) {
    scroll->setContentOffset_animated({0, 500}, true);
    driver.advance(ScrollView::kScrollAnimationDuration / 2);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 500);
    driver.advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 500}));
    // More than two scroll calls show that the way to 500 is reported in steps, not as one jump.
    EXPECT_GT(recorder->scrolls, 2);
    EXPECT_EQ(recorder->log, std::vector<std::string>{"didEndScrollingAnimation"});
    driver.advance(1);
    EXPECT_EQ(recorder->log.size(), 1u);
}

TEST_F(ScrollViewTest, AFlickDeceleratesFasterWithTheFastRate) {
    struct Case {
        double rate;
    };
    std::vector<double> travelled;
    // The order matters: travelled[0] is the normal rate and travelled[1] the fast one. The way
    // after the lift is what is measured, since the drag itself is the same at both rates.
    for (const Case& c :
         {Case{ScrollView::kDecelerationRateNormal}, Case{ScrollView::kDecelerationRateFast}}) {
        scroll->setDecelerationRate(c.rate);
        scroll->setContentOffset({0, 0});
        recorder->log.clear();
        driver.drag({160, 400}, {160, 300}, 5);
        double released = scroll->contentOffset().y;
        EXPECT_TRUE(scroll->isDecelerating());
        driver.advance(10);
        EXPECT_FALSE(scroll->isDecelerating());
        travelled.push_back(scroll->contentOffset().y - released);
        EXPECT_EQ(recorder->log.back(), "didEndDecelerating");
    }
    EXPECT_GT(travelled[0], travelled[1]);
    EXPECT_GT(travelled[1], 0);
}

TEST_F(ScrollViewTest, DirectionalLockKeepsTheFirstDirection) {
    scroll->setContentSize({1000, 2000});
    scroll->setDirectionalLockEnabled(true);
    // Starting at x = 100 leaves room to move either way. The finger goes 30 left and 100 up, so
    // without the lock x would move towards 130.
    scroll->setContentOffset({100, 100});
    driver.drag({200, 300}, {170, 200}, 20, 0.1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 100);
    EXPECT_GT(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, ScrollDisabledIgnoresTheFinger) {
    scroll->setScrollEnabled(false);
    driver.drag({160, 300}, {160, 100});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(ScrollViewTest, IndicatorsAreNotSubviews) {
    auto content = pf::View::withFrame(Rect(0, 0, 320, 2000));
    scroll->addSubview(content);
    // The snapshot is taken with the finger still down, so the view is drawn in the middle of a
    // scroll.
    pull({160, 300}, {160, 200});
    window->snapshot();
    EXPECT_EQ(scroll->subviews().size(), 1u);
    window->touchUp({160, 200});
}

// Notes how its touches end.
class TouchEndView : public pf::View {
public:
    using pf::View::View;
    void touchesBegan(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("began");
    }
    void touchesEnded(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("ended");
    }
    void touchesCancelled(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("cancelled");
    }
    std::vector<std::string> log;
};

TEST_F(ScrollViewTest, ADragCancelsTheContentsTouchesOnlyWhenAllowed) {
    struct Case {
        bool canCancel;
        std::vector<std::string> expected;
    };
    // A fresh view per case starts with an empty log. Allowed to cancel, the scroll view takes the
    // touch over from the content; otherwise the content keeps it to its end.
    for (const Case& c : {Case{true, {"began", "cancelled"}}, Case{false, {"began", "ended"}}}) {
        SCOPED_TRACE(c.canCancel);
        scroll->setContentOffset({0, 0});
        scroll->setCanCancelContentTouches(c.canCancel);
        auto content = std::make_shared<TouchEndView>(Rect(0, 0, 320, 2000));
        scroll->addSubview(content);
        pull({160, 300}, {160, 200});
        window->touchUp({160, 200});
        clock->advance(5);
        EXPECT_EQ(content->log, c.expected);
        // Either way the content moved with the finger.
        EXPECT_GT(scroll->contentOffset().y, 50);
        content->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, TheIndicatorStyleSetsTheIndicatorsColour) {
    using pf::ScrollViewIndicatorStyle;
    EXPECT_EQ(scroll->indicatorStyle(), ScrollViewIndicatorStyle::Default);
    scroll->setIndicatorStyle(ScrollViewIndicatorStyle::White);
    pf::Color white = scroll->indicatorColor();
    scroll->setIndicatorStyle(ScrollViewIndicatorStyle::Black);
    pf::Color black = scroll->indicatorColor();
    EXPECT_GT(white.red, 0.9);
    EXPECT_LT(black.red, 0.1);
}

}  // namespace
