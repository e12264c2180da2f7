#pragma once

#include <functional>

namespace pf::detail {

// A GLib source that becomes ready when the installed pf::Clock reaches a fire date. Under the
// system clock it sleeps in poll until then; under a manual clock it waits for the clock to move
// (the run loop is woken on every advance). Used by timers and by the run loop's own deadlines.
struct ClockSourceHandle;

// `onGone`, when given, runs once when the source is destroyed: by clockSourceDestroy, or by its
// loop ending with the source still attached.
ClockSourceHandle* clockSourceCreate(void* context, double fireDate, std::function<bool()> onFire,
                                     std::function<void()> onGone = {});
void clockSourceSetFireDate(ClockSourceHandle* source, double fireDate);
// The same without waking the loop: only for the thread that runs the source's loop, which reads
// the new date before it next waits.
void clockSourceSetFireDateOnOwnThread(ClockSourceHandle* source, double fireDate);
double clockSourceFireDate(ClockSourceHandle* source);
// Detaches and releases the source; safe from any thread, also from inside its own callback.
void clockSourceDestroy(ClockSourceHandle* source);

}  // namespace pf::detail
