/*
 * Tests pf::OperationQueue for its concurrency cap, cancellation, suspension and destruction.
 * Timing is controlled by Gate: operations block in enter(), the test waits until enough are
 * inside, acts on the queue, then opens the gate. That order makes the state of running and
 * waiting operations known at each check.
 */
#include "platform/base/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Holds operations inside main() until released, so that a test sees how many run at once.
class Gate {
public:
    void enter() {
        std::unique_lock lock(mutex_);
        ++inside_;
        peak_ = std::max(peak_, inside_);
        // Wakes waitForInside(). The wait below gives up the mutex, so further operations can
        // enter while this one is held.
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --inside_;
    }
    void waitForInside(int n) {
        std::unique_lock lock(mutex_);
        // Call this before open(): afterwards inside_ falls again, and the wait might never see n.
        changed_.wait(lock, [&] { return inside_ >= n; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        // The gate never shuts again, so later operations pass straight through.
        open_ = true;
        changed_.notify_all();
    }
    int peak() {
        std::lock_guard lock(mutex_);
        return peak_;
    }

private:
    std::mutex mutex_;
    // Shared by held operations and the waiting test, hence notify_all: notify_one could wake the
    // wrong one.
    std::condition_variable changed_;
    int inside_ = 0;
    int peak_ = 0;
    bool open_ = false;
};

TEST(OperationQueueTest, NeverRunsMoreThanTheCap) {
    pf::OperationQueue queue(5);
    Gate gate;
    std::atomic<int> done = 0;
    for (int i = 0; i < 20; ++i) {
        queue.addOperation([&] {
            gate.enter();
            ++done;
        });
    }
    gate.waitForInside(5);
    // The count includes the five running operations as well as the fifteen waiting.
    EXPECT_EQ(queue.operationCount(), 20u);
    gate.open();
    // The operations use gate and done by reference, and both are destroyed before queue, so all
    // must finish first.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 20);
    EXPECT_EQ(gate.peak(), 5);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, CancelledOperationsDoNotRun) {
    pf::OperationQueue queue(1);
    Gate gate;
    std::vector<int> ran;
    std::mutex ranMutex;
    queue.addOperation([&] { gate.enter(); });
    std::vector<std::shared_ptr<pf::Operation>> ops;
    for (int i = 0; i < 4; ++i) {
        ops.push_back(pf::Operation::withBlock([&, i] {
            std::lock_guard lock(ranMutex);
            ran.push_back(i);
        }));
        queue.addOperation(ops.back());
    }
    gate.waitForInside(1);
    // The blocker holds the only slot, so these operations cannot have started yet.
    ops[1]->cancel();
    ops[3]->cancel();
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));
    // Cancelled operations count as finished too, though their blocks never ran.
    for (auto& op : ops) EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueueTest, SuspendedQueueStartsNothingUntilResumed) {
    pf::OperationQueue queue(2);
    queue.setSuspended(true);
    std::atomic<int> ran = 0;
    for (int i = 0; i < 3; ++i) queue.addOperation([&] { ++ran; });
    // Gives a wrongly started operation a chance to show itself.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.operationCount(), 3u);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 3);
}

TEST(OperationQueueTest, DestroyingTheQueueDropsWaitingWork) {
    std::atomic<int> ran = 0;
    Gate gate;
    // Declared outside the block because it must open the gate while the queue's destructor is
    // waiting.
    std::thread opener;
    {
        pf::OperationQueue queue(1);
        queue.addOperation([&] {
            gate.enter();
            ++ran;
        });
        for (int i = 0; i < 5; ++i) queue.addOperation([&] { ++ran; });
        // Makes sure the first operation is running, not waiting, before the queue is destroyed.
        gate.waitForInside(1);
        opener = std::thread([&] {
            for (int i = 0; i < 1000; ++i) std::this_thread::yield();
            gate.open();
        });
    }  // waits for the running operation, which waits for the gate
    opener.join();
    EXPECT_EQ(ran, 1);
}

}  // namespace
