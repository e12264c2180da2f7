/*
 * Checks how a wait on a condition ends, by a signal, a broadcast or a deadline, with time read
 * from a manual clock that moves when a test advances it. The condition is locked like a mutex,
 * and a wait lets go of it while it sleeps, which is how another thread gets in to signal.
 */
#include "platform/base/Condition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/ScopedManualClock.h"

namespace {

TEST(ConditionTest, TimedWaitEndsWhenTheManualClockPassesTheDeadline) {
    zktest::ScopedManualClock clock;
    pf::Condition condition;
    std::atomic<bool> waiting = false;
    std::atomic<bool> done = false;
    bool signalled = true;
    double endedAt = 0;
    double deadline = pf::now() + 8;
    std::thread waiter([&] {
        std::lock_guard lock(condition);
        waiting = true;
        signalled = condition.waitUntil(deadline);
        endedAt = pf::now();
        done = true;
    });
    while (!waiting) std::this_thread::yield();
    clock->advance(7.9);
    // Not yet: the waiter must still be waiting after the clock moved short of the deadline.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(done);
    clock->advance(0.1);
    waiter.join();
    EXPECT_FALSE(signalled);
    EXPECT_GE(endedAt, deadline);
}

TEST(ConditionTest, SignalEndsTheWaitBeforeTheDeadline) {
    zktest::ScopedManualClock clock;
    pf::Condition condition;
    bool flag = false;
    bool signalled = false;
    // Locked before the thread starts, so the signal cannot come ahead of the wait: the answering
    // thread gets the lock once waitFor lets go of it.
    std::unique_lock lock(condition);
    std::thread answer([&] {
        std::lock_guard inner(condition);  // taken once the waiter sleeps
        flag = true;
        condition.signal();
    });
    while (!flag) {
        signalled = condition.waitFor(8);
        if (!signalled) break;
    }
    lock.unlock();
    answer.join();
    EXPECT_TRUE(signalled);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(pf::now(), pf::ManualClock::kDefaultStart);  // no time had to pass
}

TEST(ConditionTest, SignalWithNobodyWaitingIsNotKept) {
    zktest::ScopedManualClock clock;
    pf::Condition condition;
    {
        std::lock_guard lock(condition);
        condition.signal();
    }
    std::atomic<bool> done = false;
    std::thread mover([&] {
        while (!done) {
            // Small steps repeated until told to stop, since the deadline counts from whenever the
            // wait begins; about twenty steps of 0.1 cover a wait of 2.
            clock->advance(0.1);
            std::this_thread::yield();
        }
    });
    std::unique_lock lock(condition);
    EXPECT_FALSE(condition.waitFor(2));
    lock.unlock();
    done = true;
    mover.join();
}

TEST(ConditionTest, BroadcastWakesEveryWaiter) {
    zktest::ScopedManualClock clock;
    pf::Condition condition;
    std::atomic<int> waiting = 0;
    std::atomic<int> woken = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            std::lock_guard lock(condition);
            ++waiting;
            if (condition.waitFor(100)) ++woken;
        });
    }
    while (waiting < 3) std::this_thread::yield();
    {
        // Each waiter counts itself with the lock held, so once the count is 3 and this lock is
        // won, all three are inside waitFor and the broadcast reaches them.
        std::lock_guard lock(condition);
        condition.broadcast();
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(woken, 3);
}

}  // namespace
