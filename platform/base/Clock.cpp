#include "platform/base/Clock.h"

#include <glib.h>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace pf {

namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<Clock> current = std::make_shared<SystemClock>();
    // Clocks once installed stay alive: a thread may still be reading one it fetched earlier.
    std::vector<std::shared_ptr<Clock>> retired;
    std::atomic<Clock*> active{nullptr};

    std::mutex listenersMutex;
    std::map<Clock::Token, std::function<void()>> listeners;
    Clock::Token nextToken = 1;
};

Registry& registry() {
    static Registry* r = [] {
        auto* reg = new Registry;  // never destroyed: threads may read the clock during exit
        reg->active = reg->current.get();
        return reg;
    }();
    return *r;
}

int64_t toNanos(double seconds) {
    // Keeps the conversion defined for any input: int64 nanoseconds reach past the year 2200.
    constexpr double kLimit = 9.2e9;
    if (std::isnan(seconds)) return 0;
    if (seconds > kLimit) seconds = kLimit;
    if (seconds < -kLimit) seconds = -kLimit;
    return static_cast<int64_t>(std::llround(seconds * 1e9));
}

}  // namespace

Clock& Clock::current() {
    return *registry().active.load(std::memory_order_acquire);
}

void Clock::install(std::shared_ptr<Clock> clock) {
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (!clock) clock = std::make_shared<SystemClock>();
        r.retired.push_back(r.current);
        r.current = std::move(clock);
        r.active.store(r.current.get(), std::memory_order_release);
    }
    // Whoever waits on the old clock re-reads the new one.
    notifyMoved();
}

Clock::Token Clock::subscribe(std::function<void()> onMoved) {
    auto& r = registry();
    std::lock_guard lock(r.listenersMutex);
    Token t = r.nextToken++;
    r.listeners.emplace(t, std::move(onMoved));
    return t;
}

void Clock::unsubscribe(Token token) {
    auto& r = registry();
    std::lock_guard lock(r.listenersMutex);
    r.listeners.erase(token);
}

void Clock::notifyMoved() {
    auto& r = registry();
    std::lock_guard lock(r.listenersMutex);
    for (auto& [token, fn] : r.listeners) fn();
}

double SystemClock::now() const {
    return static_cast<double>(g_get_real_time()) / 1e6;
}

double SystemClock::monotonic() const {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

ManualClock::ManualClock(double start) : wallNanos_(toNanos(start)) {}

double ManualClock::now() const {
    return static_cast<double>(wallNanos_.load()) / 1e9;
}

double ManualClock::monotonic() const {
    return static_cast<double>(monoNanos_.load()) / 1e9;
}

void ManualClock::advance(double seconds) {
    if (!(seconds > 0)) return;  // time never runs back, and NaN moves nothing
    int64_t step = toNanos(seconds);
    wallNanos_ += step;
    monoNanos_ += step;
    notifyMoved();
}

void ManualClock::set(double secondsSince1970) {
    int64_t target = toNanos(secondsSince1970);
    int64_t step = target - wallNanos_.load();
    wallNanos_ = target;
    if (step > 0) monoNanos_ += step;
    notifyMoved();
}

double now() {
    return Clock::current().now();
}

double monotonicNow() {
    return Clock::current().monotonic();
}

}  // namespace pf
