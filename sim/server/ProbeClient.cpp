/*
 * A blocking test client that connects plainly or over TLS, sends raw bytes and reads frames,
 * loose bytes or the way a connection ends. The reading methods go through readSome, which appends
 * to buffer_; receive and receiveFrame take bytes out of it, so what one call leaves is there for
 * the next. socket_ keeps the TCP connection while stream_ is what bytes travel through, either
 * that same connection or the TLS layer over it. httpPost builds a single request on top of this.
 */
#include "sim/server/ProbeClient.h"

#include <gio/gio.h>
#include <glib.h>

#include <chrono>

#include "net/ZkNetEvent.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test is
// nested because a preprocessor without __has_feature could not parse it in the same condition.
#define SIM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_LEAK_CHECKED 1
#endif
#endif
#ifdef SIM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace sim {

namespace {

// The steady clock keeps deadlines in place when the system time is changed.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The TLS backend's PKCS#12 import loses the file's extra certificates (the authority beside
// the identity) once per import; that one call is kept from the leak checker.
GTlsCertificate* fromPkcs12(const gchar* data, gsize size, const std::string& password,
                            GError** error) {
#ifdef SIM_LEAK_CHECKED
    __lsan_disable();
#endif
    GTlsCertificate* certificate = g_tls_certificate_new_from_pkcs12(
        reinterpret_cast<const guint8*>(data), size, password.c_str(), error);
#ifdef SIM_LEAK_CHECKED
    // Must stay paired with the disable above, or later leaks on this thread would go unreported.
    __lsan_enable();
#endif
    return certificate;
}

bool fail(std::string* error, GError* e, const std::string& what) {
    if (error) *error = what + ": " + (e ? e->message : "failed");
    if (e) g_error_free(e);
    return false;
}

}  // namespace

ProbeClient::~ProbeClient() {
    close();
}

bool ProbeClient::connect(const std::string& host, uint16_t port, std::string* error) {
    // Lets one object connect repeatedly; it also discards unread bytes of the previous
    // connection.
    close();
    auto* client = g_socket_client_new();
    // The timeout also passes to the socket created, so blocking writes and the handshake are
    // limited as well.
    g_socket_client_set_timeout(client, 5);
    GError* e = nullptr;
    GSocketConnection* connection =
        g_socket_client_connect_to_host(client, host.c_str(), port, nullptr, &e);
    if (!connection) {
        g_object_unref(client);
        return fail(error, e, "connect");
    }
    client_ = client;
    socket_ = connection;
    // A second reference, so that connectTls can swap stream_ while socket_ keeps the connection,
    // and close can release both alike.
    stream_ = g_object_ref(connection);
    return true;
}

bool ProbeClient::connectTls(const std::string& host, uint16_t port, const std::string& caPath,
                             const std::string& p12Path, const std::string& password,
                             std::string* error) {
    if (!connect(host, port, error)) return false;
    GError* e = nullptr;
    // The name the server's certificate is checked against.
    GSocketConnectable* identity = g_network_address_new(host.c_str(), port);
    GIOStream* tls = g_tls_client_connection_new(G_IO_STREAM(socket_), identity, &e);
    g_object_unref(identity);
    if (!tls) return fail(error, e, "TLS");
    // Gives up only the reference held by stream_; socket_ still holds the plain connection.
    g_object_unref(G_OBJECT(stream_));
    stream_ = tls;
    GTlsDatabase* database = g_tls_file_database_new(caPath.c_str(), &e);
    if (!database) return fail(error, e, "authority");
    // The authority, like the client certificate below, must be in place before the handshake uses
    // it. Error returns need no cleanup of their own, since the fields keep the objects until
    // close.
    g_tls_connection_set_database(G_TLS_CONNECTION(tls), database);
    g_object_unref(database);
    // An empty path means no client certificate, which is how httpPost connects.
    if (!p12Path.empty()) {
        gchar* data = nullptr;
        gsize size = 0;
        if (!g_file_get_contents(p12Path.c_str(), &data, &size, &e)) {
            return fail(error, e, "identity");
        }
        GTlsCertificate* certificate = fromPkcs12(data, size, password, &e);
        g_free(data);
        if (!certificate) return fail(error, e, "identity");
        g_tls_connection_set_certificate(G_TLS_CONNECTION(tls), certificate);
        g_object_unref(certificate);
    }
    if (!g_tls_connection_handshake(G_TLS_CONNECTION(tls), nullptr, &e)) {
        return fail(error, e, "handshake");
    }
    return true;
}

bool ProbeClient::send(std::string_view bytes) {
    if (!stream_) return false;
    return g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(stream_)),
                                     bytes.data(), bytes.size(), nullptr, nullptr, nullptr);
}

ProbeClient::ReadResult ProbeClient::readSome(double deadline) {
    if (!stream_) return ReadResult::Closed;
    auto* in = G_POLLABLE_INPUT_STREAM(g_io_stream_get_input_stream(G_IO_STREAM(stream_)));
    GSocket* socket = g_socket_connection_get_socket(G_SOCKET_CONNECTION(socket_));
    char chunk[65536];
    for (;;) {
        GError* e = nullptr;
        // Reads before waiting, because the TLS layer may already hold decrypted bytes that the
        // socket would no longer signal.
        gssize n = g_pollable_input_stream_read_nonblocking(in, chunk, sizeof chunk, nullptr, &e);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
            return ReadResult::Data;
        }
        if (n == 0) return ReadResult::Closed;
        bool wouldBlock = g_error_matches(e, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
        // A read meets a closed connection only as a reset (a write would meet a broken pipe).
        bool reset = g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED);
        g_error_free(e);
        if (reset) return ReadResult::Reset;
        // Any other error counts as closed too.
        if (!wouldBlock) return ReadResult::Closed;
        // Looked at only after a read found nothing, so bytes already there are returned even when
        // the deadline has passed.
        double left = deadline - now();
        if (left <= 0) return ReadResult::Timeout;
        // The wait takes microseconds: 0.25 seconds left becomes 250000. Its result is ignored,
        // since the loop reads again and checks the deadline itself.
        g_socket_condition_timed_wait(socket, G_IO_IN, static_cast<gint64>(left * 1e6), nullptr,
                                      nullptr);
    }
}

// Waits up to seconds for the first bytes, unless some are already buffered, then collects until
// nothing comes for settle seconds. An empty result can mean a timeout, a close or a reset.
std::string ProbeClient::receive(double seconds, double settle) {
    if (buffer_.empty()) {
        if (readSome(now() + seconds) != ReadResult::Data) {
            std::string out;
            out.swap(buffer_);
            return out;
        }
    }
    // Each chunk starts a new settle period, so a steady sender can keep this going well beyond
    // settle.
    while (readSome(now() + settle) == ReadResult::Data) {
    }
    std::string out;
    out.swap(buffer_);
    return out;
}

std::optional<std::string> ProbeClient::receiveFrame(double seconds) {
    // One deadline covers the whole frame, however many reads it takes. When it passes, the
    // partial frame stays in buffer_.
    double deadline = now() + seconds;
    for (;;) {
        if (buffer_.size() >= 4) {
            int32_t length =
                ZkNetEvent::checkHeadAvailable(reinterpret_cast<const uint8_t*>(buffer_.data()), 4);
            if (length <= 0) return std::nullopt;
            size_t whole = 4 + static_cast<size_t>(length);
            if (buffer_.size() >= whole) {
                std::string frame = buffer_.substr(0, whole);
                // Bytes after the frame are kept: with 20 buffered and a body of 10, 14 leave and
                // 6 wait for the next call.
                buffer_.erase(0, whole);
                return frame;
            }
        }
        if (readSome(deadline) != ReadResult::Data) return std::nullopt;
    }
}

bool ProbeClient::waitClosed(double seconds) {
    return waitEnded(seconds).has_value();
}

// Data arriving before the end does not stop the wait and remains in buffer_. Without a connection
// the answer is Orderly, because readSome reports Closed.
std::optional<ProbeClient::Ending> ProbeClient::waitEnded(double seconds) {
    double deadline = now() + seconds;
    for (;;) {
        switch (readSome(deadline)) {
            case ReadResult::Closed:
                return Ending::Orderly;
            case ReadResult::Reset:
                return Ending::Reset;
            case ReadResult::Timeout:
                return std::nullopt;
            case ReadResult::Data:
                // Leaves the switch only; the loop goes on.
                break;
        }
    }
}

void ProbeClient::close() {
    // The TLS layer closes first, while its socket still works. On a plain connection both fields
    // name one object; closing it twice is harmless, and the two unrefs match the two references.
    if (stream_) {
        g_io_stream_close(G_IO_STREAM(stream_), nullptr, nullptr);
        g_object_unref(G_OBJECT(stream_));
    }
    if (socket_) {
        g_io_stream_close(G_IO_STREAM(socket_), nullptr, nullptr);
        g_object_unref(G_OBJECT(socket_));
    }
    if (client_) g_object_unref(G_OBJECT(client_));
    // The null fields make a second close, such as the destructor's, do nothing.
    stream_ = socket_ = client_ = nullptr;
    buffer_.clear();
}

std::optional<HttpReply> httpPost(const std::string& host, uint16_t port, const std::string& path,
                                  std::string_view body, const std::string& caPath, double seconds,
                                  std::string* error) {
    ProbeClient client;
    bool ok = caPath.empty() ? client.connect(host, port, error)
                             : client.connectTls(host, port, caPath, {}, {}, error);
    if (!ok) return std::nullopt;
    std::string head = "POST " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                       "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!client.send(head) || !client.send(body)) {
        if (error) *error = "send failed";
        return std::nullopt;
    }
    std::string reply;
    double deadline = now() + seconds;
    while (now() < deadline) {
        // A settle of 0 takes what is ready and returns, so the loop sets the pace. The
        // "Connection: close" header asks the server to end the connection after its reply, which
        // shows up here as an empty result.
        std::string more = client.receive(deadline - now(), 0);
        if (more.empty()) break;
        reply += more;
    }
    auto endOfHead = reply.find("\r\n\r\n");
    // A reply shorter than nine characters fails the comparison, so the offset used for the status
    // below stays inside the text.
    if (reply.compare(0, 9, "HTTP/1.1 ") != 0 || endOfHead == std::string::npos) {
        if (error) *error = "no HTTP reply";
        return std::nullopt;
    }
    HttpReply out;
    // In "HTTP/1.1 200 OK" the status starts at offset 9, and atoi stops at the space after it.
    out.status = std::atoi(reply.c_str() + 9);
    // The body is everything after the blank line; Content-Length and chunked encoding are not
    // interpreted.
    out.body = reply.substr(endOfHead + 4);
    return out;
}

}  // namespace sim
