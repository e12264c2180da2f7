/*
 * Checks the life of a network connection: open, send, receive, keep-alive, loss and close, for
 * the socket, TLS and HTTP kinds the manager makes. The first fixture puts scripted streams and a
 * hand-moved clock under the connection, so a test decides what the peer does and when time
 * passes, then drains the run loop and looks at the recorded events and bytes. The second runs the
 * same connection on real loopback sockets, where resets and closes come from a simulator or a
 * small listener thread. In both, a RecordingDelegate collects what the connection tells its
 * owner.
 */
#include "net/ZkNetworkConnection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigFixture.h"
#include "config/ZkConfigration.h"
#include "net/StreamDouble.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnectionHttp.h"
#include "net/ZkNetworkConnectionManager.h"
#include "net/ZkNetworkConnectionSocket.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "sim/server/Server.h"
#include "support/LoopbackListener.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::net::StreamErrorKind;
using zktest::ClockStepper;

// Keeps what the connection reports, in order: received blocks, event numbers and keep-alive
// notices, the last two with the time at which they came. The times are taken from pf::now, the
// clock the fixtures replace, so they can be compared exactly.
class RecordingDelegate : public DataCallBackDelegate {
public:
    void onNetRecv_withHead(const pf::Bytes& data, int withHead) override {
        blocks.push_back(data);
        // The blocks are raw stream bytes that still carry their frame heads, and the connection
        // must say so with 1 on each call.
        EXPECT_EQ(withHead, 1);
    }
    void onNetEvent(int event) override {
        events.push_back(event);
        eventTimes.push_back(pf::now());
    }
    void onKeepAliveSent() override { keepAliveTimes.push_back(pf::now()); }
    std::vector<pf::Bytes> blocks;
    std::vector<double> keepAliveTimes;
    std::vector<int> events;
    std::vector<double> eventTimes;
};

// The bytes do not simply repeat every 256: i * 31 does, but i / 251 shifts them. Byte 0 is 0,
// byte 256 is 1 and byte 1024 is 4, so a dropped or swapped chunk shows in a comparison.
pf::Bytes pattern(size_t n) {
    pf::Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 251);
    return bytes;
}

// The expected bytes come from the packet class itself; their exact value is pinned in the test of
// the event frames. They are copied out because frame ends with this function.
pf::Bytes keepAliveFrame() {
    ZkByteData frame = ZkCMPPacket().pack();
    return pf::Bytes(frame.data(), frame.data() + frame.getDatalen());
}

// Holds the clock, the scripted streams and the delegate that the tests share. A test sets
// streams.script before it opens, since the script governs the streams made next, and asks
// streams.last() about the latest pair. Cases that loop over several connections reuse one
// delegate and so clear its lists themselves.
class ZkNetworkConnectionTest : public zktest::ConfigFixture {
protected:
    std::shared_ptr<ZkNetworkConnection> make(int type) {
        auto connection =
            ZkNetworkConnectionManager::connectionManager()->getConnectionWithType(type);
        connection->setDelegate(delegate);
        return connection;
    }
    // Opens at once on the scripted streams. Afterwards the delegate already holds kEventOpened,
    // which is why tests that count later events clear the list first.
    std::shared_ptr<ZkNetworkConnection> opened(int type = ZkNetworkConnection::kTypeSocket) {
        auto connection = make(type);
        EXPECT_TRUE(connection->openConnection_host_port(type, "127.0.0.1", "8000"));
        return connection;
    }
    // Runs what is ready on this thread's loop.
    static void drain() {
        // Repeats until a pass finds nothing ready, so work that was queued by other work runs
        // too. Stream events and calls handed over from other threads reach the connection through
        // this loop, and tests must drain before they look at the outcome.
        while (pf::RunLoop::current().runOnce()) {
        }
    }
    // Moves the clock in one-second steps, letting timers fire on the way.
    void advance(double seconds) {
        // One big jump would let a tick see the time of the jump's end and not the second at which
        // it was due. The loop rounds up, so half a second moves the clock by a whole one.
        for (double done = 0; done < seconds; done += 1) {
            clock->advance(1);
            drain();
        }
    }
    void send(ZkNetworkConnection& connection, const pf::Bytes& bytes) {
        connection.send_length(bytes.data(), bytes.size());
    }

    zktest::ScopedManualClock clock;
    zktest::ScopedStreamDoubles streams;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// Types 0 to 3 give a socket, two HTTP kinds and TLS; other numbers give a null pointer that
// callers must expect. Type 3 passes both the socket and the SSL cast because the SSL class
// derives from the socket class.
TEST_F(ZkNetworkConnectionTest, TheManagerMakesOneKindPerTypeAndNoneForOthers) {
    auto manager = ZkNetworkConnectionManager::connectionManager();
    struct Case {
        int type;
        bool socket, ssl, http;
    } cases[] = {
        {0, true, false, false}, {1, false, false, true},  {2, false, false, true},
        {3, true, true, false},  {4, false, false, false}, {-1, false, false, false},
    };
    for (const Case& c : cases) {
        auto connection = manager->getConnectionWithType(c.type);
        bool any = c.socket || c.http;
        ASSERT_EQ(connection != nullptr, any) << c.type;
        if (!any) continue;
        EXPECT_EQ(connection->type(), c.type);
        EXPECT_EQ(dynamic_cast<ZkNetworkConnectionSocket*>(connection.get()) != nullptr, c.socket);
        EXPECT_EQ(dynamic_cast<ZkNetworkConnectionSSL*>(connection.get()) != nullptr, c.ssl);
        EXPECT_EQ(dynamic_cast<ZkNetworkConnectionHttp*>(connection.get()) != nullptr, c.http);
    }
}

// The open is synchronous: the events are checked without a drain, so kEventOpened must have been
// reported before the call returned. The port is given as text and reaches the streams as the
// number 8000.
TEST_F(ZkNetworkConnectionTest, AnOpenSucceedsWhenTheOutputHasSpaceAfterBothOpened) {
    auto connection = make(ZkNetworkConnection::kTypeSocket);
    EXPECT_TRUE(connection->openConnection_host_port(0, "127.0.0.1", "8000"));
    EXPECT_EQ(delegate->events, std::vector<int>{ZkNetworkConnection::kEventOpened});
    EXPECT_EQ(streams.last().host(), "127.0.0.1");
    EXPECT_EQ(streams.last().port(), 8000);
    EXPECT_FALSE(streams.last().closed());
}

// Data that arrives while the open is still waiting for space on the output counts as a failed
// open, and the streams are closed again. A server for this connection must let the client speak
// first.
TEST_F(ZkNetworkConnectionTest, AnOpenFailsWhenTheServerSpeaksFirst) {
    streams.script.speaksFirst = {'h', 'i'};
    auto connection = make(ZkNetworkConnection::kTypeSocket);
    EXPECT_FALSE(connection->openConnection_host_port(0, "127.0.0.1", "8000"));
    EXPECT_EQ(delegate->events.back(), ZkNetworkConnection::kEventOpenFailed);
    EXPECT_TRUE(streams.last().closed());
}

// Empty, zero, non-numeric and over 65535: none of these is a port, and no streams may be made for
// them. Nothing moves the clock in this test, so an open that waited for its limit would not come
// back.
TEST_F(ZkNetworkConnectionTest, APortThatMakesNoStreamsFailsWithoutWaiting) {
    auto connection = make(ZkNetworkConnection::kTypeSocket);
    for (const char* port : {"", "0", "abc", "70000"}) {
        EXPECT_FALSE(connection->openConnection_host_port(0, "127.0.0.1", port)) << port;
    }
    EXPECT_TRUE(streams.empty());
}

TEST_F(ZkNetworkConnectionTest, AnOpenThatNeverCompletesGivesUpAfterItsLimitInWholeSeconds) {
    streams.script.completes = false;
    // The TLS limit is the longer one, 18 seconds against 12.
    struct Case {
        int type;
        int limit;
    } cases[] = {{ZkNetworkConnection::kTypeSocket, 12}, {ZkNetworkConnection::kTypeSSL, 18}};
    for (const Case& c : cases) {
        delegate->events.clear();
        delegate->eventTimes.clear();
        auto connection = make(c.type);
        double start = pf::now();
        {
            // The open blocks this thread, so the clock has to be moved for it while it waits. The
            // inner scope ends the stepper before the recorded times are read.
            ClockStepper stepper(*clock);
            EXPECT_FALSE(connection->openConnection_host_port(c.type, "127.0.0.1", "8000"));
        }
        ASSERT_EQ(delegate->events, std::vector<int>{ZkNetworkConnection::kEventOpenFailed});
        double waited = delegate->eventTimes[0] - start;
        // The limit is checked at whole seconds and must be exceeded, not just reached: with 12
        // the open is still waiting at 12.0 and has given up by 13.0.
        EXPECT_GT(waited, c.limit) << c.type;
        EXPECT_LE(waited, c.limit + 1) << c.type;
        EXPECT_TRUE(streams.last().closed());
        EXPECT_TRUE(streams.last().detached());
        // Runs whatever the failed open left on the loop, so that it cannot report into the next
        // case's lists.
        drain();
    }
}

TEST_F(ZkNetworkConnectionTest, ALargeSendGoesOutWholeAndInOrderThroughPartialWrites) {
    // Makes the output accept at most 32 KiB per write, so a larger send has to go out in pieces
    // as space returns.
    streams.script.takePerWrite = 32 * 1024;
    auto connection = opened();
    pf::Bytes payload = pattern(100 * 1024);
    send(*connection, payload);
    drain();
    EXPECT_EQ(streams.last().written(), payload);
    // 100 KiB is 102400 bytes: three writes of 32768 make 98304, and 4096 remain. The connection
    // offers the rest again from the point where the last write stopped.
    EXPECT_EQ(streams.last().writeSizes(), (std::vector<size_t>{32768, 32768, 32768, 4096}));

    // What follows waits behind what is still pending.
    pf::Bytes more = pattern(40 * 1024);
    // No drain separates these two sends, so the second comes while most of the first is still
    // pending. Writing it straight to the stream would put it in the middle of the first.
    send(*connection, payload);
    send(*connection, more);
    drain();
    // written() holds everything since the open, so the payload of the first part is counted as
    // well and appears twice.
    pf::Bytes expected = payload;
    expected.insert(expected.end(), payload.begin(), payload.end());
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(streams.last().written(), expected);
}

TEST_F(ZkNetworkConnectionTest, AnIdleConnectionSendsOneKeepAliveAtTheFirstTickAfter180Seconds) {
    auto connection = opened();
    // The idle time is looked at on a tick every 5 seconds and must be longer than 180. The tick
    // at 180 finds exactly 180 and does nothing, so the link stays silent up to 184.
    advance(184);
    EXPECT_TRUE(streams.last().written().empty());
    advance(1);  // the tick at 185 s
    EXPECT_EQ(streams.last().written(), keepAliveFrame());
    // The keep-alive counts as a send: the next one is another 185 s away.
    advance(184);
    EXPECT_EQ(streams.last().written(), keepAliveFrame());
    advance(1);
    pf::Bytes two = keepAliveFrame();
    two.insert(two.end(), two.begin(), two.end());
    EXPECT_EQ(streams.last().written(), two);
}

// The delegate hears of each keep-alive sent, whose answer it then watches for. The idle time is
// a setting read at the open; what is no positive number of seconds leaves the 180 s, and no value
// makes it longer, so that an idle link is always checked.
TEST_F(ZkNetworkConnectionTest, EachKeepAliveIsToldAndItsIdleTimeIsASetting) {
    // The first keep-alive comes at the first 5-second tick beyond the idle time. "2" gives 5;
    // "12" passes the tick at 10 and gives 15; "180" is not yet exceeded at 180 and gives 185.
    // Zero, negative and non-numeric values fall back to 180, and larger ones are cut down to it.
    struct Case {
        std::optional<std::string> setting;
        double first;  // seconds after the open: the first tick past the idle time
    } cases[] = {{std::nullopt, 185}, {"2", 5},     {"12", 15},   {"0", 185},    {"-3", 185},
                 {"x", 185},          {"180", 185}, {"200", 185}, {"99999", 185}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(none)"));
        if (c.setting) {
            // Must be written before the open below, which is when the connection reads it; a
            // change afterwards would not reach this connection.
            ZkConfigration::writeRtMemoryWithKey_WithValue(
                ZkNetworkConnectionSocket::kKeepAliveIdleKey, *c.setting);
        }
        delegate->keepAliveTimes.clear();
        auto connection = opened();
        const double openedAt = pf::now();
        advance(c.first - 1);
        // One second before the expected tick there is neither a notice nor a byte, which pins the
        // moment from below; the next second pins it from above.
        EXPECT_TRUE(delegate->keepAliveTimes.empty());
        EXPECT_TRUE(streams.last().written().empty());
        advance(1);
        ASSERT_EQ(delegate->keepAliveTimes.size(), 1u);
        EXPECT_DOUBLE_EQ(delegate->keepAliveTimes[0] - openedAt, c.first);
        EXPECT_EQ(streams.last().written(), keepAliveFrame());
        // Closing stops this connection's timer, and the reset removes the setting, so the next
        // case starts with neither an old tick nor an old idle time.
        connection->closeConnection();
        ZkConfigration::resetForTesting();
    }
}

// Ten minutes are more than three idle periods, but the sends come 60 seconds apart and each
// restarts the count. The written bytes must be the ten requests and nothing between them.
TEST_F(ZkNetworkConnectionTest, AConnectionThatSendsEveryMinuteSendsNoKeepAlive) {
    auto connection = opened();
    pf::Bytes request = pattern(24);
    pf::Bytes expected;
    for (int minute = 1; minute <= 10; ++minute) {
        advance(60);
        send(*connection, request);
        expected.insert(expected.end(), request.begin(), request.end());
    }
    drain();
    EXPECT_EQ(streams.last().written(), expected);
}

// Three kinds count as passing: they tell the delegate nothing and leave the streams open. The
// other three are told, each with its own event, so the owner can tell a lost link from a refused
// certificate and from an unclassified failure.
TEST_F(ZkNetworkConnectionTest, OutputErrorsAreReportedByKindAndPassingOnesIgnored) {
    struct Case {
        StreamErrorKind kind;
        std::vector<int> events;
    } cases[] = {
        {StreamErrorKind::ConnectionRefused, {}},
        {StreamErrorKind::NetworkUnreachable, {}},
        {StreamErrorKind::NoBufferSpace, {}},
        {StreamErrorKind::NotConnected, {ZkNetworkConnection::kEventNotConnected}},
        {StreamErrorKind::CertificateRefused, {ZkNetworkConnection::kEventRefused}},
        {StreamErrorKind::Other, {ZkNetworkConnection::kEventOutputError}},
    };
    for (const Case& c : cases) {
        auto connection = opened();
        // Removes the event of the open itself, so that the expected lists hold only what the
        // error caused.
        delegate->events.clear();
        streams.last().failOutput(c.kind);
        drain();
        EXPECT_EQ(delegate->events, c.events) << static_cast<int>(c.kind);
        // An ignored error leaves the connection as it was.
        if (c.events.empty()) {
            EXPECT_FALSE(streams.last().closed());
        }
        connection->closeConnection();
    }
}

// An input that fails (a reset shows so) loses an opened connection at once, of whatever kind the
// error is, without waiting for a write to find out; during the open it fails the open, and only
// that is told.
TEST_F(ZkNetworkConnectionTest, AnInputErrorLosesAnOpenedConnectionAndFailsAnOpenInProgress) {
    // The input side judges differently from the output side tested above: there an error of kind
    // Other is told as kEventOutputError, here it means that the link is lost and becomes
    // kEventNotConnected. A refused certificate keeps its own event on both sides.
    struct Case {
        const char* name;
        bool atOpen;
        StreamErrorKind kind;
        std::vector<int> events;
    } cases[] = {
        {"reset after the open",
         false,
         StreamErrorKind::Other,
         {ZkNetworkConnection::kEventOpened, ZkNetworkConnection::kEventNotConnected}},
        {"not connected after the open",
         false,
         StreamErrorKind::NotConnected,
         {ZkNetworkConnection::kEventOpened, ZkNetworkConnection::kEventNotConnected}},
        {"reset during the open",
         true,
         StreamErrorKind::Other,
         {ZkNetworkConnection::kEventOpenFailed}},
        {"the client certificate refused after the open",
         false,
         StreamErrorKind::CertificateRefused,
         {ZkNetworkConnection::kEventOpened, ZkNetworkConnection::kEventRefused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        // Set in each case, also back to false, because the script outlives the case and governs
        // the next streams made.
        streams.script.inputFailsAtOpen = c.atOpen;
        auto connection = make(ZkNetworkConnection::kTypeSocket);
        EXPECT_EQ(connection->openConnection_host_port(0, "127.0.0.1", "8000"), !c.atOpen);
        // An error during the open was already scripted; the others are raised by hand once the
        // open has succeeded.
        if (!c.atOpen) streams.last().failInput(c.kind);
        drain();
        EXPECT_EQ(delegate->events, c.events);
        EXPECT_TRUE(streams.last().written().empty()) << "told without a write";
        connection->closeConnection();
        // The close may leave work on the loop, and it has to run before the next case clears the
        // list and starts to record.
        drain();
    }
}

// 3000 bytes are read as 1024, 1024 and 952, but the delegate gets them joined as one block. A
// block follows the stream events and not the frames, so the receiver has to find the frame limits
// itself.
TEST_F(ZkNetworkConnectionTest, ReceivedBytesComeAsOneBlockPerEventReadInChunksOf1024) {
    auto connection = opened();
    pf::Bytes incoming = pattern(3000);
    streams.last().feed(incoming);
    drain();
    ASSERT_EQ(delegate->blocks.size(), 1u);
    EXPECT_EQ(delegate->blocks[0], incoming);
    EXPECT_EQ(streams.last().largestReadAsked(), 1024u);

    // An event that finds nothing to read still hands over a block, an empty one.
    streams.last().signalEmptyRead();
    drain();
    ASSERT_EQ(delegate->blocks.size(), 2u);
    EXPECT_TRUE(delegate->blocks[1].empty());

    // A released delegate is never called.
    delegate.reset();
    // The recorded blocks went with the delegate, so nothing is left to compare: the check is that
    // the connection can take in bytes and drain without calling into it.
    streams.last().feed(incoming);
    drain();
}

TEST_F(ZkNetworkConnectionTest, CloseDetachesTheStreamsDropsPendingBytesAndStopsTheKeepAlive) {
    // The stream takes 10 bytes per write. send passes the first 10 on at once, before a drain,
    // and 90 of the 100 are still pending when the connection closes.
    streams.script.takePerWrite = 10;
    auto connection = opened();
    send(*connection, pattern(100));
    connection->closeConnection();
    drain();
    EXPECT_TRUE(streams.last().closed());
    EXPECT_TRUE(streams.last().detached());
    // The pending 90 bytes are dropped, not flushed: a caller that must have its data delivered
    // cannot close straight after sending.
    EXPECT_EQ(streams.last().written(), pattern(10));
    // 400 seconds would hold two keep-alives, at 185 and 370, if the timer had outlived the close.
    advance(400);
    EXPECT_EQ(streams.last().written(), pattern(10));
}

TEST_F(ZkNetworkConnectionTest, SendAndCloseFromAnotherThreadRunOnTheConnectionsThread) {
    auto connection = opened();
    pf::Bytes request = pattern(64);
    // Both calls come from a foreign thread and are queued for the thread that opened the
    // connection. They must run in the order they were made, since a close that overtook the send
    // would drop the request.
    std::thread worker([&] {
        send(*connection, request);
        connection->closeConnection();
    });
    worker.join();
    // The queued calls run here, on the test's own thread, which is the one the streams belong to.
    drain();
    EXPECT_EQ(streams.last().written(), request);
    EXPECT_TRUE(streams.last().closed());
    // The streams record which threads called them; a single call made directly from the worker
    // would add its id to the set.
    for (std::thread::id id : streams.last().touchingThreads()) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// Queued work belongs to the open during which it was handed over. Without that tie, bytes meant
// for the old server would go to the new one.
TEST_F(ZkNetworkConnectionTest, WorkHandedOverBeforeAReopenIsDropped) {
    auto connection = opened();
    std::thread worker([&] { send(*connection, pattern(8)); });
    worker.join();
    // No drain comes between the join and this call, so the send of 8 bytes is still waiting in
    // the queue when the reopen begins.
    EXPECT_TRUE(connection->openConnection_host_port(0, "127.0.0.1", "8001"));
    drain();
    EXPECT_EQ(streams.last().port(), 8001);
    EXPECT_TRUE(streams.last().written().empty());
}

TEST_F(ZkNetworkConnectionTest, TlsStreamsAreGivenThePeerNameAndTheTrustFileWhenTheyOpen) {
    // The setting holds a bare file name, and the streams must get the full path of that file in
    // the bundle.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                   "roots.pem");
    auto connection = make(ZkNetworkConnection::kTypeSSL);
    EXPECT_TRUE(connection->openConnection_host_port(3, "localhost", "8002"));
    const auto& applied = streams.last().tlsSettings();
    // The input and the output stream are configured separately. Both need the peer name, which is
    // the host given to the open, because either may be the one that runs the handshake.
    ASSERT_EQ(applied.size(), 2u);  // once per stream
    for (const auto& settings : applied) {
        EXPECT_EQ(settings.peerName, "localhost");
        EXPECT_EQ(settings.extraTrustFile, bundle.path("roots.pem"));
        EXPECT_EQ(settings.clientIdentity, nullptr);
    }

    // A plain socket leaves its streams as they are.
    opened(ZkNetworkConnection::kTypeSocket);
    // Also shows that the trust file setting, still in place from above, has no effect on the
    // plain kind.
    EXPECT_TRUE(streams.last().tlsSettings().empty());
}

// An HTTP open makes no connection yet: it returns true, creates no streams and tells the delegate
// nothing, so success here says nothing about whether the server can be reached. The IPv6 address
// is put in brackets, since its own colons would otherwise run into the one before the port.
TEST_F(ZkNetworkConnectionTest, HttpOpensOnlyRecordTheUrlWithTheSchemeOfTheType) {
    struct Case {
        int type;
        std::string host;
        std::string url;
    } cases[] = {
        {ZkNetworkConnection::kTypeHttp, "127.0.0.1", "http://127.0.0.1:8080/orvo"},
        {ZkNetworkConnection::kTypeHttps, "localhost", "https://localhost:8080/orvo"},
        {ZkNetworkConnection::kTypeHttp, "::1", "http://[::1]:8080/orvo"},
    };
    for (const Case& c : cases) {
        auto connection = make(c.type);
        EXPECT_TRUE(connection->openConnection_host_port(c.type, c.host, "8080"));
        EXPECT_EQ(static_cast<ZkNetworkConnectionHttp&>(*connection).url(), c.url);
        connection->closeConnection();
    }
    EXPECT_TRUE(streams.empty());
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(ZkNetworkConnectionTest, ACertificateThatDoesNotImportLeavesNoIdentity) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kCertificatePasswordKey,
                                                   "123456");
    // Both files exist but hold no PKCS#12 data, so the calls that name "client" can fail on the
    // content; "missing" and "none.p12" have no file at all. Either way the call returns false and
    // the identity stays null.
    writeBundleFile("client.p12", "not a PKCS#12 file");
    writeBundleFile("client.pfx", "not one either");
    auto connection = make(ZkNetworkConnection::kTypeSSL);
    EXPECT_FALSE(connection->setCertificateFromResource_ofType_withPassWrod("client", "", ""));
    EXPECT_FALSE(connection->setCertificateFromResource_ofType_withPassWrod("client", "pfx", "x"));
    EXPECT_FALSE(connection->setCertificateFromResource_ofType_withPassWrod("missing", "", ""));
    EXPECT_FALSE(connection->setCertificateFilePath_withPassWord(bundle.path("none.p12"), ""));
    EXPECT_EQ(connection->identity(), nullptr);
}

// ---- On loopback --------------------------------------------------------------------------------

// The connection on real streams, against the simulator in this process over TCP and TLS. Losses
// must be told from what arrives: nothing is written after the request and the clock stands still.
class ZkNetworkConnectionLoopbackTest : public zktest::ConfigFixture {
protected:
    static constexpr int32_t kSubSystem = 900;
    static constexpr int32_t kFunction = 1;

    // The base fixture comes first because the server's data directory lies in the one it
    // provides. A server that does not start ends the set-up with its reason, since no test could
    // run without it.
    void SetUp() override {
        ConfigFixture::SetUp();
        sim::ServerOptions options;
        options.dataDir = data.path("sim");
        server = std::make_unique<sim::Server>(options);
        server->log().setSink([](const std::string&) {});
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
        // The handler answers this one function with a plain success; the tests then disturb that
        // answer with faults set for the same two numbers.
        server->registry().on(kSubSystem, kFunction,
                              [](const sim::Request&) { return sim::Answer::ok(); });
        // The client has to trust the authority that signed the simulator's certificate, or the
        // TLS opens in these tests would fail before the fault under test comes into play.
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                       server->caPath());
    }
    void TearDown() override {
        // The server is stopped before the base fixture takes down the directories it works in.
        server->stop();
        ConfigFixture::TearDown();
    }

    std::shared_ptr<ZkNetworkConnection> make(int type) {
        auto connection =
            ZkNetworkConnectionManager::connectionManager()->getConnectionWithType(type);
        connection->setDelegate(delegate);
        return connection;
    }
    int portOf(int type) const {
        return type == ZkNetworkConnection::kTypeSSL ? server->ports().tls : server->ports().tcp;
    }
    // A complete frame with head, subsystem, function and a one-byte body, so that the simulator
    // recognises the function and the fault set for it applies.
    static pf::Bytes request() {
        ZkByteData frame = ZkNetEvent::initWithData_FuncId_DataBuf(
                               kSubSystem, kFunction,
                               std::make_shared<ZkByteData>(ZkByteData::initWith_Length("q")))
                               ->pack();
        return pf::Bytes(frame.data(), frame.data() + frame.getDatalen());
    }
    size_t bytesReceived() const {
        return std::accumulate(delegate->blocks.begin(), delegate->blocks.end(), size_t{0},
                               [](size_t sum, const pf::Bytes& b) { return sum + b.size(); });
    }
    // Looks through the whole list, not just its end, because the pump loops call it while further
    // events may still follow.
    bool told(int event) const {
        return std::find(delegate->events.begin(), delegate->events.end(), event) !=
               delegate->events.end();
    }
    // Drains the loop once the connection is gone, so that nothing of it runs in the next case.
    static void close(ZkNetworkConnection& connection) {
        connection.closeConnection();
        // The condition is constantly false, so the loop is pumped for the full 0.05 seconds and
        // does not stop at the first quiet moment.
        zktest::pumpMainLoop([] { return false; }, 0.05);
    }

    // The tests on this fixture do not advance it, so neither the open limit nor a keep-alive can
    // come due; a loss that is told must have come from the socket.
    zktest::ScopedManualClock clock;
    std::unique_ptr<sim::Server> server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// A server that resets an opened connection, instead of an answer or while the connection is
// idle after one, loses it at once, as a server that closes it does: once, over either transport.
// A TLS server that ends the connection before it said anything over it has refused it, and that
// is told instead: a client certificate it does not take may end it so, without a word of why.
TEST_F(ZkNetworkConnectionLoopbackTest, AResetOfAnOpenedConnectionIsToldAtOnceLikeAClose) {
    struct Case {
        const char* name;
        int type;
        sim::Fault fault;
        bool answered;  // the answer arrives before the loss
    } cases[] = {
        {"TCP: reset instead of the answer", ZkNetworkConnection::kTypeSocket, sim::Fault::reset(),
         false},
        {"TCP: reset while idle", ZkNetworkConnection::kTypeSocket, sim::Fault::resetLater(0.05),
         true},
        {"TCP: closed while idle", ZkNetworkConnection::kTypeSocket, sim::Fault::closeLater(0.05),
         true},
        {"TLS: reset instead of the first answer", ZkNetworkConnection::kTypeSSL,
         sim::Fault::reset(), false},
        {"TLS: reset while idle", ZkNetworkConnection::kTypeSSL, sim::Fault::resetLater(0.05),
         true},
        {"TLS: closed while idle", ZkNetworkConnection::kTypeSSL, sim::Fault::closeLater(0.05),
         true},
    };
    for (const Case& c : cases) {
        // Only TLS without an answer ends in kEventRefused. Once a byte of the answer has come
        // over TLS, the server has accepted the client, and the same reset is an ordinary loss.
        const int end = c.type == ZkNetworkConnection::kTypeSSL && !c.answered
                            ? ZkNetworkConnection::kEventRefused
                            : ZkNetworkConnection::kEventNotConnected;
        const std::vector<int> lost = {ZkNetworkConnection::kEventOpened, end};
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        delegate->blocks.clear();
        // Set before the open and for one request only, so that a fault cannot carry over into the
        // next case.
        server->faults().set(kSubSystem, kFunction, c.fault.once());
        auto connection = make(c.type);
        ASSERT_TRUE(connection->openConnection_host_port(c.type, "127.0.0.1",
                                                         std::to_string(portOf(c.type))));
        const pf::Bytes frame = request();
        connection->send_length(frame.data(), frame.size());
        EXPECT_TRUE(zktest::pumpMainLoop([&] { return told(end); }))
            << ::testing::PrintToString(delegate->events);
        // Told once: nothing more comes of the same loss.
        zktest::pumpMainLoop([] { return false; }, 0.2);
        EXPECT_EQ(delegate->events, lost);
        // Received bytes are expected exactly in the cases where the fault strikes after the
        // answer; in the others the answer must not have slipped through first.
        EXPECT_EQ(bytesReceived() > 0, c.answered);
        close(*connection);
    }
}

// A server that takes the connection and resets it before the open is done: over TLS once the
// client's handshake has begun, which then cannot finish, and the open fails, told as a failed
// open and never as a lost connection; over TCP at once, and the open may complete before the
// reset comes, the loss then following at once.
TEST_F(ZkNetworkConnectionLoopbackTest, AResetDuringTheOpenFailsTheOpenOrLosesTheConnectionAtOnce) {
    struct Case {
        const char* name;
        int type;
        bool mayOpen;
    } cases[] = {
        {"TCP", ZkNetworkConnection::kTypeSocket, true},
        {"TLS", ZkNetworkConnection::kTypeSSL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        uint16_t port = 0;
        // A bare listener replaces the simulator here, since the reset has to come before the
        // protocol starts. The port is chosen by the system and returned through the pointer.
        int listener = zktest::listenOnLoopback(1, &port);
        ASSERT_GE(listener, 0);
        // The open below blocks this thread, so the server's part runs on another. The listener
        // and the flag are captured by value and do not depend on the loop's variables.
        std::thread resetter([listener, tls = c.type == ZkNetworkConnection::kTypeSSL] {
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            if (tls) {
                // The first bytes of the client's handshake.
                timeval patience{30, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
                // Waiting for these bytes proves that the handshake has begun; a reset sent sooner
                // would test the TCP connect again. The 30-second limit keeps the thread from
                // hanging if nothing comes.
                char hello[16];
                (void)::recv(fd, hello, sizeof hello, 0);
            }
            // Lingering switched on with a time of zero makes close drop the connection with a
            // reset, where a plain close would end it in the normal way.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(fd);
        });
        auto connection = make(c.type);
        const bool opened =
            connection->openConnection_host_port(c.type, "127.0.0.1", std::to_string(port));
        ::shutdown(listener, SHUT_RDWR);  // a resetter still waiting gives up
        // The thread is joined before the listener is closed, so that the descriptor's number
        // cannot be given to something else while accept4 may still use it.
        resetter.join();
        ::close(listener);
        // Over TCP either branch is right, depending on whether the reset overtakes the end of the
        // open. Over TLS the handshake cannot finish, so arriving here is a failure.
        if (opened) {
            EXPECT_TRUE(c.mayOpen);
            EXPECT_TRUE(zktest::pumpMainLoop([&] {
                return told(ZkNetworkConnection::kEventNotConnected);
            })) << ::testing::PrintToString(delegate->events);
            EXPECT_EQ(delegate->events,
                      (std::vector<int>{ZkNetworkConnection::kEventOpened,
                                        ZkNetworkConnection::kEventNotConnected}));
        } else {
            // Guards the back() below, which must not be called on an empty list.
            ASSERT_FALSE(delegate->events.empty());
            EXPECT_EQ(delegate->events.back(), ZkNetworkConnection::kEventOpenFailed);
            // The owner must be able to rely on one story: a failed open is not first announced as
            // open, nor told as a lost connection as well.
            EXPECT_FALSE(told(ZkNetworkConnection::kEventOpened));
            EXPECT_FALSE(told(ZkNetworkConnection::kEventNotConnected));
        }
        close(*connection);
    }
}

}  // namespace
