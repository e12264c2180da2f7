// The network controller: routing, connection marks, authentication, status messages, traffic.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkControllerFixture.h"
#include "platform/net/Reachability.h"

namespace {

using zknettest::ControllerFixture;
using zknettest::Recorder;
using zknettest::request;
using zknettest::StatusRecorder;

// Adds nothing to the fixture but a suite name. Each test starts with the controller, the
// configuration and the message center reset and a simulator running on loopback, but with no
// connection open, so a test must first connect whatever it wants to send on.
class ZkNetworkControllerTest : public ControllerFixture {};

TEST_F(ZkNetworkControllerTest, EachSubSystemGoesToItsConnection) {
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    struct Case {
        int32_t subSystemNo;
        sim::Transport transport;
    } cases[] = {
        {103, sim::Transport::Tls}, {111, sim::Transport::Tls}, {112, sim::Transport::Tls},
        {114, sim::Transport::Tls}, {109, sim::Transport::Tcp}, {104, sim::Transport::Tcp},
        {110, sim::Transport::Tcp}, {0, sim::Transport::Tcp},   {113, sim::Transport::Tcp},
    };
    // The simulator's record is never cleared between cases, so this running total tells which
    // entries belong to the current one. Each turn adds two: in the third case expected becomes 6,
    // and entries 4 and 5 are the pair to check.
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subSystemNo);
        answer(c.subSystemNo, 7001);
        auto listener = std::make_shared<Recorder>();
        ASSERT_TRUE(
            ZkNetworkController::sendRequest_Delegate(request(c.subSystemNo, 7001), listener));
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        EXPECT_EQ(listener->events[0]->getReturnCode(), 0);
        // The same route without a listener.
        ASSERT_TRUE(ZkNetworkController::sendRequest(request(c.subSystemNo, 7001)));
        expected += 2;
        // The request without a listener reports to nobody on the client side, so its arrival can
        // only be seen in the simulator's record. That is filled from another thread, hence the
        // polling.
        ASSERT_TRUE(pumpUntil([&] { return seen.all().size() == expected; }));
        auto all = seen.all();
        EXPECT_EQ(all[expected - 2].transport, c.transport);
        EXPECT_EQ(all[expected - 1].transport, c.transport);
    }
}

TEST_F(ZkNetworkControllerTest, ARequestWhoseConnectionIsDownIsRefusedAndNotSent) {
    // Both handlers are registered although most sends below must be refused: a request that
    // slipped through would then be recorded in seen, which gives the checks for an empty record
    // their meaning.
    answer(103, 7001);
    answer(109, 7001);
    auto listener = std::make_shared<Recorder>();
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    EXPECT_TRUE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_FALSE(ZkNetworkController::isSSLNetWorkAvailableLocal());

    // 103 and 114 are routed to the TLS connection, which was never opened. That TCP is up does
    // not help them, because a request is not diverted to the other connection.
    EXPECT_FALSE(ZkNetworkController::sendRequest_Delegate(request(103, 7001), listener));
    EXPECT_FALSE(ZkNetworkController::sendRequest(request(114, 7001)));
    // Nothing signals that a request was not sent, so the main loop runs for a fixed moment before
    // the record is checked.
    settle();
    EXPECT_FALSE(seen.any());
    EXPECT_TRUE(listener->events.empty());

    // The controller does not connect for the caller, and its mark goes down before the close.
    ZkNetworkController::terminateTCP();
    EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_FALSE(ZkNetworkController::sendRequest_Delegate(request(109, 7001), listener));
    EXPECT_FALSE(ZkNetworkController::sendRequest(request(109, 7001)));

    ASSERT_TRUE(ZkNetworkController::connectSSL());
    EXPECT_TRUE(ZkNetworkController::sendRequest_Delegate(request(103, 7001), listener));
    ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
    // One entry in total: the request just answered. It also confirms that none of the four
    // refused sends went out late, once a connection was there.
    EXPECT_EQ(seen.all().size(), 1u);
}

// The close runs on a thread of its own; a connect made at once must not lose its connection to
// it, neither the streams nor the mark.
TEST_F(ZkNetworkControllerTest, AConnectRightAfterACloseKeepsTheNewConnection) {
    answer(109, 7001);
    // The outcome depends on how the closing thread and the new connect interleave, so a single
    // pass could succeed by luck.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ZkNetworkController::terminateTCP();
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        // Gives the earlier close time to run to its end. Checked at once, the new connection
        // could still look healthy simply because the close had not reached it yet.
        settle();
        ASSERT_TRUE(ZkNetworkController::isNetWorkAvailable());
        auto listener = std::make_shared<Recorder>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(request(109, 7001), listener));
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        // A listener also gets an event when its request fails, so the arrival of an event alone
        // does not prove that the connection works; the error number has to be 0 as well.
        EXPECT_EQ(listener->events.front()->getErrorNO(), 0);
        // Closing here makes the first connect of the next round follow a close immediately too,
        // so each later round tries the same race twice.
        ZkNetworkController::terminateTCP();
    }
}

TEST_F(ZkNetworkControllerTest, WithoutAnAddressNothingConnects) {
    // The fixture's set-up leaves the controller with the simulator's address, so it has to be
    // taken away explicitly.
    ZkNetworkController::setAddress(nullptr);
    EXPECT_FALSE(ZkNetworkController::connectTCP());
    EXPECT_FALSE(ZkNetworkController::connectSSL());
    ZkNetworkController::reconnectTCP();
    EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_FALSE(ZkNetworkController::sendRequest(nullptr));
    EXPECT_FALSE(ZkNetworkController::sendRequest_Delegate(nullptr, nullptr));
}

TEST_F(ZkNetworkControllerTest, AnExplicitConnectionTypeOverridesTheRoute) {
    // Both connections are up before the odd types are tried, so a connection that is down cannot
    // be the reason why nothing is sent for types 0 and 3.
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    answer(103, 7001);
    answer(109, 7001);
    auto listener = std::make_shared<Recorder>();
    // Types other than 1 and 2 send nothing and still answer yes.
    EXPECT_TRUE(
        ZkNetworkController::sendRequest_Delegate_connType(request(109, 7001), listener, 0));
    EXPECT_TRUE(
        ZkNetworkController::sendRequest_Delegate_connType(request(109, 7001), listener, 3));
    settle();
    EXPECT_FALSE(seen.any());

    // The two requests are crossed on purpose. By its route 103 would use TLS and 109 would use
    // TCP; type 1 forces TCP and type 2 forces TLS, so each must arrive on the transport it would
    // not have taken by itself.
    EXPECT_TRUE(
        ZkNetworkController::sendRequest_Delegate_connType(request(103, 7001), listener, 1));
    EXPECT_TRUE(
        ZkNetworkController::sendRequest_Delegate_connType(request(109, 7001), listener, 2));
    ASSERT_TRUE(pumpUntil([&] { return listener->events.size() == 2; }));
    auto all = seen.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].subSystemNo, 103);
    EXPECT_EQ(all[0].transport, sim::Transport::Tcp);
    EXPECT_EQ(all[1].subSystemNo, 109);
    EXPECT_EQ(all[1].transport, sim::Transport::Tls);

    // With TLS closed and TCP still up, 109 could go out by its ordinary route. The explicit type
    // 2 is refused all the same: there is no falling back to the route.
    ZkNetworkController::terminateSSL();
    EXPECT_FALSE(
        ZkNetworkController::sendRequest_Delegate_connType(request(109, 7001), listener, 2));
}

TEST_F(ZkNetworkControllerTest, TheConnectAuthenticationCarriesTheClientsPairs) {
    server->registry().onAnySubSystem(32, [this](const sim::Request& r) {
        seen.add(r);
        sim::Answer a = sim::Answer::ok();
        a.reserved["markid"] = "sim-mark";
        return a;
    });
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    struct Case {
        std::string deviceId;
        std::string markId;
        int type;
        sim::Transport transport;
    } cases[] = {
        {"dev-1", "mark-1", 1, sim::Transport::Tcp},
        {"", "", 2, sim::Transport::Tls},
        {"dev-2", "", 1, sim::Transport::Tcp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId + "/" + c.markId);
        // The device id comes from the user defaults and the mark from the run-time configuration.
        // Both are written on every turn, empty values included, so that nothing from the case
        // before is left to be sent.
        pf::UserDefaults::standard().setObject("deviceId", c.deviceId);
        ZkConfigration::writeRtMemoryWithKey_WithValue("mark_id", c.markId);
        size_t before = seen.all().size();
        auto listener = std::make_shared<Recorder>();
        ZkNetworkController::sendConnectAuthentication_type(listener, c.type);
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        EXPECT_EQ(listener->events[0]->getReservedData("markid"), "sim-mark");
        auto all = seen.all();
        ASSERT_EQ(all.size(), before + 1);
        const sim::Request& r = all.back();
        EXPECT_EQ(r.functionId, 32);
        // Sub-system 0 is routed to TCP for ordinary requests, yet the second case must arrive
        // over TLS: for the authentication the type argument picks the connection, not the route.
        EXPECT_EQ(r.subSystemNo, 0);
        EXPECT_EQ(r.transport, c.transport);
        EXPECT_EQ(r.reservedValue("clientVersion"), ZkConfigration::kClientVersion);
        EXPECT_EQ(r.reservedValue("clientType"), "Iph");
        // Empty values leave their pair out.
        EXPECT_EQ(r.reserved.count("clientUnique"), c.deviceId.empty() ? 0u : 1u);
        // An absent pair also reads as empty text here, which is why the count is checked
        // separately: it tells a pair left out from one sent with an empty value.
        EXPECT_EQ(r.reservedValue("clientUnique"), c.deviceId);
        EXPECT_EQ(r.reserved.count("markid"), c.markId.empty() ? 0u : 1u);
        EXPECT_EQ(r.reservedValue("markid"), c.markId);
    }

    // Type 0, or a connection that is down, sends nothing and says nothing.
    size_t before = seen.all().size();
    auto listener = std::make_shared<Recorder>();
    ZkNetworkController::sendConnectAuthentication_type(listener, 0);
    ZkNetworkController::terminateSSL();
    // A connection the client closed itself leaves the listener without any event. That differs
    // from a connection the server refused, where the listener is told of the refusal.
    ZkNetworkController::sendConnectAuthentication_type(listener, 2);
    settle();
    EXPECT_EQ(seen.all().size(), before);
    EXPECT_TRUE(listener->events.empty());
}

// A server that takes only the clients its authority vouches for refuses one without an
// identity, during the connect or just after it: the authentication sent then hears the refusal
// at once, whether it went out before the refusal was known or after, when the connection's mark
// was down already. It never waits for an answer that cannot come.
TEST_F(ZkNetworkControllerTest, AnAuthenticationOnARefusedConnectionHearsTheRefusal) {
    // The replacement is stored in the fixture's own member, because the answer helper and the
    // tear-down both work on whatever server that member holds.
    server->stop();
    sim::ServerOptions options;
    options.dataDir = dir.path("strict");
    options.requireClientCert = true;
    std::string error;
    server = zktest::startLoopbackSite(options, &error);
    ASSERT_TRUE(server) << error;
    // Handlers belong to one server's registry, so this must come after the replacement. It would
    // record any authentication that got through, which the final check relies on.
    answer(0, 32);
    // The refusal may arrive before or after the authentication is sent. Repeating the attempt
    // gives both orders a chance to occur, and the expectations are the same for either.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // The result is deliberately not checked: the connect may fail outright or succeed and be
        // refused a moment later, and both are valid here.
        ZkNetworkController::connectSSL();
        auto listener = std::make_shared<Recorder>();
        const int32_t eventId = ZkNetworkController::sendConnectAuthentication_type(listener, 2);
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        EXPECT_EQ(listener->events[0]->getErrorInfo(), ZkNetworkManager::kTextRefused);
        // The id returned by the send must match the one in the refusal, so a caller can pair the
        // failure with its request even if the connection was already down when it was sent.
        EXPECT_EQ(listener->events[0]->getEventID(), eventId);
        EXPECT_FALSE(ZkNetworkController::isSSLNetWorkAvailableLocal());
    }
    EXPECT_FALSE(seen.any());
}

// Adds a recorder for the four connection messages. As the steps below show, 5604 and 5602 stand
// for TCP coming up and being lost, 5608 and 5606 for the same on the TLS connection.
class ZkNetworkControllerStatusTest : public ControllerFixture {
protected:
    void SetUp() override {
        // Must run first, since it resets the message center with which the recorder is then
        // registered.
        ControllerFixture::SetUp();
        for (uint32_t n : {5602u, 5604u, 5606u, 5608u}) {
            ZkMessageCenter::registerListener_withEvent(status, n);
        }
    }
    std::shared_ptr<StatusRecorder> status = std::make_shared<StatusRecorder>();
};

TEST_F(ZkNetworkControllerStatusTest, ConnectionEventsBecomeMessagesOnlyAfterStartUp) {
    // The controller's callbacks are called directly with its own managers as senders, so no real
    // connection is involved and every transition can be produced in a fixed order.
    auto controller = ZkNetworkController::getInstance();
    ZkNetworkManager& tcp = *controller->managerTCP();
    ZkNetworkManager& ssl = *controller->managerSSL();
    struct Step {
        std::function<void()> event;
        std::vector<uint32_t> messages;
        bool tcpMark;
        bool sslMark;
    };
    // Runs the steps in order on the same controller, so each starts from the marks the previous
    // one left. The recorder is cleared before each event, and the messages are compared right
    // after it without pumping the main loop: they have to be delivered within the call itself.
    auto run = [&](const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            status->numbers.clear();
            steps[i].event();
            EXPECT_EQ(status->numbers, steps[i].messages);
            EXPECT_EQ(controller->TCPConnected(), steps[i].tcpMark);
            EXPECT_EQ(controller->SSLConnected(), steps[i].sslMark);
        }
    };

    // Start-up: the marks follow, nobody is told.
    run({
        {[&] { controller->onConnect_sender(true, tcp); }, {}, true, false},
        {[&] { controller->onConnectFail(tcp); }, {}, false, false},
        {[&] { controller->onConnect_sender(true, ssl); }, {}, false, true},
        {[&] { controller->onClose(ssl); }, {}, false, false},
    });

    // The start-up steps ended with both marks down, so the second run begins from a known state
    // and differs only in the network step.
    ZkNetworkController::setNetworkStep(1);
    EXPECT_EQ(ZkNetworkController::getNetworkStep(), 1);
    // A manager the controller does not own. Its events must neither move a mark nor send a
    // message.
    auto stranger = ZkNetworkManager::initWithNoRetainListener();
    run({
        {[&] { controller->onConnect_sender(true, tcp); }, {5604}, true, false},
        {[&] { controller->onConnect_sender(true, tcp); }, {}, true, false},  // already up
        {[&] { controller->onStatusChange_sender(2, tcp); }, {}, true, false},
        {[&] { controller->onStatusChange_sender(0, tcp); }, {5602}, false, false},
        {[&] { controller->onClose(tcp); }, {}, false, false},            // already down
        {[&] { controller->onConnectFail(tcp); }, {5602}, false, false},  // whatever the mark
        {[&] { controller->onConnect_sender(true, ssl); }, {5608}, false, true},
        {[&] { controller->onClose(ssl); }, {5606}, false, false},
        {[&] { controller->onConnectFail(ssl); }, {5606}, false, false},
        {[&] { controller->onConnect_sender(true, *stranger); }, {}, false, false},
        {[&] { controller->onConnectFail(*stranger); }, {}, false, false},
    });
    EXPECT_EQ(controller->networkStatus(), 0);
    controller->onStatusChange_sender(1, *stranger);  // another sender changes nothing
    EXPECT_EQ(controller->networkStatus(), 0);
}

TEST_F(ZkNetworkControllerStatusTest, TheServerGoingAwayIsReportedOnceStartUpIsDone) {
    // Set before connecting, because at step 0 the connection would come up without a message and
    // the wait below would fail.
    ZkNetworkController::setNetworkStep(1);
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    ASSERT_TRUE(pumpUntil([&] { return !status->numbers.empty(); }));
    EXPECT_EQ(status->numbers, std::vector<uint32_t>{5604});

    // Our own close is nobody's news: the mark is down before the manager reports it.
    ZkNetworkController::terminateTCP();
    settle();
    EXPECT_EQ(status->numbers, std::vector<uint32_t>{5604});

    ASSERT_TRUE(ZkNetworkController::connectTCP());
    // Lets the 5604 of this second connect arrive before the recorder is cleared. Coming later, it
    // would end the wait below before the loss had been noticed.
    settle();
    status->numbers.clear();
    server->stop();
    // The client learns of it when it next writes.
    EXPECT_TRUE(writeUntil([&] { return !status->numbers.empty(); }));
    // One message for one loss, even though several requests may have been written before the
    // closed connection was noticed.
    EXPECT_EQ(status->numbers, std::vector<uint32_t>{5602});
    EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
}

TEST_F(ZkNetworkControllerTest, TimeOutsComeFromTheSettingsInSeconds) {
    struct Case {
        // An empty optional means that the setting is not written at all, which is different from
        // writing an empty text: the first gives the default, the second a time-out of 0.
        std::optional<pf::Value> tcp;
        std::optional<pf::Value> ssl;
        // The settings are in seconds and the managers hold milliseconds, so the text 30 becomes
        // 30000 and the number 20 becomes 20000. Text that is not a number, such as abc, counts as
        // 0.
        int32_t tcpMs;
        int32_t sslMs;
    } cases[] = {
        {std::nullopt, std::nullopt, 12000, 15000},
        {pf::Value("30"), pf::Value("8"), 30000, 8000},
        {pf::Value("abc"), pf::Value("0"), 0, 0},  // the default is only for a missing value
        {pf::Value(20), pf::Value(""), 20000, 0},
    };
    for (const Case& c : cases) {
        // Clears the settings of the previous case, so that a value not written in this one is
        // really missing.
        ZkConfigration::resetForTesting();
        if (c.tcp) ZkConfigration::writeRtMemoryWithKey_WithValue("network_timeout", *c.tcp);
        if (c.ssl) ZkConfigration::writeRtMemoryWithKey_WithValue("network_ssl_timeout", *c.ssl);
        // The settings are written first and the controller replaced afterwards, so that the new
        // instance and its managers are created with them in place.
        ZkNetworkController::resetForTesting();
        auto controller = ZkNetworkController::getInstance();
        EXPECT_EQ(controller->managerTCP()->timeOut(), c.tcpMs);
        EXPECT_EQ(controller->managerSSL()->timeOut(), c.sslMs);
        EXPECT_TRUE(controller->managerTCP()->manualRetryConnect());
        EXPECT_TRUE(controller->managerSSL()->manualRetryConnect());
    }
}

// Feeds a manager the start of one large frame: the bytes count as received and nothing else
// happens until the frame is whole.
class ByteFeeder {
public:
    void feed(size_t bytes) {
        pf::Bytes data(bytes, 0);
        // The head goes in once, at the front of the first chunk with room for its four bytes;
        // later chunks continue the same frame. The announced 3000000 bytes are far more than the
        // 6144 the test feeds in all, so the frame is never completed and no event is produced.
        if (!headed_ && bytes >= 4) {
            ZkNetEvent::writeHead(data.data(), 3000000);
            headed_ = true;
        }
        manager_->onNetRecv_withHead(data, 1);
    }

private:
    // This manager is not one of the controller's, yet its bytes show up in the controller's
    // traffic: the count is shared by the managers, not kept for each connection.
    std::shared_ptr<ZkNetworkManager> manager_ = ZkNetworkManager::init();
    bool headed_ = false;
};

TEST_F(ZkNetworkControllerTest, TrafficIsCountedInWholeKilobytesAndSavedToTheHistory) {
    ByteFeeder feeder;
    ZkNetworkController::clearNetWorkTraffic();
    // 2047 bytes are one byte short of two kilobytes and count as 1. The single byte that follows
    // brings the total to 2048 and the result to 2, so the remainder is kept between chunks and
    // only the reading is rounded down.
    feeder.feed(2047);
    EXPECT_EQ(ZkNetworkController::getNetWorkTraffic(), 1u);
    feeder.feed(1);
    EXPECT_EQ(ZkNetworkController::getNetWorkTraffic(), 2u);
    // 2048 + 3072 = 5120 bytes, exactly 5 kilobytes with nothing left over.
    feeder.feed(3 * 1024);
    EXPECT_EQ(ZkNetworkController::getNetWorkTraffic(), 5u);

    // The history is kept as text. Saving must add to it as a number, 100 + 5 = 105, rather than
    // replace or append, and must set the running count back to 0 so that the same traffic is not
    // added twice.
    ZkConfigration::writeConfigWithKey_WithValue("traffic_history", "100");
    ZkNetworkController::saveNetWorkTraffic();
    EXPECT_EQ(ZkNetworkController::getNetWorkTraffic(), 0u);
    // Looks in the dictionary of the configuration file, where entries are stored under encoded
    // keys, so the plain name would not find it.
    auto file = ZkConfigration::sharedManager()->fileConfDic();
    auto saved = file.find(ZkConfigration::encodeKey("traffic_history"));
    ASSERT_NE(saved, file.end());
    EXPECT_EQ(saved->second, pf::Value("105"));

    // Without a history the count alone is written.
    ZkConfigration::resetForTesting();
    // The save above left the count at 0, so these 1024 bytes are the whole of what the next save
    // writes.
    feeder.feed(1024);
    ZkNetworkController::saveNetWorkTraffic();
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("traffic_history"), "1");
}

TEST_F(ZkNetworkControllerTest, TheRequestsTrafficCounts) {
    answer(109, 7001);
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    // Cleared after connecting, so that only bytes from the requests and their answers can
    // contribute.
    ZkNetworkController::clearNetWorkTraffic();
    auto listener = std::make_shared<Recorder>();
    for (int i = 0; i < 40; ++i) {
        auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
            109, 7001,
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(std::string(100, 'x'))));
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(event, listener));
    }
    // Traffic is read only after the last answer is in. The request bodies alone come to 40 * 100
    // = 4000 bytes, which is 3 whole kilobytes, so the bound of 7 cannot be reached by counting
    // them only.
    ASSERT_TRUE(pumpUntil([&] { return listener->events.size() == 40; }));
    // Forty requests of more than 100 bytes each way.
    EXPECT_GE(ZkNetworkController::getNetWorkTraffic(), 7u);
}

class ZkNetworkProbeTest : public ControllerFixture {
protected:
    void TearDown() override {
        // The forced status is static and would outlive the test, so it is lifted here, even when
        // an assertion ended the test early.
        pf::net::Reachability::setForcedStatusForTesting(std::nullopt);
        ControllerFixture::TearDown();
    }
};

TEST_F(ZkNetworkProbeTest, ThePhysicalProbeAsksAboutTheCurrentSite) {
    using R = pf::net::Reachability;
    struct Case {
        // An empty optional forces nothing and lets the real probe decide; the other values
        // replace its result.
        std::optional<R::Status> status;
        bool usable;
    } cases[] = {
        {std::nullopt, true},  // loopback is always reachable
        {R::ReachableViaWiFi, true},
        {R::ReachableViaWWAN, true},
        {R::NotReachable, false},
    };
    ZkConfigration::writeRtMemoryWithKey_WithValue("site_current", siteText());
    for (const Case& c : cases) {
        R::setForcedStatusForTesting(c.status);
        EXPECT_EQ(ZkNetworkController::isPhyNetWorkUseable(), c.usable);
    }
    // Without a site of its own it asks about the controller's address; with neither there is
    // nobody to ask.
    R::setForcedStatusForTesting(std::nullopt);
    ZkConfigration::writeRtMemoryWithKey_WithValue("site_current", "");
    EXPECT_TRUE(ZkNetworkController::isPhyNetWorkUseable());
    ZkNetworkController::setAddress(nullptr);
    EXPECT_FALSE(ZkNetworkController::isPhyNetWorkUseable());
    // The controller's address is still null at this point, so a text that is not a site leaves no
    // other host to ask about.
    ZkConfigration::writeRtMemoryWithKey_WithValue("site_current", "not a site");
    EXPECT_FALSE(ZkNetworkController::isPhyNetWorkUseable());
    // No request reached the server while asking.
    EXPECT_FALSE(seen.any());
}

}  // namespace
