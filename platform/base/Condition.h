#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pf {

// A lock with a condition, waited on with deadlines of pf::Clock. Lock before waiting and before
// signalling; usable with std::unique_lock / std::lock_guard. Under a manual clock a timed wait
// returns once the clock passes its deadline. Any thread.
class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

    // Waits, with the lock held, until signalled.
    void wait();
    // Waits, with the lock held, until signalled or until the clock reaches the deadline (seconds
    // since 1970). True when signalled.
    bool waitUntil(double deadline);
    // The same with a time-out in seconds from now.
    bool waitFor(double seconds);

    // Wakes one waiter, or all of them.
    void signal();
    void broadcast();

private:
    bool waitImpl(double deadline, bool timed);

    std::mutex mutex_;
    std::condition_variable_any cv_;
    // Signals not yet taken, never more than there are waiters: a signal with nobody waiting is
    // lost, as with any condition variable.
    int waiters_ = 0;
    int tokens_ = 0;
    uint64_t clockToken_ = 0;
};

}  // namespace pf
