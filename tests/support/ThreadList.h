#pragma once

#include <mutex>
#include <vector>

namespace zktest {

// What another thread (the simulator's, a reader's) hands a test, in the order it came.
template <class T>
class ThreadList {
public:
    void add(const T& item) {
        std::lock_guard guard(lock_);
        items_.push_back(item);
    }
    std::vector<T> all() {
        std::lock_guard guard(lock_);
        return items_;
    }
    bool any() {
        std::lock_guard guard(lock_);
        return !items_.empty();
    }

private:
    std::mutex lock_;
    std::vector<T> items_;
};

}  // namespace zktest
