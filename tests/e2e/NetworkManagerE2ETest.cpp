// The network manager and its connections against the simulator on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Stream.h"
#include "sim/server/CertificateAuthority.h"
#include "sim/server/Faults.h"
#include "sim/server/HandlerRegistry.h"
#include "sim/server/Server.h"
#include "support/NetRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "support/Withheld.h"

namespace {

using Recorder = zktest::NetRecorder;

// Builds the request that the tests send, with 103 and 302 matching the handler the fixture
// registers. Each call takes a fresh event id, so a recorded answer or a log line can be tied to
// one particular request.
std::shared_ptr<ZkNetEvent> request(int32_t senderId = 7) {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
        103, 302, std::make_shared<ZkByteData>(ZkByteData::initWith_Length("q")));
    event->setEventID(ZkNetEvent::nextEventId());
    event->setSenderId(senderId);
    return event;
}

// Gives each test a running simulator, one manager and one recorder. Members are destroyed in
// reverse order of declaration, so the manager goes before the server, the server before the
// directory that holds its data, and the clock last.
class NetworkManagerE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the start, because start() writes the trust file path into
        // this same configuration.
        ZkConfigration::resetForTesting();
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        server->stop();
        ZkConfigration::resetForTesting();
    }
    // Starts a simulator, or replaces the running one when a test needs other options. The
    // replacement is a new object, so ports, faults and the log sink must be read or set again
    // through `server` after the call. A failure is reported here with its text, and the returned
    // flag lets the caller stop the test.
    bool start(sim::ServerOptions options = {}) {
        // The assignment below constructs the new server before it destroys the old one, so the
        // old one is stopped first and the two do not run side by side.
        if (server) server->stop();
        options.dataDir = dir.path("sim");
        server = std::make_unique<sim::Server>(options);
        std::string error;
        bool started = server->start(&error);
        EXPECT_TRUE(started) << error;
        // The handler belongs to this server's registry, so it is registered again on every start.
        server->registry().on(103, 302, [](const sim::Request&) { return sim::Answer::ok(); });
        // Tells the client to accept certificates from this server's own authority, which the TLS
        // and HTTPS tests depend on.
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                       server->caPath());
        return started;
    }
    std::string port(uint16_t p) { return std::to_string(p); }

    zktest::ScopedManualClock clock;
    zktest::TempDir dir;
    std::unique_ptr<sim::Server> server;
    std::shared_ptr<ZkNetworkManager> manager = ZkNetworkManager::initWithNoRetainListener();
    std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
};

// The sender id 1001 differs from the default 7 in request(), so the check shows that the id set
// on this event came back and not a default.
TEST_F(NetworkManagerE2ETest, ARequestOverTcpIsAnsweredWithItsIds) {
    ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1", port(server->ports().tcp)));
    auto event = request(1001);
    manager->postEvent_Delegate(event, listener);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !listener->events.empty(); }));
    EXPECT_EQ(listener->events[0]->getEventID(), event->getEventID());
    EXPECT_EQ(listener->events[0]->getSenderId(), 1001);
    EXPECT_EQ(listener->events[0]->getRetunCode(), 0);
}

// Real streams whose "opened" event waits until a condition holds: the client then learns that
// it may write only after what the server sent first has arrived.
template <typename Base>
class HeldStream : public Base, public pf::net::StreamDelegate {
public:
    HeldStream(std::shared_ptr<Base> real, std::function<void()> hold)
        : real_(std::move(real)), hold_(std::move(hold)) {}
    // Puts the wrapper between the real stream and the client: the client's delegate is kept here
    // and the real stream reports to the wrapper. This cannot move into the constructor, because
    // shared_from_this() needs an object that a shared_ptr already owns. Both delegate links are
    // weak, so wrapper and real stream do not keep each other alive.
    void setDelegate(std::weak_ptr<pf::net::StreamDelegate> delegate) override {
        delegate_ = std::move(delegate);
        real_->setDelegate(std::static_pointer_cast<HeldStream>(this->shared_from_this()));
    }
    void stream_handleEvent(pf::net::Stream&, int event) override {
        // The hold is emptied before it runs, so it runs at most once. It blocks the thread that
        // delivers the event, and the client hears of the opening only after it returns.
        if (event == pf::net::kStreamEventOpenCompleted && hold_) std::exchange(hold_, nullptr)();
        // The wrapper passes itself on instead of the real stream, since the wrapper is the stream
        // the client was given. If the delegate is gone, the event is dropped.
        if (auto delegate = delegate_.lock()) delegate->stream_handleEvent(*this, event);
    }
    void scheduleInRunLoop(pf::RunLoop& loop) override { real_->scheduleInRunLoop(loop); }
    void removeFromRunLoop() override { real_->removeFromRunLoop(); }
    void open() override { real_->open(); }
    void close() override { real_->close(); }
    pf::net::StreamError streamError() const override { return real_->streamError(); }
    void setTlsSettings(const pf::net::TlsSettings& settings) override {
        real_->setTlsSettings(settings);
    }

protected:
    std::shared_ptr<Base> real_;
    std::function<void()> hold_;
    std::weak_ptr<pf::net::StreamDelegate> delegate_;
};

// Reads go straight to the real stream, so bytes that arrived during the hold are found there once
// the opening is announced.
class HeldInput : public HeldStream<pf::net::InputStream> {
public:
    using HeldStream::HeldStream;
    long read(uint8_t* buffer, size_t maxLength) override { return real_->read(buffer, maxLength); }
    bool hasBytesAvailable() const override { return real_->hasBytesAvailable(); }
};

class HeldOutput : public HeldStream<pf::net::OutputStream> {
public:
    using HeldStream::HeldStream;
    long write(const uint8_t* bytes, size_t length) override { return real_->write(bytes, length); }
    bool hasSpaceAvailable() const override { return real_->hasSpaceAvailable(); }
};

TEST_F(NetworkManagerE2ETest, TheOpenFailsWhenTheServerSpeaksFirst) {
    // Atomic because the waiting loop below sleeps on its own thread, so the sink has to set the
    // flag from another one.
    std::atomic<bool> spoke = false;
    server->log().setSink([&](const std::string& line) {
        if (line.find("speaks first") != std::string::npos) spoke = true;
    });
    server->faults().setSpeakFirst(true);
    // Waits in real time on steady_clock, independent of the manual clock. After 30 seconds it
    // gives up and lets the open continue, and the check on `spoke` then fails instead of the test
    // hanging.
    auto untilSpoken = [&] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!spoke && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the bytes on their way
    };
    pf::net::setStreamFactoryForTesting([&](const std::string& host, int port) {
        // The factory removes itself before asking for streams, so the inner call yields real ones
        // instead of entering this lambda again. Only one connection is therefore wrapped.
        pf::net::setStreamFactoryForTesting(nullptr);
        pf::net::StreamPair real = pf::net::getStreamsToHost_port(host, port);
        // Only the input carries the wait. The output gets an empty hold and forwards its opening
        // at once.
        return pf::net::StreamPair{std::make_shared<HeldInput>(real.input, untilSpoken),
                                   std::make_shared<HeldOutput>(real.output, nullptr)};
    });
    EXPECT_FALSE(manager->establishConnect_host_port(0, "127.0.0.1", port(server->ports().tcp)));
    EXPECT_TRUE(spoke);
    // Covers an open that ended before the factory was called; otherwise the next connection would
    // still be wrapped.
    pf::net::setStreamFactoryForTesting(nullptr);

    // The same manager must connect once the fault is off, which shows that a failed open leaves
    // it usable.
    server->faults().setSpeakFirst(false);
    EXPECT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1", port(server->ports().tcp)));
}

TEST_F(NetworkManagerE2ETest, AnUnansweredRequestTimesOutAndAWrongCheckByteResetsTheLink) {
    ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1", port(server->ports().tcp)));
    // once() limits the fault to a single answer, so later requests in this test are not affected
    // by it.
    server->faults().set(103, 302, sim::Fault::drop().once());
    manager->postEvent_Delegate(request(), listener);
    // The dropped answer never comes, so the time-out is reached by moving the manual clock, not
    // by waiting in real time.
    zktest::advanceUntil(*clock, nullptr, 10, 10,
                         [&] { return zktest::onlyWithheldWaiting({manager}, {server.get()}); });
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !listener->events.empty(); }));
    EXPECT_EQ(listener->events[0]->getErrorNO(), -102);

    server->faults().set(103, 302, sim::Fault::badCheck().once());
    // Each stage records into its own recorder, so events[0] is the result of that stage's
    // request.
    auto second = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), second);
    // The clock is not advanced here: the error comes from the damaged answer itself, although it
    // carries the same code and text as a time-out.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !second->events.empty(); }));
    EXPECT_EQ(second->events[0]->getErrorNO(), -102);
    EXPECT_EQ(second->events[0]->getErrorInfo(), "连接超时");
    // It reconnected by itself: the next request is answered.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return manager->isConnected(); }));
    auto third = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), third);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !third->events.empty(); }));
    EXPECT_EQ(third->events[0]->getRetunCode(), 0);
}

TEST_F(NetworkManagerE2ETest, TlsWithAClientCertificateFromTheThrowawayAuthority) {
    sim::ServerOptions options;
    options.requireClientCert = true;
    // Replaces the server from SetUp with one that demands a client certificate. The identity made
    // below comes from this server's data directory, so the start must come first.
    ASSERT_TRUE(start(options));
    std::string p12 = dir.path("client.p12");
    std::string error;
    ASSERT_TRUE(sim::makeClientIdentity(server->dataDir(), p12, "482913", &error)) << error;

    manager->setCertificateFilePath_withPassWord(p12, "482913");
    ASSERT_TRUE(manager->establishConnect_host_port(3, "127.0.0.1", port(server->ports().tls)));
    manager->postEvent_Delegate(request(), listener);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !listener->events.empty(); }));
    EXPECT_EQ(listener->events[0]->getRetunCode(), 0);

    // Without the identity the server refuses the handshake.
    auto bare = ZkNetworkManager::initWithNoRetainListener();
    // No file is ever created at this path, so this manager has no identity to present.
    bare->setCertificateFilePath_withPassWord(dir.path("none.p12"), "x");
    // Either result is acceptable. In TLS 1.3 the client can finish its side of the handshake
    // before the server has judged the certificate, so the open may succeed and the refusal show
    // only afterwards. What fails the test is a request answered with code 0.
    bool opened = bare->establishConnect_host_port(3, "127.0.0.1", port(server->ports().tls));
    if (opened) {
        auto refused = std::make_shared<Recorder>();
        bare->postEvent_Delegate(request(), refused);
        zktest::pumpMainLoop([&] { return !refused->events.empty() || !bare->isConnected(); });
        EXPECT_TRUE(refused->events.empty() || refused->events[0]->getRetunCode() != 0);
    }
}

TEST_F(NetworkManagerE2ETest, AServerWhoseCertificateDoesNotMatchTheHostIsRefused) {
    sim::ServerOptions options;
    options.certificateName = "127.0.0.9";
    ASSERT_TRUE(start(options));
    manager->setCertificateFilePath_withPassWord(dir.path("none.p12"), "");
    EXPECT_FALSE(manager->establishConnect_host_port(3, "127.0.0.1", port(server->ports().tls)));
}

TEST_F(NetworkManagerE2ETest, TheHttpTransportPostsFramesToTheSimulator) {
    struct Case {
        // The connection type handed to establishConnect_host_port: 1 goes with the HTTP port and
        // 2 with the HTTPS port, while other tests use 0 for TCP and 3 for TLS.
        int type;
        uint16_t (*port)(const sim::Ports&);
    } cases[] = {
        {1, [](const sim::Ports& p) { return p.http; }},
        {2, [](const sim::Ports& p) { return p.https; }},
    };
    for (const Case& c : cases) {
        auto http = ZkNetworkManager::initWithNoRetainListener();
        http->setCertificateFilePath_withPassWord(dir.path("none.p12"), "");
        ASSERT_TRUE(
            http->establishConnect_host_port(c.type, "127.0.0.1", port(c.port(server->ports()))));
        auto recorder = std::make_shared<Recorder>();
        auto event = request();
        http->postEvent_Delegate(event, recorder);
        ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->events.empty(); })) << c.type;
        EXPECT_EQ(recorder->events[0]->getEventID(), event->getEventID()) << c.type;
        EXPECT_EQ(recorder->events[0]->getRetunCode(), 0) << c.type;
    }
}

// Counts the opens and the closes the manager reports (a close on a thread of its own).
class OpenCounter : public ZkNetworkStatus {
public:
    // The flag is ignored, so a report counts as an open whichever value it carries.
    void onConnect_sender(bool, ZkNetworkManager&) override { ++opens; }
    void onClose(ZkNetworkManager&) override { ++closes; }
    int opens = 0;
    std::atomic<int> closes = 0;
};

// A server that falls silent in the middle of an answer, leaves the keep-alive unanswered or
// closes the connection, over TCP and over TLS: the manager drops the connection (within the
// answer time-out on the clock, at once when it was closed), tells the request that waited, and
// reconnects, so that the next request is answered on a new connection. A keep-alive that the
// simulator answers keeps the connection.
TEST_F(NetworkManagerE2ETest, AServerThatFallsSilentIsLeftForANewConnection) {
    // Guards `lines`, which the log sink appends to while the test searches and clears it.
    std::mutex lock;
    std::vector<std::string> lines;
    server->log().setSink([&](const std::string& line) {
        std::lock_guard guard(lock);
        lines.push_back(line);
    });
    // The connection ("tcp#2") of the latest logged line holding the text; "" before there is one.
    auto connectionOf = [&](const std::string& text) {
        std::lock_guard guard(lock);
        // Searches from the newest line back and returns the text before the first space, so a
        // line starting "tcp#2 event=15 " yields "tcp#2".
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->find(text) != std::string::npos) return it->substr(0, it->find(' '));
        }
        return std::string();
    };
    auto logged = [&](const std::string& text) { return !connectionOf(text).empty(); };

    struct Kind {
        // Doubles as the prefix expected in the simulator's connection names, as in "tcp#2".
        const char* name;
        int type;
        uint16_t sim::Ports::*port;
    };
    const Kind kinds[] = {{"tcp", 0, &sim::Ports::tcp}, {"tls", 3, &sim::Ports::tls}};
    struct Case {
        const char* what;
        int32_t sub, fn;  // the answer spoilt
        // Without a value the simulator answers normally, which is the control case.
        std::optional<sim::Fault> fault;
        const char* told;  // what the waiting request hears; nullptr: no request
        bool resets;
    };
    const Case cases[] = {
        {"a keep-alive answered", 0, ZkCMPPacket::kFunctionId, std::nullopt, nullptr, false},
        {"a keep-alive dropped", 0, ZkCMPPacket::kFunctionId, sim::Fault::drop(), nullptr, true},
        {"a header announcing more than follows", 103, 302, sim::Fault::longHeader(), "连接超时",
         true},
        {"closed instead of answered", 103, 302, sim::Fault::close(),
         "无法连接到服务器，请检查网络是否畅通", true},
    };
    // The answer time-out in seconds. It is passed to the manager as 5 * 1000 = 5000 milliseconds
    // and used unscaled to advance the clock.
    constexpr double kLimit = 5;
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            // Faults and log lines are cleared for each case, so neither a leftover fault nor an
            // old connection name can decide the next one.
            server->faults().clearAll();
            {
                std::lock_guard guard(lock);
                lines.clear();
            }
            auto fresh = ZkNetworkManager::initWithNoRetainListener();
            auto counter = std::make_shared<OpenCounter>();
            // Set before connecting so that the first open is counted too; a count of 2 then means
            // one reconnect.
            fresh->setStatusdelegate(counter);
            fresh->setTimeOut(static_cast<int32_t>(kLimit * 1000));
            fresh->setCertificateFilePath_withPassWord(dir.path("none.p12"), "");
            ASSERT_TRUE(fresh->establishConnect_host_port(k.type, "127.0.0.1",
                                                          port(server->ports().*k.port)));
            auto first = std::make_shared<Recorder>();
            auto event = request();
            fresh->postEvent_Delegate(event, first);
            ASSERT_TRUE(zktest::pumpMainLoop([&] { return !first->events.empty(); }));
            // The trailing space ends the number: without it, a search for "event=5" would also
            // match "event=57".
            const std::string before =
                connectionOf("event=" + std::to_string(event->getEventID()) + " ");
            // rfind with position 0 matches only at the start. If no line was found, `before` is
            // empty and the case stops here.
            ASSERT_EQ(before.rfind(k.name, 0), 0u) << before;

            // Set only after the first request was answered, so that exchange identifies the
            // original connection undisturbed.
            if (c.fault) server->faults().set(c.sub, c.fn, c.fault->once());
            auto waiting = std::make_shared<Recorder>();
            if (c.fn == ZkCMPPacket::kFunctionId) {
                // Three idle minutes: the keep-alive goes out at the next tick.
                clock->advance(181);
                // The connection name is part of the search, so only a keep-alive on the original
                // connection counts.
                ASSERT_TRUE(zktest::pumpMainLoop([&] { return logged(before + " 0/33"); }));
                if (!c.fault) {
                    // The answer must have reached the manager before the clock moves on;
                    // otherwise an answered keep-alive could still look overdue at the limit.
                    ASSERT_TRUE(
                        zktest::pumpMainLoop([&] { return !fresh->awaitsKeepAliveForTesting(); }));
                }
                EXPECT_EQ(fresh->awaitsKeepAliveForTesting(), c.resets);
                clock->advance(kLimit);
            } else {
                auto spoilt = request();
                spoilt->setTimeOut(60000);  // its own time-out is not what ends it
                fresh->postEvent_Delegate(spoilt, waiting);
                // Waits until the simulator has logged the fault, so what follows is known to
                // happen after the answer was spoilt.
                ASSERT_TRUE(zktest::pumpMainLoop([&] {
                    return logged(std::string("fault: ") + sim::faultName(c.fault->kind));
                }));
                // A closed connection is told without the clock moving; a silent one at the limit.
                if (c.fault->kind != sim::Fault::Kind::Close) {
                    // The limit runs from the frame's first bytes in.
                    ASSERT_TRUE(
                        zktest::pumpMainLoop([&] { return fresh->watchesFrameForTesting(); }));
                    // Up to the limit the silent connection must not be reported, so the error
                    // seen later is caused by the clock advance.
                    EXPECT_TRUE(waiting->events.empty());
                    clock->advance(kLimit);
                }
                ASSERT_TRUE(zktest::pumpMainLoop([&] { return !waiting->events.empty(); }));
                EXPECT_EQ(waiting->events[0]->getErrorNO(), -102);
                EXPECT_EQ(waiting->events[0]->getErrorInfo(), c.told);
            }
            if (c.resets) {
                ASSERT_TRUE(zktest::pumpMainLoop([&] { return counter->opens >= 2; }));
            } else {
                // The condition never holds, so this simply pumps for the given time and gives an
                // unwanted reconnect the chance to show up in the count.
                zktest::pumpMainLoop([] { return false; }, 0.1);
                EXPECT_EQ(counter->opens, 1);
            }
            auto next = std::make_shared<Recorder>();
            auto again = request();
            fresh->postEvent_Delegate(again, next);
            ASSERT_TRUE(zktest::pumpMainLoop([&] { return !next->events.empty(); }));
            EXPECT_EQ(next->events[0]->getRetunCode(), 0);
            const std::string after =
                connectionOf("event=" + std::to_string(again->getEventID()) + " ");
            // Checks both directions: a spoilt case must move, for example from "tcp#1" to
            // "tcp#2", and the answered keep-alive must stay on the same connection.
            EXPECT_EQ(after != before, c.resets) << before << " then " << after;
            // Read before terminating, because a reconnect may already have added closes; the wait
            // below needs one beyond those.
            const int closed = counter->closes;
            fresh->terminateConnect();
            // The close runs on a thread of its own: a connection still open would send its
            // keep-alive at the next case's idle minutes and take that case's fault.
            ASSERT_TRUE(zktest::pumpMainLoop([&] { return counter->closes > closed; }));
        }
    }
}

}  // namespace
