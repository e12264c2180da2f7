#include "platform/base/Timer.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/base/RunLoop.h"
#include "support/ScopedManualClock.h"

namespace {

class TimerTest : public testing::Test {
protected:
    // Moves the manual clock in steps, running the main loop after each.
    void advance(double seconds, double step) {
        for (double done = 0; done + 1e-9 < seconds; done += step) {
            clock_->advance(step);
            while (pf::RunLoop::main().runOnce()) {
            }
        }
    }

    zktest::ScopedManualClock clock_;
};

TEST_F(TimerTest, RepeatingTimerFiresOncePerPeriod) {
    struct Case {
        double seconds;
        double step;
        int expected;
    };
    // 180 s of a 5 s timer in fine and coarse steps; steps longer than the period fire once each.
    const Case cases[] = {{180, 0.1, 36}, {180, 1.0, 36}, {180, 5.0, 36}, {182, 7.0, 26}};
    for (const auto& c : cases) {
        int fired = 0;
        auto timer = pf::Timer::scheduled(5.0, true, [&](pf::Timer&) { ++fired; });
        advance(c.seconds, c.step);
        timer->invalidate();
        EXPECT_EQ(fired, c.expected) << "step " << c.step;
    }
}

TEST_F(TimerTest, OneShotFiresOnceAndEnds) {
    int fired = 0;
    pf::Value seen;
    auto timer = pf::Timer::scheduled(
        2.0, false, [&](pf::Timer& t) { ++fired, seen = t.userInfo(); }, pf::Value("info"));
    advance(1.9, 0.1);
    EXPECT_EQ(fired, 0);
    advance(10, 0.5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen, pf::Value("info"));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, FireRestartsThePeriodFromNow) {
    int fired = 0;
    auto timer = pf::Timer::scheduled(5.0, true, [&](pf::Timer&) { ++fired; });
    advance(3, 1);
    timer->fire();
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(timer->fireDate(), pf::now() + 5.0);
    advance(4, 1);  // 7 s after start: the old period would have fired at 5
    EXPECT_EQ(fired, 1);
    advance(1, 1);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
    timer->fire();  // an invalid timer does nothing
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, SetFireDateMovesTheNextFiring) {
    int fired = 0;
    auto timer = pf::Timer::scheduled(60.0, false, [&](pf::Timer&) { ++fired; });
    timer->setFireDate(pf::now() + 2);
    advance(2, 0.5);
    EXPECT_EQ(fired, 1);

    fired = 0;
    auto later = pf::Timer::scheduled(1.0, false, [&](pf::Timer&) { ++fired; });
    later->setFireDate(pf::now() + 100);
    advance(99, 1);
    EXPECT_EQ(fired, 0);
    advance(1, 1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, InvalidateInsideItsOwnCallback) {
    int fired = 0;
    std::weak_ptr<pf::Timer> weak;
    {
        auto timer = pf::Timer::scheduled(1.0, true, [&](pf::Timer& t) {
            if (++fired == 3) t.invalidate();
        });
        weak = timer;
    }
    // Only the loop holds it now; it is released once it invalidated itself.
    EXPECT_FALSE(weak.expired());
    advance(10, 1);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, TimerOnAWorkerLoopFiresThere) {
    std::atomic<int> fired = 0;
    std::atomic<bool> onWorker = false;
    std::atomic<bool> scheduled = false;
    std::thread worker([&] {
        auto timer = pf::Timer::scheduled(5.0, true, [&](pf::Timer&) {
            onWorker = !pf::RunLoop::isMainThread();
            ++fired;
        });
        scheduled = true;
        pf::RunLoop::current().runUntil([&] { return fired == 2; }, 50);
        timer->invalidate();
    });
    while (!scheduled) std::this_thread::yield();
    for (int i = 0; i < 20 && fired < 2; ++i) {
        int before = fired;
        clock_->advance(5.0);
        // The worker's loop wakes on the clock's move; give it the chance to fire.
        for (int spin = 0; spin < 100000 && fired == before; ++spin) std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(onWorker);
}

TEST_F(TimerTest, ATimerLeftOnALoopThatEndsGoesWithIt) {
    // Scheduled on a worker's loop and never invalidated: when the worker returns, nothing of the
    // timer or of what its callback holds stays behind.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldWeak = held;
    std::weak_ptr<pf::Timer> timerWeak;
    std::thread worker([&, held = std::move(held)]() mutable {
        auto timer = pf::Timer::scheduled(60.0, false, [held](pf::Timer&) { ++*held; });
        held.reset();
        timerWeak = timer;
        pf::RunLoop::current().runOnce();
    });
    worker.join();
    EXPECT_TRUE(timerWeak.expired());
    EXPECT_TRUE(heldWeak.expired());
}

}  // namespace
