#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Object.h"

class ZkIBizPacket;
class ZkNetEvent;
class ZkNetworkListener;
class ZkNetworkManager;

// A facade over one TCP connection of its own, to a host and port given by its caller. Until its
// connect is called it has no manager, and its listener removal does nothing.
class ZkNetConnection : public pf::Object {
public:
    static std::shared_ptr<ZkNetConnection> sharedManager();
    static void resetForTesting();

    bool addNetListener(const std::shared_ptr<ZkNetworkListener>& listener);
    void removeNetListener(const std::shared_ptr<ZkNetworkListener>& listener);
    static void removeNetListenerFromShared(const std::shared_ptr<ZkNetworkListener>& listener);
    // Opens a TCP connection (closing the last one first); the result is kept as connected.
    bool setConnectHost_port(const std::string& host, const std::string& port);
    std::shared_ptr<ZkNetworkManager> currentNetworkManager() const;
    bool isConnected() const;

    void sendRequest(const std::shared_ptr<ZkNetEvent>& event);
    void sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                              const std::shared_ptr<ZkNetworkListener>& listener);
    // Wraps the packet in a new event and sends it; the event is returned.
    std::shared_ptr<ZkNetEvent> sendPacketRequest_withDelegate(
        ZkIBizPacket* packet, const std::shared_ptr<ZkNetworkListener>& listener);

    ZkNetConnection() = default;

private:
    mutable std::mutex lock_;
    std::shared_ptr<ZkNetworkManager> netconn_;
    bool connected_ = false;
};

// A second facade with a TCP and a TLS manager of its own (time-outs 12000 and 15000 ms).
class ZkNetServer : public pf::Object {
public:
    static constexpr int32_t kTcpTimeOut = 12000;
    static constexpr int32_t kTlsTimeOut = 15000;

    ZkNetServer();
    const std::shared_ptr<ZkNetworkManager>& tcpManager() const { return tcp_; }
    const std::shared_ptr<ZkNetworkManager>& sslManager() const { return ssl_; }

private:
    std::shared_ptr<ZkNetworkManager> tcp_;
    std::shared_ptr<ZkNetworkManager> ssl_;
};
