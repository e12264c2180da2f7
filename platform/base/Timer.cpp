#include "platform/base/Timer.h"

#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/ClockSource.h"
#include "platform/base/RunLoop.h"

namespace pf {

namespace {
// A repeating timer with no period would fire forever within one loop pass.
constexpr double kMinimumRepeatInterval = 0.0001;
}  // namespace

Timer::Timer(double interval, bool repeats, Callback callback, Value userInfo)
    : interval_(repeats && !(interval >= kMinimumRepeatInterval) ? kMinimumRepeatInterval
                                                                 : interval),
      repeats_(repeats),
      callback_(std::move(callback)),
      userInfo_(std::move(userInfo)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback,
                                        Value userInfo) {
    return scheduledOn(RunLoop::current(), interval, repeats, std::move(callback),
                       std::move(userInfo));
}

std::shared_ptr<Timer> Timer::scheduledOn(RunLoop& loop, double interval, bool repeats,
                                          Callback callback, Value userInfo) {
    auto timer =
        std::make_shared<Timer>(interval, repeats, std::move(callback), std::move(userInfo));
    double first = now() + (timer->interval_ > 0 ? timer->interval_ : 0);
    std::lock_guard lock(timer->mutex_);
    timer->selfWhileScheduled_ = timer;
    Timer* raw = timer.get();
    std::weak_ptr<Timer> weak = timer;
    // A loop that ends (its thread returning) with the timer scheduled takes the timer with it:
    // it would never fire again, and its callback's captures would be held for ever.
    timer->source_ = detail::clockSourceCreate(
        loop.nativeContext(), first, [raw] { return raw->onFireDate(); },
        [weak] {
            if (auto gone = weak.lock()) gone->invalidate();
        });
    return timer;
}

Timer::~Timer() {
    invalidate();
}

bool Timer::onFireDate() {
    std::shared_ptr<Timer> self;
    {
        std::lock_guard lock(mutex_);
        if (!source_) return false;
        self = selfWhileScheduled_;
        if (repeats_) {
            // The next multiple of the period after now: a late loop fires once, not a burst.
            double fireAt = detail::clockSourceFireDate(source_);
            double late = now() - fireAt;
            double periods = late > 0 ? std::floor(late / interval_) + 1 : 1;
            detail::clockSourceSetFireDate(source_, fireAt + periods * interval_);
        }
    }
    runCallback();
    if (!repeats_) invalidate();
    return isValid();
}

void Timer::runCallback() {
    if (callback_) callback_(*this);
}

void Timer::fire() {
    if (!isValid()) return;
    auto self = shared_from_this();
    runCallback();
    if (repeats_) {
        setFireDate(now() + interval_);
    } else {
        invalidate();
    }
}

void Timer::setFireDate(double date) {
    std::lock_guard lock(mutex_);
    if (source_) detail::clockSourceSetFireDate(source_, date);
}

double Timer::fireDate() const {
    std::lock_guard lock(mutex_);
    return source_ ? detail::clockSourceFireDate(source_) : 0;
}

void Timer::invalidate() {
    std::shared_ptr<Timer> self;  // released last, after the lock: it may hold the last reference
    detail::ClockSourceHandle* source = nullptr;
    {
        std::lock_guard lock(mutex_);
        source = source_;
        source_ = nullptr;
        self = std::move(selfWhileScheduled_);
    }
    if (source) detail::clockSourceDestroy(source);
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return source_ != nullptr;
}

}  // namespace pf
