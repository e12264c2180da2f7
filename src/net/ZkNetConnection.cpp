/*
 * Forwards listeners and events to a network manager that setConnectHost_port creates on its first
 * call. The other methods take a copy of the manager pointer under lock_ and call the manager
 * after releasing it, so a slow call does not block other users of the facade. ZkNetServer shares
 * none of this state.
 */
#include "net/ZkNetConnection.h"

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/SharedInstance.h"

namespace {

pf::SharedInstance<ZkNetConnection>& instance() {
    // A function-local static is built on first use, so callers running during static
    // initialisation still find it ready.
    static pf::SharedInstance<ZkNetConnection> slot;
    return slot;
}

}  // namespace

std::shared_ptr<ZkNetConnection> ZkNetConnection::sharedManager() {
    return instance().get();
}

void ZkNetConnection::resetForTesting() {
    instance().reset();
}

// Gives false when no manager exists yet, so connect first and add listeners afterwards.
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
    // Closing and connecting run outside lock_, so isConnected() can answer meanwhile, with the
    // earlier result.
    if (wasConnected) manager->terminateConnect();
    bool connected =
        manager->establishConnect_host_port(ZkNetworkConnection::kTypeSocket, host, port);
    std::lock_guard guard(lock_);
    // This is the only write to connected_, so the flag reports the last attempt, not a later
    // drop.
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

// The event comes back even when there is no manager to send it, so a returned event is no proof
// of sending.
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
