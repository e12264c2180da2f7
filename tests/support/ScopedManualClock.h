#pragma once

#include <memory>

#include "platform/base/Clock.h"

namespace zktest {

// Installs a manual clock for the length of a test and puts the system clock back afterwards.
class ScopedManualClock {
public:
    explicit ScopedManualClock(double start = pf::ManualClock::kDefaultStart)
        : clock_(std::make_shared<pf::ManualClock>(start)) {
        pf::Clock::install(clock_);
    }
    ~ScopedManualClock() { pf::Clock::install(nullptr); }

    pf::ManualClock& operator*() { return *clock_; }
    pf::ManualClock* operator->() { return clock_.get(); }

private:
    std::shared_ptr<pf::ManualClock> clock_;
};

}  // namespace zktest
