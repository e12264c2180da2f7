#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"

namespace zktest {

// How long real work in flight (an answer, another thread's hand-over) may take before a test
// gives up on it: far longer than a loaded machine needs.
inline constexpr double kRealWait = 30;

// Runs the main loop for real time (a manual clock stands still meanwhile) until done holds or
// the limit passes; true when it held. For work that other threads hand to the main thread: a
// simulator's answers, a time-out thread's events.
inline bool pumpMainLoop(const std::function<bool()>& done, double realSeconds = kRealWait) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!pf::RunLoop::main().runOnce())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the main loop until `quiet` holds (the real work in flight is done) and still holds once
// what was handed over has run; false, with a failure naming what `inFlight` says, when it did
// not within kRealWait.
inline bool waitUntilQuiet(const std::function<bool()>& quiet,
                           const std::function<std::string()>& inFlight = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealWait);
    for (;;) {
        auto left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (!pumpMainLoop(quiet, std::max(0.0, left))) {
            ADD_FAILURE() << "work in flight did not end within " << kRealWait << " s"
                          << (inFlight ? ": " + inFlight() : std::string());
            return false;
        }
        // A hand-over run now may send again.
        for (int i = 0; i < 100000 && pf::RunLoop::main().runOnce(); ++i) {
        }
        if (quiet()) return true;
    }
}

// A pf::ManualClock, or a pf::UiDriver, whose steps also run the animations.
template <class T>
concept MovesTheClock = requires(T& clock) {
    clock.advance(1.0);
};

// Moves the manual clock on, `step` at a time and `seconds` at most, until done holds (without
// done: the whole way). Before every step the real work in flight is let finish, however slow the
// machine, so that the clock never runs ahead of an answer on its way: only what `quiet` leaves
// out (a request the server keeps back on purpose) sees its time pass. True when done held;
// without done, when every wait for quiet ended.
template <MovesTheClock Clock>
bool advanceUntil(Clock& clock, const std::function<bool()>& done, double seconds, double step,
                  const std::function<bool()>& quiet,
                  const std::function<std::string()>& inFlight = nullptr) {
    for (double moved = 0;;) {
        const bool settled = waitUntilQuiet(quiet, inFlight);
        if (done && done()) return true;
        if (!settled) return false;
        if (moved >= seconds - 1e-9) return !done;
        const double next = std::min(step, seconds - moved);
        clock.advance(next);
        moved += next;
    }
}

}  // namespace zktest
