#pragma once

#include <memory>
#include <string>
#include <utility>

#include "config/ZkConfigration.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkController.h"
#include "sim/server/Server.h"

namespace zktest {

// A simulator's framed ports as a site of the settings ("host:0:tcp:0:tls:name").
inline std::string siteOf(const sim::Server& server, const std::string& name = "sim") {
    return "127.0.0.1:0:" + std::to_string(server.ports().tcp) +
           ":0:" + std::to_string(server.ports().tls) + ":" + name;
}

// Starts a simulator with its log silenced (a caller may set a sink of its own), makes the client
// trust its throwaway authority and points the network controller at it. None, with the reason
// in error, when it does not start.
inline std::unique_ptr<sim::Server> startLoopbackSite(sim::ServerOptions options,
                                                      std::string* error) {
    auto server = std::make_unique<sim::Server>(std::move(options));
    server->log().setSink([](const std::string&) {});
    if (!server->start(error)) return nullptr;
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                   server->caPath());
    ZkNetworkController::setAddress(ZkNetworkAddr::initWithString(siteOf(*server)));
    return server;
}

}  // namespace zktest
