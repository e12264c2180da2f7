/*
 * Sends touches through a window to tap, swipe, pan, long-press and pinch recognizers, and
 * compares their states, action calls and readings with what each stroke should give. The fixture
 * holds a manual clock, a window and a view that logs the touch calls it hears; each recognizer is
 * attached with an action that records its state. Time moves when a test advances the clock, which
 * also runs the main loop so that timers can fire, and this makes durations and speeds repeatable.
 * Tests that loop over cases attach a new recognizer for each and remove it before the next. The
 * last test feeds a recognizer by hand, with no window.
 */
#include "platform/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::GestureRecognizer;
using pf::Point;
using pf::Rect;
using State = pf::GestureRecognizerState;

// Notes which of its own touch calls it hears.
class TouchLogView : public pf::View {
public:
    using View::View;
    // Each override adds one entry per call, however many touches the set holds.
    void touchesBegan(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("began");
    }
    void touchesMoved(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("moved");
    }
    void touchesEnded(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("ended");
    }
    void touchesCancelled(const pf::TouchSet&, const pf::TouchEvent&) override {
        log.push_back("cancelled");
    }
    // Grows for as long as the view lives, so a test that loops over cases clears it at the start
    // of each.
    std::vector<std::string> log;
};

// GoogleTest builds a new fixture for every test, so window, view and recorded states start
// afresh; between the cases inside one test they do not.
class GestureTest : public ::testing::Test {
protected:
    // The view sits at (100, 100) so that window and view coordinates differ: a touch at (200,
    // 200) in the window is (100, 100) in the view.
    void SetUp() override {
        view = std::make_shared<TouchLogView>(Rect(100, 100, 400, 300));
        window->addSubview(view);
    }

    // Attaches the recognizer to the view and records the state of every action call.
    template <typename R>
    std::shared_ptr<R> attach() {
        // The action runs during the touch or timer that changes the state, so the list keeps the
        // order of the calls as well as their number. Targets a test adds later come on top of
        // this one.
        auto r = std::make_shared<R>([this](GestureRecognizer& g) { states.push_back(g.state()); });
        view->addGestureRecognizer(r);
        return r;
    }

    void advance(double seconds) {
        // The clock moves first, then the loop runs, so a timer that has just come due fires
        // before the test's next line.
        clock->advance(seconds);
        runLoop();
    }
    void runLoop() {
        // Goes round until runOnce reports that nothing more was done, since one callback may
        // queue another.
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    // One finger from a to b in `steps` moves, `seconds` apart, then lifted.
    void stroke(Point a, Point b, int steps, double seconds, int finger = 0) {
        window->touchDown(a, finger);
        for (int i = 1; i <= steps; ++i) {
            // Time passes before each move and not before the lift, so a stroke lasts steps *
            // seconds and ends at the moment of its last move.
            advance(seconds);
            // The cast avoids integer division. The share runs from 1/steps to exactly 1, so the
            // last move lands on b: from x 200 to 300 in 5 steps the finger visits 220, 240, 260,
            // 280 and 300.
            double t = static_cast<double>(i) / steps;
            window->touchMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, finger);
        }
        window->touchUp(b, finger);
    }

    // Members are built in this order and destroyed in reverse, so the clock is in place before
    // the window and outlasts it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<TouchLogView> view;
    std::vector<State> states;
};

// ---- Tap ----

TEST_F(GestureTest, TapFailsOnceTheFingerMovesMoreThanTenPoints) {
    struct Case {
        double moveBy;
        bool recognised;
    };
    // The cases sit on both sides of the limit: exactly 10 points still counts as a tap, 10.5 does
    // not.
    const Case cases[] = {{0, true}, {7, true}, {10, true}, {10.5, false}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moveBy);
        states.clear();
        auto tap = attach<pf::TapGestureRecognizer>();
        window->touchDown({200, 200});
        window->touchMove({200 + c.moveBy, 200});
        window->touchUp({200 + c.moveBy, 200});
        EXPECT_EQ(tap->state(), c.recognised ? State::Recognized : State::Failed);
        EXPECT_EQ(states.size(), c.recognised ? 1u : 0u);
        // Without this the next case's touches would reach the old recognizer as well, and its
        // action writes to the same list of states.
        view->removeGestureRecognizer(tap.get());
        advance(1);
    }
}

TEST_F(GestureTest, TapActionSeesWhereTheTapWas) {
    auto tap = attach<pf::TapGestureRecognizer>();
    Point seen;
    // A second target beside the recorder from attach; it reads the location while the action
    // runs.
    tap->addTarget([&](GestureRecognizer& g) { seen = g.locationInView(view.get()); });
    window->touchDown({150, 220});
    window->touchUp({150, 220});
    // The view's origin is taken off: (150, 220) less (100, 100) is (50, 120). With a null view
    // the location stays in window coordinates.
    EXPECT_EQ(seen, (Point{50, 120}));
    EXPECT_EQ(tap->locationInView(nullptr), (Point{150, 220}));
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapSoon) {
    struct Case {
        double pause;
        State beforeSecond;
        State after;
        size_t actions;
    };
    // Too late, the first tap has failed and the second one starts a new double tap.
    const Case cases[] = {{0.1, State::Possible, State::Recognized, 1},
                          {0.3, State::Possible, State::Recognized, 1},
                          {0.5, State::Failed, State::Possible, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        states.clear();
        auto tap = attach<pf::TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(2);
        window->touchDown({200, 200});
        window->touchUp({200, 200});
        // Runs the timer that waits for the second tap; 0.3 seconds is still in time and 0.5 is
        // not.
        advance(c.pause);
        EXPECT_EQ(tap->state(), c.beforeSecond);
        // Slightly off the first tap, by 2 and 1 points, as two real taps rarely hit the same
        // spot.
        window->touchDown({202, 201});
        window->touchUp({202, 201});
        EXPECT_EQ(tap->state(), c.after);
        // Two taps make one action call; the first tap on its own makes none.
        EXPECT_EQ(states.size(), c.actions);
        view->removeGestureRecognizer(tap.get());
        advance(1);
    }
}

TEST_F(GestureTest, TwoFingerTapNeedsBothFingers) {
    auto tap = attach<pf::TapGestureRecognizer>();
    tap->setNumberOfTouchesRequired(2);
    // A view takes one touch at a time unless this is on, so the second finger would not count.
    view->setMultipleTouchEnabled(true);
    window->touchDown({200, 200}, 0);
    window->touchUp({200, 200}, 0);
    // The only finger down was lifted before a second one came, so the attempt is over.
    EXPECT_EQ(tap->state(), State::Failed);

    advance(1);
    window->touchDown({200, 200}, 0);
    window->touchDown({260, 200}, 1);
    // The fingers lift one after the other, and the tap still counts once, with a single action
    // call.
    window->touchUp({200, 200}, 0);
    window->touchUp({260, 200}, 1);
    EXPECT_EQ(tap->state(), State::Recognized);
    EXPECT_EQ(states, std::vector<State>{State::Recognized});
}

TEST_F(GestureTest, RecognisingCancelsTheViewsTouchesUnlessTurnedOff) {
    struct Case {
        bool cancels;
        std::vector<std::string> viewHears;
    };
    // The view hears the end of a touch either way, as "cancelled" or as "ended", but not as both.
    const Case cases[] = {{true, {"began", "cancelled"}}, {false, {"began", "ended"}}};
    for (const auto& c : cases) {
        view->log.clear();
        auto tap = attach<pf::TapGestureRecognizer>();
        tap->setCancelsTouchesInView(c.cancels);
        window->touchDown({200, 200});
        window->touchUp({200, 200});
        EXPECT_EQ(view->log, c.viewHears);
        view->removeGestureRecognizer(tap.get());
        advance(1);
    }
}

TEST_F(GestureTest, SuperviewRecognizerHearsTouchesOfSubviewsAndDisabledOnesHearNothing) {
    // In window coordinates the child covers 110 to 160 both ways, so a touch at (120, 120) hits
    // the child and not the view that has the recognizer.
    auto child = pf::View::withFrame({10, 10, 50, 50});
    view->addSubview(child);
    auto tap = attach<pf::TapGestureRecognizer>();
    window->touchDown({120, 120});
    window->touchUp({120, 120});
    EXPECT_EQ(states.size(), 1u);

    advance(1);
    tap->setEnabled(false);
    window->touchDown({120, 120});
    window->touchUp({120, 120});
    // Still the one call from the first tap.
    EXPECT_EQ(states.size(), 1u);
    // Possible rather than Recognized: nothing is left over from the earlier tap either.
    EXPECT_EQ(tap->state(), State::Possible);
}

// ---- Swipe ----

TEST_F(GestureTest, SwipeIsAQuickLongStrokeAlongAnAllowedDirection) {
    // The directions are bits that can be combined, by is the whole travel and seconds the time
    // for the whole stroke.
    struct Case {
        const char* what;
        unsigned directions;
        Point by;
        double seconds;
        bool recognised;
    };
    // Each failing case breaks one condition. The diagonal fails although right and down are both
    // allowed, because it runs along neither of them.
    const Case cases[] = {
        {"right", pf::SwipeDirectionRight, {80, 0}, 0.2, true},
        {"right, a little off the line", pf::SwipeDirectionRight, {80, 20}, 0.2, true},
        {"too short", pf::SwipeDirectionRight, {45, 0}, 0.2, false},
        {"too slow", pf::SwipeDirectionRight, {80, 0}, 1.0, false},
        {"wrong way", pf::SwipeDirectionRight, {-80, 0}, 0.2, false},
        {"left of either", pf::SwipeDirectionRight | pf::SwipeDirectionLeft, {-80, 0}, 0.2, true},
        {"up", pf::SwipeDirectionUp, {0, -90}, 0.3, true},
        {"down, not up", pf::SwipeDirectionUp, {0, 90}, 0.3, false},
        {"diagonal", pf::SwipeDirectionRight | pf::SwipeDirectionDown, {70, 70}, 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        states.clear();
        auto swipe = attach<pf::SwipeGestureRecognizer>();
        swipe->setDirection(c.directions);
        Point start{250, 250};
        // Five moves share the time, so 0.2 seconds means one every 0.04. From (250, 250) the
        // longest travel, 90 points, stays inside the view.
        stroke(start, {start.x + c.by.x, start.y + c.by.y}, 5, c.seconds / 5);
        EXPECT_EQ(swipe->state(), c.recognised ? State::Recognized : State::Failed);
        EXPECT_EQ(states.size(), c.recognised ? 1u : 0u);
        view->removeGestureRecognizer(swipe.get());
        advance(1);
    }
}

// ---- Pan ----

TEST_F(GestureTest, PanBeginsAfterTenPointsAndReportsEveryMove) {
    auto pan = attach<pf::PanGestureRecognizer>();
    window->touchDown({200, 200});
    advance(1.0 / 60);
    // Six points is under the limit, so the pan waits and the view still hears this move.
    window->touchMove({206, 200});
    EXPECT_EQ(pan->state(), State::Possible);
    advance(1.0 / 60);
    window->touchMove({212, 200});
    EXPECT_EQ(pan->state(), State::Began);
    // Counted from where the finger went down, not from where the limit was passed: 212 less 200
    // is 12.
    EXPECT_EQ(pan->translationInView(view.get()), (Point{12, 0}));
    advance(1.0 / 60);
    window->touchMove({222, 205});
    EXPECT_EQ(pan->translationInView(nullptr), (Point{22, 5}));
    window->touchUp({222, 205});
    // The move that passes the limit gives Began, the next one Changed and the lift Ended.
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    // The view hears the first, short move, then "cancelled" as the pan begins; the later move and
    // the lift no longer reach it.
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(GestureTest, PanVelocityComesFromTheClock) {
    auto pan = attach<pf::PanGestureRecognizer>();
    window->touchDown({200, 200});
    for (int i = 1; i <= 5; ++i) {
        advance(0.02);
        // 12 points right and 4 up every 0.02 seconds make 600 and -200 points a second; up is
        // negative because y grows downwards.
        window->touchMove({200.0 + 12 * i, 200.0 - 4 * i});
    }
    Point v = pan->velocityInView(view.get());
    // Touch times are seconds since 1970, good to a fraction of a microsecond.
    EXPECT_NEAR(v.x, 600, 0.01);
    EXPECT_NEAR(v.y, -200, 0.01);
}

// The speed a pan ends with is the finger's as it lifts: none once it stood still, whether for a
// moment or in a move that went nowhere (a wheel's notch comes as moves all at once, then a stop).
TEST_F(GestureTest, APanEndsWithNoSpeedOnceTheFingerStoodStill) {
    struct Case {
        const char* what;
        double waitBeforeLift;
        bool moveInPlace;
        double speed;
    };
    // The 0.02 second wait equals the gap between moves and keeps the speed; 0.2 seconds is long
    // enough to lose it.
    const Case cases[] = {
        {"lifted as it moves", 0.02, false, 600},
        {"held a moment", 0.2, false, 0},
        {"a move that went nowhere", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pan = attach<pf::PanGestureRecognizer>();
        // A value that no case expects, so a pan that never reports Ended fails the checks below.
        Point ended{-1, -1};
        pan->addTarget([&](GestureRecognizer& g) {
            // Read inside the action, at the moment of the lift, as code that acts on the end of a
            // pan would do.
            if (g.state() == State::Ended) ended = pan->velocityInView(nullptr);
        });
        window->touchDown({200, 200});
        for (int i = 1; i <= 5; ++i) {
            advance(0.02);
            window->touchMove({200.0 + 12 * i, 200});
        }
        // The fifth move already ended at 200 + 12 * 5 = 260, and the clock has not moved since,
        // so this one adds neither distance nor time.
        if (c.moveInPlace) window->touchMove({260, 200});
        advance(c.waitBeforeLift);
        window->touchUp({260, 200});
        EXPECT_NEAR(ended.x, c.speed, 0.01);
        EXPECT_EQ(ended.y, 0);
        view->removeGestureRecognizer(pan.get());
    }
}

TEST_F(GestureTest, SetTranslationRestartsTheCount) {
    auto pan = attach<pf::PanGestureRecognizer>();
    pan->addTarget([](GestureRecognizer& g) {
        // The cast is sound because this action is added to a pan recognizer and to nothing else.
        auto& p = static_cast<pf::PanGestureRecognizer&>(g);
        p.setTranslation({0, 0}, p.view());
    });
    window->touchDown({200, 200});
    window->touchMove({215, 200});
    // The action ran inside touchMove and has already put the count back to zero.
    EXPECT_EQ(pan->translationInView(view.get()), (Point{0, 0}));
    window->touchMove({220, 203});
    EXPECT_EQ(pan->translationInView(view.get()), (Point{0, 0}));
    // Without resetting, the steps would add up.
    pan->removeAllTargets();
    // From 220 to 230 is 10, counted from the last reset; from the touch down it would have been
    // 30.
    window->touchMove({230, 203});
    EXPECT_EQ(pan->translationInView(view.get()), (Point{10, 0}));
}

TEST_F(GestureTest, PanWithTooFewFingersNeverBegins) {
    auto pan = attach<pf::PanGestureRecognizer>();
    pan->setMinimumNumberOfTouches(2);
    // 100 points is far beyond what starts a one-finger pan, so the missing finger is what stops
    // it.
    stroke({200, 200}, {300, 200}, 5, 0.02);
    EXPECT_EQ(pan->state(), State::Failed);
    EXPECT_TRUE(states.empty());
}

// ---- Long press ----

TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDurationOnTheClock) {
    auto press = attach<pf::LongPressGestureRecognizer>();
    window->touchDown({200, 200});
    advance(0.49);
    EXPECT_EQ(press->state(), State::Possible);
    // Brings the total to the default minimum of 0.5 seconds. The press begins from the timer
    // alone, with no touch event to set it off.
    advance(0.01);
    EXPECT_EQ(press->state(), State::Began);
    // Once the press has begun, a move of 30 points reports Changed; the movement limit applies
    // only before that.
    window->touchMove({230, 200});
    window->touchUp({230, 200});
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
}

TEST_F(GestureTest, LongPressFailsWhenMovedOrLiftedEarly) {
    struct Case {
        const char* what;
        double minimum;
        Point moveTo;
        double holdFor;
        bool recognised;
    };
    const Case cases[] = {
        {"held still", 0.5, {200, 200}, 0.6, true},
        {"within the allowed movement", 0.5, {208, 205}, 0.6, true},
        {"moved too far", 0.5, {215, 200}, 0.6, false},
        {"lifted early", 0.5, {200, 200}, 0.4, false},
        {"longer minimum", 1.0, {200, 200}, 0.8, false},
    };
    // The limit is on distance: (208, 205) is about 9.4 points from the start and passes, (215,
    // 200) is 15 and fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        states.clear();
        auto press = attach<pf::LongPressGestureRecognizer>();
        press->setMinimumPressDuration(c.minimum);
        window->touchDown({200, 200});
        advance(0.1);
        window->touchMove(c.moveTo);
        // holdFor counts from the touch down, so the 0.1 seconds already spent are taken off: 0.6
        // leaves 0.5 here.
        advance(c.holdFor - 0.1);
        window->touchUp(c.moveTo);
        // A press that began goes to Ended on the lift, so Ended shows that it was recognised.
        EXPECT_EQ(press->state(), c.recognised ? State::Ended : State::Failed);
        EXPECT_EQ(states.empty(), !c.recognised);
        view->removeGestureRecognizer(press.get());
        advance(1);
    }
}

// ---- Pinch ----

TEST_F(GestureTest, PinchScaleIsTheDistanceOverTheFirstOne) {
    struct Case {
        double to;
        double scale;
    };
    const Case cases[] = {{200, 2}, {50, 0.5}, {150, 1.5}};
    view->setMultipleTouchEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        states.clear();
        auto pinch = attach<pf::PinchGestureRecognizer>();
        window->touchDown({250, 250}, 0);
        // The fingers start 100 points apart around x 300, and this first distance stands for
        // scale 1.
        window->touchDown({350, 250}, 1);
        for (int i = 1; i <= 4; ++i) {
            advance(0.05);
            // Goes evenly from 100 to the target; for 200 the distances are 125, 150, 175 and 200,
            // which ends at scale 2.
            double d = 100 + (c.to - 100) * i / 4;
            window->touchMove({300 - d / 2, 250}, 0);
            window->touchMove({300 + d / 2, 250}, 1);
        }
        EXPECT_NEAR(pinch->scale(), c.scale, 1e-9);
        // Only the sign is checked: positive when the fingers spread, not when they close.
        EXPECT_EQ(c.scale > 1, pinch->velocity() > 0);
        window->touchUp({300 - c.to / 2, 250}, 0);
        window->touchUp({300 + c.to / 2, 250}, 1);
        EXPECT_EQ(pinch->state(), State::Ended);
        // Stops the test here if nothing was recorded, since front and back of an empty vector are
        // undefined.
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front(), State::Began);
        EXPECT_EQ(states.back(), State::Ended);
        view->removeGestureRecognizer(pinch.get());
        advance(1);
    }
}

TEST_F(GestureTest, OneFingerIsNoPinch) {
    auto pinch = attach<pf::PinchGestureRecognizer>();
    // One finger travels well over 100 points, yet there is no distance between two fingers to
    // measure.
    stroke({200, 200}, {300, 260}, 5, 0.02);
    EXPECT_EQ(pinch->state(), State::Failed);
    EXPECT_TRUE(states.empty());
}

// ---- Driven by hand, without a window ----

TEST(GestureRecognizerTest, TouchesFedDirectlyAreReadTheSameWay) {
    zktest::ScopedManualClock clock;
    // It belongs to no view, so the readings below pass null and stay in window coordinates.
    pf::PanGestureRecognizer pan;
    std::vector<State> seen;
    pan.addTarget([&](GestureRecognizer& g) { seen.push_back(g.state()); });
    auto touch = std::make_shared<pf::Touch>();
    // With no window to fill them in, place and time are set by hand. The same touch object is
    // changed in place and passed on through the whole sequence.
    touch->windowLocation_ = {10, 10};
    touch->timestamp_ = 100;
    pan.touchesBegan({touch}, {{touch}, 100});
    touch->windowLocation_ = {40, 10};
    touch->timestamp_ = 100.1;
    pan.touchesMoved({touch}, {{touch}, 100.1});
    // The event's own set is empty, as no finger is left down; its time equals the last move's, so
    // the speed is kept.
    pan.touchesEnded({touch}, {{}, 100.1});
    // A single move of 30 points gives Began at once, and with no further move there is no
    // Changed.
    EXPECT_EQ(seen, (std::vector<State>{State::Began, State::Ended}));
    // 30 points in 0.1 seconds.
    EXPECT_NEAR(pan.velocityInView(nullptr).x, 300, 1e-6);
    // The next sequence starts afresh.
    touch->windowLocation_ = {0, 0};
    pan.touchesBegan({touch}, {{touch}, 101});
    EXPECT_EQ(pan.state(), State::Possible);
    // Had the old start at (10, 10) been kept, this would read (-10, -10).
    EXPECT_EQ(pan.translationInView(nullptr), (Point{0, 0}));
}

}  // namespace
