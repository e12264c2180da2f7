#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// A bare loopback client of the simulator's ports, for tests and scripted checks: it writes the
// bytes it is given and reports the bytes that come back, with real-time limits, so that what the
// server does on the wire (split, merged, spoiled or missing frames, early bytes, closes) can be
// seen as it is. Blocking; one thread.
class ProbeClient {
public:
    ProbeClient() = default;
    ~ProbeClient();
    ProbeClient(const ProbeClient&) = delete;
    ProbeClient& operator=(const ProbeClient&) = delete;

    bool connect(const std::string& host, uint16_t port, std::string* error = nullptr);
    // TLS that trusts the authority in caPath and checks the server's name; with p12Path the
    // client presents that identity.
    bool connectTls(const std::string& host, uint16_t port, const std::string& caPath,
                    const std::string& p12Path = {}, const std::string& password = {},
                    std::string* error = nullptr);
    bool send(std::string_view bytes);

    // What arrives within the time: once the first bytes are there, whatever follows within
    // `settle` seconds joins them. Empty when nothing came (or the connection ended).
    std::string receive(double seconds, double settle = 0.03);
    // The bytes of one whole frame (header included), read as they come; nothing when the time
    // passes, the connection ends or the header is not one.
    std::optional<std::string> receiveFrame(double seconds);
    // True when the server ends the connection within the time. Bytes that come first are kept
    // for receive().
    bool waitClosed(double seconds);
    // How the server ended the connection, if it did within the time: in order, or with a reset.
    enum class Ending { Orderly, Reset };
    std::optional<Ending> waitEnded(double seconds);
    void close();
    bool isOpen() const { return stream_ != nullptr; }

private:
    enum class ReadResult { Data, Timeout, Closed, Reset };
    ReadResult readSome(double deadline);

    void* client_ = nullptr;  // GSocketClient
    void* socket_ = nullptr;  // GSocketConnection (borrowed GSocket inside)
    void* stream_ = nullptr;  // GIOStream: the socket connection or the TLS connection
    std::string buffer_;
};

struct HttpReply {
    int status = 0;
    std::string body;
};

// POST path with body to the HTTP (or, with caPath, HTTPS) port; the reply, or nothing with
// *error set.
std::optional<HttpReply> httpPost(const std::string& host, uint16_t port, const std::string& path,
                                  std::string_view body, const std::string& caPath = {},
                                  double seconds = 5, std::string* error = nullptr);

}  // namespace sim
