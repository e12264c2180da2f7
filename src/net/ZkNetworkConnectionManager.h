#pragma once

#include <memory>

#include "net/ZkNetworkConnection.h"
#include "platform/base/Object.h"

// Makes connections by type: 0 TCP socket, 1 HTTP, 2 HTTPS, 3 TLS socket. Holds no state, so any
// thread may use it.
class ZkNetworkConnectionManager : public pf::Object {
public:
    static std::shared_ptr<ZkNetworkConnectionManager> connectionManager();

    // A new connection of the type, its type set; nullptr for any other type.
    std::shared_ptr<ZkNetworkConnection> getConnectionWithType(int type) const;
};
