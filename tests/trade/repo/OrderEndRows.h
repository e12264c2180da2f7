// The ends an order of a repurchase, third-board or futures page can come to on the wire, as the
// simulator makes them, and what the user is to be told of each.
#pragma once

#include <cstdint>
#include <string>

#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "sim/server/Server.h"
#include "trade/frame/ZkTableSearchSupport.h"

namespace zkorderends {

enum class Wire {
    Answered,           // the counter takes the order
    RefusedInBody,      // error_no and error_info in the answer's body
    RefusedInEnvelope,  // the envelope refuses, the body is empty
    ServerTimeOut,      // the server's "网络超时"; the order stands
    Dropped,            // no answer: the client's own time-out
    LateAfterTimeOut,   // the answer comes after the client's time-out
    Closed,             // the connection closes instead of answering
    SessionEnded,       // refused because the trade session ended (not a row of kRows)
};

struct Row {
    Wire wire;
    const char* name;
};

inline constexpr Row kRows[] = {
    {Wire::Answered, "accepted"},
    {Wire::RefusedInBody, "refused in the body"},
    {Wire::RefusedInEnvelope, "refused in the envelope"},
    {Wire::ServerTimeOut, "the server's time-out"},
    {Wire::Dropped, "no answer"},
    {Wire::LateAfterTimeOut, "an answer after the time-out"},
    {Wire::Closed, "the connection closed"},
};

// Past every client time-out of an order.
inline constexpr double kPastTheTimeOut = 35;

// The simulator's refusal texts.
inline constexpr const char* kBodyRefusal = "柜台繁忙，请稍后再试";
inline constexpr const char* kEnvelopeRefusal = "柜台系统忙，业务拒绝";

// Makes the next answer of the order function end as the row says.
inline void arm(sim::Server& server, Wire wire, int32_t subSystem, int32_t function) {
    switch (wire) {
        case Wire::Answered:
            return;
        case Wire::RefusedInBody:
            server.counters().faults().set(subSystem, function,
                                           {sim::CounterFault::Kind::CounterError, 1});
            return;
        case Wire::RefusedInEnvelope:
            server.counters().faults().set(subSystem, function,
                                           {sim::CounterFault::Kind::EnvelopeError, 1});
            return;
        case Wire::ServerTimeOut:
            server.counters().faults().set(subSystem, function,
                                           {sim::CounterFault::Kind::OrderTimeout, 1});
            return;
        case Wire::Dropped:
            server.faults().set(subSystem, function, sim::Fault::drop().once());
            return;
        case Wire::LateAfterTimeOut:
            server.faults().set(subSystem, function, sim::Fault::hold().once());
            return;
        case Wire::Closed:
            server.faults().set(subSystem, function, sim::Fault::close().once());
            return;
        case Wire::SessionEnded:
            server.counters().faults().set(subSystem, function,
                                           {sim::CounterFault::Kind::SessionInvalid, 1});
            return;
    }
}

// Whether only the client's own time-out ends the order. A connection the server closes tells
// its waiting order at once.
inline bool waitsForTheTimeOut(Wire wire) {
    return wire == Wire::Dropped || wire == Wire::LateAfterTimeOut;
}

// Whether the trade connection is gone after the end: a connection the server closed does not come
// back by itself, so what the page asks or orders afterwards does not reach the counter; it is
// told as not sent, or as unknown at its time-out. It is the last row, so that the rows before it
// keep their connection.
inline bool connectionGone(Wire wire) {
    return wire == Wire::Closed;
}

// Whether the end leaves the order's outcome unknown.
inline bool outcomeUnknown(Wire wire) {
    return wire == Wire::ServerTimeOut || wire == Wire::Closed || waitsForTheTimeOut(wire);
}

// The counter's text of a refusal; empty for any other end.
inline std::string refusal(Wire wire) {
    if (wire == Wire::RefusedInBody) return kBodyRefusal;
    if (wire == Wire::RefusedInEnvelope) return kEnvelopeRefusal;
    return {};
}

inline const char* unknownTitle() {
    return ZkNetworkController::kTimeOutTitle;
}

inline const char* unknownMessage() {
    return ZkNetworkController::kTimeOutMessage;
}

// Queries that were out on a connection that closed end with it, and those asked again after it
// cannot go; their pages may say so;
// those notices are taken away, so that what remains is the order's.
inline void dismissLostQueries() {
    for (int i = 0; i < 20; ++i) {
        auto alert = pf::AlertView::visibleAlert();
        // A list asked again on the connection that is gone cannot go out either.
        if (!alert || (alert->message() != ZkNetworkManager::kTextNoAnswer &&
                       alert->message() != ZkTableSearchSupport::kNotSent))
            return;
        alert->dismissWithClickedButtonIndex_animated(0, false);
        if (pf::AlertView::visibleAlert() == alert) return;
    }
}

}  // namespace zkorderends
