#pragma once

// What the order pages need alike to tell the user what became of an order they sent: which
// answer is the order's, whether it says anything of the order at all, and the alert of an order
// whose outcome is not known. Main thread only.

#include <cstdint>

class ZkNetEvent;

namespace zkorder {

// What a page says to an order pressed while its earlier one is unanswered.
inline constexpr const char* kTextBusy = "委托正在处理中，请稍候";

// The order a page has sent and not heard of yet. Its answer is told by the request's event id,
// which the network's own time-out brings back too (it carries no sender id).
class PendingOrder {
public:
    // The order as it goes out; a send that fails is forgotten again.
    void sending(const ZkNetEvent& order);
    void forget() { eventId_ = 0; }
    bool pending() const { return eventId_ != 0; }
    // Whether the answer is the pending order's; the order is then no longer pending.
    bool takeAnswer(const ZkNetEvent& answer);

private:
    int32_t eventId_ = 0;
};

// The answer names no outcome of the order: none came in time (or it came spoilt), the server
// reports a time-out of its own, or the envelope failed without a word. The counter may hold
// the order all the same.
bool outcomeUnknown(const ZkNetEvent& answer);

// Tells the user that whether the counter took the order is not known, and where to look.
void showOutcomeUnknown();

}  // namespace zkorder
