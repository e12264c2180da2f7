#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"
#include "sim/server/Server.h"

namespace zktest {

using Managers = std::initializer_list<std::shared_ptr<ZkNetworkManager>>;

// The requests the managers still wait for that the simulators have not given up on: answers on
// their way, which a moved clock would time out, and requests due for their time-out, which the
// check's thread has yet to hand over. A request the simulators will not answer (kept back on
// purpose, or come in on a connection that has closed) and that is not yet due is not listed.
// A keep-alive sent counts as a request (0/33, event 0): its late answer would reset the
// connection once the clock passes its deadline.
inline std::vector<ZkNetworkManager::PendingRequest> answersAwaited(
    Managers managers, const std::vector<sim::Server*>& servers) {
    std::vector<sim::WithheldRequest> kept;
    for (sim::Server* s : servers) {
        auto more = s->withheld();
        kept.insert(kept.end(), more.begin(), more.end());
    }
    std::vector<ZkNetworkManager::PendingRequest> out;
    for (const auto& manager : managers) {
        if (!manager) continue;
        auto pending = manager->pendingRequestsForTesting();
        if (manager->awaitsKeepAliveForTesting())
            pending.push_back({0, ZkCMPPacket::kFunctionId, 0});
        for (const auto& p : pending) {
            auto it = std::find_if(kept.begin(), kept.end(), [&](const sim::WithheldRequest& k) {
                return k.subSystemNo == p.subSystemNo && k.functionId == p.functionId &&
                       k.eventId == p.eventId;
            });
            if (p.expired || it == kept.end()) {
                out.push_back(p);
            } else {
                kept.erase(it);
            }
        }
    }
    return out;
}

inline bool onlyWithheldWaiting(Managers managers, const std::vector<sim::Server*>& servers) {
    return answersAwaited(managers, servers).empty();
}

// The requests as "sub/function#event", for a failure's message.
inline std::string describe(const std::vector<ZkNetworkManager::PendingRequest>& requests) {
    std::string out;
    for (const auto& p : requests) {
        out += (out.empty() ? "" : ", ") + std::to_string(p.subSystemNo) + "/" +
               std::to_string(p.functionId) + "#" + std::to_string(p.eventId) +
               (p.expired ? " (due)" : "");
    }
    return out;
}

}  // namespace zktest
