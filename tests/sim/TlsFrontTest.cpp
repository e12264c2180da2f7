// The TLS port with session tickets after the handshake or TLS 1.2 only: what a client gets on
// the wire, and that its connection is served as any other of the TLS port.
#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "SimWire.h"
#include "sim/server/CertificateAuthority.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

using simtest::read;
using simtest::request;

// Serves both as the address the probe clients dial and as the name the server's certificate must
// be valid for.
constexpr const char* kHost = "127.0.0.1";

// A blocking TLS client on GnuTLS that counts the session tickets it is given. Every wait is
// bounded.
class TicketCounter {
public:
    // Prepares the session and opens the TCP connection, but leaves TLS to handshake(). A failed
    // connect is only remembered in connected_, since a constructor has no result to return.
    TicketCounter(uint16_t port, const std::string& caPath, const char* priority = "NORMAL") {
        gnutls_certificate_allocate_credentials(&credentials_);
        gnutls_certificate_set_x509_trust_file(credentials_, caPath.c_str(), GNUTLS_X509_FMT_PEM);
        gnutls_init(&session_, GNUTLS_CLIENT);
        // The hook below captures nothing, so it finds its counter through this pointer; the
        // object must stay at its address while the session lives.
        gnutls_session_set_ptr(session_, this);
        gnutls_priority_set_direct(session_, priority, nullptr);
        gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_);
        gnutls_session_set_verify_cert(session_, kHost, 0);
        // With TLS 1.3 the tickets arrive after the handshake, so this hook runs inside the reads
        // of ask(), and `tickets` is complete only once an answer has been read.
        gnutls_handshake_set_hook_function(
            session_, GNUTLS_HANDSHAKE_NEW_SESSION_TICKET, GNUTLS_HOOK_POST,
            [](gnutls_session_t session, unsigned, unsigned, unsigned incoming,
               const gnutls_datum_t*) {
                if (incoming)
                    ++static_cast<TicketCounter*>(gnutls_session_get_ptr(session))->tickets;
                // A negative value here would make GnuTLS give up the handshake or the read.
                return 0;
            });
        // Both limits are in milliseconds. Running out of time is a fatal error to GnuTLS, which
        // is what ends the loop in handshake() and the one in ask().
        gnutls_handshake_set_timeout(session_, 30000);
        gnutls_record_set_timeout(session_, 30000);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        gnutls_transport_set_int(session_, fd_);
    }
    ~TicketCounter() {
        // The session refers to the credentials, so it is released before them.
        gnutls_deinit(session_);
        ::close(fd_);
        gnutls_certificate_free_credentials(credentials_);
    }

    bool handshake() {
        // Starts as an error, so that without a TCP connection the result is false and the session
        // is never used.
        int rc = GNUTLS_E_PUSH_ERROR;
        if (connected_) {
            // Non-fatal codes, such as an interrupted call or a warning alert, only mean that the
            // call must be repeated. A certificate that fails verification is fatal and ends the
            // loop.
            do {
                rc = gnutls_handshake(session_);
            } while (rc < 0 && !gnutls_error_is_fatal(rc));
        }
        return rc == 0;
    }
    gnutls_protocol_t version() const { return gnutls_protocol_get_version(session_); }

    // Sends the frame and reads until one whole frame has come back: the tickets come before.
    std::optional<std::string> ask(const std::string& frame) {
        // One call sends at most one TLS record, so a frame too large for a record counts as a
        // failure here rather than being sent in pieces.
        if (gnutls_record_send(session_, frame.data(), frame.size()) !=
            static_cast<ssize_t>(frame.size())) {
            return std::nullopt;
        }
        std::string got;
        char buffer[4096];
        for (;;) {
            // The length can be read only once the four bytes of the head are in. With a body of
            // 100 the loop goes on until `got` holds 104 bytes; bytes read beyond the frame are
            // returned with it.
            if (got.size() >= 4) {
                int32_t body =
                    ZkNetEvent::checkHeadAvailable(reinterpret_cast<const uint8_t*>(got.data()), 4);
                // No usable length. A negative one would also become a huge size in the cast
                // below, and the loop would wait for bytes that never come.
                if (body <= 0) return std::nullopt;
                if (got.size() >= 4 + static_cast<size_t>(body)) return got;
            }
            // A ticket is taken in a read of its own, which gives no bytes.
            ssize_t n = gnutls_record_recv(session_, buffer, sizeof buffer);
            if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
            // Zero is the server closing the connection; the negative codes left here include the
            // timeout.
            if (n <= 0) return std::nullopt;
            got.append(buffer, static_cast<size_t>(n));
        }
    }

    int tickets = 0;

private:
    gnutls_certificate_credentials_t credentials_ = nullptr;
    gnutls_session_t session_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
};

// The server goes first: its stop still writes to the log.
struct Started {
    // Members are destroyed in reverse order, so the directory outlives the server that keeps its
    // data in it.
    zktest::TempDir dir;
    simtest::LogLines log;
    std::unique_ptr<sim::Server> server;
};

// Replaces whatever dataDir the caller set. A failed start is reported but the object is still
// returned, so the test runs on.
std::unique_ptr<Started> start(sim::ServerOptions options) {
    auto s = std::make_unique<Started>();
    options.dataDir = s->dir.path("sim");
    s->server = std::make_unique<sim::Server>(options);
    // Set before start(), so that the lines logged while starting are caught too.
    s->server->log().setSink(s->log.sink());
    std::string why;
    EXPECT_TRUE(s->server->start(&why)) << why;
    return s;
}

TEST(SimTlsFrontTest, TheTlsPortSendsTheTicketsAskedForAndServesTheConnectionAsTls) {
    struct Case {
        const char* what;
        // Unset and 0 are different options, though both are expected to give no ticket.
        std::optional<int> tickets;
        bool tls12Only;
        int expectedTickets;
        gnutls_protocol_t version;
    };
    const Case cases[] = {
        {"GIO's handshake", std::nullopt, false, 0, GNUTLS_TLS1_3},
        {"no tickets", 0, false, 0, GNUTLS_TLS1_3},
        {"one ticket", 1, false, 1, GNUTLS_TLS1_3},
        {"two tickets", 2, false, 2, GNUTLS_TLS1_3},
        {"eight tickets", 8, false, 8, GNUTLS_TLS1_3},
        {"TLS 1.2 only", std::nullopt, true, 0, GNUTLS_TLS1_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ServerOptions options;
        options.tlsTickets = c.tickets;
        options.tls12Only = c.tls12Only;
        // A new server for each case makes the client its first connection, which is why the log
        // line below can name tls#1 every time.
        auto s = start(options);
        TicketCounter client(s->server->ports().tls, s->server->caPath());
        ASSERT_TRUE(client.handshake());
        EXPECT_EQ(client.version(), c.version);
        auto r = request({104, 302, 7, {}, {{"fund_account", "1000"}}});
        auto answer = client.ask(r.frame);
        ASSERT_TRUE(answer);
        EXPECT_EQ(read(*answer)->getEventID(), r.eventId);
        // Checked after ask() because the tickets are counted while it reads: with two asked for,
        // the hook runs twice before the answer's bytes arrive.
        EXPECT_EQ(client.tickets, c.expectedTickets);
        EXPECT_TRUE(s->log.waitFor("tls#1 104/302 event=" + std::to_string(r.eventId)));
    }
}

TEST(SimTlsFrontTest, ATls12OnlyPortRefusesAClientOfTls13AndSaysSo) {
    sim::ServerOptions options;
    options.tls12Only = true;
    auto s = start(options);
    // The priority drops every version and adds back TLS 1.3 alone, leaving no version in common
    // with the server.
    TicketCounter client(s->server->ports().tls, s->server->caPath(),
                         "NORMAL:-VERS-ALL:+VERS-TLS1.3");
    EXPECT_FALSE(client.handshake());
    EXPECT_TRUE(s->log.waitFor("tls#1 refused: handshake"));
}

// Through the tickets' handshake as through GIO's: a client without a certificate from the run's
// authority is refused (in the handshake or, with TLS 1.3, right after it), one with it served.
TEST(SimTlsFrontTest, TheTicketsHandshakeTakesOnlyClientsWithACertificateWhenAsked) {
    sim::ServerOptions options;
    options.tlsTickets = 2;
    options.requireClientCert = true;
    auto s = start(options);
    const sim::Ports ports = s->server->ports();
    // Both clients send this same frame, so only the certificate sets them apart.
    auto auth = request({0, 32, std::nullopt, {}, {}});
    {
        sim::ProbeClient anonymous;
        // A TLS 1.3 client can finish its side before the server has judged its certificate, so a
        // connection made here is no failure. The send may fail as well, hence its result is
        // ignored; what counts is that no frame comes back.
        if (anonymous.connectTls(kHost, ports.tls, s->server->caPath())) {
            anonymous.send(auth.frame);
            EXPECT_FALSE(anonymous.receiveFrame(5));
        }
        EXPECT_TRUE(s->log.waitFor("refused: handshake"));
    }
    std::string why;
    // Reads the data directory that start() gave the server, so the identity can be made only once
    // the server has started.
    ASSERT_TRUE(
        sim::makeClientIdentity(s->dir.path("sim"), s->dir.path("client.p12"), "secret", &why))
        << why;
    sim::ProbeClient known;
    ASSERT_TRUE(known.connectTls(kHost, ports.tls, s->server->caPath(), s->dir.path("client.p12"),
                                 "secret", &why))
        << why;
    ASSERT_TRUE(known.send(auth.frame));
    auto frame = known.receiveFrame(30);
    ASSERT_TRUE(frame);
    EXPECT_EQ(read(*frame)->getEventID(), auth.eventId);
}

// The handshakes' threads end with the server: one that waits for a handshake never begun, and
// one that relays a connection midway through a request.
TEST(SimTlsFrontTest, TheServerStopsPromptlyWithTicketsHandshakesMidway) {
    sim::ServerOptions options;
    options.tlsTickets = 2;
    auto s = start(options);
    const sim::Ports ports = s->server->ports();
    // Connects over TCP only and sends nothing, leaving the server waiting for the first handshake
    // message.
    sim::ProbeClient silent;
    ASSERT_TRUE(silent.connect(kHost, ports.tls));
    sim::ProbeClient halfway;
    ASSERT_TRUE(halfway.connectTls(kHost, ports.tls, s->server->caPath()));
    // Five bytes are the four of the head and one of the body, so the server has the length but
    // not the request.
    ASSERT_TRUE(halfway.send(request({0, 32, std::nullopt, {}, {}}).frame.substr(0, 5)));

    auto begun = std::chrono::steady_clock::now();
    // Both clients are still open here, so the stop cannot lean on them leaving first.
    s->server->stop();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(), 2.0);
    EXPECT_TRUE(halfway.waitClosed(30));
    EXPECT_TRUE(silent.waitClosed(30));
}

}  // namespace
