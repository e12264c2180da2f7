#pragma once

#include <memory>
#include <mutex>

namespace pf {

// The slot of a process-wide instance: made on first use under a lock, from any thread, and
// dropped by reset() so that a test starts from a fresh one. Give each class one function-local
// static of it.
template <typename T>
class SharedInstance {
public:
    // The instance, made by make() when there is none. An exception from make() leaves the slot
    // empty, so the next call tries again.
    template <typename Make>
    std::shared_ptr<T> get(Make&& make) {
        std::lock_guard guard(lock_);
        if (!instance_) instance_ = make();
        return instance_;
    }
    std::shared_ptr<T> get() {
        return get([] { return std::make_shared<T>(); });
    }
    void reset() {
        std::shared_ptr<T> old;
        {
            std::lock_guard guard(lock_);
            old = std::move(instance_);
        }
    }

private:
    std::mutex lock_;
    std::shared_ptr<T> instance_;
};

}  // namespace pf
