#include "net/ZkNetConnection.h"

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"

namespace {

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ZkNetConnection>& instanceSlot() {
    static std::shared_ptr<ZkNetConnection> instance;
    return instance;
}

}  // namespace

std::shared_ptr<ZkNetConnection> ZkNetConnection::sharedManager() {
    std::lock_guard guard(instanceLock());
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<ZkNetConnection>();
    return slot;
}

void ZkNetConnection::resetForTesting() {
    std::lock_guard guard(instanceLock());
    instanceSlot().reset();
}

bool ZkNetConnection::addNetListener(const std::shared_ptr<ZkNetworkListener>& listener) {
    auto manager = currentNetworkManager();
    return manager && manager->addPushNetworkListener(listener);
}

void ZkNetConnection::removeNetListener(const std::shared_ptr<ZkNetworkListener>& listener) {
    if (auto manager = currentNetworkManager()) manager->removePushNetworkListener(listener);
}

void ZkNetConnection::removeNetListenerFromShared(
    const std::shared_ptr<ZkNetworkListener>& listener) {
    sharedManager()->removeNetListener(listener);
}

bool ZkNetConnection::setConnectHost_port(const std::string& host, const std::string& port) {
    std::shared_ptr<ZkNetworkManager> manager;
    bool wasConnected = false;
    {
        std::lock_guard guard(lock_);
        if (!netconn_) netconn_ = ZkNetworkManager::init();
        manager = netconn_;
        wasConnected = connected_;
    }
    if (wasConnected) manager->terminateConnect();
    bool connected =
        manager->establishConnect_host_port(ZkNetworkConnection::kTypeSocket, host, port);
    std::lock_guard guard(lock_);
    connected_ = connected;
    return connected;
}

std::shared_ptr<ZkNetworkManager> ZkNetConnection::currentNetworkManager() const {
    std::lock_guard guard(lock_);
    return netconn_;
}

bool ZkNetConnection::isConnected() const {
    std::lock_guard guard(lock_);
    return connected_;
}

void ZkNetConnection::sendRequest(const std::shared_ptr<ZkNetEvent>& event) {
    if (auto manager = currentNetworkManager()) manager->postEvent(event);
}

void ZkNetConnection::sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                           const std::shared_ptr<ZkNetworkListener>& listener) {
    if (auto manager = currentNetworkManager()) manager->postEvent_Delegate(event, listener);
}

std::shared_ptr<ZkNetEvent> ZkNetConnection::sendPacketRequest_withDelegate(
    ZkIBizPacket* packet, const std::shared_ptr<ZkNetworkListener>& listener) {
    auto event = ZkNetEvent::initWithPacketObject(packet);
    sendRequest_Delegate(event, listener);
    return event;
}

ZkNetServer::ZkNetServer() : tcp_(ZkNetworkManager::init()), ssl_(ZkNetworkManager::init()) {
    tcp_->setTimeOut(kTcpTimeOut);
    ssl_->setTimeOut(kTlsTimeOut);
}
