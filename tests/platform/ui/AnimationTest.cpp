#include "platform/ui/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::AffineTransform;
using pf::Animation;
using pf::AnimationCurve;
using pf::Color;
using pf::Point;
using pf::Rect;
using pf::View;

constexpr double kPi = std::numbers::pi;

struct Stop {
    std::string id;
    bool finished;
    std::string context;
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { window->addSubview(view); }
    void TearDown() override { Animation::discardAll(); }

    void advance(double seconds) {
        clock->advance(seconds);
        runLoop();
    }
    void runLoop() {
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    // A begin/commit block over the view, linear, recording its did-stop calls in stops.
    void animateFrame(const Rect& to, double duration, const std::string& id = "move",
                      double delay = 0) {
        Animation::beginAnimations(id, Value(id + "-context"));
        Animation::setAnimationDuration(duration);
        Animation::setAnimationDelay(delay);
        Animation::setAnimationCurve(AnimationCurve::Linear);
        Animation::setAnimationDidStopCallback(
            [this](const std::string& i, bool finished, const pf::Value& context) {
                stops.push_back({i, finished, context.asText()});
            });
        view->setFrame(to);
        Animation::commitAnimations();
    }

    using Value = pf::Value;
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<View> view = View::withFrame({0, 0, 100, 100});
    std::vector<Stop> stops;
};

void expectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.width(), b.width(), 1e-9);
    EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

TEST_F(AnimationTest, FrameIsHalfwayAtHalfTimeAndExactlyTheTargetAtTheEnd) {
    const Rect target{100.1, 200.3, 300.7, 100};
    animateFrame(target, 1);
    // The change shows nothing until time passes.
    EXPECT_EQ(view->frame(), (Rect{0, 0, 100, 100}));
    advance(0.5);
    expectRectNear(view->frame(), {50.05, 100.15, 200.35, 100});
    EXPECT_TRUE(Animation::isAnimating(*view));
    advance(0.49);
    EXPECT_TRUE(stops.empty());
    advance(0.01);
    EXPECT_EQ(view->frame(), target);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, "move");
    EXPECT_TRUE(stops[0].finished);
    EXPECT_EQ(stops[0].context, "move-context");
    EXPECT_FALSE(Animation::isAnimating(*view));
    advance(1);
    EXPECT_EQ(stops.size(), 1u);
}

// A slow move shows a new place only once it has moved by a whole pixel of the screen, so that
// a roll of a few points draws as many frames as it has pixels to move, not one at every tick;
// it never lags by a pixel, and ends exactly where it was sent. A fade alone steps at every other
// tick (30 times a second) and ends exactly at its value; a move animated with it steps at every
// tick, the fade with it.
TEST_F(AnimationTest, ASlowMoveStepsByWholePixelsAndAFadeAtEveryOtherTick) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        pf::Screen::setScale(scale);
        view->setFrame({0, 0, 100, 100});
        view->setAlpha(1);
        Animation::animate(
            1,
            [&] {
                view->setFrame({3, 0, 100, 100});
            },
            {}, 0, AnimationCurve::Linear);
        Animation::animate(
            1, [&] { view->setAlpha(0.5); }, {}, 0, AnimationCurve::Linear);
        std::vector<double> places;
        std::vector<int> fadeSteps;  // the ticks at which the alpha changed
        double lastAlpha = 1;
        const int ticks = 60;
        for (int i = 1; i <= ticks; ++i) {
            advance(1.0 / ticks);
            const double x = view->frame().x();
            if (places.empty() ? x != 0 : x != places.back()) places.push_back(x);
            if (view->alpha() != lastAlpha) fadeSteps.push_back(i);
            lastAlpha = view->alpha();
            if (i < ticks) {
                EXPECT_LT(std::abs(x - 3.0 * i / ticks), 1 / scale) << i;
            }
        }
        ASSERT_FALSE(places.empty());
        EXPECT_GE(places.front(), 1 / scale - 1e-9);
        EXPECT_EQ(places.back(), 3);
        EXPECT_EQ(view->alpha(), 0.5);
        EXPECT_LE(places.size(), static_cast<size_t>(3 * scale) + 1);
        for (size_t i = 1; i + 1 < places.size(); ++i) {
            EXPECT_GE(places[i] - places[i - 1], 1 / scale - 1e-9) << i;
        }
        EXPECT_GE(fadeSteps.size(), static_cast<size_t>(ticks / 2 - 2));
        EXPECT_LE(fadeSteps.size(), static_cast<size_t>(ticks / 2 + 1));
        EXPECT_LE(fadeSteps.front(), 2);
        EXPECT_EQ(fadeSteps.back(), ticks);
        for (size_t i = 1; i + 1 < fadeSteps.size(); ++i) {
            EXPECT_GE(fadeSteps[i] - fadeSteps[i - 1], 2) << i;
        }
    }
    pf::Screen::setScale(1);
    view->setFrame({0, 0, 100, 100});
    view->setAlpha(1);
    int steps = 0;
    Animation::animate(
        1,
        [&] {
            view->setFrame({3, 0, 100, 100});
            view->setAlpha(0.5);
        },
        {}, 0, AnimationCurve::Linear);
    double x = 0;
    for (int i = 0; i < 120 && x < 3; ++i) {
        advance(1.0 / 60);
        if (view->frame().x() != x) ++steps;
        x = view->frame().x();
    }
    EXPECT_EQ(x, 3);
    EXPECT_GE(steps, 50);
}

// The screen's own slow motion (a roll of two seconds) and fades started at another time step
// in the same ticks, at most 30 times a second, and between those ticks the ticker sleeps; a
// short move beside them steps at every tick.
TEST_F(AnimationTest, PacedAnimationsStepTogetherAtMostThirtyTimesASecond) {
    pf::Screen::setScale(2);
    auto fading = View::withFrame({0, 200, 10, 10});
    auto quick = View::withFrame({0, 300, 10, 10});
    window->addSubview(fading);
    window->addSubview(quick);
    // 96 pixels a second: without pacing it would show a new place at every tick.
    Animation::animate(
        2, [&] { view->setFrame({0, 96, 100, 100}); }, {}, 0, AnimationCurve::Linear);
    std::vector<int> rollSteps, fadeSteps, quickSteps;
    double y = 0, alpha = 1, x = 0;
    for (int i = 1; i <= 150; ++i) {
        if (i == 7) {
            Animation::animate(
                0.6, [&] { fading->setAlpha(0); }, {}, 0, AnimationCurve::Linear);
        }
        if (i == 41) {
            Animation::animate(
                0.3, [&] { quick->setFrame({60, 300, 10, 10}); }, {}, 0, AnimationCurve::Linear);
        }
        advance(1.0 / 60);
        if (view->frame().y() != y) rollSteps.push_back(i);
        if (fading->alpha() != alpha) fadeSteps.push_back(i);
        if (quick->frame().x() != x) quickSteps.push_back(i);
        y = view->frame().y(), alpha = fading->alpha(), x = quick->frame().x();
    }
    pf::Screen::setScale(1);
    EXPECT_EQ(view->frame().y(), 96);
    EXPECT_EQ(fading->alpha(), 0);
    // Two seconds of roll at most 30 steps a second, each after the last by two ticks or more
    // (the end shows when it comes).
    ASSERT_FALSE(rollSteps.empty());
    EXPECT_GE(rollSteps.size(), 55u);
    EXPECT_LE(rollSteps.size(), 62u);
    for (size_t i = 1; i + 1 < rollSteps.size(); ++i) {
        EXPECT_GE(rollSteps[i] - rollSteps[i - 1], 2) << i;
    }
    // The fade steps first when it starts, then only in the roll's ticks, and ends on time.
    ASSERT_GE(fadeSteps.size(), 3u);
    EXPECT_EQ(fadeSteps.front(), 7);
    EXPECT_EQ(fadeSteps.back(), 6 + 36);
    for (size_t i = 1; i + 1 < fadeSteps.size(); ++i) {
        EXPECT_TRUE(std::find(rollSteps.begin(), rollSteps.end(), fadeSteps[i]) != rollSteps.end())
            << fadeSteps[i];
    }
    // The short move is not paced: 18 ticks, a new place at (nearly) each; paced, it would have
    // ten at most.
    EXPECT_GE(quickSteps.size(), 15u) << testing::PrintToString(quickSteps);
    // Once only paced animations run, the ticker wakes for their steps alone.
    int ticks = 0;
    Animation::animate(
        2, [&] { view->setFrame({0, 0, 100, 100}); }, {}, 0, AnimationCurve::Linear);
    advance(1.0 / 60);
    const double start = view->frame().y();
    for (int i = 0; i < 60; ++i) {
        clock->advance(1.0 / 120);
        if (pf::RunLoop::main().runOnce()) ++ticks;
        runLoop();
    }
    EXPECT_LT(view->frame().y(), start);
    EXPECT_LE(ticks, 17);
}

TEST_F(AnimationTest, EachAnimatablePropertyInterpolates) {
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        std::function<void(const View&)> expectHalfway;
        std::function<void(const View&)> expectEnd;
    };
    const Case cases[] = {
        {"alpha", [](View& v) { v.setAlpha(0); },
         [](const View& v) { EXPECT_NEAR(v.alpha(), 0.5, 1e-9); },
         [](const View& v) { EXPECT_EQ(v.alpha(), 0); }},
        {"center",
         [](View& v) {
             v.setCenter({250, 150});
         },
         [](const View& v) {
             EXPECT_EQ(v.center(), (Point{150, 100}));
         },
         [](const View& v) {
             EXPECT_EQ(v.center(), (Point{250, 150}));
         }},
        {"bounds",
         [](View& v) {
             v.setBounds({0, 40, 200, 100});
         },
         [](const View& v) {
             expectRectNear(v.bounds(), {0, 20, 150, 100});
             EXPECT_EQ(v.center(), (Point{50, 50}));
         },
         [](const View& v) {
             EXPECT_EQ(v.bounds(), (Rect{0, 40, 200, 100}));
         }},
        {"background", [](View& v) { v.setBackgroundColor(Color::rgba(1, 0, 0, 1)); },
         [](const View& v) {
             EXPECT_NEAR(v.backgroundColor().red, 0.5, 1e-9);
             EXPECT_NEAR(v.backgroundColor().alpha, 0.5, 1e-9);
         },
         [](const View& v) { EXPECT_EQ(v.backgroundColor(), Color::rgba(1, 0, 0, 1)); }},
        {"half a turn", [](View& v) { v.setTransform(AffineTransform::rotation(kPi)); },
         [](const View& v) {
             auto t = v.transform();
             EXPECT_NEAR(std::atan2(t.b, t.a), kPi / 2, 1e-9);
             EXPECT_NEAR(std::hypot(t.a, t.b), 1, 1e-9);
         },
         [](const View& v) { EXPECT_EQ(v.transform(), AffineTransform::rotation(kPi)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = View::withFrame({0, 0, 100, 100});
        v->setBackgroundColor(Color::clear());
        window->addSubview(v);
        bool done = false;
        Animation::animate(
            1, [&] { c.change(*v); }, [&](bool finished) { done = finished; }, 0,
            AnimationCurve::Linear);
        advance(0.5);
        c.expectHalfway(*v);
        advance(0.5);
        c.expectEnd(*v);
        EXPECT_TRUE(done);
        v->removeFromSuperview();
    }
}

TEST_F(AnimationTest, CurvesStartSlowOrEndSlow) {
    struct Case {
        AnimationCurve curve;
        double atQuarter;
        double atHalf;
    };
    // The values of the standard timing curves, to three places.
    const Case cases[] = {{AnimationCurve::Linear, 0.25, 0.5},
                          {AnimationCurve::EaseIn, 0.093, 0.315},
                          {AnimationCurve::EaseOut, 0.378, 0.685},
                          {AnimationCurve::EaseInOut, 0.129, 0.5}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Animation::curveValue(c.curve, 0.25), c.atQuarter, 1e-3);
        EXPECT_NEAR(Animation::curveValue(c.curve, 0.5), c.atHalf, 1e-3);
        EXPECT_EQ(Animation::curveValue(c.curve, 0), 0);
        EXPECT_EQ(Animation::curveValue(c.curve, 1), 1);
    }
}

TEST_F(AnimationTest, ALaterAnimationOfTheSamePropertyEndsTheEarlierOneUnfinished) {
    animateFrame({200, 0, 100, 100}, 1, "first");
    advance(0.5);
    EXPECT_EQ(view->frame().x(), 100);
    animateFrame({0, 0, 100, 100}, 1, "second");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, "first");
    EXPECT_FALSE(stops[0].finished);
    // It carries on from where the view stood.
    EXPECT_EQ(view->frame().x(), 100);
    advance(0.5);
    EXPECT_NEAR(view->frame().x(), 50, 1e-9);
    advance(0.5);
    EXPECT_EQ(view->frame(), (Rect{0, 0, 100, 100}));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].id, "second");
    EXPECT_TRUE(stops[1].finished);
}

TEST_F(AnimationTest, NotBeginningFromTheCurrentStateStartsFromTheEarlierTarget) {
    animateFrame({200, 0, 100, 100}, 1, "first");
    advance(0.5);
    Animation::beginAnimations("second");
    Animation::setAnimationDuration(1);
    Animation::setAnimationCurve(AnimationCurve::Linear);
    Animation::setAnimationBeginsFromCurrentState(false);
    view->setFrame({0, 0, 100, 100});
    Animation::commitAnimations();
    EXPECT_EQ(view->frame().x(), 200);
    advance(0.5);
    EXPECT_NEAR(view->frame().x(), 100, 1e-9);
}

TEST_F(AnimationTest, AnAnimationLosingOnePropertyRunsOnAndReportsUnfinished) {
    Animation::beginAnimations("both");
    Animation::setAnimationDuration(1);
    Animation::setAnimationDidStopCallback([this](const std::string& id, bool f, const Value&) {
        stops.push_back({id, f, ""});
    });
    view->setAlpha(0);
    view->setFrame({100, 0, 100, 100});
    Animation::commitAnimations();
    advance(0.25);
    Animation::animate(0.25, [&] { view->setAlpha(1); });
    EXPECT_TRUE(stops.empty());
    advance(0.75);
    EXPECT_EQ(view->frame(), (Rect{100, 0, 100, 100}));
    EXPECT_EQ(view->alpha(), 1);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].finished);
}

TEST_F(AnimationTest, DelayHoldsTheStartValue) {
    bool started = false;
    Animation::beginAnimations("late");
    Animation::setAnimationDuration(1);
    Animation::setAnimationDelay(0.5);
    Animation::setAnimationCurve(AnimationCurve::Linear);
    Animation::setAnimationWillStartCallback(
        [&](const std::string&, const pf::Value&) { started = true; });
    Animation::setAnimationDidStopCallback([this](const std::string& id, bool f, const Value&) {
        stops.push_back({id, f, ""});
    });
    view->setAlpha(0);
    Animation::commitAnimations();
    advance(0.4);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_FALSE(started);
    advance(0.6);
    EXPECT_TRUE(started);
    EXPECT_NEAR(view->alpha(), 0.5, 1e-9);
    advance(0.49);
    EXPECT_TRUE(stops.empty());
    advance(0.01);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(AnimationTest, BlockCompletionRunsOnceAtTheEnd) {
    std::vector<bool> completions;
    Animation::animate(
        0.3,
        [&] {
            view->setCenter({300, 300});
        },
        [&](bool finished) { completions.push_back(finished); });
    advance(0.29);
    EXPECT_TRUE(completions.empty());
    advance(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(view->center(), (Point{300, 300}));
    advance(1);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, NoTimeOrNoChangeAppliesAtOnceAndCallsBackOnTheNextPass) {
    struct Case {
        const char* what;
        double duration;
        bool change;
    };
    const Case cases[] = {{"zero duration", 0, true}, {"nothing changed", 0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> completions;
        Animation::animate(
            c.duration,
            [&] {
                if (c.change) view->setAlpha(0.25);
            },
            [&](bool finished) { completions.push_back(finished); });
        EXPECT_EQ(view->alpha(), c.change ? 0.25 : 1);
        EXPECT_TRUE(completions.empty());
        runLoop();
        EXPECT_EQ(completions, std::vector<bool>{true});
        view->setAlpha(1);
    }
}

TEST_F(AnimationTest, ValueSetByOtherCodeDuringTheAnimationStands) {
    animateFrame({200, 0, 100, 100}, 1);
    advance(0.5);
    view->setFrame({10, 10, 50, 50});
    advance(0.6);
    EXPECT_EQ(view->frame(), (Rect{10, 10, 50, 50}));
    ASSERT_EQ(stops.size(), 1u);
}

TEST_F(AnimationTest, ViewOutsideAnyTrackedTreeAnimatesWhenItReportsItsChange) {
    auto loose = View::withFrame({0, 0, 10, 10});
    Animation::beginAnimations("loose");
    Animation::setAnimationDuration(1);
    Animation::setAnimationCurve(AnimationCurve::Linear);
    Animation::viewWillChange(*loose);
    loose->setAlpha(0);
    Animation::commitAnimations();
    advance(0.5);
    EXPECT_NEAR(loose->alpha(), 0.5, 1e-9);
}

TEST_F(AnimationTest, ARemovedViewStillGetsItsCallback) {
    auto v = View::withFrame({0, 0, 10, 10});
    window->addSubview(v);
    bool finished = false;
    Animation::animate(
        0.5, [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
    advance(0.2);
    v->removeFromSuperview();
    v.reset();
    advance(0.3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Animation::runningCount(), 0u);
}

TEST_F(AnimationTest, TransactionTurnsATransformOverItsDuration) {
    Animation::beginTransaction();
    Animation::setTransactionDuration(0.18);
    view->setTransform(AffineTransform::rotation(kPi));
    Animation::commitTransaction();
    advance(0.09);
    auto t = view->transform();
    // Ease in, ease out: half the turn at half the time.
    EXPECT_NEAR(std::atan2(t.b, t.a), kPi / 2, 1e-6);
    advance(0.09);
    EXPECT_EQ(view->transform(), AffineTransform::rotation(kPi));
    // And back, the same way round.
    Animation::beginTransaction();
    Animation::setTransactionDuration(0.18);
    view->setTransform(AffineTransform::identity());
    Animation::commitTransaction();
    advance(0.09);
    t = view->transform();
    EXPECT_NEAR(std::fabs(std::atan2(t.b, t.a)), kPi / 2, 1e-6);
    advance(0.09);
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST_F(AnimationTest, RemovingAViewsAnimationsJumpsToTheEndUnfinished) {
    animateFrame({200, 0, 100, 100}, 1);
    advance(0.3);
    Animation::removeAllAnimations(*view);
    EXPECT_EQ(view->frame(), (Rect{200, 0, 100, 100}));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].finished);
}

// Many views moving, as the rows of a list flash: what they call back, in order, as ids, with
// " unfinished" after those ended early.
class ManyMovesTest : public AnimationTest {
protected:
    std::shared_ptr<View> addView() {
        auto v = View::withFrame({0, 20.0 * static_cast<double>(views.size()), 10, 10});
        window->addSubview(v);
        views.push_back(v);
        return v;
    }
    // A linear move to x = 100, calling back under the id; then what the callback does, if any.
    void move(View& v, const std::string& id, double duration, std::function<void()> then = {}) {
        Animation::animate(
            duration,
            [&] {
                v.setFrame({100, v.frame().y(), 10, 10});
            },
            [this, id, then](bool finished) {
                calls.push_back(finished ? id : id + " unfinished");
                if (then) then();
            },
            0, AnimationCurve::Linear);
    }
    // Whether the animator's ticker still wakes the loop, a while after everything ended.
    bool tickerWakes() {
        clock->advance(1);
        return pf::RunLoop::main().runOnce();
    }

    std::vector<std::shared_ptr<View>> views;
    std::vector<std::string> calls;
};

// More than half of them ended out of turn, removed or taken over: the others still step, and
// those ending in one tick call back in the order they started, the one that took over last.
TEST_F(ManyMovesTest, ThoseEndedOutOfTurnLeaveTheRestInTheOrderTheyStarted) {
    for (int i = 0; i < 12; ++i) move(*addView(), std::to_string(i), 1);
    advance(0.25);
    for (int i : {7, 2, 9, 0, 11, 5, 4}) Animation::removeAllAnimations(*views[i]);
    move(*views[3], "3 again", 0.75);  // from x = 25, ending with the others
    EXPECT_EQ(calls, (std::vector<std::string>{"7 unfinished", "2 unfinished", "9 unfinished",
                                               "0 unfinished", "11 unfinished", "5 unfinished",
                                               "4 unfinished", "3 unfinished"}));
    EXPECT_EQ(Animation::runningCount(), 5u);
    EXPECT_EQ(views[7]->frame().x(), 100);
    advance(0.25);
    EXPECT_NEAR(views[1]->frame().x(), 50, 1e-9);
    EXPECT_NEAR(views[10]->frame().x(), 50, 1e-9);
    EXPECT_NEAR(views[3]->frame().x(), 50, 1e-9);
    calls.clear();
    advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "6", "8", "10", "3 again"}));
    for (const auto& v : views) EXPECT_EQ(v->frame().x(), 100);
    EXPECT_EQ(Animation::runningCount(), 0u);
    EXPECT_FALSE(tickerWakes());
}

// A callback in a tick ends an animation due to end in the same tick, which calls back once, as
// ended early, and starts another, which the tick leaves to the next one: one of a moment's
// length ends at the next tick, not in this one.
TEST_F(ManyMovesTest, ACallbackInATickEndsOneDueInItAndStartsOneForTheNextTick) {
    auto a = addView(), b = addView(), c = addView(), d = addView();
    move(*a, "a", 0.5, [&] {
        Animation::removeAllAnimations(*c);
        move(*d, "d", 1e-6);
        EXPECT_EQ(Animation::runningCount(), 2u);  // b, d
    });
    move(*b, "b", 0.5);
    move(*c, "c", 0.5);
    advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c unfinished", "b"}));
    EXPECT_EQ(c->frame().x(), 100);
    EXPECT_EQ(d->frame().x(), 0);
    EXPECT_EQ(Animation::runningCount(), 1u);
    advance(1.0 / 60);
    EXPECT_EQ(calls.back(), "d");
    EXPECT_EQ(d->frame().x(), 100);
    EXPECT_EQ(Animation::runningCount(), 0u);
    EXPECT_FALSE(tickerWakes());
}

// Everything discarded by a callback in a tick calls nothing more back, the rest of that tick
// included, and what starts afterwards runs as usual.
TEST_F(ManyMovesTest, DiscardingEverythingInATickCallsNothingMoreBack) {
    auto a = addView(), b = addView();
    move(*a, "a", 0.5, [] { Animation::discardAll(); });
    move(*b, "b", 0.5);
    advance(0.5);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_EQ(Animation::runningCount(), 0u);
    move(*addView(), "c", 0.5);
    EXPECT_EQ(Animation::runningCount(), 1u);
    advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(tickerWakes());
}

// ---- Transitions ----

TEST_F(AnimationTest, TransitionKeepsItsTimeAndLeavesTheNewContent) {
    struct Case {
        pf::TransitionType type;
        pf::TransitionSubtype subtype;
    };
    const Case cases[] = {{pf::TransitionType::MoveIn, pf::TransitionSubtype::FromLeft},
                          {pf::TransitionType::Push, pf::TransitionSubtype::FromRight},
                          {pf::TransitionType::Reveal, pf::TransitionSubtype::FromTop},
                          {pf::TransitionType::Fade, pf::TransitionSubtype::None}};
    for (const auto& c : cases) {
        auto container = View::withFrame({0, 0, 200, 100});
        window->addSubview(container);
        std::vector<bool> completions;
        Animation::transition(container.get(), c.type, c.subtype, 0.75,
                              [&](bool f) { completions.push_back(f); });
        auto page = View::withFrame({0, 0, 200, 100});
        container->addSubview(page);
        advance(0.5);
        EXPECT_TRUE(Animation::isAnimating(*container));
        EXPECT_EQ(container->subviews().size(), 1u);
        advance(0.24);
        EXPECT_TRUE(completions.empty());
        advance(0.01);
        EXPECT_EQ(completions, std::vector<bool>{true});
        EXPECT_FALSE(Animation::isAnimating(*container));
        container->removeFromSuperview();
    }
}

TEST_F(AnimationTest, FadeDrawsTheOldLookFadingOverTheNewOne) {
    auto container = View::withFrame({0, 0, 200, 100});
    container->setBackgroundColor(Color::rgba(1, 0, 0));
    window->addSubview(container);
    Animation::transition(container.get(), pf::TransitionType::Fade, pf::TransitionSubtype::None, 1,
                          {}, AnimationCurve::Linear);
    container->setBackgroundColor(Color::rgba(0, 0, 1));
    advance(0.5);
    auto picture = window->snapshot();
    Color mid = picture->colorAt({100, 50});
    EXPECT_NEAR(mid.red, 0.5, 0.02);
    EXPECT_NEAR(mid.blue, 0.5, 0.02);
    advance(0.5);
    picture = window->snapshot();
    EXPECT_NEAR(picture->colorAt({100, 50}).blue, 1, 0.01);
    EXPECT_NEAR(picture->colorAt({100, 50}).red, 0, 0.01);
}

TEST_F(AnimationTest, PushMovesBothLooksAcross) {
    auto container = View::withFrame({0, 0, 200, 100});
    container->setBackgroundColor(Color::rgba(1, 0, 0));
    window->addSubview(container);
    Animation::transition(container.get(), pf::TransitionType::Push,
                          pf::TransitionSubtype::FromRight, 1, {}, AnimationCurve::Linear);
    container->setBackgroundColor(Color::rgba(0, 0, 1));
    advance(0.25);
    auto picture = window->snapshot();
    // A quarter of the way: the old look, moved a quarter to the left, still covers up to 150.
    EXPECT_NEAR(picture->colorAt({140, 50}).red, 1, 0.01);
    EXPECT_NEAR(picture->colorAt({160, 50}).blue, 1, 0.01);
}

// ---- Transitions in their place in the tree ----

// A view that counts its drawing.
class CountingView : public View {
public:
    using View::View;
    void drawRect(pf::Graphics& g, const Rect& rect) override {
        ++draws;
        View::drawRect(g, rect);
    }
    int draws = 0;
};

struct TransitionKind {
    pf::TransitionType type;
    pf::TransitionSubtype subtype;
    const char* name;
};
const TransitionKind kKinds[] = {
    {pf::TransitionType::MoveIn, pf::TransitionSubtype::FromLeft, "move in"},
    {pf::TransitionType::Push, pf::TransitionSubtype::FromRight, "push"},
    {pf::TransitionType::Reveal, pf::TransitionSubtype::FromRight, "reveal"},
    {pf::TransitionType::Fade, pf::TransitionSubtype::None, "fade"},
};

// Containers whose look changes from red to blue through a transition (linear, one second), in a
// white window.
class TransitionPlaceTest : public AnimationTest {
protected:
    void SetUp() override { window->setBackgroundColor(Color::white(1)); }

    std::shared_ptr<CountingView> makeContainer(View& parent, const Rect& frame) {
        auto c = std::make_shared<CountingView>(frame);
        c->setBackgroundColor(Color::rgba(1, 0, 0));
        parent.addSubview(c);
        return c;
    }
    // Starts the transition and makes its change; the clock stands a quarter of the way.
    void start(View& container, const TransitionKind& kind) {
        Animation::transition(&container, kind.type, kind.subtype, 1, {}, AnimationCurve::Linear);
        container.setBackgroundColor(Color::rgba(0, 0, 1));
        advance(0.25);
    }
    void finishAll() { advance(1); }

    // Pixels of area (sampled at pixel centres) where the two pictures differ.
    static int differing(const pf::Bitmap& a, const pf::Bitmap& b, const Rect& area) {
        int n = 0;
        for (double y = area.minY() + 0.5; y < area.maxY(); ++y) {
            for (double x = area.minX() + 0.5; x < area.maxX(); ++x) {
                Color p = a.colorAt({x, y}), q = b.colorAt({x, y});
                if (std::fabs(p.red - q.red) > 0.01 || std::fabs(p.green - q.green) > 0.01 ||
                    std::fabs(p.blue - q.blue) > 0.01 || std::fabs(p.alpha - q.alpha) > 0.01) {
                    ++n;
                }
            }
        }
        return n;
    }
};

TEST_F(TransitionPlaceTest, APopUpAboveTheContainerCoversItsTransition) {
    // The pop-up as a later sibling, and as a box on a translucent dimming layer over everything
    // (where the root controller shows its pop-up pages).
    struct Arrangement {
        bool onDimmingLayer;
        const char* name;
    };
    const Arrangement arrangements[] = {{false, "sibling"}, {true, "dimming layer"}};
    const Rect container{0, 0, 300, 100};
    const Rect popUp{60, 20, 120, 60};
    for (const auto& kind : kKinds) {
        for (const auto& arrangement : arrangements) {
            SCOPED_TRACE(std::string(kind.name) + ", " + arrangement.name);
            auto stack = makeContainer(*window, container);
            auto box = View::withFrame(popUp);
            box->setBackgroundColor(Color::rgba(0, 0.6, 0));
            box->layer().borderWidth = 2;
            box->layer().borderColor = Color::rgba(1, 1, 0);
            auto layer = View::withFrame(window->bounds());
            layer->setBackgroundColor(Color::rgba(0.5, 0.5, 0.5, 0.2));
            if (arrangement.onDimmingLayer) {
                window->addSubview(layer);
                layer->addSubview(box);
            } else {
                window->addSubview(box);
            }
            start(*stack, kind);
            auto during = window->snapshot();
            finishAll();
            auto after = window->snapshot();
            EXPECT_EQ(differing(*during, *after, popUp), 0);
            // Beside the pop-up the transition still shows.
            EXPECT_GT(differing(*during, *after, {0, 0, 60, 100}) +
                          differing(*during, *after, {180, 0, 120, 100}),
                      0);
            box->removeFromSuperview();
            layer->removeFromSuperview();
            stack->removeFromSuperview();
        }
    }
}

TEST_F(TransitionPlaceTest, ATransitionIsClippedAndFadedWithItsAncestors) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // A clipping ancestor half as wide as the container: nothing shows beyond it.
        auto clip = View::withFrame({0, 0, 100, 100});
        clip->setClipsToBounds(true);
        window->addSubview(clip);
        auto stack = makeContainer(*clip, {0, 0, 200, 100});
        start(*stack, kind);
        auto during = window->snapshot();
        finishAll();
        auto after = window->snapshot();
        EXPECT_EQ(differing(*during, *after, {100, 0, 100, 100}), 0);
        EXPECT_GT(differing(*during, *after, {0, 0, 100, 100}), 0);
        clip->removeFromSuperview();
    }
    // A fade halfway under a half-transparent ancestor, or of a half-transparent container:
    // half red, half blue, then half of that over the white window.
    struct Alphas {
        double ancestor;
        double container;
    };
    for (const Alphas& alphas : {Alphas{0.5, 1}, Alphas{1, 0.5}}) {
        SCOPED_TRACE(testing::Message() << alphas.ancestor << " " << alphas.container);
        auto faded = View::withFrame({0, 0, 200, 100});
        faded->setAlpha(alphas.ancestor);
        window->addSubview(faded);
        auto stack = makeContainer(*faded, {0, 0, 200, 100});
        stack->setAlpha(alphas.container);
        Animation::transition(stack.get(), pf::TransitionType::Fade, pf::TransitionSubtype::None, 1,
                              {}, AnimationCurve::Linear);
        stack->setBackgroundColor(Color::rgba(0, 0, 1));
        advance(0.5);
        EXPECT_TRUE(pf::gfxtest::pixelIs(*window->snapshot(), {100, 50},
                                         Color::rgba(0.75, 0.5, 0.75), 0.02));
        finishAll();
        faded->removeFromSuperview();
    }
}

TEST_F(TransitionPlaceTest, AContainerHiddenOrCoveredShowsNoTransition) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto stack = makeContainer(*window, {0, 0, 200, 100});
        auto cover = View::withFrame({0, 0, 200, 100});
        cover->setBackgroundColor(Color::rgba(0, 0.6, 0));
        window->addSubview(cover);
        start(*stack, kind);
        stack->draws = 0;
        auto during = window->snapshot();
        // Wholly under an opaque view, the container is not drawn, nor a look of it taken.
        EXPECT_EQ(stack->draws, 0);
        EXPECT_TRUE(pf::gfxtest::pixelIs(*during, {100, 50}, Color::rgba(0, 0.6, 0)));
        cover->removeFromSuperview();
        stack->setHidden(true);
        EXPECT_TRUE(pf::gfxtest::pixelIs(*window->snapshot(), {100, 50}, Color::white(1)));
        finishAll();
        stack->removeFromSuperview();
    }
}

TEST_F(TransitionPlaceTest, ALookTakenDuringAnotherTransitionShowsIt) {
    // A page stack fading while the carousel inside it moves: the stack's old look holds the
    // carousel as it showed, its transition included.
    auto stack = View::withFrame({0, 0, 200, 100});
    window->addSubview(stack);
    auto carousel = makeContainer(*stack, {0, 0, 200, 100});
    start(*carousel, kKinds[1]);  // push: old red at the left three quarters, new blue after
    auto before = window->snapshot();
    Animation::transition(stack.get(), pf::TransitionType::Fade, pf::TransitionSubtype::None, 1, {},
                          AnimationCurve::Linear);
    stack->setBackgroundColor(Color::rgba(0, 1, 0));
    auto during = window->snapshot();
    EXPECT_EQ(differing(*before, *during, {0, 0, 200, 100}), 0);
    finishAll();
}

}  // namespace
