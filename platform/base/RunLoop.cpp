#include "platform/base/RunLoop.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/ClockSource.h"

namespace pf {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Taken during static initialisation, which runs on the thread that started the process.
const std::thread::id kMainThread = std::this_thread::get_id();

GMainContext* ctx(void* p) {
    return static_cast<GMainContext*>(p);
}

}  // namespace

// ---- clock-driven source -------------------------------------------------------------------

namespace detail {

struct ClockSourceHandle {
    GSource base;
    std::mutex* mutex;
    double fireDate;
    std::function<bool()>* onFire;
};

namespace {

double fireDateOf(ClockSourceHandle* s) {
    std::lock_guard lock(*s->mutex);
    return s->fireDate;
}

gboolean clockPrepare(GSource* source, gint* timeout) {
    auto* s = reinterpret_cast<ClockSourceHandle*>(source);
    double fireDate = fireDateOf(s);
    if (std::isinf(fireDate)) {
        *timeout = -1;  // a date never reached (a run loop's wait while nobody waits)
        return FALSE;
    }
    Clock& clock = Clock::current();
    double remaining = fireDate - clock.now();
    if (remaining <= 0) {
        *timeout = 0;
        return TRUE;
    }
    if (clock.isManual()) {
        *timeout = -1;  // the clock's advance wakes the context
    } else {
        double ms = std::ceil(remaining * 1000.0);
        *timeout = ms > 60000 ? 60000 : static_cast<gint>(ms);
    }
    return FALSE;
}

gboolean clockCheck(GSource* source) {
    auto* s = reinterpret_cast<ClockSourceHandle*>(source);
    double fireDate = fireDateOf(s);
    return !std::isinf(fireDate) && Clock::current().now() >= fireDate;
}

gboolean clockDispatch(GSource* source, GSourceFunc, gpointer) {
    auto* s = reinterpret_cast<ClockSourceHandle*>(source);
    // Copy: the callback may destroy the source (a timer invalidated inside its own callback).
    std::function<bool()> fire = *s->onFire;
    return fire() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void clockFinalize(GSource* source) {
    auto* s = reinterpret_cast<ClockSourceHandle*>(source);
    delete s->onFire;
    delete s->mutex;
}

GSourceFuncs kClockFuncs = {clockPrepare,  clockCheck, clockDispatch,
                            clockFinalize, nullptr,    nullptr};

// The source's callback slot is used only for its destroy notification; dispatch never calls it.
gboolean unusedCallback(gpointer) {
    return G_SOURCE_REMOVE;
}

void runOnGone(gpointer data) {
    auto* onGone = static_cast<std::function<void()>*>(data);
    (*onGone)();
    delete onGone;
}

}  // namespace

ClockSourceHandle* clockSourceCreate(void* context, double fireDate, std::function<bool()> onFire,
                                     std::function<void()> onGone) {
    GSource* source = g_source_new(&kClockFuncs, sizeof(ClockSourceHandle));
    auto* s = reinterpret_cast<ClockSourceHandle*>(source);
    s->mutex = new std::mutex;
    s->fireDate = fireDate;
    s->onFire = new std::function<bool()>(std::move(onFire));
    // GLib drops a source's callback data when the source is destroyed, also when its context
    // goes with the source still attached: the one moment an owner can learn of the latter.
    if (onGone) {
        g_source_set_callback(source, unusedCallback, new std::function<void()>(std::move(onGone)),
                              runOnGone);
    }
    g_source_set_name(source, "pf-clock");
    g_source_attach(source, ctx(context));
    return s;
}

void clockSourceSetFireDate(ClockSourceHandle* s, double fireDate) {
    clockSourceSetFireDateOnOwnThread(s, fireDate);
    // The thread dispatching the context is not waiting in it (a repeating timer moving its own
    // date); any other may be.
    GMainContext* c = g_source_get_context(&s->base);
    if (c && !g_main_context_is_owner(c)) g_main_context_wakeup(c);
}

void clockSourceSetFireDateOnOwnThread(ClockSourceHandle* s, double fireDate) {
    std::lock_guard lock(*s->mutex);
    s->fireDate = fireDate;
}

double clockSourceFireDate(ClockSourceHandle* s) {
    return fireDateOf(s);
}

void clockSourceDestroy(ClockSourceHandle* s) {
    g_source_destroy(&s->base);
    g_source_unref(&s->base);
}

}  // namespace detail

// ---- posted work ----------------------------------------------------------------------------

namespace detail {
struct PostSource {
    GSource base;
    std::mutex* mutex;
    std::deque<std::function<void()>>* queue;
};
}  // namespace detail

namespace {

bool hasPosts(GSource* source) {
    auto* s = reinterpret_cast<detail::PostSource*>(source);
    std::lock_guard lock(*s->mutex);
    return !s->queue->empty();
}

gboolean postPrepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return hasPosts(source);
}

gboolean postCheck(GSource* source) {
    return hasPosts(source);
}

gboolean postDispatch(GSource* source, GSourceFunc, gpointer) {
    auto* s = reinterpret_cast<detail::PostSource*>(source);
    // Only what was queued when the dispatch began: work that posts more work lets timers and
    // streams run in between. A handler that runs the loop again dispatches from the same queue,
    // so every item runs once, in order.
    size_t count;
    {
        std::lock_guard lock(*s->mutex);
        count = s->queue->size();
    }
    while (count-- > 0) {
        std::function<void()> fn;
        {
            std::lock_guard lock(*s->mutex);
            if (s->queue->empty()) break;
            fn = std::move(s->queue->front());
            s->queue->pop_front();
        }
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught exception in posted work: %s\n", e.what());
            std::terminate();
        }
    }
    return G_SOURCE_CONTINUE;
}

void postFinalize(GSource* source) {
    auto* s = reinterpret_cast<detail::PostSource*>(source);
    delete s->queue;
    delete s->mutex;
}

GSourceFuncs kPostFuncs = {postPrepare, postCheck, postDispatch, postFinalize, nullptr, nullptr};

}  // namespace

// ---- the loop -------------------------------------------------------------------------------

RunLoop::RunLoop(bool isMain) : thread_(std::this_thread::get_id()), isMain_(isMain) {
    if (isMain) {
        context_ = g_main_context_ref(g_main_context_default());
        thread_ = kMainThread;
    } else {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(ctx(context_));
    }
    GSource* source = g_source_new(&kPostFuncs, sizeof(detail::PostSource));
    posts_ = reinterpret_cast<detail::PostSource*>(source);
    posts_->mutex = new std::mutex;
    posts_->queue = new std::deque<std::function<void()>>;
    g_source_set_can_recurse(source, TRUE);
    g_source_set_name(source, "pf-post");
    g_source_attach(source, ctx(context_));

    // The deadline of the innermost wait; never reached while nobody waits. It fires once per
    // date given, so that a loop run inside a handler after the date passed does not spin.
    wait_ = detail::clockSourceCreate(context_, kNever, [this] {
        detail::clockSourceSetFireDateOnOwnThread(wait_, kNever);
        return true;
    });

    void* c = context_;
    clockToken_ = Clock::subscribe([c] { g_main_context_wakeup(ctx(c)); });
}

RunLoop::~RunLoop() {
    Clock::unsubscribe(clockToken_);
    detail::clockSourceDestroy(wait_);
    g_source_destroy(&posts_->base);
    g_source_unref(&posts_->base);
    if (!isMain_) g_main_context_pop_thread_default(ctx(context_));
    g_main_context_unref(ctx(context_));
}

RunLoop& RunLoop::main() {
    // Never destroyed: work may be posted to the main loop until the process ends.
    static RunLoop* loop = new RunLoop(true);
    return *loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop(new RunLoop(false));
    return *loop;
}

bool RunLoop::isMainThread() {
    return std::this_thread::get_id() == kMainThread;
}

void RunLoop::performOnMain(std::function<void()> fn) {
    if (isMainThread()) {
        fn();
    } else {
        main().post(std::move(fn));
    }
}

void RunLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(*posts_->mutex);
        posts_->queue->push_back(std::move(fn));
    }
    // Posted from the loop's own thread, the work is seen before the loop next waits: waking it
    // would only cost a system call and a pass.
    if (std::this_thread::get_id() != thread_) g_main_context_wakeup(ctx(context_));
}

bool RunLoop::runOnce() {
    return g_main_context_iteration(ctx(context_), FALSE);
}

void RunLoop::iterateUntil(double deadline) {
    // One source serves every wait: the date is set for this pass and the enclosing wait's
    // restored after it, on the loop's own thread, so that no source is made and no wake-up
    // written per pass.
    double enclosing = detail::clockSourceFireDate(wait_);
    detail::clockSourceSetFireDateOnOwnThread(wait_, deadline);
    pass();
    detail::clockSourceSetFireDateOnOwnThread(wait_, enclosing);
}

void RunLoop::pass() {
    if (!g_main_context_iteration(ctx(context_), TRUE) || afterPass_.empty()) return;
    // By key, copied: the work may add or remove work, and work removed is not run.
    std::vector<uint64_t> keys;
    for (const auto& entry : afterPass_) keys.push_back(entry.first);
    for (uint64_t key : keys) {
        auto it = std::find_if(afterPass_.begin(), afterPass_.end(),
                               [key](const auto& entry) { return entry.first == key; });
        if (it == afterPass_.end()) continue;
        auto fn = it->second;
        fn();
    }
}

uint64_t RunLoop::addAfterPass(std::function<void()> fn) {
    afterPass_.emplace_back(++lastAfterPassKey_, std::move(fn));
    return lastAfterPassKey_;
}

void RunLoop::removeAfterPass(uint64_t key) {
    std::erase_if(afterPass_, [key](const auto& entry) { return entry.first == key; });
}

void RunLoop::runFor(double seconds) {
    double deadline = Clock::current().now() + seconds;
    while (Clock::current().now() < deadline) iterateUntil(deadline);
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    double deadline = Clock::current().now() + timeoutSeconds;
    for (;;) {
        if (predicate()) return true;
        if (Clock::current().now() >= deadline) return false;
        iterateUntil(deadline);
    }
}

void RunLoop::run() {
    bool saved = quitRequested_;
    quitRequested_ = false;
    while (!quitRequested_) pass();
    quitRequested_ = saved;
}

void RunLoop::quit() {
    post([this] { quitRequested_ = true; });
}

}  // namespace pf
