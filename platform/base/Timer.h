#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {

class RunLoop;
namespace detail {
struct ClockSourceHandle;
}

// A timer on a run loop, driven by pf::Clock. The loop keeps a scheduled timer alive until it is
// invalidated (a one-shot timer invalidates itself after firing) or the loop itself ends. Lives on
// its loop's thread; invalidate() may be called from any thread.
class Timer : public Object {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules a timer that first fires `interval` seconds from now on `loop` (the calling
    // thread's loop by default).
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback,
                                            Value userInfo = {});
    static std::shared_ptr<Timer> scheduledOn(RunLoop& loop, double interval, bool repeats,
                                              Callback callback, Value userInfo = {});

    ~Timer() override;

    // Fires now; a repeating timer then restarts its period from now, a one-shot timer ends.
    void fire();
    // Moves the next firing to the given date (seconds since 1970).
    void setFireDate(double date);
    double fireDate() const;
    void invalidate();
    bool isValid() const;
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }
    const Value& userInfo() const { return userInfo_; }

    Timer(double interval, bool repeats, Callback callback, Value userInfo);

private:
    // The source's callback; false removes the source.
    bool onFireDate();
    void runCallback();

    double interval_;
    bool repeats_;
    Callback callback_;
    Value userInfo_;
    std::shared_ptr<Timer> selfWhileScheduled_;
    mutable std::mutex mutex_;  // guards source_ and the self reference across threads
    detail::ClockSourceHandle* source_ = nullptr;
};

}  // namespace pf
