/*
 * Starts queued operations in the order they were added, on threads created on demand up to a cap.
 * One mutex guards the waiting list, the running count and the flags; workers sleep on wake_, and
 * callers waiting for completion sleep on finished_. Cancelling only marks an operation: it stays
 * queued until a worker takes it, skips its main() and reports it finished.
 */
#include "platform/base/OperationQueue.h"

namespace pf {

namespace {

class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

}  // namespace

std::shared_ptr<Operation> Operation::withBlock(std::function<void()> block) {
    return std::make_shared<BlockOperation>(std::move(block));
}

OperationQueue::OperationQueue(int maxConcurrent)
    : maxConcurrent_(maxConcurrent < 1 ? 1 : maxConcurrent) {}

OperationQueue::~OperationQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Cancelled operations are drained without running; one already in main() completes before
        // join() returns.
        for (auto& op : waiting_) op->cancel();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        waiting_.push_back(std::move(operation));
        // Workers are made as the work needs them, up to the cap, and then stay.
        if (workers_.size() < static_cast<size_t>(maxConcurrent_) &&
            workers_.size() < waiting_.size() + running_) {
            // With a cap of 3, one busy worker and one waiting operation give 1 < 1 + 1, so a
            // second thread starts; an idle worker gives 1 < 1 and is reused. The new thread
            // blocks on the mutex until this scope ends.
            workers_.emplace_back([this] { workerMain(); });
        }
    }
    wake_.notify_one();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(Operation::withBlock(std::move(block)));
}

void OperationQueue::workerMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!suspended_ && !waiting_.empty()); });
        if (stopping_ && (waiting_.empty() || suspended_)) break;
        auto op = std::move(waiting_.front());
        waiting_.pop_front();
        if (!op->isCancelled()) {
            ++running_;
            op->executing_ = true;
            // main() runs unlocked so that other workers can proceed and the operation can itself
            // call this queue.
            lock.unlock();
            op->main();
            lock.lock();
            op->executing_ = false;
            --running_;
        }
        op->finished_ = true;
        finished_.notify_all();
    }
    // Whatever is left was cancelled by the destructor.
    for (auto& op : waiting_) op->finished_ = true;
    waiting_.clear();
    finished_.notify_all();
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    // Operations already running have left waiting_, so they are not marked.
    for (auto& op : waiting_) op->cancel();
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
    }
    wake_.notify_all();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    // Cancelled operations still count until a worker removes them.
    return waiting_.size() + running_;
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0 && (waiting_.empty() || suspended_); });
}

}  // namespace pf
