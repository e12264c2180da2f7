// The network status view against the simulator on loopback, on the manual clock: one automatic
// reconnection per loss, the panel when it fails, message 2008 when the connection is back.
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkControllerFixture.h"
#include "net/ZkNetworkStatusView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zknettest {
namespace {

// The root controller's modal view, as the status view sees it.
class ModalHost : public ZkModelViewHost {
public:
    std::shared_ptr<pf::View> modelView() override { return modal; }
    void presentModelView() override {
        presented = true;
        ++presentations;
    }
    void dismissModelView() override { presented = false; }
    void cleanModelView() override {
        auto views = modal->subviews();
        for (const auto& v : views) v->removeFromSuperview();
    }
    bool holds(const std::shared_ptr<pf::View>& view) const {
        return view && view->superview() == modal;
    }

    std::shared_ptr<pf::View> modal = std::make_shared<pf::View>(pf::Rect{0, 0, 1024, 748});
    bool presented = false;
    int presentations = 0;
};

class NetworkStatusViewTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ZkNetworkStatusView::setModelViewHost(host);
        ZkMessageCenter::setDefaultReceiver(receiver);
        controller = ZkNetworkController::getInstance();
        view = std::dynamic_pointer_cast<ZkNetworkStatusView>(controller->statusView());
        ASSERT_TRUE(view);
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ZkNetworkController::setNetworkStep(1);
        server->registry().onAnySubSystem(32, [this](const sim::Request& r) {
            auth.add(r);
            return authSilent ? sim::Answer::none() : sim::Answer::ok();
        });
    }
    void TearDown() override {
        view.reset();
        controller.reset();
        ControllerFixture::TearDown();
        ZkNetworkStatusView::setModelViewHost({});
    }
    // The server closes the TCP connection instead of answering.
    void dropTCP() {
        server->faults().set(104, 203, sim::Fault::close().once());
        ZkNetworkController::sendRequest(request(104, 203));
        noticeLoss();
    }
    // The same, until the view has an attempt pending (which may first wait).
    void dropTCPUntilAnAttemptIsDue() {
        server->faults().set(104, 203, sim::Fault::close().once());
        ZkNetworkController::sendRequest(request(104, 203));
        EXPECT_TRUE(writeUntil([&] { return view->attemptRunning(); }));
    }
    // The client learns of a closed connection when it next writes: an attempt starts, or, when
    // its pause has passed already, its waiting indicator shows.
    void noticeLoss() {
        const int before = host->presentations;
        EXPECT_TRUE(
            writeUntil([&] { return host->presentations > before || view->attemptRunning(); }));
    }
    // The attempt's thread runs its waits on the clock itself.
    bool quiet() override {
        return ControllerFixture::quiet() && !(view && view->attemptAtWorkForTesting());
    }
    // Moves the clock on in half seconds until done holds.
    bool advanceUntil(const std::function<bool()>& done, double limit = 20) {
        return ControllerFixture::advanceUntil(done, limit, 0.5);
    }
    bool reconnected() {
        return pumpUntil([this] { return count(2008) > 0; });
    }
    int count(uint32_t number) const {
        int n = 0;
        for (auto m : receiver->numbers) n += m == number ? 1 : 0;
        return n;
    }
    bool panelShown() const {
        return host->presented && host->holds(view->infoView()) && !view->button()->isHidden();
    }
    static std::string tried(const char* key) {
        return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
    }

    std::shared_ptr<ModalHost> host = std::make_shared<ModalHost>();
    std::shared_ptr<StatusRecorder> receiver = std::make_shared<StatusRecorder>();
    std::shared_ptr<ZkNetworkController> controller;
    std::shared_ptr<ZkNetworkStatusView> view;
    Seen auth;
    bool authSilent = false;
};

TEST_F(NetworkStatusViewTest, LostConnectionReconnectsAutomaticallyAndSends2008Once) {
    dropTCP();
    ASSERT_TRUE(reconnected());
    settle();
    EXPECT_EQ(count(2008), 1) << "the reopened connection is back once, after its authentication";
    EXPECT_TRUE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_EQ(auth.all().size(), 1u);
    EXPECT_EQ(auth.all()[0].transport, sim::Transport::Tcp);
    EXPECT_EQ(host->presentations, 1);  // the waiting indicator alone
    EXPECT_FALSE(host->presented);
    EXPECT_EQ(tried(ZkNetworkStatusView::kKeyTCPTried), "NO");
}

TEST_F(NetworkStatusViewTest, FailedAutomaticAttemptShowsThePanelAndTheButtonRepairs) {
    const uint16_t tcpPort = server->ports().tcp;
    server->stop();
    noticeLoss();
    ASSERT_TRUE(pumpUntil([this] { return panelShown(); }));
    EXPECT_EQ(view->infoLabel()->text(), "网络连接已断开,请重新连接");
    EXPECT_EQ(view->button()->titleForState(pf::ControlStateNormal), "连接");
    EXPECT_TRUE(view->waitingView()->isHidden());
    EXPECT_EQ(tried(ZkNetworkStatusView::kKeyTCPTried), "YES");

    // A further loss shows nothing new: the automatic attempt was made.
    const int presentations = host->presentations;
    ZkMessageCenter::notifyMessage(ZkMessage::create(5602));
    settle();
    EXPECT_EQ(host->presentations, presentations);
    EXPECT_EQ(count(2008), 0);

    sim::ServerOptions options;
    options.dataDir = dir.path("sim2");
    options.tcpPort = tcpPort;
    server = std::make_unique<sim::Server>(options);
    server->log().setSink([](const std::string&) {});
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    view->connectButtonPressed();
    ASSERT_TRUE(reconnected());
    EXPECT_FALSE(host->presented);
    EXPECT_EQ(tried(ZkNetworkStatusView::kKeyTCPTried), "NO");
}

TEST_F(NetworkStatusViewTest, UnansweredAuthenticationClosesTheConnectionAndShowsThePanel) {
    authSilent = true;
    dropTCP();
    ASSERT_TRUE(pumpUntil([this] { return !auth.all().empty(); }));
    EXPECT_TRUE(view->attemptRunning());
    // The wait is on the clock: 6 seconds for the answer, then 2 before the failure shows.
    const double start = clock->now();
    ASSERT_TRUE(advanceUntil([] { return !ZkNetworkController::isNetWorkAvailable(); }));
    EXPECT_GE(clock->now() - start, 6.0);
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(advanceUntil([this] { return panelShown(); }));
    EXPECT_LE(clock->now() - start, 9.5);
    EXPECT_FALSE(view->attemptRunning());
    EXPECT_EQ(count(2008), 0);
}

TEST_F(NetworkStatusViewTest, AuthenticationAnswersDecideSuccess) {
    struct Case {
        int32_t functionId;
        int32_t errorNo;
        int32_t returnCode;
        bool success;
    };
    const Case cases[] = {
        {32, 0, 0, true}, {32, -5, 1, false}, {32, -102, 1, false},  // the time-out event
    };
    for (const auto& c : cases) {
        receiver->numbers.clear();
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkStatusView::kKeyTCPTried,
                                                       std::string("NO"));
        server->registry().onAnySubSystem(32, [c](const sim::Request&) {
            if (c.errorNo == 0) return sim::Answer::ok();
            return sim::Answer::envelopeError(c.errorNo, "认证失败", c.returnCode);
        });
        dropTCP();
        if (c.success) {
            EXPECT_TRUE(reconnected()) << c.errorNo;
        } else {
            EXPECT_TRUE(advanceUntil([this] { return panelShown(); })) << c.errorNo;
            EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
            EXPECT_EQ(count(2008), 0);
            // Back up by other means: the panel closes and 2008 follows.
            ASSERT_TRUE(ZkNetworkController::connectTCP());
            EXPECT_TRUE(reconnected());
            EXPECT_FALSE(host->presented);
        }
        ASSERT_TRUE(pumpUntil([this] { return !view->attemptRunning(); }));
        settle();
    }
}

TEST_F(NetworkStatusViewTest, WithoutANetworkThePanelComesAfterFifteenSeconds) {
    using pf::net::Reachability;
    struct Restore {
        ~Restore() { Reachability::setForcedStatusForTesting(std::nullopt); }
    } restore;
    // The monitor reports no network: the controller takes the connection for lost.
    Reachability::setForcedStatusForTesting(Reachability::NotReachable);
    ASSERT_TRUE(pumpUntil([this] { return view->attemptRunning(); }));
    EXPECT_TRUE(host->presented);
    EXPECT_FALSE(panelShown());
    clock->advance(14);
    settle();
    EXPECT_FALSE(panelShown()) << "still waiting for the network";
    EXPECT_TRUE(advanceUntil([this] { return panelShown(); }, 3));

    // The button waits the same way while there is still no network.
    view->connectButtonPressed();
    EXPECT_EQ(view->infoLabel()->text(), "正在连接网络");
    EXPECT_TRUE(view->button()->isHidden());
    EXPECT_FALSE(view->waitingView()->isHidden());
    const double start = clock->now();
    ASSERT_TRUE(advanceUntil([this] { return panelShown(); }));
    EXPECT_GE(clock->now() - start, 15.0);
    EXPECT_TRUE(auth.all().empty()) << "nothing is sent without a network";
    EXPECT_EQ(count(2008), 0);
}

TEST_F(NetworkStatusViewTest, ATLSLossDuringATCPAttemptLeavesThatAttemptOnTCP) {
    using pf::net::Reachability;
    struct Restore {
        ~Restore() { Reachability::setForcedStatusForTesting(std::nullopt); }
    } restore;
    Reachability::setForcedStatusForTesting(Reachability::NotReachable);
    ASSERT_TRUE(pumpUntil([this] { return view->attemptRunning(); }));
    ASSERT_EQ(view->networkType(), ZkNetworkStatusView::kTypeTCP);
    // The trade connection goes too while the attempt waits for the network.
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5606)));
    settle();
    EXPECT_EQ(view->networkType(), ZkNetworkStatusView::kTypeTCP);
    Reachability::setForcedStatusForTesting(std::nullopt);
    ASSERT_TRUE(advanceUntil([this] { return count(2008) > 0; }));
    EXPECT_TRUE(ZkNetworkController::isNetWorkAvailable());
    ASSERT_FALSE(auth.all().empty());
    EXPECT_EQ(auth.all().back().transport, sim::Transport::Tcp);
}

TEST_F(NetworkStatusViewTest, ARepairedTLSConnectionLeavesThePanelWhileTCPIsDown) {
    using pf::net::Reachability;
    struct Restore {
        ~Restore() { Reachability::setForcedStatusForTesting(std::nullopt); }
    } restore;
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    ZkNetworkController::terminateSSL();
    settle();
    receiver->numbers.clear();  // the first connection's own 2008
    Reachability::setForcedStatusForTesting(Reachability::NotReachable);
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5606)));
    ASSERT_TRUE(pumpUntil([this] { return view->attemptRunning(); }));
    // The quote connection goes while the trade attempt waits: no second attempt starts.
    ZkNetworkController::terminateTCP();
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5602)));
    Reachability::setForcedStatusForTesting(std::nullopt);
    ASSERT_TRUE(advanceUntil([this] { return count(2008) > 0; }));
    ASSERT_FALSE(auth.all().empty());
    EXPECT_EQ(auth.all().back().transport, sim::Transport::Tls);
    settle();
    EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_TRUE(panelShown()) << "the button is the only way left to repair the TCP connection";
}

TEST_F(NetworkStatusViewTest, ConnectionUpClosesAShownPanelAndSends2008) {
    view->displayReconnectMessage();
    ASSERT_TRUE(panelShown());
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkStatusView::kKeyTCPTried,
                                                   std::string("YES"));
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5604)));
    EXPECT_EQ(tried(ZkNetworkStatusView::kKeyTCPTried), "NO");
    ASSERT_TRUE(reconnected());
    EXPECT_FALSE(host->presented);
}

TEST_F(NetworkStatusViewTest, OtherNumbersAreNotTaken) {
    for (uint32_t number : {5601u, 5603u, 5605u, 5607u, 5609u, 2008u}) {
        EXPECT_FALSE(view->handleMessage(ZkMessage::create(number))) << number;
    }
    EXPECT_FALSE(view->handleMessage(nullptr));
    settle();
    EXPECT_EQ(host->presentations, 0);
    EXPECT_TRUE(receiver->numbers.empty());
}

TEST_F(NetworkStatusViewTest, LostTLSConnectionReconnectsOverTLS) {
    ASSERT_TRUE(ZkNetworkController::connectSSL());
    ZkNetworkController::terminateSSL();  // quietly down, as after a failed trade handshake
    settle();
    receiver->numbers.clear();  // the first connection's own 2008
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5606)));
    ASSERT_TRUE(reconnected());
    ASSERT_FALSE(auth.all().empty());
    EXPECT_EQ(auth.all().back().transport, sim::Transport::Tls);
    EXPECT_EQ(view->networkType(), ZkNetworkStatusView::kTypeSSL);
}

TEST_F(NetworkStatusViewTest, TLSThatCannotReconnectSaysSo) {
    ZkNetworkController::setAddress(ZkNetworkAddr::initWithString(
        "127.0.0.1:0:" + std::to_string(server->ports().tcp) + ":0:1:sim"));
    EXPECT_TRUE(view->handleMessage(ZkMessage::create(5606)));
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(pf::AlertView::visibleAlert()->message(), "网络交易连接创建失败，请稍候重试");
    EXPECT_FALSE(host->presented);
    EXPECT_EQ(count(2008), 0);
}

TEST_F(NetworkStatusViewTest, RepairsLostAgainAtOnceWaitLongerAndThenLeaveItToTheButton) {
    constexpr int32_t tcp = ZkNetworkStatusView::kTypeTCP;
    EXPECT_EQ(view->nextRepairDelay(tcp), 0.0);
    dropTCP();
    ASSERT_TRUE(reconnected());
    settle();
    // A server that spoils its answers drops each repaired connection at once: every repair in
    // a row waits twice as long on the clock as the one before.
    for (double pause : {1.0, 2.0, 4.0, 8.0}) {
        SCOPED_TRACE(pause);
        EXPECT_EQ(view->nextRepairDelay(tcp), pause);
        const size_t asked = auth.all().size();
        const int back = count(2008);
        dropTCPUntilAnAttemptIsDue();
        ASSERT_TRUE(view->attemptRunning());
        clock->advance(pause - 0.5);
        settle();
        EXPECT_EQ(auth.all().size(), asked) << "repaired before its pause";
        EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
        EXPECT_FALSE(host->presented) << "the screen is the user's during the pause";
        clock->advance(0.5);
        ASSERT_TRUE(pumpUntil([&] { return count(2008) > back; }));
        EXPECT_EQ(auth.all().size(), asked + 1);
        settle();
    }
    // The next loss in a row: the panel, as for a server that is gone, and no repair.
    EXPECT_FALSE(view->nextRepairDelay(tcp));
    const size_t asked = auth.all().size();
    dropTCP();
    ASSERT_TRUE(pumpUntil([this] { return panelShown(); }));
    clock->advance(60);
    settle();
    EXPECT_EQ(auth.all().size(), asked);
    EXPECT_FALSE(ZkNetworkController::isNetWorkAvailable());
    EXPECT_FALSE(view->attemptRunning());

    // The user's repair is made at once; a loss after it is still one in a row...
    view->connectButtonPressed();
    ASSERT_TRUE(pumpUntil([&] { return auth.all().size() == asked + 1; }));
    ASSERT_TRUE(pumpUntil([this] { return !view->attemptRunning(); }));
    EXPECT_FALSE(view->nextRepairDelay(tcp));
    // ... until the connection has stayed up a while: then a loss is repaired at once again.
    clock->advance(ZkNetworkStatusView::kSteadyConnection);
    EXPECT_EQ(view->nextRepairDelay(tcp), 0.0);
}

TEST_F(NetworkStatusViewTest, ReleasedViewIsNeverCalled) {
    authSilent = true;
    dropTCP();
    ASSERT_TRUE(pumpUntil([this] { return !auth.all().empty(); }));
    // The controller goes, and its view with it, while the thread waits for its answer.
    view.reset();
    controller.reset();
    ZkNetworkController::resetForTesting();
    clock->advance(10);
    settle();
    EXPECT_EQ(count(2008), 0);
}

}  // namespace
}  // namespace zknettest
