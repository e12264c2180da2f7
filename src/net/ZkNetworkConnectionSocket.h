#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "net/ZkNetworkConnection.h"
#include "platform/base/Value.h"
#include "platform/net/Stream.h"

namespace pf {
class Timer;
}

// A TCP connection: a stream pair to the server, the bytes that still wait to be written, and a
// keep-alive frame after three idle minutes.
//
// Lives on the thread that opened it: stream events, received data and the keep-alive timer run on
// that thread's run loop. send_length and closeConnection from other threads are posted there.
class ZkNetworkConnectionSocket : public ZkNetworkConnection, public pf::net::StreamDelegate {
public:
    static constexpr int kOpenLimitSeconds = 12;
    static constexpr double kOpenSliceSeconds = 0.1;
    static constexpr double kKeepAliveTickSeconds = 5.0;
    static constexpr double kKeepAliveIdleSeconds = 180.0;
    // Seconds without a send before the keep-alive goes out, read at each open; without a value,
    // kKeepAliveIdleSeconds, which is also the most it can be, so that no setting switches the
    // check of an idle link off. Short values serve runs that watch the keep-alive.
    static constexpr const char* kKeepAliveIdleKey = "network_keepalive";
    static constexpr size_t kReadChunkBytes = 1024;

    ZkNetworkConnectionSocket() : ZkNetworkConnectionSocket(kOpenLimitSeconds) {}
    ~ZkNetworkConnectionSocket() override;

    // Connects and waits, running the calling thread's run loop in slices of 0.1 s, until the
    // output stream has space (opened), a stream fails or the server speaks first (failed), or
    // more than the open limit has passed in whole seconds (failed, the streams closed). Reports
    // event 0 or 3. The type is not used.
    bool openConnection_host_port(int type, const std::string& host,
                                  const std::string& port) override;
    // Queues the bytes and writes what the output stream takes now; the rest goes out at the next
    // "space available".
    void send_length(const uint8_t* bytes, size_t count) override;
    // Stops the keep-alive, closes and detaches both streams and drops the unsent bytes.
    void closeConnection() override;
    void sendKeepAliveNow() override;

    void stream_handleEvent(pf::net::Stream& stream, int event) override;

    // Keep-alive: builds the frame once, starts the 5-second timer and marks now as the last send.
    void timeCMMPacketCreate();
    // A tick: sends the keep-alive frame when more than the idle time (180 s) passed since the
    // last send, and tells the delegate.
    void onTimer();
    void setLastTime();

    int openLimitSeconds() const { return openLimit_; }

protected:
    explicit ZkNetworkConnectionSocket(int openLimitSeconds) : openLimit_(openLimitSeconds) {}

    // Called when a stream reports that it opened; the TLS connection secures the pair here.
    virtual void inputStreamCompleted() {}
    virtual void outStreamCompleted() {}
    // Whether the pair runs TLS, whose server can refuse a connection after the handshake.
    virtual bool secured() const { return false; }

    pf::net::InputStream* inputStream() const { return input_.get(); }
    pf::net::OutputStream* outputStream() const { return output_.get(); }
    // The host of the last open.
    const std::string& host() const { return host_; }

private:
    // Runs the loop until the open is decided; true when it succeeded.
    bool waitForOpen(pf::RunLoop& loop);
    void writePending();
    void readAvailable();
    void outputFailed();
    // What the end of an opened connection is: a refusal, or a loss.
    int endEvent(pf::net::StreamErrorKind kind) const;
    // Whether an open that failed was refused by a TLS server once its handshake was done.
    bool refusedInTheOpen() const;
    void sendKeepAlive();
    void closeStreams();
    void notify(int event);

    const int openLimit_;
    bool keepAlive_ = true;
    double keepAliveIdle_ = kKeepAliveIdleSeconds;
    std::shared_ptr<pf::net::InputStream> input_;
    std::shared_ptr<pf::net::OutputStream> output_;
    int inputLastEvent_ = pf::net::kStreamEventNone;
    int outputLastEvent_ = pf::net::kStreamEventNone;
    // The streams' open succeeded: from then on an input error is a lost connection.
    bool established_ = false;
    // Bytes came in since the open: the server answered over this connection.
    bool answered_ = false;
    std::string host_;
    pf::Bytes pending_;
    // Senders on other threads set it too.
    std::atomic<double> lastTime_ = 0;
    pf::Bytes cmmPacket_;
    std::shared_ptr<pf::Timer> timer_;
};

// A TLS connection: the socket connection with an open limit of 18 s. When each stream reports
// that it opened, it is given the client identity (when one was imported), the host as the name the
// server's certificate must carry, and the trust file of the settings.
class ZkNetworkConnectionSSL : public ZkNetworkConnectionSocket {
public:
    static constexpr int kOpenLimitSeconds = 18;

    ZkNetworkConnectionSSL() : ZkNetworkConnectionSocket(kOpenLimitSeconds) {}

protected:
    void inputStreamCompleted() override;
    void outStreamCompleted() override;
    bool secured() const override { return true; }

private:
    void secure(pf::net::Stream* stream);
};
