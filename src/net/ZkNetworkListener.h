#pragma once

#include <memory>

class ZkNetEvent;
class ZkNetworkManager;

// Receives answers, pushes and error events of the requests it sent. Listeners are told on the
// thread that drives the connection (the main thread on the client's paths); time-outs always on
// the main thread.
class ZkNetworkListener {
public:
    virtual ~ZkNetworkListener() = default;
    // True when the listener took the answer.
    virtual bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
        (void)event;
        return false;
    }
};

// A network manager's status delegate; every operation is optional.
class ZkNetworkStatus {
public:
    virtual ~ZkNetworkStatus() = default;
    virtual void onConnect_sender(bool connected, ZkNetworkManager& sender) {
        (void)connected, (void)sender;
    }
    virtual void onConnect(bool connected) { (void)connected; }
    virtual void onClose(ZkNetworkManager& sender) { (void)sender; }
    virtual void onConnectFail(ZkNetworkManager& sender) { (void)sender; }
    // 0 not reachable, 1 by a local network, 2 by mobile data.
    virtual void onStatusChange_sender(int status, ZkNetworkManager& sender) {
        (void)status, (void)sender;
    }
};
