#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/base/RunLoop.h"

namespace zktest {

// Runs the main loop for real time (a manual clock stands still meanwhile) until done holds or
// the limit passes; true when it held. For work that other threads hand to the main thread: a
// simulator's answers, a time-out thread's events.
inline bool pumpMainLoop(const std::function<bool()>& done, double realSeconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!pf::RunLoop::main().runOnce())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zktest
