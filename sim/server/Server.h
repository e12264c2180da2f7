#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/fixture/Market.h"
#include "sim/server/Faults.h"
#include "sim/server/HandlerRegistry.h"
#include "sim/server/PushSubscription.h"
#include "sim/server/RequestLog.h"

namespace sim {

class CounterService;
class NotifyService;

struct ServerOptions {
    // Loopback only: 127.0.0.1 and the rest of 127/8, ::1, or "localhost".
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    uint16_t tcpPort = 0;
    uint16_t tlsPort = 0;
    uint16_t httpPort = 0;
    uint16_t httpsPort = 0;
    // Where the authority, the certificates, the my-stocks lists and the counters' customers go;
    // empty: a fresh temporary folder, removed at stop. On a folder whose counters' state an
    // earlier run wrote, the market goes on from the moment that state was last written.
    std::string dataDir;
    uint64_t seed = 1;
    // The market's first trading day, YYYYMMDD; 0: today in Beijing time. After each day's close
    // the market plays on into its next trading day. The fixed default keeps a seed's answers
    // the same on every day.
    uint32_t tradeDate = Market::kFirstDate;
    // The name the server certificate is made for; empty: the host. Tests of a name mismatch set
    // another one.
    std::string certificateName;
    // The TLS port then takes only clients with a certificate from the run's authority.
    bool requireClientCert = false;
    // When set, the TLS port sends that many TLS 1.3 session tickets (0 to 8) right after each
    // handshake, as common servers do (GIO's TLS server sends none).
    std::optional<int> tlsTickets;
    // The TLS port speaks TLS 1.2 only.
    bool tls12Only = false;
    // Requests without a handler then get no answer at all.
    bool silentUnknown = false;
    // The push server's scrambler key as twelve hexadecimal digits: the value the client's build
    // shipped in its product settings. Empty: the push paths answer 503.
    std::string pushKey;
    // The registration codes "sent" by text message are written to standard error, as the
    // executable does for a person trying the client; tests read them from the seed instead.
    bool showTextMessages = false;
    // Server parameters (104/300) beside the defaults, by key: a key the defaults hold takes the
    // value given here, another one is added (group 0).
    std::vector<std::pair<std::string, std::string>> serverParams;
    // How many start-ups get them; after that the defaults alone, as from a server that
    // answered otherwise once. Negative: every start-up.
    int serverParamStarts = -1;
    // The trade, fund and communication password of the demo customers of the counters, when
    // the data folder holds no counter state yet (empty: the fixture's default).
    std::string demoPassword;
    // The first demo customer's stock and credit accounts start with shares bought on an
    // earlier day (sellable today), for a person trying the client; tests start empty.
    bool demoHoldings = false;
};

struct Ports {
    uint16_t tcp = 0;
    uint16_t tls = 0;
    uint16_t http = 0;
    uint16_t https = 0;
};

// The simulator's servers: the framed protocol on a TCP and a TLS port, and the same requests
// as POST /orvo on an HTTP and an HTTPS port, which also serve the broker's push server (GET
// //QNBridge/updateiOSTokenState.php and GET /QNBridge/registphone.php). It serves on a thread of
// its own with its own GLib main context, in real time, so that a test's thread may run the client
// on the manual clock meanwhile. start, stop and the accessors belong to the thread that made the
// server; registry(), faults() and log() may be used from any thread.
class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Makes the authority, opens the ports and starts serving; false with *error when it cannot.
    bool start(std::string* error = nullptr);
    // Closes every port and connection and ends the thread. Safe to call twice.
    void stop();
    bool running() const;

    Ports ports() const;
    // The site entry a client is pointed at, one of the carrier lists' that the start-up hands
    // it (handlers/sites.h); empty before the server listens or on an IPv6 host.
    std::string site() const;
    const std::string& dataDir() const;
    // The authority's certificate, for clients to trust.
    std::string caPath() const;
    const ServerOptions& options() const;

    HandlerRegistry& registry();
    Faults& faults();
    RequestLog& log();
    void setSilentUnknown(bool on);

    // The market the quote handlers answer from, made from the seed. Its state changes on the
    // server's thread when a push steps it: read it while no push runs.
    Market& market();
    // Every `seconds` the server's thread steps the market and pushes the real-time records (and
    // capital flow) of the codes each client subscribed; 0 (the default) stops it. Any thread.
    void setQuotePushInterval(double seconds);
    // One step and push, on the server's thread; returns when the frames are queued.
    void pushNow();
    // Sends the answers that hold faults kept, each connection's in the order they were kept.
    // Any thread; returns when they are queued.
    void releaseHeld();
    // The requests the server kept back on purpose so far, oldest first: no whole answer went
    // out for them (a silent answer, a drop, a close, a header announcing more than follows), a
    // hold keeps it, or a fault delayed or cut up its answer on a connection that has closed
    // since. A released answer's request leaves the list. Any thread.
    std::vector<WithheldRequest> withheld() const;
    // The push subscriptions by connection number, read on the server's thread. A connection is
    // listed from its first subscription until it unsubscribes both kinds or closes. Any thread.
    std::map<uint64_t, PushSubscription> pushSubscriptions();

    // The device registrations, recommender reports and push-server requests received. Any
    // thread.
    NotifyService& notify();

    // The counters' customers, sessions, faults and order book. Any thread, under its mutex.
    CounterService& counters();

    // Whether the text names a loopback address ("localhost" included).
    static bool isLoopbackHost(const std::string& host);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
