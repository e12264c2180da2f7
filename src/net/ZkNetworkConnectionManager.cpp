/*
 * Picks the connection class for a type number and returns a fresh, unopened object that the
 * caller shares ownership of.
 */
#include "net/ZkNetworkConnectionManager.h"

#include "net/ZkNetworkConnectionHttp.h"
#include "net/ZkNetworkConnectionSocket.h"

std::shared_ptr<ZkNetworkConnectionManager> ZkNetworkConnectionManager::connectionManager() {
    return std::make_shared<ZkNetworkConnectionManager>();
}

std::shared_ptr<ZkNetworkConnection> ZkNetworkConnectionManager::getConnectionWithType(
    int type) const {
    std::shared_ptr<ZkNetworkConnection> connection;
    switch (type) {
        case ZkNetworkConnection::kTypeSocket:
            connection = std::make_shared<ZkNetworkConnectionSocket>();
            break;
        // Both share one class, whose open chooses the scheme by type.
        case ZkNetworkConnection::kTypeHttp:
        case ZkNetworkConnection::kTypeHttps:
            connection = std::make_shared<ZkNetworkConnectionHttp>();
            break;
        case ZkNetworkConnection::kTypeSSL:
            connection = std::make_shared<ZkNetworkConnectionSSL>();
            break;
        default:
            return nullptr;
    }
    // The HTTP class falls back on this stored type when its open is given neither 1 nor 2.
    connection->setType(type);
    return connection;
}
