#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {
class RunLoop;
}
namespace pf::net {
class TlsIdentity;
}

// How a connection reports to its manager. Both calls come on the connection's own thread (the
// one that opened it).
class DataCallBackDelegate {
public:
    virtual ~DataCallBackDelegate() = default;
    // Bytes as they arrived (not cut into frames); withHead is always 1.
    virtual void onNetRecv_withHead(const pf::Bytes& data, int withHead) = 0;
    // 0 opened, 1 an HTTP request failed, 3 the open failed, 4 not connected, 5 another output
    // error, 6 the TLS server refused the connection.
    virtual void onNetEvent(int event) = 0;
    // The connection sent its keep-alive frame, which the server answers: a receiver that
    // watches the connection's liveness expects that answer.
    virtual void onKeepAliveSent() {}
};

// Moves frames to and from one server. The base does nothing; the kinds are the TCP socket, the
// TLS socket and HTTP(S).
//
// A connection belongs to the thread that opened it: its stream events, received data and timers
// run there. send_length and closeConnection may be called from other threads; they hand their
// work over to the connection's thread.
class ZkNetworkConnection : public pf::Object {
public:
    enum Type { kTypeSocket = 0, kTypeHttp = 1, kTypeHttps = 2, kTypeSSL = 3 };
    enum Event {
        kEventOpened = 0,
        kEventHttpFailed = 1,
        kEventUnreachable = 2,  // the manager's own
        kEventOpenFailed = 3,
        kEventNotConnected = 4,
        kEventOutputError = 5,
        // The TLS server refused the connection once the handshake was done: it turned down the
        // client's certificate (or its lack of one), or ended the connection before it answered
        // anything. Told in place of the failed open when it comes during the open. Trying again
        // the same way meets the same refusal.
        kEventRefused = 6,
    };
    // Settings: the password of the client certificate (a deployment's value), and a PEM file of
    // roots trusted besides the system's.
    static constexpr const char* kCertificatePasswordKey = "ssl-cert-password";
    static constexpr const char* kExtraTrustFileKey = "ssl-trust-file";

    ~ZkNetworkConnection() override = default;

    // True on success. Blocks the caller (running its run loop) for up to the open limit.
    virtual bool openConnection_host_port(int type, const std::string& host,
                                          const std::string& port) {
        (void)type, (void)host, (void)port;
        return false;
    }
    virtual void send_length(const uint8_t* bytes, size_t count) { (void)bytes, (void)count; }
    virtual void closeConnection() {}
    // Sends the keep-alive now, whatever the idle time, and tells the delegate as a keep-alive
    // of the timer is told: a connection in doubt is asked whether it still answers. From any
    // thread; nothing on a connection that keeps none or is not open.
    virtual void sendKeepAliveNow() {}

    std::shared_ptr<DataCallBackDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DataCallBackDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    // The client identity from a PKCS#12 resource of the bundle (type "" means "p12"), or from a
    // file. An empty password means the password setting. On failure the connection holds no
    // identity and TLS runs without a client certificate; the result says whether one was
    // imported.
    bool setCertificateFromResource_ofType_withPassWrod(const std::string& name,
                                                        const std::string& type,
                                                        const std::string& password);
    bool setCertificateFilePath_withPassWord(const std::string& path, const std::string& password);
    std::shared_ptr<pf::net::TlsIdentity> identity() const { return identity_; }

protected:
    // Makes the calling thread the connection's own (at open) and starts a new generation:
    // work handed over before it is dropped.
    void adoptCurrentThread();
    // Starts a new generation without changing the thread (at close).
    void newGeneration() { generation_.fetch_add(1); }
    // True on the connection's own thread, or when it has none yet.
    bool isOnOwnThread() const;
    // The run loop of the connection's own thread; nullptr before the first open.
    pf::RunLoop* ownLoop() const;
    // The PEM file named by the trust setting (relative names are in the bundle); "" without one.
    static std::string extraTrustFilePath();
    // Runs fn now on the connection's own thread; from another thread, posts it there. Posted work
    // is skipped when the connection was released, opened again or closed meanwhile.
    void performOnOwnThread(std::function<void()> fn);

    std::weak_ptr<DataCallBackDelegate> delegate_;
    int type_ = kTypeSocket;
    std::shared_ptr<pf::net::TlsIdentity> identity_;

private:
    mutable std::mutex threadMutex_;  // guards ownLoop_: other threads read it to post
    pf::RunLoop* ownLoop_ = nullptr;
    std::atomic<uint64_t> generation_ = 0;
};
