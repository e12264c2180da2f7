#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Object.h"

namespace pf {

// One unit of work for an OperationQueue. Subclasses override main(); a cancelled operation that
// has not started never runs, one that runs may check isCancelled().
class Operation : public Object {
public:
    static std::shared_ptr<Operation> withBlock(std::function<void()> block);

    virtual void main() = 0;

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

private:
    friend class OperationQueue;
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> executing_ = false;
    std::atomic<bool> finished_ = false;
};

// Runs operations on worker threads, in the order added, never more than maxConcurrent at once.
// Any thread. Destroying the queue cancels what has not started and waits for what runs.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrent = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);

    void cancelAllOperations();
    // A suspended queue starts nothing new; what runs goes on.
    void setSuspended(bool suspended);
    bool isSuspended() const;
    int maxConcurrentOperationCount() const { return maxConcurrent_; }
    // Operations waiting or running.
    size_t operationCount() const;
    void waitUntilAllOperationsAreFinished();

private:
    void workerMain();

    const int maxConcurrent_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // workers: work, resume or stop
    std::condition_variable finished_;  // waiters: an operation ended
    std::deque<std::shared_ptr<Operation>> waiting_;
    size_t running_ = 0;
    bool suspended_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pf
