/*
 * Runs stream pairs and the URL loader against servers in the same process, over loopback sockets,
 * in the clear and over TLS. LoopbackServer accepts on one thread and serves each connection on a
 * thread of its own; the client side lives on the test's thread and advances while that thread
 * turns its RunLoop. The two sides meet in atomic counters, which the tests poll from runUntil,
 * and the server threads post empty tasks to wake the loop after changing them. The TLS suites
 * create an authority and its certificates once in a temporary folder and hand their paths to
 * servers and clients. A server's destructor ends its connections and joins its threads, so
 * whatever a handler refers to has to outlive the server.
 */
#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Value.h"
#include "platform/net/Stream.h"
#include "platform/net/TlsIdentity.h"
#include "platform/net/UrlLoader.h"
#include "sim/server/CertificateAuthority.h"
#include "support/LoopbackListener.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using pf::Bytes;
using pf::RunLoop;
using namespace pf::net;

// Only reached when something is broken: far longer than a loaded machine needs.
constexpr double kWait = 30;

// A loopback server on worker threads (one per connection), in the clear or over TLS, that hands
// each connection to a handler. Blocking calls end when the server stops: it shuts the sockets.
class LoopbackServer {
public:
    // The tests fill this in by position, so the order of the members matters. The defaults stand
    // for no client certificate, no tickets and any protocol version GnuTLS enables by default.
    struct Tls {
        std::string certFile, keyFile;
        std::string clientRoots;  // when set, a client certificate from these roots is required
        int tickets = 0;          // TLS 1.3 session tickets sent right after the handshake
        bool tls12Only = false;
    };

    // What a handler sees of one accepted socket. It owns neither the descriptor nor the session,
    // both of which serve releases after the handler returns, so a handler must not keep it. A
    // null session means plain socket calls.
    class Connection {
    public:
        Connection(int fd, gnutls_session_t session) : fd_(fd), session_(session) {}
        // Blocks until something arrives. The result is the number of bytes, 0 when the peer ended
        // the connection in order, or -1 on failure, in the clear and over TLS alike.
        long receive(void* buffer, size_t size) {
            if (!session_) return ::recv(fd_, buffer, size, 0);
            ssize_t n;
            do {
                n = gnutls_record_recv(session_, buffer, size);
            } while (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED);
            return n < 0 ? -1 : static_cast<long>(n);
        }
        // Returns true only when the whole buffer was handed over. One call may take just a part,
        // since a TLS record holds at most 16384 bytes of content, so the loop moves on by what
        // was taken.
        bool send(const void* data, size_t size) {
            auto* bytes = static_cast<const uint8_t*>(data);
            while (size > 0) {
                ssize_t n = session_ ? gnutls_record_send(session_, bytes, size)
                                     : ::send(fd_, bytes, size, MSG_NOSIGNAL);
                // These are GnuTLS codes for trying again. A plain send reports failure as -1,
                // which is neither of them, and so falls through to the next line.
                if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
                if (n <= 0) return false;
                bytes += n;
                size -= static_cast<size_t>(n);
            }
            return true;
        }

        // Closing then resets the connection instead of ending it in order.
        void resetOnClose() {
            // Lingering switched on with zero seconds makes close() drop what is still unsent and
            // send a reset. The close itself comes from serve, after the handler has returned.
            linger hard{1, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }

        // Waits until the client has acknowledged everything sent so far: it is in the client's
        // socket then, where the client's next look finds it.
        bool landed() {
            // Bounded by its own deadline, as this runs on a server thread where no run loop keeps
            // time.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            int unacknowledged = 0;
            // On a TCP socket SIOCOUTQ gives the bytes still in the send queue, including those
            // sent and not yet acknowledged. Zero means that the peer's kernel has them, not that
            // the client has read them.
            while (::ioctl(fd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0) {
                if (std::chrono::steady_clock::now() > end) return false;
                std::this_thread::yield();
            }
            return true;
        }

    private:
        int fd_;
        gnutls_session_t session_;
    };
    using Handler = std::function<void(Connection&)>;

    // Sends back each piece as it arrives, at most 4096 bytes at a time, so a longer message
    // returns in several sends. It ends when the client closes, when a call fails, or when the
    // stopping server shuts the socket.
    static void echo(Connection& connection) {
        uint8_t buffer[4096];
        long n;
        while ((n = connection.receive(buffer, sizeof buffer)) > 0) {
            if (!connection.send(buffer, static_cast<size_t>(n))) return;
        }
    }

    explicit LoopbackServer(Handler handler = echo, std::optional<Tls> tls = std::nullopt)
        : handler_(std::move(handler)) {
        if (tls) {
            tickets_ = tls->tickets;
            tls12Only_ = tls->tls12Only;
            // The key is needed only for a server that issues tickets. GnuTLS allocates it, so the
            // destructor gives it back with gnutls_free.
            if (tickets_ > 0) {
                EXPECT_EQ(gnutls_session_ticket_key_generate(&ticketKey_), 0);
            }
            gnutls_certificate_allocate_credentials(&credentials_);
            EXPECT_GE(
                gnutls_certificate_set_x509_key_file(credentials_, tls->certFile.c_str(),
                                                     tls->keyFile.c_str(), GNUTLS_X509_FMT_PEM),
                0);
            requireClient_ = !tls->clientRoots.empty();
            if (requireClient_) {
                // This call returns how many certificates it loaded, so zero is a failure too. The
                // key file call above reports only errors as negative numbers.
                EXPECT_GT(gnutls_certificate_set_x509_trust_file(
                              credentials_, tls->clientRoots.c_str(), GNUTLS_X509_FMT_PEM),
                          0);
            }
        }
        uint16_t port = 0;
        listener_ = zktest::listenOnLoopback(8, &port);
        EXPECT_GE(listener_, 0);
        port_ = port;
        // Started last: serve reads the handler, the credentials and the ticket settings without a
        // lock, which works because they are complete before any thread exists and do not change
        // afterwards.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // Ends in a fixed order. The sockets are shut first, so that blocked calls return; then the
    // threads are joined; only then are the listener closed and the credentials freed. Shutting a
    // descriptor without closing it keeps its number from being reused while a thread still works
    // with it.
    ~LoopbackServer() {
        {
            // Under the lock a connection is either already in open_, and is shut here, or reaches
            // acceptLoop after stopping_ is set and is closed there. The lock is given up before
            // the joins, as each worker needs it to finish.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
        }
        ::shutdown(listener_, SHUT_RDWR);
        // The acceptor goes first because it adds to workers_. Once it has ended the vector no
        // longer changes and can be walked without the lock.
        acceptor_.join();
        for (auto& worker : workers_) worker.join();
        ::close(listener_);
        if (credentials_) gnutls_certificate_free_credentials(credentials_);
        if (ticketKey_.data) gnutls_free(ticketKey_.data);
    }

    int port() const { return port_; }
    // Counts connections before any handshake, so a client that is turned down during the
    // handshake is included.
    std::atomic<int> accepted{0};
    std::atomic<int> handshakesDone{0};
    std::atomic<int> handshakesFailed{0};
    std::atomic<int> closed{0};  // connections the server has closed
    std::atomic<int> ticketsSent{0};
    std::atomic<int> version{GNUTLS_VERSION_UNKNOWN};  // of the last handshake

private:
    void acceptLoop() {
        for (;;) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // Any failure of accept4 ends the thread. The destructor counts on this: shutting the
            // listener makes the blocked call fail.
            if (fd < 0) return;
            std::lock_guard lock(mutex_);
            // The destructor has already gone through open_, so nobody would shut this socket any
            // more and a worker on it could block for good.
            if (stopping_) {
                ::close(fd);
                return;
            }
            // Registered before its worker starts and under the same lock, so no connection is
            // being served that the destructor does not know of.
            open_.insert(fd);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    // The whole life of one connection on its own thread: handshake if there are credentials, then
    // the handler, then the release of session and socket. The counters change before the loop is
    // woken, so a test that looks on waking finds the new values.
    void serve(int fd) {
        ++accepted;
        RunLoop::main().post([] {});  // wakes the test's loop to look
        gnutls_session_t session = nullptr;
        bool ok = true;
        if (credentials_) {
            // By default GnuTLS sends tickets on its own in a TLS 1.3 handshake. With this flag
            // they go out only through the explicit call below, which makes their number the one
            // the test asked for.
            gnutls_init(&session, GNUTLS_SERVER | (tickets_ > 0 ? GNUTLS_NO_AUTO_SEND_TICKET : 0));
            if (tls12Only_) {
                gnutls_priority_set_direct(session, "NORMAL:-VERS-ALL:+VERS-TLS1.2", nullptr);
            } else {
                gnutls_set_default_priority(session);
            }
            if (tickets_ > 0) gnutls_session_ticket_enable_server(session, &ticketKey_);
            gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials_);
            if (requireClient_) {
                // Requiring a certificate makes the handshake fail when the client sends none. The
                // verify setting checks the one it sends against the trusted roots, and the null
                // name means that no host name is compared.
                gnutls_certificate_server_set_request(session, GNUTLS_CERT_REQUIRE);
                gnutls_session_set_verify_cert(session, nullptr, 0);
            }
            gnutls_transport_set_int(session, fd);
            int rc;
            do {
                // Warnings and interrupted calls are not fatal, and the handshake continues where
                // it stopped when called again.
                rc = gnutls_handshake(session);
            } while (rc < 0 && !gnutls_error_is_fatal(rc));
            ok = rc >= 0;
            if (ok) version = gnutls_protocol_get_version(session);
            // Tickets sent after the handshake belong to TLS 1.3, so under TLS 1.2 this is skipped
            // and ticketsSent stays as it was.
            if (ok && tickets_ > 0 && version == GNUTLS_TLS1_3) {
                do {
                    rc = gnutls_session_ticket_send(session, static_cast<unsigned>(tickets_), 0);
                } while (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED);
                if (rc == 0) ticketsSent += tickets_;
            }
            // Comes after the tickets were sent, and before the handler runs. A handler that waits
            // in landed() therefore waits for the tickets too, and a client that got an answer can
            // rely on handshakesDone counting its connection.
            ++(ok ? handshakesDone : handshakesFailed);
            RunLoop::main().post([] {});
        }
        // A failed handshake skips the handler and goes straight to the release.
        if (ok) {
            Connection connection(fd, session);
            handler_(connection);
        }
        // The session works on the descriptor, so it is released while the descriptor is still
        // open.
        if (session) gnutls_deinit(session);
        // Removing the number and closing it are one step under the lock. Otherwise the destructor
        // could shut a number that was closed here and has since been given to another socket.
        std::lock_guard lock(mutex_);
        open_.erase(fd);
        ::close(fd);
        // Counted after the close, so a test that sees it knows the end or the reset is already on
        // its way.
        ++closed;
    }

    Handler handler_;
    gnutls_certificate_credentials_t credentials_ = nullptr;
    bool requireClient_ = false;
    int tickets_ = 0;
    bool tls12Only_ = false;
    gnutls_datum_t ticketKey_{nullptr, 0};
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    // Guards stopping_, open_ and, until the acceptor is joined, workers_.
    std::mutex mutex_;
    bool stopping_ = false;
    // Descriptors of the connections whose workers have not finished, kept so that the destructor
    // can shut them.
    std::set<int> open_;
    std::vector<std::thread> workers_;
};

// Drives a pair as the transport does: TLS set when a stream opens, pending bytes written on
// space, everything waiting read in chunks of 1024 bytes.
class Client : public StreamDelegate {
public:
    // Returns null when no pair could be made. Otherwise both streams are scheduled on the calling
    // thread's loop and opened, and the connection is completed while that loop turns. The pair
    // and the TLS settings are stored before the streams open, because stream_handleEvent reads
    // both.
    static std::shared_ptr<Client> connect(const std::string& host, int port,
                                           std::optional<TlsSettings> tls = std::nullopt) {
        auto client = std::make_shared<Client>();
        client->tls = std::move(tls);
        client->pair = getStreamsToHost_port(host, port);
        if (!client->pair.input || !client->pair.output) return nullptr;
        for (Stream* s : {static_cast<Stream*>(client->pair.input.get()),
                          static_cast<Stream*>(client->pair.output.get())}) {
            s->setDelegate(client);
            s->scheduleInRunLoop(RunLoop::current());
            s->open();
        }
        return client;
    }

    // Either stream may be missing here, namely when connect gave up on an empty pair.
    ~Client() override {
        if (pair.input) pair.input->close();
        if (pair.output) pair.output->close();
    }

    void stream_handleEvent(Stream& stream, int event) override {
        // Both streams report to this one delegate, so the address tells which of them is
        // speaking.
        bool input = &stream == pair.input.get();
        (input ? inputEvents : outputEvents).push_back(event);
        if (event == kStreamEventOpenCompleted && tls) stream.setTlsSettings(*tls);
        if (!input && event == kStreamEventHasSpaceAvailable) flush();
        if (input && event == kStreamEventHasBytesAvailable) {
            uint8_t chunk[1024];
            long n;
            // Reads at least once for each event and goes on while the stream says that more is
            // there, as the next test of this file shows that unread bytes are not told again.
            // With chunks of 1024, a piece of 1300 bytes takes two reads, of 1024 and 276.
            do {
                n = pair.input->read(chunk, sizeof chunk);
                if (n > 0) received.insert(received.end(), chunk, chunk + n);
            } while (n > 0 && pair.input->hasBytesAvailable());
        }
    }

    // Can be called at any time: what the output does not take now stays in pending and goes out
    // on the next space event, in the order given.
    void send(const Bytes& bytes) {
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        flush();
    }

    bool saw(bool input, int event) const {
        const auto& events = input ? inputEvents : outputEvents;
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // The end of the input counts as a failure, so a test waiting for success or failure stops at
    // once when the server goes away and does not sit out the full wait.
    bool failed() const {
        return saw(true, kStreamEventErrorOccurred) || saw(false, kStreamEventErrorOccurred) ||
               saw(true, kStreamEventEndEncountered);
    }
    // Looks at the events recorded so far, so it stays true after the first space event, even when
    // the connection fails later.
    bool ready() const { return saw(false, kStreamEventHasSpaceAvailable); }

    StreamPair pair;
    std::optional<TlsSettings> tls;
    std::vector<int> inputEvents, outputEvents;
    // Bytes given to send but not yet taken by the output, and the bytes read so far, in order of
    // arrival.
    Bytes pending, received;

private:
    void flush() {
        while (!pending.empty() && pair.output->hasSpaceAvailable()) {
            long n = pair.output->write(pending.data(), pending.size());
            // Nothing was taken, so the bytes are kept for a later space event. After a partial
            // write only the part taken is removed.
            if (n <= 0) break;
            pending.erase(pending.begin(), pending.begin() + n);
        }
    }
};

// Records a pair's events and reads or writes only when told to.
class Listener : public StreamDelegate {
public:
    // Opens the pair in the clear on the calling thread's loop, like Client::connect, but leaves
    // each read and write to the test.
    static std::shared_ptr<Listener> connect(int port) {
        auto listener = std::make_shared<Listener>();
        listener->pair = getStreamsToHost_port("127.0.0.1", port);
        for (Stream* s : {static_cast<Stream*>(listener->pair.input.get()),
                          static_cast<Stream*>(listener->pair.output.get())}) {
            s->setDelegate(listener);
            s->scheduleInRunLoop(RunLoop::current());
            s->open();
        }
        return listener;
    }
    ~Listener() override {
        pair.input->close();
        pair.output->close();
    }
    void stream_handleEvent(Stream& stream, int event) override {
        (&stream == pair.input.get() ? inputEvents : outputEvents).push_back(event);
    }
    // Gives the exact number of times an event came, since these tests are about events that must
    // not be repeated.
    int told(bool input, int event) const {
        const auto& events = input ? inputEvents : outputEvents;
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Takes what is there now, in chunks of up to 64 bytes, without turning the loop, so bytes
    // still on their way are not included.
    std::string readAll() {
        std::string text;
        char chunk[64];
        while (pair.input->hasBytesAvailable()) {
            long n = pair.input->read(reinterpret_cast<uint8_t*>(chunk), sizeof chunk);
            if (n <= 0) break;
            text.append(chunk, static_cast<size_t>(n));
        }
        return text;
    }

    StreamPair pair;
    std::vector<int> inputEvents, outputEvents;
};

// How many of the given passes of the loop found something to do.
int busyPasses(int passes) {
    // The result lies between 0 and passes. Zero means that the loop was idle throughout, which is
    // how the tests detect a socket that keeps waking it.
    int busy = 0;
    for (int i = 0; i < passes; ++i) busy += RunLoop::current().runOnce() ? 1 : 0;
    return busy;
}

// Returns false when the predicate is still false after kWait seconds, so the callers assert on
// the result.
bool runUntil(const std::function<bool()>& predicate) {
    return RunLoop::current().runUntil(predicate, kWait);
}

// A port on 127.0.0.1 that nobody listens on (bound, then given back).
int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at zero, which asks the kernel to choose a free one; getsockname then reads
    // back the choice. The socket never listens, and once it is closed a connection to that port
    // is refused as long as nobody else takes it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(StreamTest, PairsAreNotMadeForAnEmptyHostOrAPortOutOfRange) {
    struct Case {
        std::string host;
        int port;
    };
    // Ports run from 1 to 65535, so 0 and 65536 are the nearest values outside. Both streams must
    // be missing: there is no half a pair.
    for (const Case& c :
         {Case{"", 80}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", 65536}, Case{"127.0.0.1", -1}}) {
        StreamPair pair = getStreamsToHost_port(c.host, c.port);
        EXPECT_FALSE(pair.input) << c.host << ":" << c.port;
        EXPECT_FALSE(pair.output) << c.host << ":" << c.port;
    }
}

TEST(StreamTest, TheFactoryForTestingReplacesPairsUntilRestored) {
    int made = 0;
    setStreamFactoryForTesting([&made](const std::string&, int) {
        ++made;
        return StreamPair{};
    });
    // The replacement hands out an empty pair, so a null input shows that it was asked.
    EXPECT_FALSE(getStreamsToHost_port("127.0.0.1", 1).input);
    EXPECT_EQ(made, 1);
    // Null brings the ordinary pairs back. This has to happen before the test ends, because the
    // replacement refers to the local counter and the setting would outlive it.
    setStreamFactoryForTesting(nullptr);
    // Making a pair does not connect it yet, so nobody needs to listen on port 1.
    EXPECT_TRUE(getStreamsToHost_port("127.0.0.1", 1).input);
    EXPECT_EQ(made, 1);
}

TEST(StreamTest, BytesMakeTheRoundTripWholeAndInOrder) {
    LoopbackServer server;
    auto client = Client::connect("127.0.0.1", server.port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
    // The transport's open: both opened, and the output has space before the input says more.
    EXPECT_EQ(client->inputEvents, std::vector<int>{kStreamEventOpenCompleted});
    EXPECT_EQ(client->outputEvents,
              (std::vector<int>{kStreamEventOpenCompleted, kStreamEventHasSpaceAvailable}));

    Bytes data(100 * 1024);
    // Multiples of 7 alone would repeat after 256 bytes. The slowly growing second term changes
    // that: byte 0 is 0, while byte 256 is 1792 + 1, which is 1 modulo 256. A block that is lost
    // or out of place therefore shows.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    client->send(data);
    ASSERT_TRUE(runUntil([&] { return client->received.size() >= data.size(); }));
    EXPECT_TRUE(client->pending.empty());
    EXPECT_EQ(client->received, data);
    EXPECT_FALSE(client->failed());
}

TEST(StreamTest, TheEndOfTheConnectionIsTold) {
    auto server = std::make_unique<LoopbackServer>();
    auto client = Client::connect("127.0.0.1", server->port());
    // The kernel can complete the client's connect before accept4 has returned, so readiness alone
    // does not show that the server holds the connection. Both are awaited before the server is
    // taken down.
    ASSERT_TRUE(runUntil([&] { return client->ready() && server->accepted == 1; }));
    server.reset();  // closes the server's side
    ASSERT_TRUE(runUntil([&] { return client->saw(true, kStreamEventEndEncountered); }));
    EXPECT_FALSE(client->pair.input->hasBytesAvailable());
    uint8_t byte;
    // After an end in order a read gives 0; a connection that failed gives -1, as the refused one
    // does further down.
    EXPECT_EQ(client->pair.input->read(&byte, 1), 0);
}

TEST(StreamTest, BytesNobodyReadsAreToldOnceAndWhatComesAfterAReadIsToldAgain) {
    // The second word is sent only after the client has written something, so the test decides
    // when it comes. The last receive keeps the connection open, so that no end is mixed into the
    // events being counted.
    LoopbackServer server([](LoopbackServer::Connection& connection) {
        connection.send("hello", 5);
        uint8_t word[16];
        if (connection.receive(word, sizeof word) <= 0) return;
        connection.send("again", 5);
        connection.receive(word, sizeof word);  // until the client goes
    });
    auto listener = Listener::connect(server.port());
    ASSERT_TRUE(runUntil([&] { return listener->told(true, kStreamEventHasBytesAvailable) > 0; }));
    // Unread bytes are not told again, and the loop does not turn on them.
    EXPECT_LE(busyPasses(50), 2);
    EXPECT_EQ(listener->told(true, kStreamEventHasBytesAvailable), 1);

    EXPECT_EQ(listener->readAll(), "hello");
    EXPECT_FALSE(listener->pair.input->hasBytesAvailable());
    ASSERT_TRUE(listener->pair.output->hasSpaceAvailable());
    EXPECT_EQ(listener->pair.output->write(reinterpret_cast<const uint8_t*>("go"), 2), 2);
    // The count rises only now, after the first word was read: reading is what arms the next
    // event.
    ASSERT_TRUE(runUntil([&] { return listener->told(true, kStreamEventHasBytesAvailable) == 2; }));
    EXPECT_EQ(listener->readAll(), "again");
    // A write that took all it was given is not followed by another space event.
    EXPECT_EQ(listener->outputEvents,
              (std::vector<int>{kStreamEventOpenCompleted, kStreamEventHasSpaceAvailable}));
}

TEST(StreamTest, AResetConnectionNobodyListensToLeavesTheLoopIdleAndIsToldOnTheNextRead) {
    // The handler returns at once, so the reset follows the single byte closely and either may be
    // noticed first.
    LoopbackServer server([](LoopbackServer::Connection& connection) {
        connection.send("x", 1);
        connection.resetOnClose();
    });
    auto listener = Listener::connect(server.port());
    // A reset that comes before the connect's result is read fails the connect instead.
    ASSERT_TRUE(runUntil([&] {
        return server.closed == 1 && listener->told(true, kStreamEventHasBytesAvailable) +
                                             listener->told(true, kStreamEventErrorOccurred) >
                                         0;
    })) << ::testing::PrintToString(listener->inputEvents)
        << " / " << ::testing::PrintToString(listener->outputEvents);
    // The reset socket stays ready for good; with no side waiting on it, the loop must not turn.
    busyPasses(5);
    // The five passes before this one take up leftovers such as the task posted by the server
    // thread. From here on no pass may find work.
    EXPECT_EQ(busyPasses(50), 0);
    uint8_t chunk[16];
    long n;
    // The byte may or may not have survived the reset, so whatever is left is drained until a read
    // gives nothing. That read is what lets the stream tell how the connection ended.
    while ((n = listener->pair.input->read(chunk, sizeof chunk)) > 0) {
    }
    ASSERT_TRUE(runUntil([&] {
        return listener->told(true, kStreamEventErrorOccurred) +
                   listener->told(true, kStreamEventEndEncountered) >
               0;
    }));
}

TEST(StreamTest, SpaceIsToldAgainOnceAFullSocketTakesMore) {
    // Declared before the server, so that it is still there when the server's destructor joins the
    // thread reading it.
    std::atomic<bool> drain = false;
    LoopbackServer server([&](LoopbackServer::Connection& connection) {
        while (!drain) std::this_thread::yield();
        uint8_t chunk[65536];
        while (connection.receive(chunk, sizeof chunk) > 0) {
        }
    });
    auto listener = Listener::connect(server.port());
    ASSERT_TRUE(runUntil([&] { return listener->told(false, kStreamEventHasSpaceAvailable) > 0; }));
    // Written until the socket takes less than it is given.
    Bytes block(1 << 20, 0x5a);
    // Up to 256 blocks of 1 MiB are offered, far more than socket buffers normally hold, and the
    // loop stops at the first write that is cut short. The server reads nothing until drain is
    // set, so the buffers have to fill.
    bool full = false;
    for (int i = 0; i < 256 && !full; ++i) {
        long n = listener->pair.output->write(block.data(), block.size());
        ASSERT_GE(n, 0);
        full = static_cast<size_t>(n) < block.size();
    }
    ASSERT_TRUE(full);
    // The many writes brought no further space event. The second one must come from the short
    // write followed by the server starting to read.
    EXPECT_EQ(listener->told(false, kStreamEventHasSpaceAvailable), 1);
    drain = true;
    ASSERT_TRUE(
        runUntil([&] { return listener->told(false, kStreamEventHasSpaceAvailable) == 2; }));
    EXPECT_TRUE(listener->pair.output->hasSpaceAvailable());
}

TEST(StreamTest, ARefusedConnectionIsAnErrorOfThatKindOnBothStreams) {
    auto client = Client::connect("127.0.0.1", unusedPort());
    // Waits for the output alone and then expects the input to have been told already, so the
    // error reaches both streams by the same time.
    ASSERT_TRUE(runUntil([&] { return client->saw(false, kStreamEventErrorOccurred); }));
    EXPECT_TRUE(client->saw(true, kStreamEventErrorOccurred));
    EXPECT_FALSE(client->saw(false, kStreamEventOpenCompleted));
    StreamError error = client->pair.output->streamError();
    EXPECT_EQ(error.kind, StreamErrorKind::ConnectionRefused);
    EXPECT_EQ(error.code, ECONNREFUSED);
    EXPECT_NE(error.message.find("127.0.0.1"), std::string::npos) << error.message;
    uint8_t byte = 0;
    // After an error both directions answer -1, and do not wait or report an end.
    EXPECT_EQ(client->pair.output->write(&byte, 1), -1);
    EXPECT_EQ(client->pair.input->read(&byte, 1), -1);
}

TEST(StreamTest, AClosedPairTellsNothingMore) {
    LoopbackServer server;
    auto client = Client::connect("127.0.0.1", server.port());
    // Closed before the loop has turned even once, so anything already under way for these streams
    // must be dropped.
    client->pair.input->close();
    client->pair.output->close();
    // A pair opened later has connected by the time the first one would have.
    auto later = Client::connect("127.0.0.1", server.port());
    ASSERT_TRUE(runUntil([&] { return later->ready(); }));
    EXPECT_TRUE(client->inputEvents.empty());
    EXPECT_TRUE(client->outputEvents.empty());
}

// Shares one folder of certificates among the tests of the suite. The authority comes first, since
// the second server certificate is issued from its files; that one is for other.example and so
// does not match the loopback address. The tests use the files by name through path().
class TlsStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new zktest::TempDir;
        std::string error;
        ASSERT_TRUE(sim::makeAuthority(dir_->path(), &error)) << error;
        ASSERT_TRUE(sim::makeServerCertificate(dir_->path(), "other.example",
                                               dir_->path("other.pem"), dir_->path("other-key.pem"),
                                               &error))
            << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string path(const std::string& name) { return dir_->path(name); }
    // Sealing an identity is slow (key derivation), so only the tests that use one make it.
    static std::string clientIdentity(const std::string& password) {
        // The name is the same for each call, so a later call replaces the file, and the password
        // to import it with is the one given last.
        std::string file = path("client.p12"), error;
        EXPECT_TRUE(sim::makeClientIdentity(dir_->path(), file, password, &error)) << error;
        return file;
    }

    static zktest::TempDir* dir_;
};
zktest::TempDir* TlsStreamTest::dir_ = nullptr;

TEST_F(TlsStreamTest, TheAuthorityKeepsItsKeysToTheOwnerAndSaysWhatIsMissing) {
    // Makes client.p12, which the loop below inspects with the key files.
    clientIdentity("secret-pw");
    for (const char* secret : {"ca-key.pem", "server-key.pem", "other-key.pem", "client.p12"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path(secret).c_str(), &info), 0) << secret;
        // The mask keeps the permission bits of the group and of others: mode 0600 leaves 0, while
        // 0644 would leave 044.
        EXPECT_EQ(info.st_mode & 0077, 0u) << secret;
    }
    // In a folder without an authority there is nothing to sign with. The error has to name the
    // missing file, and in the last case the folder that does not exist.
    zktest::TempDir empty;
    std::string error;
    EXPECT_FALSE(sim::makeServerCertificate(empty.path(), "other.example", empty.path("a.pem"),
                                            empty.path("a-key.pem"), &error));
    EXPECT_NE(error.find("ca.pem"), std::string::npos) << error;
    EXPECT_FALSE(sim::makeClientIdentity(empty.path(), empty.path("c.p12"), "pw", &error));
    EXPECT_FALSE(sim::makeAuthority(empty.path("no/such/folder"), &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

// Every key the authority writes holds its private value at the curve's fixed 32 bytes, as strict
// readers demand (the value is random: written as a plain number it is one byte longer half of
// the time, and shorter now and then).
TEST_F(TlsStreamTest, TheAuthorityWritesItsKeysAtTheirFullLength) {
    // Each run makes two fresh keys. If a wrongly written key shows about half of the time, all 24
    // looking right by chance is about one in 16 million.
    for (int run = 0; run < 12; ++run) {
        zktest::TempDir fresh;
        std::string error;
        ASSERT_TRUE(sim::makeAuthority(fresh.path(), &error)) << error;
        for (const char* name : {"ca-key.pem", "server-key.pem"}) {
            SCOPED_TRACE(std::string(name) + " of run " + std::to_string(run));
            auto pem = pf::files::readText(fresh.path(name));
            ASSERT_TRUE(pem);
            // Refers to the text without copying it, so pem has to stay alive during the decoding.
            // The decoded bytes are allocated by GnuTLS and freed at the end of the loop body.
            gnutls_datum_t text{reinterpret_cast<unsigned char*>(pem->data()),
                                static_cast<unsigned>(pem->size())};
            gnutls_datum_t der{nullptr, 0};
            ASSERT_EQ(gnutls_pem_base64_decode2("EC PRIVATE KEY", &text, &der), 0);
            // SEQUENCE { INTEGER 1, OCTET STRING value, ... }, all short lengths for this curve.
            ASSERT_GT(der.size, 7u);
            // Each length fits in one byte, so the positions are fixed: 0 and 1 are the tag and
            // length of the sequence, 2 to 4 the integer 1, 5 the tag of the octet string and 6
            // its length, which must be 32.
            EXPECT_EQ(der.data[0], 0x30);
            EXPECT_EQ(der.data[2], 0x02);
            EXPECT_EQ(der.data[3], 0x01);
            EXPECT_EQ(der.data[5], 0x04);
            EXPECT_EQ(der.data[6], 32);
            gnutls_free(der.data);
        }
    }
}

TEST_F(TlsStreamTest, TheServerIsValidatedAgainstTheExtraRootsAndItsName) {
    struct Case {
        const char* what;
        std::string cert;
        std::string peerName;
        bool trustAuthority;
        const char* failure;  // nullptr: the handshake succeeds
    };
    // The first two show that the server certificate covers both the address and localhost. Then
    // one condition is broken at a time: the roots, the name asked for, and the certificate
    // itself.
    const Case cases[] = {
        {"address", "server", "127.0.0.1", true, nullptr},
        {"host name", "server", "localhost", true, nullptr},
        {"no extra roots", "server", "127.0.0.1", false, "trusted authority"},
        {"other address", "server", "127.0.0.2", true, "does not match 127.0.0.2"},
        {"other name", "other", "127.0.0.1", true, "does not match 127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(
            LoopbackServer::echo,
            LoopbackServer::Tls{path(c.cert + ".pem"), path(c.cert + "-key.pem"), ""});
        TlsSettings settings;
        settings.peerName = c.peerName;
        // When this is left out, the authority made for the tests is unknown to the client, and
        // the chain leads to no trusted root.
        if (c.trustAuthority) settings.extraTrustFile = path("ca.pem");
        auto client = Client::connect("127.0.0.1", server.port(), settings);
        ASSERT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
        if (!c.failure) {
            EXPECT_TRUE(client->ready());
            client->send({'p', 'i', 'n', 'g'});
            EXPECT_TRUE(runUntil([&] { return client->received.size() >= 4; }));
            EXPECT_EQ(client->received, (Bytes{'p', 'i', 'n', 'g'}));
            continue;
        }
        // Space must not be told before the certificate has been accepted, or the client would
        // send its first bytes to an unverified server.
        EXPECT_FALSE(client->ready());
        EXPECT_TRUE(client->saw(false, kStreamEventErrorOccurred));
        StreamError error = client->pair.output->streamError();
        EXPECT_EQ(error.kind, StreamErrorKind::Other);
        EXPECT_NE(error.message.find(c.failure), std::string::npos) << error.message;
    }
}

// Trust files of every hostile kind beside one at the bound, made in the folder given: a device
// that never ends, a pipe nobody writes, a folder, a file one byte over the bound, a missing one.
struct TrustFileCase {
    std::string what;
    std::string file;
    const char* refusal;  // nullptr: read, and the server trusted through it
};

// Needs a fresh folder, as mkfifo fails when the name is already taken. The roots are the text of
// a valid authority file, so the last case can really be trusted through it.
std::vector<TrustFileCase> trustFileCases(const zktest::TempDir& dir, const std::string& roots) {
    // Fills the text up with line feeds to exactly the size asked for, so only its length differs
    // from a good trust file.
    auto padded = [&](const std::string& name, size_t size) {
        std::string text = roots;
        text.resize(size, '\n');  // what lies around the roots is skipped
        EXPECT_TRUE(pf::files::writeAtomically(dir.path(name), std::string_view(text)));
        return dir.path(name);
    };
    const std::string pipe = dir.path("trust.fifo");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so a client
    // that simply opened this one would hang.
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_TRUE(pf::files::makeDirectories(dir.path("trust-folder")));
    // 1048576 bytes, the number in the refusal text. A file of that size is read and one of
    // 1048577 is refused.
    const size_t bound = size_t{1} << 20;
    return {
        {"a device that never ends", "/dev/zero", "it is not a regular file"},
        {"a pipe without a writer", pipe, "it is not a regular file"},
        {"a folder", dir.path("trust-folder"), "it is a folder, not a file"},
        {"one byte over the bound", padded("over.pem", bound + 1),
         "it is larger than 1048576 bytes"},
        {"missing", dir.path("none.pem"), "cannot open it"},
        {"at the bound", padded("bound.pem", bound), nullptr},
    };
}

TEST_F(TlsStreamTest, ATrustFileIsReadOnlyWhenARegularFileWithinTheBound) {
    auto roots = pf::files::readText(path("ca.pem"));
    ASSERT_TRUE(roots);
    zktest::TempDir files;
    // One server serves all the cases, with a connection for each. Only the client's trust file
    // changes between them.
    LoopbackServer server(LoopbackServer::echo,
                          LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), ""});
    for (const TrustFileCase& c : trustFileCases(files, *roots)) {
        SCOPED_TRACE(c.what);
        TlsSettings settings;
        settings.peerName = "127.0.0.1";
        settings.extraTrustFile = c.file;
        auto client = Client::connect("127.0.0.1", server.port(), settings);
        // Refused or trusted, the handshake ends: nothing waits on the file.
        ASSERT_TRUE(
            RunLoop::current().runUntil([&] { return client->ready() || client->failed(); }, 30));
        if (!c.refusal) {
            EXPECT_TRUE(client->ready());
            continue;
        }
        EXPECT_FALSE(client->ready());
        const std::string message = client->pair.output->streamError().message;
        // The message has to carry the path as well as the reason.
        EXPECT_NE(message.find("cannot read the trust file " + c.file + ": " + c.refusal),
                  std::string::npos)
            << message;
    }
}

// A reader that takes a chunk while the stream says bytes are there gets every byte of a record,
// also the part the TLS layer has already decrypted while the socket holds nothing more.
TEST_F(TlsStreamTest, EchoesOfEverySizeArriveWholeThroughChunkedReads) {
    LoopbackServer server(LoopbackServer::echo,
                          LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), ""});
    TlsSettings settings;
    settings.peerName = "127.0.0.1";
    settings.extraTrustFile = path("ca.pem");
    auto client = Client::connect("127.0.0.1", server.port(), settings);
    ASSERT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
    ASSERT_TRUE(client->ready());
    size_t total = 0;
    // Sizes below, at and just above the 1024-byte chunk, then ones that take many chunks. The
    // echo returns at most 4096 bytes in a send, so a full piece takes four reads, and after the
    // first the remaining 3072 bytes may exist only inside the TLS layer.
    for (size_t size : {300u, 1024u, 1300u, 5000u, 16384u, 50000u}) {
        SCOPED_TRACE(size);
        Bytes data(size);
        // The size shifts the pattern, so the rounds start differently: 300 begins with 44 and
        // 1300 with 20. Bytes left over from an earlier round would not match.
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 13 + size);
        client->send(data);
        total += size;
        ASSERT_TRUE(runUntil([&] { return client->received.size() >= total; }))
            << client->received.size() << " of " << total;
        // The rounds pile up in received, so only the last size bytes belong to this one.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), client->received.end() - size));
    }
}

TEST_F(TlsStreamTest, AServerThatRequiresAClientCertificateAcceptsOnlyTheIdentity) {
    std::string error;
    auto identity = TlsIdentity::importPkcs12(clientIdentity("secret-pw"), "secret-pw", &error);
    ASSERT_TRUE(identity) << error;
    EXPECT_NE(identity->subject().find("zk test client"), std::string::npos) << identity->subject();

    LoopbackServer server(
        LoopbackServer::echo,
        LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), path("ca.pem")});
    // The members are the identity, the name to check and the trust file, in that order.
    TlsSettings settings{identity, "127.0.0.1", path("ca.pem")};
    auto client = Client::connect("127.0.0.1", server.port(), settings);
    ASSERT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
    client->send({'o', 'k'});
    ASSERT_TRUE(runUntil([&] { return client->received.size() >= 2 || client->failed(); }));
    EXPECT_EQ(client->received, (Bytes{'o', 'k'}));
    // The server counts the handshake before it runs the handler, so once the echo is here the
    // count is already up to date.
    EXPECT_EQ(server.handshakesDone, 1);

    // Without the identity the server refuses; the client hears of it as an error or an end,
    // during the handshake or at its first read, depending on the protocol version.
    settings.clientIdentity = nullptr;
    auto anonymous = Client::connect("127.0.0.1", server.port(), settings);
    ASSERT_TRUE(runUntil([&] { return anonymous->ready() || anonymous->failed(); }));
    anonymous->send({'n', 'o'});
    // The server's count changes on its own thread and may come before or after the client hears
    // of the refusal, so both are awaited together.
    EXPECT_TRUE(runUntil([&] { return anonymous->failed() && server.handshakesFailed == 1; }));
    EXPECT_TRUE(anonymous->received.empty());
}

// A server that wants a certificate the client has not got says so in an alert: the stream that
// meets it tells the refusal as such, in the handshake or at the first read or write after it.
// (A server that turns a certificate down may end the connection without a word of why; the
// transport above tells that from what came before.)
TEST_F(TlsStreamTest, AClientCertificateWantedIsToldAsARefusalOnTheStreamThatMeetsIt) {
    LoopbackServer server(
        LoopbackServer::echo,
        LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), path("ca.pem")});
    TlsSettings settings{nullptr, "127.0.0.1", path("ca.pem")};
    auto client = Client::connect("127.0.0.1", server.port(), settings);
    ASSERT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
    // In TLS 1.3 the client finishes its side of the handshake before the server has judged its
    // certificate, so it can become ready first. Sending something then brings the refusal out.
    if (client->ready()) {
        client->send({'n', 'o'});
        ASSERT_TRUE(runUntil([&] { return client->failed(); }));
    }
    const StreamError input = client->pair.input->streamError();
    const StreamError output = client->pair.output->streamError();
    EXPECT_TRUE(input.kind == StreamErrorKind::CertificateRefused ||
                output.kind == StreamErrorKind::CertificateRefused)
        << input.message << " / " << output.message;
}

// A pair to the server, as the transport opens it, whose first look for bytes (when the output
// first tells of space) comes only once what the server sent right after the handshake is in the
// client's socket: the loop stops as soon as the handshake is done, the space not told yet, until
// the server says that it landed.
std::shared_ptr<Client> connectOnceLanded(int port, const TlsSettings& settings,
                                          const std::atomic<bool>& landed) {
    auto client = Client::connect("127.0.0.1", port, settings);
    // Asks the stream itself and not ready(), because the stream has space as soon as the
    // handshake is done, while ready() waits for the event to be delivered. The check below
    // confirms that the event is still to come.
    EXPECT_TRUE(
        runUntil([&] { return client->pair.output->hasSpaceAvailable() || client->failed(); }));
    EXPECT_EQ(client->outputEvents, std::vector<int>{kStreamEventOpenCompleted});
    // Waits without turning the loop, since a pass could deliver the space event too early. It
    // therefore needs a deadline of its own.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!landed && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_TRUE(landed);
    EXPECT_TRUE(runUntil([&] { return client->ready() || client->failed(); }));
    return client;
}

// Right after the handshake a TLS 1.3 server may send records that hold no bytes for the client
// (session tickets; common servers send two), and the input is readable for them when the output
// first tells of space. They are no server speaking first: with or without them, and over TLS 1.2,
// the pair opens with the space and no bytes told, and serves a request.
TEST_F(TlsStreamTest, SessionTicketsAfterTheHandshakeAreNoServerSpeakingFirst) {
    struct Case {
        const char* what;
        int tickets;
        bool tls12Only;
        int version;
    };
    // The TLS 1.2 case asks for no ticket, as serve sends them only under TLS 1.3.
    const Case cases[] = {
        {"no ticket", 0, false, GNUTLS_TLS1_3},
        {"one ticket", 1, false, GNUTLS_TLS1_3},
        {"two tickets", 2, false, GNUTLS_TLS1_3},
        {"TLS 1.2", 0, true, GNUTLS_TLS1_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> landed = false;
        LoopbackServer server(
            [&](LoopbackServer::Connection& connection) {
                // The handler starts after the tickets were sent, so waiting here covers them. The
                // flag is declared before the server because this thread writes to it.
                landed = connection.landed();
                LoopbackServer::echo(connection);
            },
            LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), "", c.tickets,
                                c.tls12Only});
        auto client =
            connectOnceLanded(server.port(), {nullptr, "127.0.0.1", path("ca.pem")}, landed);
        EXPECT_EQ(server.version, c.version);
        EXPECT_EQ(server.ticketsSent, c.tickets);
        // The tickets made the socket readable, yet no bytes event may be told for them.
        EXPECT_EQ(client->inputEvents, std::vector<int>{kStreamEventOpenCompleted});
        EXPECT_EQ(client->outputEvents,
                  (std::vector<int>{kStreamEventOpenCompleted, kStreamEventHasSpaceAvailable}));
        client->send({'p', 'i', 'n', 'g'});
        ASSERT_TRUE(runUntil([&] { return client->received.size() >= 4 || client->failed(); }));
        EXPECT_EQ(client->received, (Bytes{'p', 'i', 'n', 'g'}));
        EXPECT_FALSE(client->failed());
    }
}

// Bytes sent right after the handshake, before the client said anything, are a server that speaks
// first, tickets before them or not: told before the space, and handed out whole by the reads.
TEST_F(TlsStreamTest, BytesRightAfterTheHandshakeAreToldBeforeTheSpace) {
    // With two tickets the greeting lies behind records without content, which must not hide it.
    // Without tickets it is the first thing in the socket.
    for (int tickets : {0, 2}) {
        SCOPED_TRACE(tickets);
        std::atomic<bool> landed = false;
        LoopbackServer server(
            [&](LoopbackServer::Connection& connection) {
                // Sent before the wait, so the greeting is in the client's socket by the time the
                // client first looks.
                connection.send("hello", 5);
                landed = connection.landed();
                LoopbackServer::echo(connection);
            },
            LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), "", tickets});
        auto client =
            connectOnceLanded(server.port(), {nullptr, "127.0.0.1", path("ca.pem")}, landed);
        EXPECT_EQ(server.ticketsSent, tickets);
        // connectOnceLanded returns once the space has been told, so a bytes event found here came
        // no later than that.
        EXPECT_EQ(client->inputEvents,
                  (std::vector<int>{kStreamEventOpenCompleted, kStreamEventHasBytesAvailable}));
        EXPECT_EQ(client->outputEvents,
                  (std::vector<int>{kStreamEventOpenCompleted, kStreamEventHasSpaceAvailable}));
        EXPECT_EQ(client->received, (Bytes{'h', 'e', 'l', 'l', 'o'}));
        // What follows comes through the input as ever.
        client->send({'p', 'i', 'n', 'g'});
        // Five bytes of greeting and four of echo.
        ASSERT_TRUE(runUntil([&] { return client->received.size() >= 9 || client->failed(); }));
        EXPECT_EQ(client->received, (Bytes{'h', 'e', 'l', 'l', 'o', 'p', 'i', 'n', 'g'}));
    }
}

TEST_F(TlsStreamTest, ImportFailuresSayWhyWithoutThePassword) {
    struct Case {
        std::string file;
        std::string password;
        const char* says;
    };
    // A good file with the wrong password, a file that does not exist, and a file that is no
    // identity at all. The first one is made here, sealed with another password than the one
    // tried.
    const Case cases[] = {
        {clientIdentity("secret-pw"), "wrong-secret", "password"},
        {path("missing.p12"), "wrong-secret", "cannot read"},
        {path("ca.pem"), "wrong-secret", "PKCS#12"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TlsIdentity::importPkcs12(c.file, c.password, &error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The error must not contain the password that was tried.
        EXPECT_EQ(error.find(c.password), std::string::npos) << error;
    }
}

// Answers one HTTP request per connection: "/echo" with the method, content type, the X-Zk header
// and the body; "/big" with kBigBody bytes; "/gzip" with "hello" gzip-encoded; "/hang" never;
// anything else 404.
constexpr size_t kBigBody = 300 * 1024;
constexpr char kGzipHello[] = {'\x1f', '\x8b', '\x08', '\x00', '\x00', '\x00', '\x00',
                               '\x00', '\x00', '\x03', '\xcb', '\x48', '\xcd', '\xc9',
                               '\xc9', '\x07', '\x00', '\x86', '\xa6', '\x10', '\x36',
                               '\x05', '\x00', '\x00', '\x00'};
struct HttpHandler {
    // Points to a counter held elsewhere, since the handler is copied into a std::function and a
    // counter inside it would be copied along.
    std::atomic<int>* requests;

    // Collects the input until the blank line, then until the declared body is complete, counts
    // the request and answers by path. When the connection ends early it returns without an answer
    // or a count.
    void operator()(LoopbackServer::Connection& connection) const {
        std::string data;
        char buffer[4096];
        size_t headerEnd;
        // The headers may arrive in several pieces, and the last piece may already hold a part of
        // the body, which stays in data for the loop further down.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            long n = connection.receive(buffer, sizeof buffer);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        std::string head = data.substr(0, headerEnd);
        // Header names are looked up in this lower-case copy, while values are cut from data at
        // the same positions and so keep their case. The cast matters because tolower is undefined
        // for negative values.
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The name must be given in lower case. The result is "-" for a header that is absent,
        // which keeps it apart from one that is there but empty.
        auto header = [&](const std::string& name) -> std::string {
            // The line break in front makes the name match only at the start of a line. The search
            // for the value then skips the name and three more characters, the line break and the
            // colon: seven in all for "x-zk".
            size_t at = head.find("\r\n" + name + ":");
            if (at == std::string::npos) return "-";
            size_t start = head.find_first_not_of(' ', at + name.size() + 3);
            if (start == std::string::npos || start > head.size()) return "";
            // The last header has no line break after it, as head stops before the blank line. The
            // search then gives npos, and the end of head is taken.
            size_t end = std::min(head.find("\r\n", start), head.size());
            return data.substr(start, end - start);
        };
        std::string lengthText = header("content-length");
        size_t length = lengthText == "-" ? 0 : std::stoul(lengthText);
        // The body starts four bytes after headerEnd, behind the two line breaks. What already
        // came with the headers counts towards it.
        while (data.size() < headerEnd + 4 + length) {
            long n = connection.receive(buffer, sizeof buffer);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        // Counted once the request is complete and before the answer, so a test can wait for a
        // request to "/hang" that gets none.
        ++*requests;
        RunLoop::main().post([] {});  // wakes the test's loop, which may wait on a manual clock
        // From "GET /echo HTTP/1.1" this takes "GET", and then "/echo" from position 4 up to the
        // next space.
        std::string method = data.substr(0, data.find(' '));
        size_t pathStart = method.size() + 1;
        std::string path = data.substr(pathStart, data.find(' ', pathStart) - pathStart);
        if (path == "/hang") {
            // Holds the connection without an answer until the client closes it or the stopping
            // server shuts it.
            while (connection.receive(buffer, sizeof buffer) > 0) {
            }
            return;
        }
        std::string status = "200 OK", body, extra;
        if (path == "/echo") {
            body = method + " " + header("content-type") + " " + header("x-zk") + " " +
                   data.substr(headerEnd + 4, length);
        } else if (path == "/big") {
            body = std::string(kBigBody, 'b');
        } else if (path == "/gzip") {
            // The length is given because the data contains zero bytes, at the first of which a
            // plain C string would end.
            body = std::string(kGzipHello, sizeof kGzipHello);
            extra = "Content-Encoding: gzip\r\n";
        } else {
            status = "404 Not Found";
        }
        std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\n" + extra +
                             "Content-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
        connection.send(answer.data(), answer.size());
    }
};

// Wraps a LoopbackServer that answers HTTP and builds the addresses to reach it. The members are
// initialised in the order they are declared, so the scheme is decided from tls before tls is
// moved into the server.
class WebServer {
public:
    explicit WebServer(std::optional<LoopbackServer::Tls> tls = std::nullopt)
        : scheme_(tls ? "https" : "http"), server_(HttpHandler{&requests}, std::move(tls)) {}
    std::string url(const std::string& host, const std::string& path) const {
        return scheme_ + "://" + host + ":" + std::to_string(server_.port()) + path;
    }
    // Declared before server_ and so destroyed after it: the server's threads, which count here,
    // have been joined by then.
    std::atomic<int> requests{0};

private:
    std::string scheme_;
    LoopbackServer server_;
};

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Turns the loader's callback into a return value by running the loop until the answer is in. An
// empty result means that none came within 30 seconds, so the callers assert on it first.
std::optional<UrlResponse> load(UrlLoader& loader, const UrlRequest& request) {
    std::optional<UrlResponse> result;
    loader.load(request, [&](const UrlResponse& r) { result = r; });
    // A loaded machine may take seconds over a session's first handshake.
    RunLoop::current().runUntil([&] { return result.has_value(); }, 30);
    return result;
}

UrlRequest get(const std::string& url) {
    UrlRequest request;
    request.url = url;
    return request;
}

TEST(UrlLoaderTest, GetAndPostOverHttp) {
    WebServer server;
    auto loader = UrlLoader::create();

    auto got = load(*loader, get(server.url("127.0.0.1", "/echo")));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(got->statusCode, 200);
    // The dashes stand for a missing content type and a missing X-Zk header, and the final space
    // is followed by an empty body.
    EXPECT_EQ(text(got->body), "GET - - ");

    UrlRequest post;
    post.method = "POST";
    post.url = server.url("127.0.0.1", "/echo");
    post.body = {'f', 'r', 'a', 'm', 'e'};
    post.contentType = "application/x-zk";
    post.headers["X-Zk"] = "1";
    auto posted = load(*loader, post);
    ASSERT_TRUE(posted);
    EXPECT_TRUE(posted->ok()) << posted->error;
    EXPECT_EQ(text(posted->body), "POST application/x-zk 1 frame");

    auto missing = load(*loader, get(server.url("127.0.0.1", "/nothing")));
    ASSERT_TRUE(missing);
    // An answer with an error status keeps its code and also fills in the error, unlike a request
    // that never got an answer, whose code is 0.
    EXPECT_EQ(missing->statusCode, 404);
    EXPECT_NE(missing->error.find("404"), std::string::npos) << missing->error;
}

// An answer body is taken up to its bound and refused past it, and comes as the server sent it:
// a gzip-encoded one is not inflated on the way, so no body grows past its bound unseen.
TEST(UrlLoaderTest, BodiesPastTheirBoundAreRefusedAndNothingIsInflated) {
    WebServer server;
    auto loader = UrlLoader::create();
    struct Case {
        const char* path;
        size_t maxBody;
        bool ok;
        std::string body;
    };
    // The bound itself is still allowed: a body of 307200 bytes passes with a bound of 307200 and
    // fails with 307199. The encoded body is 25 bytes long, so it passes as sent under the default
    // bound and fails under 10.
    const Case cases[] = {
        {"/big", kBigBody, true, std::string(kBigBody, 'b')},
        {"/big", kBigBody - 1, false, ""},
        {"/big", 1000, false, ""},
        {"/gzip", UrlRequest::kDefaultMaxBodyBytes, true,
         std::string(kGzipHello, sizeof kGzipHello)},
        {"/gzip", 10, false, ""},
    };
    for (const auto& c : cases) {
        UrlRequest request = get(server.url("127.0.0.1", c.path));
        request.maxBodyBytes = c.maxBody;
        auto got = load(*loader, request);
        ASSERT_TRUE(got) << c.path << " " << c.maxBody;
        EXPECT_EQ(got->ok(), c.ok) << c.path << " " << c.maxBody << ": " << got->error;
        // A refused body comes back empty, not cut off at the bound.
        EXPECT_EQ(text(got->body), c.body) << c.path << " " << c.maxBody;
        if (!c.ok) {
            EXPECT_NE(got->error.find("larger than " + std::to_string(c.maxBody)),
                      std::string::npos)
                << got->error;
        }
    }
}

TEST(UrlLoaderTest, BadRequestsFailWithAReason) {
    auto loader = UrlLoader::create();
    struct Case {
        std::string method, url, says;
    };
    // No server is needed, as each request is turned down for its address or its method. The
    // failure still arrives through the callback, with status 0.
    for (const Case& c : {Case{"GET", "ftp://127.0.0.1/x", "not an http"},
                          Case{"GET", "no url at all", "not an http"},
                          Case{"DELETE", "http://127.0.0.1:1/x", "unsupported method"}}) {
        UrlRequest request = get(c.url);
        request.method = c.method;
        auto result = load(*loader, request);
        ASSERT_TRUE(result) << c.url;
        EXPECT_EQ(result->statusCode, 0);
        EXPECT_NE(result->error.find(c.says), std::string::npos) << result->error;
    }
}

TEST(UrlLoaderTest, ARequestTimesOutOnTheClockAndACancelledOneTellsNothing) {
    WebServer server;
    // Time for the request's timeout now moves only when the test advances it, so five seconds
    // pass without waiting.
    zktest::ScopedManualClock clock;
    auto loader = UrlLoader::create();
    std::optional<UrlResponse> result;
    UrlRequest request = get(server.url("127.0.0.1", "/hang"));
    request.timeoutSeconds = 5;
    loader->load(request, [&](const UrlResponse& r) { result = r; });
    // The request has to be in the server's hands before the clock moves, so that the timeout
    // meets one that is really waiting for its answer.
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return server.requests == 1; }, 1.0));
    // Four seconds are within the limit of five. The next two make six, and the request must fail.
    clock->advance(4);
    RunLoop::current().runOnce();
    EXPECT_FALSE(result);
    clock->advance(2);
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return result.has_value(); }, 1.0));
    EXPECT_NE(result->error.find("timed out"), std::string::npos) << result->error;

    result.reset();
    loader->load(request, [&](const UrlResponse& r) { result = r; });
    // The count goes on from the first request, so the second makes it two.
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return server.requests == 2; }, 1.0));
    loader->cancel();
    clock->advance(10);
    // Runs the loop until it has nothing left to do, so a callback that survived the cancelling
    // would have been made by now, ten seconds being past the limit.
    while (RunLoop::current().runOnce()) {
    }
    EXPECT_FALSE(result);
}

// Keeps a folder and an authority of its own for the suite, so it does not depend on the stream
// tests having run. No second server certificate is made here.
class HttpsLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new zktest::TempDir;
        std::string error;
        ASSERT_TRUE(sim::makeAuthority(dir_->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string path(const std::string& name) { return dir_->path(name); }
    // Sealing an identity is slow (key derivation), so only the tests that use one make it.
    static std::string clientIdentity(const std::string& password) {
        std::string file = path("client.p12"), error;
        EXPECT_TRUE(sim::makeClientIdentity(dir_->path(), file, password, &error)) << error;
        return file;
    }
    static zktest::TempDir* dir_;
};
zktest::TempDir* HttpsLoaderTest::dir_ = nullptr;

TEST_F(HttpsLoaderTest, TheServerIsTrustedOnlyThroughTheExtraRoots) {
    WebServer server(LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), ""});
    auto loader = UrlLoader::create();
    // Made before the extra roots are set. Status 0 shows that the failure came before any HTTP
    // answer.
    auto refused = load(*loader, get(server.url("127.0.0.1", "/echo")));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(refused->statusCode, 0);

    loader->setExtraTrustFile(path("ca.pem"));
    // The same loader now succeeds, so the trust file counts for requests made after it is set.
    // Both hosts work because the certificate covers both names.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        auto got = load(*loader, get(server.url(host, "/echo")));
        ASSERT_TRUE(got) << host;
        EXPECT_TRUE(got->ok()) << host << ": " << got->error;
        EXPECT_EQ(text(got->body), "GET - - ") << host;
    }
}

TEST_F(HttpsLoaderTest, ATrustFileIsReadOnlyWhenARegularFileWithinTheBound) {
    auto roots = pf::files::readText(path("ca.pem"));
    ASSERT_TRUE(roots);
    zktest::TempDir files;
    WebServer server(LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), ""});
    for (const TrustFileCase& c : trustFileCases(files, *roots)) {
        SCOPED_TRACE(c.what);
        // A new loader for each case, so nothing trusted through an earlier file can carry over.
        auto loader = UrlLoader::create();
        loader->setExtraTrustFile(c.file);
        std::optional<UrlResponse> got;
        loader->load(get(server.url("127.0.0.1", "/echo")), [&](const UrlResponse& r) { got = r; });
        // Refused or trusted, the request ends: nothing waits on the file.
        ASSERT_TRUE(RunLoop::current().runUntil([&] { return got.has_value(); }, 30));
        EXPECT_EQ(got->ok(), c.refusal == nullptr) << got->error;
    }
}

TEST_F(HttpsLoaderTest, AClientCertificateIsGivenWhenTheServerAsks) {
    WebServer server(
        LoopbackServer::Tls{path("server.pem"), path("server-key.pem"), path("ca.pem")});
    auto loader = UrlLoader::create();
    loader->setExtraTrustFile(path("ca.pem"));
    // Refused although the client trusts the server: here it is the server that finds the client's
    // certificate missing.
    auto refused = load(*loader, get(server.url("127.0.0.1", "/echo")));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());

    std::string error;
    auto identity = TlsIdentity::importPkcs12(clientIdentity("pw"), "pw", &error);
    ASSERT_TRUE(identity) << error;
    // Set on the loader that was just refused, so the earlier failure must not stick to later
    // requests.
    loader->setClientIdentity(identity);
    UrlRequest post = get(server.url("127.0.0.1", "/echo"));
    post.method = "POST";
    post.body = {'x'};
    auto posted = load(*loader, post);
    ASSERT_TRUE(posted);
    EXPECT_TRUE(posted->ok()) << posted->error;
    // The request names no content type, and a body is then sent as application/octet-stream. The
    // dash again stands for the missing X-Zk header.
    EXPECT_EQ(text(posted->body), "POST application/octet-stream - x");
}

}  // namespace
