#include "platform/base/Condition.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Clock.h"

namespace pf {

namespace {
// Bounds each real sleep, so that a clock moved between the deadline check and the sleep (or a
// clock installed meanwhile) is noticed soon.
constexpr auto kSlice = std::chrono::milliseconds(20);
// On the system clock only an installed clock can cut a wait short, which is rare: a thread
// waiting there (a network manager's time-out check, ten times a second) wakes only for its
// deadline, or at the latest after this.
constexpr auto kSystemClockSlice = std::chrono::milliseconds(100);
}  // namespace

Condition::Condition() {
    clockToken_ = Clock::subscribe([this] { cv_.notify_all(); });
}

Condition::~Condition() {
    Clock::unsubscribe(clockToken_);
}

void Condition::wait() {
    waitImpl(0, false);
}

bool Condition::waitUntil(double deadline) {
    return waitImpl(deadline, true);
}

bool Condition::waitFor(double seconds) {
    return waitImpl(now() + seconds, true);
}

bool Condition::waitImpl(double deadline, bool timed) {
    // The caller holds mutex_; the waits below release it while sleeping.
    std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
    ++waiters_;
    bool signalled = false;
    for (;;) {
        if (tokens_ > 0) {
            --tokens_;
            signalled = true;
            break;
        }
        if (!timed) {
            cv_.wait_for(held, kSlice);
            continue;
        }
        Clock& clock = Clock::current();
        double remaining = deadline - clock.now();
        if (remaining <= 0) break;
        auto slice = kSlice;
        if (!clock.isManual()) {
            // Rounded up: a sleep a hair short of the deadline would only wake to sleep again.
            auto wanted = std::chrono::ceil<std::chrono::milliseconds>(
                std::chrono::duration<double>(remaining));
            slice = std::clamp(wanted, std::chrono::milliseconds(1), kSystemClockSlice);
        }
        cv_.wait_for(held, slice);
    }
    --waiters_;
    if (tokens_ > waiters_) tokens_ = waiters_;
    held.release();
    return signalled;
}

void Condition::signal() {
    if (tokens_ < waiters_) ++tokens_;
    cv_.notify_all();
}

void Condition::broadcast() {
    tokens_ = waiters_;
    cv_.notify_all();
}

}  // namespace pf
