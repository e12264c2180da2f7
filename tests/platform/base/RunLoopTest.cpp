/*
 * Exercises the run loop: posting from the same and from other threads, nested and timed runs,
 * work after a pass, and quitting. Most timed tests install a manual clock, so a timeout passes
 * when some code advances the clock, not when real time goes by. The tests share the main loop, so
 * queued closures that refer to a test's locals have to run before that test returns.
 */
#include "platform/base/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/ScopedManualClock.h"

namespace {

// Runs the main loop pass by pass until runOnce returns false. Work that kept posting itself would
// keep this from ending.
void drain() {
    while (pf::RunLoop::main().runOnce()) {
    }
}

TEST(RunLoopTest, MainLoopIsTheTestThreadsLoop) {
    EXPECT_TRUE(pf::RunLoop::isMainThread());
    EXPECT_EQ(&pf::RunLoop::current(), &pf::RunLoop::main());
    // Starts as true, so the check fails if the worker never writes it. The join orders that write
    // before the read below.
    bool sameOnWorker = true;
    std::thread([&] { sameOnWorker = &pf::RunLoop::current() == &pf::RunLoop::main(); }).join();
    EXPECT_FALSE(sameOnWorker);
}

TEST(RunLoopTest, NestedRunForLetsOtherPostedWorkRun) {
    zktest::ScopedManualClock clock;
    std::vector<std::string> order;
    auto& loop = pf::RunLoop::main();
    loop.post([&] {
        order.push_back("outer begins");
        // The nested run takes over the queue. It ends after "fourth", although the deadline was
        // already reached at "clock moves".
        loop.runFor(0.3);  // the work below runs meanwhile and moves the clock
        order.push_back("outer ends");
    });
    loop.post([&] { order.push_back("second"); });
    loop.post([&] {
        order.push_back("clock moves");
        clock->advance(0.3);
    });
    loop.post([&] { order.push_back("fourth"); });
    loop.runUntil([&] { return order.size() == 5; }, 1.0);
    drain();
    std::vector<std::string> expected = {"outer begins", "second", "clock moves", "fourth",
                                         "outer ends"};
    EXPECT_EQ(order, expected);
}

TEST(RunLoopTest, PostsFromManyThreadsArriveOnceAndInOrderPerThread) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 500;
    // Needs no lock: worker threads only post, and the closures that touch the map run on the main
    // thread.
    std::map<int, std::vector<int>> received;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &received] {
            for (int i = 0; i < kPerThread; ++i) {
                // Copies t and i, because the closure may run after the posting thread has moved
                // on.
                pf::RunLoop::main().post([t, i, &received] { received[t].push_back(i); });
            }
        });
    }
    auto total = [&] {
        size_t n = 0;
        for (auto& [t, v] : received) n += v.size();
        return n;
    };
    // Real time bounds this only as a guard against a hang; it normally ends at once.
    bool all = pf::RunLoop::main().runUntil([&] { return total() == kThreads * kPerThread; }, 30);
    // After the joins no further posts can arrive, so the drain really empties the queue.
    for (auto& th : threads) th.join();
    drain();
    EXPECT_TRUE(all);
    EXPECT_EQ(total(), static_cast<size_t>(kThreads * kPerThread));
    for (auto& [t, v] : received) {
        ASSERT_EQ(v.size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(v[i], i) << "thread " << t;
    }
}

TEST(RunLoopTest, WorkerThreadRunsItsOwnLoop) {
    zktest::ScopedManualClock clock;
    std::atomic<bool> ready = false;
    std::atomic<int> ran = 0;
    // A plain pointer is enough: it is written before the atomic ready is set and read after ready
    // is seen.
    pf::RunLoop* workerLoop = nullptr;
    std::thread worker([&] {
        workerLoop = &pf::RunLoop::current();
        ready = true;
        workerLoop->runUntil([&] { return ran == 2; }, 10);
    });
    while (!ready) std::this_thread::yield();
    workerLoop->post([&] {
        EXPECT_FALSE(pf::RunLoop::isMainThread());
        ++ran;
    });
    workerLoop->post([&] { ++ran; });
    worker.join();
    EXPECT_EQ(ran, 2);
}

TEST(RunLoopTest, RunUntilTimesOutOnTheManualClock) {
    zktest::ScopedManualClock clock;
    auto& loop = pf::RunLoop::main();
    // Each posted step moves the clock one second and posts the next; the predicate never holds.
    int steps = 0;
    // The closure posts copies of itself and refers to step, so step must outlive them all. The
    // drain below sees to that.
    std::function<void()> step = [&] {
        clock->advance(1.0);
        if (++steps < 10) loop.post(step);
    };
    loop.post(step);
    EXPECT_FALSE(loop.runUntil([] { return false; }, 5.0));
    // Five steps bring the clock to 5.0, which ends the wait. The other five run in the drain.
    EXPECT_EQ(steps, 5);
    drain();
    EXPECT_EQ(steps, 10);
}

TEST(RunLoopTest, RunForOnAManualClockMovedByAnotherThread) {
    zktest::ScopedManualClock clock;
    std::atomic<bool> done = false;
    std::thread mover([&] {
        while (!done) {
            clock->advance(0.1);
            std::this_thread::yield();
        }
    });
    double start = pf::now();
    pf::RunLoop::main().runFor(1.2);
    // The mover loops until this is set, so it has to come before the join.
    done = true;
    mover.join();
    // Repeatedly adding 0.1 gathers rounding error, hence the small tolerance.
    EXPECT_GE(pf::now() - start, 1.2 - 1e-9);
}

// Work after a pass runs once a pass of a wait ran something, in the order it was added; work
// removed by other work in the same pass does not run, nor does work after a single runOnce.
TEST(RunLoopTest, WorkAfterAPassRunsOnceThePassRanSomething) {
    zktest::ScopedManualClock clock;
    auto& loop = pf::RunLoop::main();
    std::vector<std::string> order;
    int rounds = 0;
    // Captured by reference, because the first callback needs an id that is assigned after it is
    // created.
    uint64_t second = 0;
    const uint64_t first = loop.addAfterPass([&] {
        order.push_back("first");
        if (++rounds == 2) loop.removeAfterPass(second);
    });
    second = loop.addAfterPass([&] { order.push_back("second"); });
    loop.post([&] { order.push_back("posted"); });
    EXPECT_TRUE(loop.runUntil([&] { return !order.empty(); }, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "first", "second"}));
    order.clear();
    // An empty task is enough to count as a pass that ran something.
    loop.post([] {});
    EXPECT_TRUE(loop.runUntil([&] { return !order.empty(); }, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    order.clear();
    loop.post([&] { order.push_back("posted"); });
    drain();
    EXPECT_EQ(order, (std::vector<std::string>{"posted"}));
    // The callback refers to locals of this test, while the main loop lives on.
    loop.removeAfterPass(first);
}

TEST(RunLoopTest, QuitEndsRun) {
    auto& loop = pf::RunLoop::main();
    int ran = 0;
    loop.post([&] { ++ran; });
    // Work posted ahead of the quit still runs, so ran is 1.
    loop.post([&] { loop.quit(); });
    loop.run();
    EXPECT_EQ(ran, 1);
}

}  // namespace
