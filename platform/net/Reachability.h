#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"

namespace pf::net {

// Whether a host can be reached, as the system's network monitor sees it: 0 not reachable, 1 by
// a local network, 2 by mobile data. It never sends traffic to find out (a host name is not
// resolved; its reachability is whether any network is up).
class Reachability : public Object {
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& host);

    virtual Status currentReachabilityStatus() const = 0;
    // Changes are told on the run loop of the thread that starts the watch, only when the status
    // differs from the last one told. Stopped by stopNotifier or by releasing the object.
    virtual void startNotifier(std::function<void(Status)> onChange) = 0;
    virtual void stopNotifier() = 0;

    // Forces every watcher's status (and tells them of the change); nullopt gives the system's
    // status back.
    static void setForcedStatusForTesting(std::optional<Status> status);
};

// Whether the text names a loopback address ("localhost" included); no name is resolved.
bool isLoopbackHost(const std::string& host);

}  // namespace pf::net
