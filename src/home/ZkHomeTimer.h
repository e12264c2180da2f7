// The timer a home widget runs on is its own: a new one stops the one before.
#pragma once

#include <memory>

#include "platform/base/Timer.h"

namespace zkhome {

// Keeps `timer` in the slot; the timer the slot held before, when another and still running, is
// stopped.
inline void replaceTimer(std::shared_ptr<pf::Timer>& slot,
                         const std::shared_ptr<pf::Timer>& timer) {
    if (timer == slot) return;
    if (slot && slot->isValid()) slot->invalidate();
    slot = timer;
}

}  // namespace zkhome
