#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sim {

struct TlsFrontOptions {
    std::string certFile, keyFile;
    // When set, only clients with a certificate that these roots verify are taken.
    std::string clientRoots;
    // TLS 1.3 session tickets sent after each handshake, 0 to 8.
    int tickets = 0;
    bool tls12Only = false;
};

// The TLS port's handshakes made on GnuTLS itself, for what GIO's TLS server does not do: send
// session tickets after the handshake, as common servers do, or speak TLS 1.2 only. Each socket
// taken gets a thread of its own, which makes the handshake and then relays the plaintext to one
// end of a socket pair; the server serves the other end as the TLS connection, so that handlers,
// faults and the request log work on it as on any. Made and stopped on one thread; take() and
// the callbacks are thread-safe.
class TlsFront {
public:
    // Told once per socket on its thread when the handshake ends: the plaintext end (the
    // receiver's to close), or -1 and why the handshake failed. Not told for a socket whose
    // handshake the stop cut short.
    using Handshaken = std::function<void(int plaintext, const std::string& why)>;

    explicit TlsFront(TlsFrontOptions options);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    // Reads the certificate, its key and the client roots; false with *error when it cannot.
    bool start(std::string* error);
    // Takes over a connected socket: the descriptor is the front's from now on.
    void take(int socket, Handshaken handshaken);
    // Ends every handshake and relay and waits for their threads. Safe to call twice.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
