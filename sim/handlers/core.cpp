// The connect authentication (function 32) and the keep-alive (function 33), on every port.
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

#include "net/ZkNetEvent.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr int32_t kAuthentication = 32;

// Mark ids handed to clients that have none yet; seeded, so that a run can be repeated.
class MarkIds {
public:
    explicit MarkIds(uint64_t seed) : random_(seed) {}
    std::string next() {
        std::lock_guard lock(mutex_);
        char text[24];
        std::snprintf(text, sizeof text, "sim%016llx", static_cast<unsigned long long>(random_()));
        return text;
    }

private:
    std::mutex mutex_;
    std::mt19937_64 random_;
};

}  // namespace

void registerCoreHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    auto markIds = std::make_shared<MarkIds>(options.seed);
    // A client keeps the mark id it has; one that has none, or still the placeholder
    // "unknown", is given one.
    registry.onAnySubSystem(kAuthentication, [markIds](const Request& r) {
        std::string mark = r.reservedValue("markid");
        if (mark.empty() || mark == "unknown") mark = markIds->next();
        Answer a = Answer::ok();
        a.reserved["markid"] = mark;
        return a;
    });
    // The keep-alive answer is the keep-alive message itself, which the client drops.
    registry.onAnySubSystem(ZkCMPPacket::kFunctionId,
                            [](const Request&) { return Answer::rawFrame(ZkCMPPacket().pack()); });
}

}  // namespace sim
