/*
 * Runs the simulator's TCP, TLS, HTTP and HTTPS ports on one thread with its own GLib context. A
 * framed connection goes through accept(), opened() and read() to received(), which cuts frames
 * for the dispatcher; deliver() applies an answer's fault, send() gathers merged answers, and
 * queue() and pump() write them in order. An HTTP request passes early() and then http(), which
 * uses the same dispatcher but gives back one body. Connections and their queues belong to the
 * server thread, so outside calls that touch them go through runOnServer(). Ending a connection
 * cancels its operations, and teardown() waits for their callbacks.
 */
#include "sim/server/Server.h"

#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "net/ZkNetEvent.h"
#include "platform/base/Files.h"
#include "sim/fixture/Customers.h"
#include "sim/handlers/bjhg.h"
#include "sim/handlers/cash.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/customerlogin.h"
#include "sim/handlers/econtracts.h"
#include "sim/handlers/funds.h"
#include "sim/handlers/mystocks.h"
#include "sim/handlers/notify.h"
#include "sim/handlers/quote.h"
#include "sim/handlers/sectors.h"
#include "sim/handlers/sites.h"
#include "sim/handlers/webpages.h"
#include "sim/handlers/world.h"
#include "sim/server/CertificateAuthority.h"
#include "sim/server/Dispatcher.h"
#include "sim/server/FrameCutter.h"
#include "sim/server/Handlers.h"
#include "sim/server/TlsFront.h"

namespace sim {

namespace {

// Takes over the error and frees it, so a caller that still has to test its code, as with
// cancelled(), does so first. A null error gives "unknown error".
std::string takeMessage(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// A one-shot timer on the given context. The returned source (with a reference of ours) may be
// destroyed early; the function goes away with the source either way.
GSource* addTimer(GMainContext* context, double seconds, std::function<void()> fn) {
    // Adding a half before the cast rounds to the nearest millisecond: 0.0306 s is 30.6, then
    // 31.1, and becomes 31 ms.
    auto ms = static_cast<guint>(seconds * 1000.0 + 0.5);
    GSource* source = g_timeout_source_new(ms);
    auto holder = std::make_unique<std::function<void()>>(std::move(fn));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        holder.release(),
        [](gpointer data) {
            std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
        });
    g_source_attach(source, context);
    return source;
}

// Destroying the source frees its function and whatever that captured. A timer that has fired is
// destroyed already, and just the reference from addTimer() is left to give back.
void dropTimer(GSource* source) {
    if (!g_source_is_destroyed(source)) g_source_destroy(source);
    g_source_unref(source);
}

// The header's check byte made wrong, the rest kept.
void spoilCheckByte(std::string& frame) {
    // XOR with a non-zero mask gives a different byte whatever the value was, so the check byte
    // cannot stay right by chance.
    if (!frame.empty()) frame[0] = static_cast<char>(frame[0] ^ 0xA5);
}

// The header made to announce other than the body that follows, its check byte right.
void announceLength(std::string& frame, int32_t announced) {
    if (frame.size() < 4) return;
    uint8_t head[4];
    ZkNetEvent::writeHead(head, static_cast<uint32_t>(announced));
    frame.replace(0, 4, reinterpret_cast<const char*>(head), 4);
}

// Where a frame is cut for a split answer: half the header first, so that a reader has to wait
// even for the length, then the rest in equal parts.
std::vector<std::string> pieces(const std::string& frame, int32_t count) {
    std::vector<std::string> out;
    if (count < 2 || frame.size() < 2) return {frame};
    // At least one byte is left for the rest, so parts below is not zero and can be divided by.
    size_t first = std::min<size_t>(2, frame.size() - 1);
    out.push_back(frame.substr(0, first));
    size_t rest = frame.size() - first;
    // No piece is empty: a frame of 3 bytes cut in 5 gives pieces of 2 and 1, since the rest has
    // one byte to share out.
    size_t parts = std::min<size_t>(static_cast<size_t>(count - 1), rest);
    size_t at = first;
    for (size_t i = 0; i < parts; ++i) {
        // The first pieces take the remainder, one byte each. A frame of 12 bytes cut in 4 leaves
        // a rest of 10 in 3 parts, so the pieces are 2, 4, 3 and 3 bytes.
        size_t n = rest / parts + (i < rest % parts ? 1 : 0);
        out.push_back(frame.substr(at, n));
        at += n;
    }
    return out;
}

std::string keepAliveFrame() {
    // The bytes are copied into a string while the temporary packet is still there; a view handed
    // back would outlive it.
    return std::string(ZkCMPPacket().pack().view());
}

// The socket under a connection's stream, through any TLS layers; nullptr when there is none.
GSocket* socketOf(GIOStream* stream) {
    // The socket is borrowed from the stream: it is good for as long as the stream lives and must
    // not be unreferenced by the caller.
    if (G_IS_SOCKET_CONNECTION(stream)) {
        return g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream));
    }
    if (!G_IS_TLS_CONNECTION(stream)) return nullptr;
    GIOStream* base = nullptr;
    g_object_get(stream, "base-io-stream", &base, nullptr);
    if (!base) return nullptr;
    GSocket* socket = socketOf(base);
    g_object_unref(base);  // the TLS layer keeps its own reference
    return socket;
}

// Closes the socket under the stream with a zero linger time, so that the peer gets a reset
// instead of an orderly end (and, with TLS, no closing alert first). False without a socket.
bool resetSocket(GIOStream* stream) {
    GSocket* socket = socketOf(stream);
    if (!socket) return false;
    // The option has to be set before the socket closes. A zero linger time also throws away data
    // the kernel has not sent yet.
    linger hard{1, 0};
    ::setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    g_socket_close(socket, nullptr);
    return true;
}

}  // namespace

struct Connection;

struct Server::Impl {
    // The dispatcher is built from registry, faults and log, so these have to stay declared before
    // it: members are initialised in the order of their declaration and destroyed in the reverse
    // order.
    explicit Impl(ServerOptions o) : options(std::move(o)), dispatcher(registry, faults, log) {
        dispatcher.setSilentUnknown(options.silentUnknown);
        // Handlers run on the server's thread, which also opens the ports.
        registerDefaultHandlers(registry, options, [this] { return ports; });
        // The quote handlers share their market and subscriptions with the push timer here.
        quote = std::make_shared<QuoteService>(options.seed, options.tradeDate);
        registerQuoteHandlers(registry, quote);
        // The sector and fund lists name the quote market's securities.
        registerSectorHandlers(registry, quote);
        registerWorldHandlers(registry, quote);
        // So do the notice handlers with the push server's paths.
        notify = std::make_shared<NotifyService>(options.pushKey);
        registerNotifyService(registry, notify);
        // The my-stocks lists go into the data folder, known once the server starts.
        myStocks = std::make_shared<MyStockStore>();
        registerMyStockHandlers(registry, myStocks);
        // The counters keep their customers in the data folder too, and trade at the quote
        // handlers' market prices.
        counters = std::make_shared<CounterService>(
            options.seed, options.demoPassword.empty() ? std::string(kDefaultDemoPassword)
                                                       : options.demoPassword);
        // The function holds the quote service by shared pointer, so the market it returns cannot
        // go away while the function is kept.
        counters->setMarket([q = quote]() -> Market& { return q->market(); });
        if (options.demoHoldings) counters->seedDemoHoldings();
        registerStockCounter(registry, counters);
        registerBranchList(registry, counters);
        registerMarginCounter(registry, counters);
        registerFuturesCounter(registry, counters);
        registerCustomerLogin(registry, counters);
        registerFundContractList(registry, counters);
        registerFundTrading(registry, counters);
        registerCashProducts(registry, counters);
        registerQuotedRepo(registry, counters);
    }

    // start(), stop() and quitAndJoin() run on the caller's thread; serve(), listen() and
    // teardown() run on the server's.
    bool start(std::string* error);
    void stop();
    void quitAndJoin();
    void serve();
    bool listen(std::string* error);
    void teardown();

    // Socket side.
    void accept(GSocketConnection* connection, Transport transport);
    void handOverToFront(const std::shared_ptr<Connection>& c, GSocket* socket);
    void handshakenByFront(uint64_t id, int plaintext, const std::string& why);
    void opened(const std::shared_ptr<Connection>& c);
    void read(const std::shared_ptr<Connection>& c);
    void watchSocket(const std::shared_ptr<Connection>& c);
    void readable(const std::shared_ptr<Connection>& c);
    void readEnded(const std::shared_ptr<Connection>& c);
    void received(const std::shared_ptr<Connection>& c, std::string_view bytes);
    void deliver(const std::shared_ptr<Connection>& c, std::string frame,
                 const std::optional<Fault>& fault);
    void send(const std::shared_ptr<Connection>& c, std::string frame);
    void queue(const std::shared_ptr<Connection>& c, std::string bytes, double pause = 0,
               bool closeAfter = false);
    // Closes (or resets) the connection once what is queued before has gone out.
    void endAfterWrites(const std::shared_ptr<Connection>& c, bool reset);
    void fallSilent(const std::shared_ptr<Connection>& c);
    void pump(const std::shared_ptr<Connection>& c);
    void close(const std::shared_ptr<Connection>& c);
    GSource* connectionTimer(const std::shared_ptr<Connection>& c, double seconds,
                             std::function<void()> fn);

    // Quote pushes.
    void runOnServer(const std::function<void()>& fn);
    void setPushInterval(double seconds);
    void pushQuotes();

    // HTTP side.
    void early(SoupServerMessage* msg, const char* path);
    void http(SoupServerMessage* msg, const char* path);
    void pushServer(SoupServerMessage* msg, const char* path);
    void brokerPage(SoupServerMessage* msg, const char* path);

    ServerOptions options;
    HandlerRegistry registry;
    Faults faults;
    RequestLog log;
    Dispatcher dispatcher;

    std::string dataDir;
    // True when start() made a temporary folder. stop() then removes it and does not save the
    // counters' state first.
    bool ownsDataDir = false;
    std::string certPath;
    std::string keyPath;
    // Filled by listen() on the server thread before start() is told that the ports are open.
    Ports ports;

    std::thread thread;
    // Made by start() and released once the thread has been joined; null otherwise, which
    // runOnServer() and setPushInterval() test for.
    GMainContext* context = nullptr;
    // Set before start() is woken, so a started server has a loop for quitAndJoin() to end.
    GMainLoop* loop = nullptr;
    GSocketService* tcpService = nullptr;
    GSocketService* tlsService = nullptr;
    GTlsCertificate* certificate = nullptr;
    GTlsDatabase* authority = nullptr;
    // Handshakes of the TLS port when GIO's TLS cannot make them as asked (tickets, a version).
    std::unique_ptr<TlsFront> tlsFront;
    SoupServer* soup = nullptr;
    // Timers of delayed HTTP answers, each with a reference of ours. Finished ones are swept out
    // when the next is added, the rest in teardown().
    std::vector<GSource*> httpTimers;
    std::shared_ptr<QuoteService> quote;
    std::shared_ptr<NotifyService> notify;
    std::shared_ptr<MyStockStore> myStocks;
    std::shared_ptr<CounterService> counters;
    GSource* pushTimer = nullptr;  // server thread only

    // Server thread only.
    std::map<uint64_t, std::shared_ptr<Connection>> connections;
    // Counts socket connections and HTTP requests alike, so that a number names one of them in the
    // log, in the dispatcher and in the quote subscriptions.
    uint64_t nextConnection = 1;
    // The number of Hold objects alive, that is, of asynchronous calls whose callback has yet to
    // run. teardown() waits for it to reach zero.
    int pendingOps = 0;

    // Guards the three values below, which pass the outcome of listen() from the server thread to
    // start().
    std::mutex readyMutex;
    std::condition_variable readyCondition;
    bool ready = false;
    bool startedOk = false;
    std::string startError;
};

// One client of the TCP or TLS port.
struct Connection {
    // One entry of the write queue. An entry without bytes is a marker: it says how the connection
    // ends once everything before it has gone out.
    struct Write {
        std::string bytes;
        double pause = 0;  // real seconds to wait before writing
        bool closeAfter = false;
        bool reset = false;  // with closeAfter: the connection is reset, not closed in order
    };

    // Not owned. Hold uses it to keep the server's count of operations right.
    Server::Impl* server = nullptr;
    uint64_t id = 0;
    Transport transport = Transport::Tcp;
    std::string where;
    // Null while the TLS front is still making the handshake; close() takes a shorter way then.
    GIOStream* stream = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    // An asynchronous read writes straight into this memory, so it must keep its size and place
    // while a read is in flight.
    std::vector<char> buffer = std::vector<char>(65536);
    FrameCutter cutter;
    // An asynchronous write points into the front entry's bytes. Adding at the back of a deque
    // leaves that entry where it is, as a growing vector would not.
    std::deque<Write> writes;
    // True during an asynchronous write and also during a pause; pump() does nothing meanwhile,
    // which keeps the writes in order.
    bool writing = false;
    bool closed = false;
    bool silent = false;  // fallen silent by a fault: nothing goes out, nothing is taken in
    std::vector<std::string> held;  // answers waiting to go out merged
    // The number of answers that complete a merged write; 0 when no merge is under way.
    int32_t heldTarget = 0;
    std::vector<std::string> withheld;  // answers kept by a hold fault until released
    std::vector<GSource*> timers;
    GSource* reader = nullptr;  // a plain connection's socket watch, for its whole life

    // close() leaves the stream to this destructor, because the asynchronous close still works on
    // it. The connection goes with its last shared pointer, which may be the one in a Hold.
    ~Connection() {
        if (reader) {
            g_source_destroy(reader);
            g_source_unref(reader);
        }
        for (GSource* t : timers) dropTimer(t);
        if (stream) g_object_unref(stream);
        g_object_unref(cancellable);
    }
};

namespace {

// Keeps a connection (and the server's count of operations in flight) for one asynchronous call.
struct Hold {
    std::shared_ptr<Connection> c;
    explicit Hold(std::shared_ptr<Connection> connection) : c(std::move(connection)) {
        ++c->server->pendingOps;
    }
    // The body runs before the member c is released, so the connection is still there to reach the
    // server through.
    ~Hold() { --c->server->pendingOps; }
    // Each make() needs one take() in the operation's callback, which GIO also calls for a
    // cancelled operation. Without it the connection would stay in memory and teardown() would
    // wait out its whole time limit.
    static gpointer make(const std::shared_ptr<Connection>& c) {
        return std::make_unique<Hold>(c).release();
    }
    static std::unique_ptr<Hold> take(gpointer data) {
        return std::unique_ptr<Hold>(static_cast<Hold*>(data));
    }
};

// Tells an operation stopped by close() from a real failure, so that an ending of the server's own
// making is not logged as an error.
bool cancelled(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

// ---- start and stop

bool Server::Impl::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Checked before anything is made, so a refused host leaves no folder and no thread behind.
    if (!isLoopbackHost(options.host)) {
        return fail("host \"" + options.host + "\" is not a loopback address");
    }
    if (options.dataDir.empty()) {
        GError* e = nullptr;
        gchar* made = g_dir_make_tmp("zk-sim-XXXXXX", &e);
        if (!made) return fail("cannot make a temporary folder: " + takeMessage(e));
        dataDir = made;
        g_free(made);
        ownsDataDir = true;
    } else {
        dataDir = options.dataDir;
        // It holds the authority the client trusts: the user's alone, whatever the umask.
        std::string why;
        if (!pf::files::makeDirectories(dataDir, &why)) return fail(why);
    }
    myStocks->setFolder(dataDir);
    std::string why;
    if (!counters->open(dataDir, &why)) return fail("counters: " + why);
    // A kept folder goes on from the moment its state was left at, so that no time the counters
    // stamped (a last login, an order) is later than the market's own.
    if (const auto moment = counters->recordedMoment())
        quote->market().catchUp(moment->date, moment->second);
    if (!makeAuthority(dataDir, &why)) return fail("certificate authority: " + why);
    certPath = dataDir + "/server.pem";
    keyPath = dataDir + "/server-key.pem";
    std::string named = options.certificateName.empty() ? options.host : options.certificateName;
    // These two names use the pair server.pem and server-key.pem in the folder. Another name gets
    // a certificate of its own in separate files, which leaves that pair as it was.
    if (named != "127.0.0.1" && named != "localhost") {
        certPath = dataDir + "/server-host.pem";
        keyPath = dataDir + "/server-host-key.pem";
        if (!makeServerCertificate(dataDir, named, certPath, keyPath, &why)) {
            return fail("server certificate for " + named + ": " + why);
        }
    }

    context = g_main_context_new();
    ready = false;
    thread = std::thread([this] { serve(); });
    std::unique_lock lock(readyMutex);
    // The thread may have finished listen() before this wait begins; the test of ready catches
    // that. It was reset before the thread started, so a second start does not see the value of
    // the first.
    readyCondition.wait(lock, [this] { return ready; });
    // When listen() fails, serve() skips the loop, tears down and returns, so the join ends by
    // itself. Afterwards the thread is not joinable and running() is false.
    if (!startedOk) {
        lock.unlock();
        thread.join();
        g_main_context_unref(context);
        context = nullptr;
        return fail(startError);
    }
    return true;
}

void Server::Impl::serve() {
    // GIO reports asynchronous results to the thread's default context. Without this line they
    // would go to the global one, which this thread does not run.
    g_main_context_push_thread_default(context);
    std::string why;
    bool ok = listen(&why);
    // Made even when listen() failed, so that both outcomes share the clean-up below.
    loop = g_main_loop_new(context, FALSE);
    {
        std::lock_guard lock(readyMutex);
        ready = true;
        startedOk = ok;
        startError = why;
    }
    readyCondition.notify_all();
    if (ok) g_main_loop_run(loop);
    // Runs while the context is still the thread's default, since closing the connections starts
    // asynchronous calls that have to report back to it.
    teardown();
    g_main_loop_unref(loop);
    loop = nullptr;
    g_main_context_pop_thread_default(context);
}

// Can be called again or without a start: there is then no thread to join and no owned folder to
// remove.
void Server::Impl::stop() {
    if (thread.joinable()) {
        quitAndJoin();
        // A kept folder keeps the moment the market stopped at, for the next start to go on
        // from; should the write fail, the moment of the last change stands.
        if (!ownsDataDir && quote->marketMade()) {
            // The server thread has ended, but the counters can still be reached from other
            // threads through Server::counters(), hence the lock.
            std::lock_guard lock(counters->mutex());
            std::string why;
            counters->save(&why);
        }
    }
    if (ownsDataDir) {
        std::error_code ec;
        // The error code form does not throw when the removal fails, which matters because the
        // destructor calls stop() too.
        std::filesystem::remove_all(dataDir, ec);
        ownsDataDir = false;
    }
}

// The quit is posted to the loop as a source instead of being called from here: a quit that came
// before the thread had entered g_main_loop_run() would be lost, whereas the source waits until
// the loop runs. The context goes after the join, when nobody iterates it any more.
void Server::Impl::quitAndJoin() {
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop, nullptr);
    g_source_attach(quit, context);
    g_source_unref(quit);
    thread.join();
    g_main_context_unref(context);
    context = nullptr;
}

// Opens everything on the server thread. On a failure part way, what is open so far stays in the
// members, and teardown(), which serve() runs in either case, releases it.
bool Server::Impl::listen(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    GError* e = nullptr;
    certificate = g_tls_certificate_new_from_files(certPath.c_str(), keyPath.c_str(), &e);
    if (!certificate) return fail("server certificate: " + takeMessage(e));
    authority = g_tls_file_database_new((dataDir + "/ca.pem").c_str(), &e);
    if (!authority) return fail("authority: " + takeMessage(e));
    // A ticket option that holds a value counts as set even when the value is 0. The front then
    // makes the handshakes of the TLS port, with an empty authority path when no client
    // certificate is required.
    if (options.tlsTickets || options.tls12Only) {
        TlsFrontOptions front{certPath, keyPath,
                              options.requireClientCert ? dataDir + "/ca.pem" : std::string(),
                              options.tlsTickets.value_or(0), options.tls12Only};
        tlsFront = std::make_unique<TlsFront>(front);
        std::string why;
        if (!tlsFront->start(&why)) return fail("TLS port: " + why);
    }

    // The address functions below take a numeric address and resolve no names.
    std::string host = options.host == "localhost" ? "127.0.0.1" : options.host;
    // Opens one listening port and reports the number it was bound to, which for port 0 is the one
    // the system chose. Null means failure, with e set by GIO unless the address itself did not
    // parse.
    auto service = [&](uint16_t port, uint16_t* bound) -> GSocketService* {
        GSocketService* s = g_socket_service_new();
        GSocketAddress* address = g_inet_socket_address_new_from_string(host.c_str(), port);
        GSocketAddress* effective = nullptr;
        gboolean added = address && g_socket_listener_add_address(
                                        G_SOCKET_LISTENER(s), address, G_SOCKET_TYPE_STREAM,
                                        G_SOCKET_PROTOCOL_TCP, nullptr, &effective, &e);
        if (address) g_object_unref(address);
        if (!added) {
            g_object_unref(s);
            return nullptr;
        }
        *bound = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
        g_object_unref(effective);
        // Connections come in on the loop, by when both services are known.
        auto onIncoming =
            +[](GSocketService* from, GSocketConnection* c, GObject*, gpointer self) -> gboolean {
            auto* impl = static_cast<Impl*>(self);
            impl->accept(c, from == impl->tcpService ? Transport::Tcp : Transport::Tls);
            // Tells GIO that the connection has been dealt with, so that no further handler of the
            // signal runs.
            return TRUE;
        };
        g_signal_connect(s, "incoming", G_CALLBACK(onIncoming), this);
        g_socket_service_start(s);
        return s;
    };
    tcpService = service(options.tcpPort, &ports.tcp);
    if (!tcpService) {
        return fail("TCP port " + std::to_string(options.tcpPort) + ": " + takeMessage(e));
    }
    tlsService = service(options.tlsPort, &ports.tls);
    if (!tlsService) {
        return fail("TLS port " + std::to_string(options.tlsPort) + ": " + takeMessage(e));
    }

    soup = SOUP_SERVER(soup_server_new("tls-certificate", certificate, nullptr));
    soup_server_add_early_handler(
        soup, nullptr,
        [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
            static_cast<Impl*>(self)->early(msg, path);
        },
        this, nullptr);
    // Both on every path: an early handler runs only with the normal handler of the same path.
    soup_server_add_handler(
        soup, nullptr,
        [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
            static_cast<Impl*>(self)->http(msg, path);
        },
        this, nullptr);
    for (auto [port, https] : {std::pair{options.httpPort, false}, {options.httpsPort, true}}) {
        GSocketAddress* address = g_inet_socket_address_new_from_string(host.c_str(), port);
        gboolean ok = soup_server_listen(
            soup, address, https ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0), &e);
        g_object_unref(address);
        if (!ok) {
            return fail(std::string(https ? "HTTPS" : "HTTP") + " port " + std::to_string(port) +
                        ": " + takeMessage(e));
        }
    }
    // The ports are read back from the server because a requested port 0 is replaced by one the
    // system picks.
    GSList* uris = soup_server_get_uris(soup);
    for (GSList* u = uris; u; u = u->next) {
        auto* uri = static_cast<GUri*>(u->data);
        auto port = static_cast<uint16_t>(g_uri_get_port(uri));
        if (g_strcmp0(g_uri_get_scheme(uri), "https") == 0) {
            ports.https = port;
        } else {
            ports.http = port;
        }
    }
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return true;
}

// Stops the sources of new work first, then closes the connections, then waits for their
// callbacks. The tests for null let it run after a listen() that failed at any step.
void Server::Impl::teardown() {
    for (GSocketService* s : {tcpService, tlsService}) {
        if (!s) continue;
        g_socket_service_stop(s);
        g_socket_listener_close(G_SOCKET_LISTENER(s));
        g_object_unref(s);
    }
    // A null tlsService also tells handshakenByFront() that the server is ending, so that a late
    // handshake is thrown away.
    tcpService = tlsService = nullptr;
    // Its threads end before the connections: what they still hand over finds none.
    if (tlsFront) tlsFront->stop();
    if (pushTimer) dropTimer(pushTimer);
    pushTimer = nullptr;
    for (GSource* t : httpTimers) dropTimer(t);
    httpTimers.clear();
    if (soup) {
        soup_server_disconnect(soup);
        g_object_unref(soup);
        soup = nullptr;
    }
    // close() erases from connections, so the loop goes over a copy, which also keeps each
    // connection alive through its turn.
    auto open = connections;
    for (auto& [id, c] : open) close(c);
    // Cancelled operations still report back through the context; wait for them so that
    // nothing calls into a server that is gone.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The iteration does not block, so the deadline is looked at again after each idle
    // millisecond. With no operation pending the loop is skipped.
    while (pendingOps > 0 && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(context, FALSE)) g_usleep(1000);
    }
    connections.clear();
    if (certificate) g_object_unref(certificate);
    if (authority) g_object_unref(authority);
    certificate = nullptr;
    authority = nullptr;
    tlsFront.reset();
}

// ---- socket connections

void Server::Impl::accept(GSocketConnection* socketConnection, Transport transport) {
    GSocket* socket = g_socket_connection_get_socket(socketConnection);
    // Without Nagle's delay small writes leave at once, so the pieces of a split answer are not
    // gathered by the kernel while it waits for an acknowledgement.
    g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    auto c = std::make_shared<Connection>();
    c->server = this;
    c->id = nextConnection++;
    c->transport = transport;
    c->where = std::string(transportName(transport)) + "#" + std::to_string(c->id);
    connections[c->id] = c;
    if (transport == Transport::Tcp) {
        // The signal lends the connection for its own duration; this reference keeps it beyond
        // that.
        c->stream = G_IO_STREAM(g_object_ref(socketConnection));
        opened(c);
        return;
    }
    if (tlsFront) {
        handOverToFront(c, socket);
        return;
    }
    GError* e = nullptr;
    GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(socketConnection), certificate, &e);
    if (!tls) {
        log.write(c->where + " refused: TLS set-up failed: " + takeMessage(e));
        // No operation has started and no stream is set at this point, so taking the entry out of
        // the map is enough and close() is not needed.
        connections.erase(c->id);
        return;
    }
    c->stream = tls;
    // The authority's database is what a client certificate is checked against; the result reaches
    // the signal below as its error flags.
    g_tls_connection_set_database(G_TLS_CONNECTION(tls), authority);
    g_object_set(
        tls, "authentication-mode",
        options.requireClientCert ? G_TLS_AUTHENTICATION_REQUIRED : G_TLS_AUTHENTICATION_NONE,
        nullptr);
    // A server connection leaves every client certificate to this signal: take those that the
    // run's authority vouches for.
    g_signal_connect(tls, "accept-certificate",
                     G_CALLBACK(+[](GTlsConnection*, GTlsCertificate*, GTlsCertificateFlags errors,
                                    gpointer) -> gboolean { return errors == 0; }),
                     nullptr);
    // The stream is already in place, so a close() during the handshake can cancel it. The
    // callback then sees a cancellation, logs nothing, and its own close() returns at once.
    g_tls_connection_handshake_async(
        G_TLS_CONNECTION(tls), G_PRIORITY_DEFAULT, c->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto hold = Hold::take(data);
            GError* e = nullptr;
            if (!g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, &e)) {
                bool quiet = cancelled(e);
                std::string why = takeMessage(e);
                if (!quiet)
                    hold->c->server->log.write(hold->c->where + " refused: handshake: " + why);
                hold->c->server->close(hold->c);
                return;
            }
            hold->c->server->opened(hold->c);
        },
        Hold::make(c));
}

// The front takes a copy of the socket's descriptor (GIO's connection goes when the signal
// returns) and hands back the plaintext end of its relay, which is then the connection's stream.
void Server::Impl::handOverToFront(const std::shared_ptr<Connection>& c, GSocket* socket) {
    int fd = ::fcntl(g_socket_get_fd(socket), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        log.write(c->where + " refused: " + g_strerror(errno));
        connections.erase(c->id);
        return;
    }
    // What the front's callback sends over to the server thread. It names the connection by
    // number, so the front's side does not touch an object that belongs to the server thread.
    struct Handshaken {
        Impl* server;
        uint64_t id;
        int plaintext;
        std::string why;
    };
    tlsFront->take(fd, [this, id = c->id](int plaintext, const std::string& why) {
        // A handover the server never runs (it stopped) closes its end when it goes.
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* h = static_cast<Handshaken*>(data);
                // The exchange hands the descriptor over and leaves -1 behind. The clean-up
                // function below closes what is still there, so the descriptor has one owner at a
                // time, whether or not this function gets to run.
                h->server->handshakenByFront(h->id, std::exchange(h->plaintext, -1), h->why);
                return G_SOURCE_REMOVE;
            },
            new Handshaken{this, id, plaintext, why},
            [](gpointer data) {
                std::unique_ptr<Handshaken> h(static_cast<Handshaken*>(data));
                if (h->plaintext >= 0) ::close(h->plaintext);
            });
    });
}

void Server::Impl::handshakenByFront(uint64_t id, int plaintext, const std::string& why) {
    auto it = connections.find(id);
    // The connection may have been closed, or the server may be stopping, while the handshake ran.
    // The descriptor is ours by now and has to be closed here.
    if (it == connections.end() || it->second->closed || !tlsService) {
        if (plaintext >= 0) ::close(plaintext);
        return;
    }
    std::shared_ptr<Connection> c = it->second;
    // A negative descriptor is the front's way to report a failed handshake, with the reason in
    // why.
    if (plaintext < 0) {
        log.write(c->where + " refused: handshake: " + why);
        close(c);
        return;
    }
    GError* e = nullptr;
    // On success the socket owns the descriptor and closes it in its turn; on failure it stays
    // ours, hence the explicit close below.
    GSocket* socket = g_socket_new_from_fd(plaintext, &e);
    if (!socket) {
        ::close(plaintext);
        log.write(c->where + " refused: " + takeMessage(e));
        close(c);
        return;
    }
    c->stream = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
    g_object_unref(socket);
    opened(c);
}

// Where the plain, the GIO TLS and the front's connections meet once they are ready for frames. A
// server that speaks first queues its frame before the first read, so it goes out ahead of any
// answer.
void Server::Impl::opened(const std::shared_ptr<Connection>& c) {
    if (c->closed) return;
    if (faults.speakFirst()) {
        log.write(c->where + " speaks first");
        queue(c, keepAliveFrame());
    }
    read(c);
}

void Server::Impl::read(const std::shared_ptr<Connection>& c) {
    if (c->closed) return;
    if (c->transport == Transport::Tcp) {
        watchSocket(c);
        return;
    }
    // Connections of the TLS port are read here, those handed back by the front included, since
    // their transport stays Tls. One read is in flight at a time.
    g_input_stream_read_async(
        g_io_stream_get_input_stream(c->stream), c->buffer.data(), c->buffer.size(),
        G_PRIORITY_DEFAULT, c->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto hold = Hold::take(data);
            auto& c = hold->c;
            GError* e = nullptr;
            gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &e);
            if (n < 0) {
                // A cancelled read, or one that fails after the connection was closed, is the
                // normal end of close() and is not logged.
                bool quiet = cancelled(e) || c->closed;
                std::string why = takeMessage(e);
                if (!quiet) c->server->log.write(c->where + " read failed: " + why);
                c->server->close(c);
                return;
            }
            if (n == 0) {
                c->server->readEnded(c);
                return;
            }
            c->server->received(c, std::string_view(c->buffer.data(), static_cast<size_t>(n)));
            // Asked for again after received() is done with the buffer, which the next read
            // overwrites. If the bytes led to a close, read() returns at once.
            c->server->read(c);
        },
        Hold::make(c));
}

// A plain connection is read through one watch on its socket for its whole life: an
// asynchronous read per request would add its source to the loop's poll set and take it out
// again every time, each a wake-up of the loop.
void Server::Impl::watchSocket(const std::shared_ptr<Connection>& c) {
    if (c->reader) return;
    GSocket* socket = g_socket_connection_get_socket(G_SOCKET_CONNECTION(c->stream));
    GSource* source = g_socket_create_source(socket, G_IO_IN, nullptr);
    // The watch refers to the connection weakly. The connection owns the watch, so a shared
    // pointer here would keep both alive for good. The lock() inside holds the connection for the
    // length of the call, even when readable() closes it.
    g_source_set_callback(
        source, G_SOURCE_FUNC(+[](GSocket*, GIOCondition, gpointer data) -> gboolean {
            auto c = static_cast<std::weak_ptr<Connection>*>(data)->lock();
            if (c && !c->closed) c->server->readable(c);
            return G_SOURCE_CONTINUE;
        }),
        new std::weak_ptr<Connection>(c),
        [](gpointer data) { delete static_cast<std::weak_ptr<Connection>*>(data); });
    g_source_set_can_recurse(source, TRUE);  // never blocked, so never out of the poll set
    g_source_attach(source, context);
    c->reader = source;
}

// Takes at most one buffer of 65536 bytes per wake-up. If more is waiting, the socket is still
// readable and the watch fires again on the next round, so a busy client does not keep the others
// from their turn.
void Server::Impl::readable(const std::shared_ptr<Connection>& c) {
    GError* e = nullptr;
    gssize n = g_pollable_input_stream_read_nonblocking(
        G_POLLABLE_INPUT_STREAM(g_io_stream_get_input_stream(c->stream)), c->buffer.data(),
        c->buffer.size(), nullptr, &e);
    if (n < 0) {
        // The watch can fire with nothing to read after all. This is no failure; the next wake-up
        // tries again.
        if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            g_error_free(e);
            return;
        }
        std::string why = takeMessage(e);
        if (!c->closed) log.write(c->where + " read failed: " + why);
        close(c);
        return;
    }
    if (n == 0) {
        readEnded(c);
        return;
    }
    received(c, std::string_view(c->buffer.data(), static_cast<size_t>(n)));
}

// The client has ended its side. Bytes of a frame that was never completed are worth a line in the
// log; answers still queued are dropped by close().
void Server::Impl::readEnded(const std::shared_ptr<Connection>& c) {
    if (c->cutter.pending() > 0) {
        log.write(c->where + " refused: gone with " + std::to_string(c->cutter.pending()) +
                  " bytes of an unfinished frame");
    }
    close(c);
}

void Server::Impl::received(const std::shared_ptr<Connection>& c, std::string_view bytes) {
    // What a silent link carries never arrives.
    if (c->silent) return;
    c->cutter.append(bytes);
    // One read may bring several frames or a part of one, so frames are taken until the cutter
    // asks for more bytes. The test of closed is needed each round, because delivering an answer
    // can end the connection through a fault or a failed write.
    while (!c->closed) {
        std::string frame;
        std::string why;
        auto status = c->cutter.next(&frame, &why);
        if (status == FrameCutter::Status::NeedMore) return;
        // After bytes that are no frame there is no telling where the next one begins, so the
        // connection ends.
        if (status == FrameCutter::Status::Bad) {
            log.write(c->where + " refused: " + why + "; connection closed");
            close(c);
            return;
        }
        auto result = dispatcher.handle(frame, c->transport, c->id, c->where);
        if (result.kind == Dispatcher::Result::Kind::Refused) {
            close(c);
            return;
        }
        // A frame that gets no answer falls through to here, and the loop goes on with the next
        // one.
        if (result.kind == Dispatcher::Result::Kind::Answer) {
            deliver(c, std::move(result.frame), result.fault);
        }
    }
}

void Server::Impl::deliver(const std::shared_ptr<Connection>& c, std::string frame,
                           const std::optional<Fault>& fault) {
    if (!fault) {
        send(c, std::move(frame));
        return;
    }
    switch (fault->kind) {
        case Fault::Kind::Delay:
            // The answer joins the queue when the timer ends, not before, so later answers can
            // overtake it. The function holds the connection until it has run or close() drops the
            // timer.
            connectionTimer(c, fault->seconds, [this, c, frame = std::move(frame)]() mutable {
                if (!c->closed) send(c, std::move(frame));
            });
            return;
        case Fault::Kind::Drop:
            return;
        case Fault::Kind::BadCheck:
            spoilCheckByte(frame);
            send(c, std::move(frame));
            return;
        case Fault::Kind::Split: {
            bool first = true;
            // Each piece after the first waits its pause from the end of the one before: three
            // pieces with 0.1 s go out at about 0, 0.1 and 0.2 s. They go to queue() directly, so
            // a merge under way does not gather them.
            for (auto& piece : pieces(frame, fault->count)) {
                queue(c, std::move(piece), first ? 0 : fault->seconds);
                first = false;
            }
            return;
        }
        case Fault::Kind::Merge:
            // The first answer of a merge sets the target, at least 2, since one answer alone
            // merges with nothing. While answers are held a further merge fault leaves the target
            // as it is.
            if (c->held.empty()) c->heldTarget = std::max(2, fault->count);
            send(c, std::move(frame));
            return;
        case Fault::Kind::Close:
        case Fault::Kind::Reset:
            // The answer itself is not sent. What was queued before it still goes out, and then
            // the connection ends.
            endAfterWrites(c, fault->kind == Fault::Kind::Reset);
            return;
        case Fault::Kind::CloseLater:
        case Fault::Kind::ResetLater: {
            send(c, std::move(frame));
            const bool reset = fault->kind == Fault::Kind::ResetLater;
            // The seconds count from now, not from the moment the answer has been written. When
            // they are over, the ending still takes its place behind whatever is queued then.
            connectionTimer(c, fault->seconds, [this, c, reset] {
                if (!c->closed) endAfterWrites(c, reset);
            });
            return;
        }
        case Fault::Kind::Hold:
            // Kept apart from the write queue, so later answers pass it until releaseHeld() sends
            // it.
            c->withheld.push_back(std::move(frame));
            return;
        case Fault::Kind::Silence:
            // The answer that carried the fault is lost with the rest; the connection stays open.
            fallSilent(c);
            return;
        case Fault::Kind::SilenceLater:
            send(c, std::move(frame));
            connectionTimer(c, fault->seconds, [this, c] {
                if (!c->closed) fallSilent(c);
            });
            return;
        case Fault::Kind::LongHeader:
            // Here the fault's count is the body length the header will announce, not a number of
            // pieces or answers.
            announceLength(frame, fault->count);
            send(c, std::move(frame));
            return;
        case Fault::Kind::SpoilBody:
        case Fault::Kind::ShortBody:
        case Fault::Kind::LongList:
        case Fault::Kind::InflateBomb:
            // Spoilt before it was framed.
            send(c, std::move(frame));
            return;
    }
}

void Server::Impl::send(const std::shared_ptr<Connection>& c, std::string frame) {
    // A target of 0 means that no merge is under way, and the frame goes straight to the queue.
    if (c->heldTarget == 0) {
        queue(c, std::move(frame));
        return;
    }
    // While answers are held for a merged write, every answer joins them.
    c->held.push_back(std::move(frame));
    // With a target of 3 the first two answers wait here, and the third sends all of them as one
    // write. Quote pushes come through send() as well and count like answers.
    if (static_cast<int32_t>(c->held.size()) < c->heldTarget) return;
    std::string merged;
    for (auto& f : c->held) merged += f;
    c->held.clear();
    c->heldTarget = 0;
    queue(c, std::move(merged));
}

void Server::Impl::fallSilent(const std::shared_ptr<Connection>& c) {
    // The socket is not closed, so the client sees a link on which nothing moves instead of an
    // ending.
    if (c->silent) return;
    c->silent = true;
    // What waited to go out is lost on the way as well; a write under way still owns its bytes,
    // and the pump drops the rest once it ends.
    if (!c->writing) c->writes.clear();
    c->held.clear();
    c->heldTarget = 0;
    log.write(c->where + " fell silent by a fault");
}

void Server::Impl::queue(const std::shared_ptr<Connection>& c, std::string bytes, double pause,
                         bool closeAfter) {
    // The bytes of socket connections pass through this test on their way out, so callers need not
    // ask first: on a closed or silent connection they are dropped.
    if (c->closed || c->silent) return;
    c->writes.push_back({std::move(bytes), pause, closeAfter});
    pump(c);
}

void Server::Impl::endAfterWrites(const std::shared_ptr<Connection>& c, bool reset) {
    if (c->closed) return;
    // The marker is pushed past the test in queue(). If the connection is silent, pump() throws
    // the marker away with the rest, and the connection stays open.
    c->writes.push_back({std::string(), 0, true, reset});
    pump(c);
}

// Works on the front of the queue until it is empty, has to wait or ends the connection. It is
// called after each addition, after a pause and after an asynchronous write; the writing flag
// makes a call in between harmless.
void Server::Impl::pump(const std::shared_ptr<Connection>& c) {
    if (c->closed || c->writing || c->writes.empty()) return;
    if (c->silent) {
        c->writes.clear();
        return;
    }
    Connection::Write& next = c->writes.front();
    if (next.pause > 0) {
        c->writing = true;
        connectionTimer(c, next.pause, [this, c] {
            c->writing = false;
            // The pause has been served; left in place, it would start again in the pump() below
            // and the entry would never be written. What the entry carries stays at the front
            // meanwhile.
            if (!c->writes.empty()) c->writes.front().pause = 0;
            pump(c);
        });
        return;
    }
    if (next.bytes.empty()) {
        // next refers into the queue, so its flags are copied before pop_front() destroys the
        // entry.
        bool closeAfter = next.closeAfter;
        bool reset = next.reset;
        c->writes.pop_front();
        if (closeAfter && reset) {
            // The socket goes before the stream's own close, which would end it in order.
            bool done = resetSocket(c->stream);
            log.write(c->where + (done ? " reset by a fault" : " closed by a fault (no socket)"));
            close(c);
        } else if (closeAfter) {
            log.write(c->where + " closed by a fault");
            close(c);
        } else {
            pump(c);
        }
        return;
    }
    // An answer mostly fits the socket's buffer: written at once, it needs no asynchronous
    // write, whose completion would cost the loop another round and a wake-up. What does not fit
    // goes the asynchronous way.
    GOutputStream* output = g_io_stream_get_output_stream(c->stream);
    if (G_IS_POLLABLE_OUTPUT_STREAM(output) &&
        g_pollable_output_stream_can_poll(G_POLLABLE_OUTPUT_STREAM(output))) {
        GError* e = nullptr;
        gssize n = g_pollable_output_stream_write_nonblocking(
            G_POLLABLE_OUTPUT_STREAM(output), next.bytes.data(), next.bytes.size(), nullptr, &e);
        if (n < 0 && !g_error_matches(e, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            log.write(c->where + " write failed: " + takeMessage(e));
            close(c);
            return;
        }
        g_clear_error(&e);
        // Three outcomes: all was taken and the entry is done; a part was taken and is cut off, so
        // that of 100000 bytes with 60000 taken 40000 remain; or the socket would block and all of
        // it remains. What remains is written asynchronously below.
        if (n > 0 && static_cast<size_t>(n) == next.bytes.size()) {
            bool closeAfter = next.closeAfter;
            c->writes.pop_front();
            if (closeAfter) {
                close(c);
            } else {
                pump(c);
            }
            return;
        }
        if (n > 0) next.bytes.erase(0, static_cast<size_t>(n));
    }
    // Set before the call so that answers queued meanwhile wait behind this write.
    c->writing = true;
    g_output_stream_write_all_async(
        output, next.bytes.data(), next.bytes.size(), G_PRIORITY_DEFAULT, c->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto hold = Hold::take(data);
            auto& c = hold->c;
            GError* e = nullptr;
            gboolean ok =
                g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &e);
            c->writing = false;
            if (!ok) {
                bool quiet = cancelled(e) || c->closed;
                std::string why = takeMessage(e);
                if (!quiet) c->server->log.write(c->where + " write failed: " + why);
                c->server->close(c);
                return;
            }
            // close() may have emptied the queue while the write was under way, so the front is
            // looked at only when there is one.
            bool closeAfter = !c->writes.empty() && c->writes.front().closeAfter;
            if (!c->writes.empty()) c->writes.pop_front();
            if (closeAfter) {
                c->server->close(c);
                return;
            }
            // Goes on with the next entry, or, if the connection fell silent during the write,
            // drops what is left.
            c->server->pump(c);
        },
        Hold::make(c));
}

GSource* Server::Impl::connectionTimer(const std::shared_ptr<Connection>& c, double seconds,
                                       std::function<void()> fn) {
    // Fired timers stay in the list with our reference until the next timer is added; sweeping
    // them here keeps the list short on a connection that lives long. A timer whose function is
    // running now is not destroyed yet and stays. The pointer returned is borrowed from the list.
    std::erase_if(c->timers, [](GSource* t) {
        if (!g_source_is_destroyed(t)) return false;
        g_source_unref(t);
        return true;
    });
    GSource* t = addTimer(context, seconds, std::move(fn));
    c->timers.push_back(t);
    return t;
}

void Server::Impl::close(const std::shared_ptr<Connection>& c) {
    // Several paths can end the same connection, such as a failed write and the cancelled read
    // that follows; the first call does the work and the others return here.
    if (c->closed) return;
    c->closed = true;
    dispatcher.connectionClosed(c->id);
    // Without a stream the connection is still with the TLS front: it has no read, write or timer
    // to end. A handshake that finishes later no longer finds the number in the map.
    if (!c->stream) {
        connections.erase(c->id);
        quote->forget(c->id);
        return;
    }
    // The read, write or handshake in flight still gets its callback, now with a cancellation, and
    // lets go of its Hold there.
    g_cancellable_cancel(c->cancellable);
    if (c->reader) {
        g_source_destroy(c->reader);
        g_source_unref(c->reader);
        c->reader = nullptr;
    }
    // The timers' functions hold the connection; destroying them breaks that cycle.
    auto timers = std::move(c->timers);
    c->timers.clear();
    for (GSource* t : timers) dropTimer(t);
    c->writes.clear();
    c->held.clear();
    c->withheld.clear();
    // Passed no cancellable, because the connection's own is cancelled by now and would cut the
    // close short. The Hold keeps the stream until the close is done, though the map entry goes at
    // once.
    g_io_stream_close_async(
        c->stream, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto hold = Hold::take(data);
            g_io_stream_close_finish(G_IO_STREAM(source), result, nullptr);
        },
        Hold::make(c));
    connections.erase(c->id);
    quote->forget(c->id);
}

// ---- quote pushes

void Server::Impl::runOnServer(const std::function<void()>& fn) {
    // With no server thread there is nobody to share the state with, so the function runs right
    // here.
    if (!thread.joinable() || !context) {
        fn();
        return;
    }
    struct Call {
        const std::function<void()>* fn;
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    } call{&fn, {}, {}, false};
    // Called on the server thread itself, for example from a handler, this runs the function at
    // once, and the wait below finds it finished. The call's mutex is not held yet, so that does
    // not lock up.
    g_main_context_invoke(
        context,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            (*c->fn)();
            // The notification is sent under the lock: call lives on the waiting thread's stack,
            // and the waiter could otherwise wake, return and destroy it before notify_all() is
            // done.
            std::lock_guard lock(c->mutex);
            c->finished = true;
            c->done.notify_all();
            return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock lock(call.mutex);
    call.done.wait(lock, [&] { return call.finished; });
}

void Server::Impl::setPushInterval(double seconds) {
    runOnServer([this, seconds] {
        // Replaces the running timer. Zero or a negative interval just stops the pushes, and
        // before start() there is no context to attach a timer to, so no timer is made.
        if (pushTimer) dropTimer(pushTimer);
        pushTimer = nullptr;
        if (seconds <= 0 || !context) return;
        // At least 1 ms: 0.0004 s would be cut to 0, and a timer of 0 ms would fire on every round
        // of the loop.
        pushTimer = g_timeout_source_new(std::max<guint>(1, static_cast<guint>(seconds * 1000)));
        g_source_set_callback(
            pushTimer,
            [](gpointer self) -> gboolean {
                static_cast<Impl*>(self)->pushQuotes();
                return G_SOURCE_CONTINUE;
            },
            this, nullptr);
        g_source_attach(pushTimer, context);
    });
}

void Server::Impl::pushQuotes() {
    // The market moves first, so that the frames carry the new prices. Frames for a connection
    // that has gone are dropped and its subscriptions forgotten.
    quote->step();
    for (auto& [id, frame] : quote->pushFrames()) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second->closed) {
            quote->forget(id);
            continue;
        }
        send(it->second, std::move(frame));
    }
}

// ---- HTTP

namespace {

bool isGetOrHead(SoupServerMessage* msg) {
    const char* method = soup_server_message_get_method(msg);
    return g_strcmp0(method, SOUP_METHOD_GET) == 0 || g_strcmp0(method, SOUP_METHOD_HEAD) == 0;
}

}  // namespace

// Decides on the headers, by path and method, before a body is read: the pages take GET and HEAD,
// the push paths GET, and "/orvo" POST. A known path with another method gets status 405 and the
// methods it allows; an unknown or null path gets 404.
void Server::Impl::early(SoupServerMessage* msg, const char* path) {
    if (path && isBrokerPagePath(path)) {
        if (!isGetOrHead(msg)) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Allow",
                                         "GET, HEAD");
        }
        return;
    }
    if (path && NotifyService::isPushPath(path)) {
        if (g_strcmp0(soup_server_message_get_method(msg), SOUP_METHOD_GET) != 0) {
            soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
            soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Allow",
                                         "GET");
        }
        return;
    }
    if (g_strcmp0(path, "/orvo") != 0) {
        soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    if (g_strcmp0(soup_server_message_get_method(msg), SOUP_METHOD_POST) != 0) {
        soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Allow",
                                     "POST");
        return;
    }
    // A body that cannot hold a frame the client accepts is refused, and read without being
    // kept, however long it is.
    goffset length =
        soup_message_headers_get_content_length(soup_server_message_get_request_headers(msg));
    // The four bytes are the frame's header, so a body of exactly kMaxFrameBody + 4 bytes still
    // passes.
    if (length > ZkNetEvent::kMaxFrameBody + 4) {
        log.write(std::string("http refused: a body of ") + std::to_string(length) + " bytes");
        soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
        soup_server_message_set_status(msg, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE, nullptr);
    }
}

void Server::Impl::pushServer(SoupServerMessage* msg, const char* path) {
    GUri* uri = soup_server_message_get_uri(msg);
    const char* query = g_uri_get_query(uri);
    std::string line;
    // The notice service does the work and fills in line with what to log. A URL without a query
    // is passed on as an empty string.
    auto reply = notify->push(soup_server_message_get_method(msg), path, query ? query : "", &line);
    log.write("http " + line);
    soup_server_message_set_status(msg, static_cast<guint>(reply.status), nullptr);
    soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_COPY, reply.body.data(),
                                     reply.body.size());
}

void Server::Impl::brokerPage(SoupServerMessage* msg, const char* path) {
    // A refused method keeps the early handler's answer.
    if (!isGetOrHead(msg)) return;
    auto page = sim::brokerPage(path, brokerPageDay(options));
    if (!page) return;
    log.write(std::string("http GET ") + path);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(msg, page->contentType.c_str(), SOUP_MEMORY_COPY,
                                     page->body.data(), page->body.size());
}

void Server::Impl::http(SoupServerMessage* msg, const char* path) {
    if (path && NotifyService::isPushPath(path)) {
        pushServer(msg, path);
        return;
    }
    if (path && isBrokerPagePath(path)) {
        brokerPage(msg, path);
        return;
    }
    GUri* uri = soup_server_message_get_uri(msg);
    Transport transport =
        g_strcmp0(g_uri_get_scheme(uri), "https") == 0 ? Transport::Https : Transport::Http;
    uint64_t id = nextConnection++;
    // An HTTP exchange has no connection to push to afterwards: whatever it subscribed goes.
    struct ForgetSubscriptions {
        QuoteService& quote;
        uint64_t id;
        // The destructor runs on each way out of http(), the refusals included.
        ~ForgetSubscriptions() { quote.forget(id); }
    } forget{*quote, id};
    std::string where = std::string(transportName(transport)) + "#" + std::to_string(id);
    GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(msg));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    FrameCutter cutter;
    // An empty body may come with a null pointer, from which no view is made here.
    cutter.append(std::string_view(data ? data : "", size));
    g_bytes_unref(bytes);

    std::string answer;
    double delay = 0;
    bool drop = false;
    bool closeIt = false;
    bool resetIt = false;
    bool any = false;
    for (;;) {
        std::string frame;
        std::string why;
        auto status = cutter.next(&frame, &why);
        if (status == FrameCutter::Status::NeedMore) {
            // A socket can wait for the rest of a frame, but an HTTP body is complete. So bytes
            // left over, or a body with no frame at all, become an error, and running out exactly
            // after a frame ends the loop.
            if (cutter.pending() > 0 || !any) {
                why = cutter.pending() > 0 ? "an unfinished frame" : "no frame";
                status = FrameCutter::Status::Bad;
            } else {
                break;
            }
        }
        if (status == FrameCutter::Status::Bad) {
            log.write(where + " refused: " + why);
            // One bad frame refuses the whole request: frames before it have been handled, but
            // their answers are not sent.
            soup_server_message_set_status(msg, SOUP_STATUS_BAD_REQUEST, nullptr);
            return;
        }
        any = true;
        auto result = dispatcher.handle(frame, transport, id, where);
        if (result.kind == Dispatcher::Result::Kind::Refused) {
            soup_server_message_set_status(msg, SOUP_STATUS_BAD_REQUEST, nullptr);
            return;
        }
        if (result.kind != Dispatcher::Result::Kind::Answer) continue;
        if (result.fault) {
            // One body per request: split and merge mean nothing here and leave it whole; a
            // request waits for its body, so nothing is held either.
            switch (result.fault->kind) {
                case Fault::Kind::Delay:
                    // The answers share one body, so the longest delay counts for all: 0.2 s and
                    // 0.5 s make 0.5 s, not 0.7 s.
                    delay = std::max(delay, result.fault->seconds);
                    break;
                case Fault::Kind::Drop:
                    drop = true;
                    break;
                case Fault::Kind::BadCheck:
                    spoilCheckByte(result.frame);
                    break;
                case Fault::Kind::Close:
                    closeIt = true;
                    break;
                case Fault::Kind::Reset:
                    closeIt = resetIt = true;
                    break;
                case Fault::Kind::LongHeader:
                    announceLength(result.frame, result.fault->count);
                    break;
                case Fault::Kind::SpoilBody:
                case Fault::Kind::ShortBody:
                case Fault::Kind::LongList:
                case Fault::Kind::InflateBomb:
                case Fault::Kind::Split:
                case Fault::Kind::Merge:
                case Fault::Kind::Hold:
                // The exchange ends with its answer anyway.
                case Fault::Kind::CloseLater:
                case Fault::Kind::ResetLater:
                case Fault::Kind::SilenceLater:
                    break;
                // An exchange that never ends is a dropped answer here.
                case Fault::Kind::Silence:
                    drop = true;
                    break;
            }
        }
        // Answers are joined in the order of their frames. Once a drop is set nothing more is
        // added, and what was gathered before it is cleared below.
        if (!drop) answer += result.frame;
    }
    if (closeIt) {
        // Takes the connection away from libsoup, so that no HTTP response is written and the
        // client just sees it end. This goes before a drop or a delay asked for by another frame
        // of the same body.
        GIOStream* stream = soup_server_message_steal_connection(msg);
        if (stream) {
            if (resetIt) resetSocket(stream);
            g_io_stream_close(stream, nullptr, nullptr);
            g_object_unref(stream);
        }
        return;
    }
    // The exchange still needs a response, so a dropped answer arrives as status 200 with an empty
    // body.
    if (drop) answer.clear();
    // The answer is captured by value because a delayed response is made after this function has
    // returned.
    auto respond = [answer](SoupServerMessage* m) {
        soup_server_message_set_status(m, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(m, "application/octet-stream", SOUP_MEMORY_COPY,
                                         answer.data(), answer.size());
    };
    if (delay <= 0) {
        respond(msg);
        return;
    }
    // The message stays ours until the timer ends; a client that leaves meanwhile gets nothing.
    soup_server_message_pause(msg);
    auto held = std::shared_ptr<SoupServerMessage>(SOUP_SERVER_MESSAGE(g_object_ref(msg)),
                                                   [](SoupServerMessage* m) { g_object_unref(m); });
    auto gone = std::make_shared<bool>(false);
    // The flag is shared by the signal handler and the timer, and either may go first. Each holds
    // a shared pointer to it; the handler's copy lives on the heap and is freed together with the
    // connection of the signal.
    g_signal_connect_data(
        msg, "disconnected", G_CALLBACK(+[](SoupServerMessage*, gpointer flag) {
            **static_cast<std::shared_ptr<bool>*>(flag) = true;
        }),
        std::make_unique<std::shared_ptr<bool>>(gone).release(),
        [](gpointer flag, GClosure*) {
            std::unique_ptr<std::shared_ptr<bool>> owned(static_cast<std::shared_ptr<bool>*>(flag));
        },
        GConnectFlags(0));
    // Releases the timers that have fired since the last delayed answer, as connectionTimer() does
    // for a socket connection.
    std::erase_if(httpTimers, [](GSource* t) {
        if (!g_source_is_destroyed(t)) return false;
        g_source_unref(t);
        return true;
    });
    httpTimers.push_back(addTimer(context, delay, [respond, held, gone] {
        // When the client has left, the message is neither filled nor resumed; the reference in
        // held goes with the timer's function.
        if (*gone) return;
        respond(held.get());
        // The response is set first, since resuming the message lets libsoup write it out.
        soup_server_message_unpause(held.get());
    }));
}

// ---- Server

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() {
    // A std::thread destroyed while joinable ends the program, so the server thread has to be
    // joined before the Impl goes.
    stop();
}

bool Server::start(std::string* error) {
    // Starting a running server changes nothing and counts as success.
    if (running()) return true;
    return impl_->start(error);
}

void Server::stop() {
    impl_->stop();
}

bool Server::running() const {
    // A failed start and stop() both join the thread, so it is joinable just from a successful
    // start until the stop.
    return impl_->thread.joinable();
}

Ports Server::ports() const {
    return impl_->ports;
}

std::string Server::site() const {
    return servingSite(impl_->options.host, impl_->ports);
}

const std::string& Server::dataDir() const {
    return impl_->dataDir;
}

std::string Server::caPath() const {
    // The same file that listen() loads to check client certificates.
    return impl_->dataDir + "/ca.pem";
}

const ServerOptions& Server::options() const {
    return impl_->options;
}

HandlerRegistry& Server::registry() {
    return impl_->registry;
}

Faults& Server::faults() {
    return impl_->faults;
}

RequestLog& Server::log() {
    return impl_->log;
}

void Server::setSilentUnknown(bool on) {
    impl_->dispatcher.setSilentUnknown(on);
}

Market& Server::market() {
    return impl_->quote->market();
}

void Server::setQuotePushInterval(double seconds) {
    impl_->setPushInterval(seconds);
}

void Server::pushNow() {
    // Returns after the market has moved and the frames have been handed to the connections,
    // though a slow client's bytes may still be on their way.
    impl_->runOnServer([this] { impl_->pushQuotes(); });
}

void Server::releaseHeld() {
    impl_->runOnServer([this] {
        impl_->dispatcher.heldReleased();
        for (const auto& [id, c] : impl_->connections) {
            auto frames = std::move(c->withheld);
            c->withheld.clear();
            for (auto& frame : frames) impl_->send(c, std::move(frame));
        }
    });
}

std::vector<WithheldRequest> Server::withheld() const {
    return impl_->dispatcher.withheld();
}

std::map<uint64_t, PushSubscription> Server::pushSubscriptions() {
    std::map<uint64_t, PushSubscription> out;
    // Capturing out by reference works because runOnServer() returns only after the function has
    // finished. The caller gets a copy made on the server thread, not a view of the live
    // subscriptions.
    impl_->runOnServer([&] { out = impl_->quote->subscriptions(); });
    return out;
}

NotifyService& Server::notify() {
    return *impl_->notify;
}

CounterService& Server::counters() {
    return *impl_->counters;
}

bool Server::isLoopbackHost(const std::string& host) {
    return pf::net::isLoopbackHost(host);
}

}  // namespace sim
