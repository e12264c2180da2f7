#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/server/Faults.h"
#include "sim/server/HandlerRegistry.h"
#include "sim/server/Request.h"
#include "sim/server/RequestLog.h"

namespace sim {

// The error number of the answer to a request that no handler takes.
inline constexpr int32_t kErrorNoHandler = -1;
// The body's error number and text of a request that carries a password outside the trade
// counters (103, 111, 112).
inline constexpr int32_t kErrorPlainPassword = 3016;
inline constexpr const char* kPlainPasswordText = "密码只能经加密连接发往交易柜台";

// From one received frame to its answer frame, whatever the transport: reads the envelope and
// body, runs the handler registered for the sub-system and function id, frames the answer,
// looks up the fault to apply and writes the log line. Runs on the server's thread.
class Dispatcher {
public:
    Dispatcher(HandlerRegistry& registry, Faults& faults, RequestLog& log)
        : registry_(registry), faults_(faults), log_(log) {}

    struct Result {
        enum class Kind { Answer, Silent, Refused };
        Kind kind = Kind::Silent;
        std::string frame;           // Answer: the answer frame
        std::optional<Fault> fault;  // Answer: how to spoil it
        std::string why;             // Refused: what was wrong with the frame
    };
    // frame holds a whole frame as FrameCutter cuts it. `where` names the client in the log
    // ("tcp#3").
    Result handle(std::string_view frame, Transport transport, uint64_t connection,
                  const std::string& where);

    // Whether a request without a handler goes unanswered instead of failing at once.
    void setSilentUnknown(bool on) { silentUnknown_ = on; }

    // The requests kept back so far: those left without a whole answer (a silent answer, a
    // drop, a close or a reset instead of the answer, a header announcing more than follows) and
    // those whose answer a hold keeps. Any thread.
    std::vector<WithheldRequest> withheld() const;
    // The held answers went out: their requests are kept back no longer. Any thread.
    void heldReleased();
    // A TCP or TLS connection closed: an answer a fault delays or cuts up may be lost with it,
    // so its request counts as kept back. Any thread.
    void connectionClosed(uint64_t connection);

    // The frame of an answer to the request.
    static std::string answerFrame(const Request& request, const Answer& answer);
    // A body as a zlib stream; none when it does not compress.
    static std::shared_ptr<ZkByteData> deflated(const ZkByteData& body);
    // A zlib stream of 64 MiB of zeros.
    static std::shared_ptr<ZkByteData> inflateBomb();
    // The answer's body spoilt as the fault says, its envelope kept.
    static void spoilBody(Answer& answer, const Fault& fault);
    // The request a frame holds, or nothing with *why set when its envelope does not read.
    static std::optional<Request> readRequest(std::string_view frame, std::string* why);

private:
    HandlerRegistry& registry_;
    Faults& faults_;
    RequestLog& log_;
    std::atomic<bool> silentUnknown_{false};
    mutable std::mutex withheldLock_;
    std::vector<WithheldRequest> withheld_;
    // By open TCP or TLS connection, the requests whose answer a fault delays or cuts up.
    std::map<uint64_t, std::vector<WithheldRequest>> spoilt_;

    void keepBack(const Request& request, bool held);
};

}  // namespace sim
