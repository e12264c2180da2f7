#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace pf {

// The one source of time. Every timer, time-out, expiry and "seconds since" reads the installed
// clock; tests install a ManualClock and advance it, so that minutes pass in microseconds.
// Thread-safe.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970.
    virtual double now() const = 0;
    // Seconds on a clock that never goes back (arbitrary origin).
    virtual double monotonic() const = 0;
    // A manual clock only moves when told; waits and run loops then must not wait on real time.
    virtual bool isManual() const { return false; }

    // The process-wide clock (the system clock unless a test installed another).
    static Clock& current();
    // Installs a clock process-wide; nullptr restores the system clock. Install while nothing is
    // waiting on the old clock: a clock once installed stays alive until the process ends.
    static void install(std::shared_ptr<Clock> clock);

    // Called after a manual clock moved, from the thread that moved it. Run loops and conditions
    // use it to re-check their deadlines. The callback must not (un)subscribe.
    using Token = uint64_t;
    static Token subscribe(std::function<void()> onMoved);
    static void unsubscribe(Token token);

protected:
    static void notifyMoved();
};

class SystemClock final : public Clock {
public:
    double now() const override;
    double monotonic() const override;
};

// Time that moves only by advance() and set(). Held in whole nanoseconds, so that many small steps
// add up exactly (1800 steps of 0.1 s are 180 s, not a hair less).
class ManualClock final : public Clock {
public:
    // 2026-01-05 09:30:00 UTC: a weekday morning, so that trading-hour logic sees a session.
    static constexpr double kDefaultStart = 1767605400.0;

    explicit ManualClock(double start = kDefaultStart);

    double now() const override;
    double monotonic() const override;
    bool isManual() const override { return true; }

    void advance(double seconds);
    // Sets the wall time; the monotonic reading moves only forward, by the same step.
    void set(double secondsSince1970);

private:
    std::atomic<int64_t> wallNanos_;
    std::atomic<int64_t> monoNanos_ = 0;
};

// Shorthands for Clock::current().now() and .monotonic().
double now();
double monotonicNow();

}  // namespace pf
