#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace pf {

namespace detail {
struct PostSource;
struct ClockSourceHandle;
}  // namespace detail

// One run loop per thread, over that thread's GLib main context. Streams, timers and URL requests
// deliver their events on the run loop of the thread that started them. post() may be called from
// any thread; everything else only on the loop's own thread. All run operations nest: a handler may
// run the loop again while it waits.
class RunLoop {
public:
    // The main thread's loop (the process's default context). The main thread is the thread that
    // started the process.
    static RunLoop& main();
    // The calling thread's loop, created on first use for worker threads.
    static RunLoop& current();
    static bool isMainThread();
    // Runs fn now on the main thread; from any other thread, posts it to the main loop.
    static void performOnMain(std::function<void()> fn);

    // Queues fn to run on this loop's thread, after everything posted before it.
    void post(std::function<void()> fn);

    // Dispatches what is ready now, without waiting. True when something ran.
    bool runOnce();
    // Runs for the given seconds of the installed clock. Under a manual clock the time passes only
    // when somebody advances the clock (another thread, or a handler this loop runs).
    void runFor(double seconds);
    // Runs until the predicate holds (checked before the first wait and after every event) or the
    // time-out passes on the clock; true when the predicate held.
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    // Runs until quit() (the application's main loop).
    void run();
    void quit();
    // Runs fn on the loop's thread after every pass of a wait (run, runFor, runUntil) that ran
    // something, before the loop waits again: work that gathers what a pass changed (a window's
    // picture) is done in that pass rather than in one of its own. The key removes it.
    uint64_t addAfterPass(std::function<void()> fn);
    void removeAfterPass(uint64_t key);

    // The GMainContext*, for the platform's own GLib-based classes.
    void* nativeContext() const { return context_; }
    std::thread::id threadId() const { return thread_; }

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    explicit RunLoop(bool isMain);
    // One blocking iteration that wakes at the latest at the deadline (clock seconds).
    void iterateUntil(double deadline);
    // One blocking iteration, then the after-pass work if it ran something.
    void pass();

    void* context_ = nullptr;
    detail::PostSource* posts_ = nullptr;
    detail::ClockSourceHandle* wait_ = nullptr;
    std::thread::id thread_;
    bool isMain_ = false;
    bool quitRequested_ = false;
    uint64_t clockToken_ = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> afterPass_;
    uint64_t lastAfterPassKey_ = 0;
};

}  // namespace pf

#include <cassert>
// Main-thread-only code states it; checked in debug builds.
#define PF_ASSERT_MAIN_THREAD() assert(::pf::RunLoop::isMainThread())
