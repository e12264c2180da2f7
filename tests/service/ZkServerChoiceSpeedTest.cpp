// The speed test against simulators on loopback: a fast site, a slow one, one that refuses
// connections and one that stays silent; the manual clock drives the time-out and the restart.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZkServerChoiceFixture.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkManager.h"
#include "sim/handlers/sites.h"
#include "sim/server/Faults.h"
#include "sim/server/Server.h"
#include "support/Pump.h"

namespace zkservicetest {
namespace {

using Strings = std::vector<std::string>;
using Checks = std::vector<bool>;

constexpr int32_t kAccess = 104;
constexpr int32_t kTime = 203;

class ZkServerChoiceSpeedTest : public ServerChoiceFixture {
protected:
    void TearDown() override {
        ServerChoiceFixture::TearDown();
        for (auto& server : servers) server->stop();
    }
    // A simulator of its own for one site; its entry names it.
    sim::Server& startServer(const std::string& name) {
        sim::ServerOptions options;
        options.dataDir = dir.path(name);
        auto server = std::make_unique<sim::Server>(options);
        server->log().setSink([](const std::string&) {});
        std::string error;
        EXPECT_TRUE(server->start(&error)) << error;
        servers.push_back(std::move(server));
        return *servers.back();
    }
    static std::string entry(uint16_t port, const std::string& name) {
        return "127.0.0.1:0:" + std::to_string(port) + ":0:0:" + name;
    }
    std::string entryOf(sim::Server& server, const std::string& name) {
        return entry(server.ports().tcp, name);
    }
    // A port that nothing listens on: a simulator's, after it stopped.
    std::string refusingEntry(const std::string& name) {
        sim::Server& server = startServer(name);
        uint16_t port = server.ports().tcp;
        server.stop();
        return entry(port, name);
    }
    // Lets the threads and the simulators work in real time while the manual clock stands.
    bool waitFor(const std::function<bool()>& done, double seconds = 30) {
        return zktest::pumpMainLoop(done, seconds);
    }
    // Moves the clock once every test thread waits on it (or has ended), then gives the threads
    // the move wakes a moment, for the checks that nothing came too early.
    void advance(double seconds) {
        zktest::advanceUntil(*clock, nullptr, seconds, seconds,
                             [] { return !ZkServerChoiceView::speedTestAtWorkForTesting(); });
        zktest::pumpMainLoop([] { return false; }, 0.05);
    }
    bool endsWithMs(size_t row) const {
        const std::string text = view->serverListAll()[row]->trafficspeed()->text();
        return text.size() > 2 && text != "--ms" && text.ends_with("ms");
    }
    void start() { driver.tap(view->speedBtn()); }
    // The row's request is out: from here its time-out runs on the clock.
    bool asked(size_t row) {
        return waitFor([&] { return view->serverListAll()[row]->currenttime() > 0; });
    }

    zktest::TempDir dir;
    std::vector<std::unique_ptr<sim::Server>> servers;
};

TEST_F(ZkServerChoiceSpeedTest, TheFastestSiteIsChosenAndWrittenAndTheOthersShowTheirResults) {
    sim::Server& fast = startServer("fast");
    sim::Server& slow = startServer("slow");
    sim::Server& silent = startServer("silent");
    slow.faults().set(kAccess, kTime, sim::Fault::delay(0.4));
    silent.faults().set(kAccess, kTime, sim::Fault::drop());
    const std::string refused = refusingEntry("refused");
    // The slow site comes first and the fast one last, so that list order cannot pass for speed.
    setLists(entryOf(slow, "慢") + "," + refused, entryOf(silent, "静"), entryOf(fast, "快"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("site_type", pf::Value("1"));
    show();
    ASSERT_EQ(view->serverListAll().size(), 4u);
    ZkNetworkManager::clearNetworkTraffic();
    start();
    EXPECT_FALSE(view->speedBtn()->isEnabled());

    ASSERT_TRUE(waitFor([&] { return endsWithMs(3) && speeds()[1] == "连接失败"; }))
        << testing::PrintToString(speeds());
    EXPECT_EQ(view->bestServerChoiceCell(), view->serverListAll()[3]);
    EXPECT_EQ(view->currentcell(), view->serverListAll()[3]);
    EXPECT_EQ(checks(), (Checks{false, false, false, true}));
    EXPECT_EQ(setting("site_current"), entryOf(fast, "快"));
    EXPECT_EQ(setting("site_type"), "1");
    // On the manual clock no time passed between send and answer.
    EXPECT_EQ(speeds()[3], "0.00ms");

    // The slow site answers later: it shows its time and chooses nothing.
    ASSERT_TRUE(waitFor([&] { return endsWithMs(0); }));
    EXPECT_EQ(view->bestServerChoiceCell(), view->serverListAll()[3]);
    EXPECT_EQ(checks(), (Checks{false, false, false, true}));
    EXPECT_EQ(setting("site_current"), entryOf(fast, "快"));
    // Both answers and all three requests went through the shared traffic counter.
    EXPECT_GT(ZkNetworkManager::getNetworkTraffic(), 0);

    // The silent site times out after 6 s of the clock, not before.
    ASSERT_TRUE(asked(2));
    advance(5.9);
    EXPECT_EQ(speeds()[2], "--ms");
    EXPECT_FALSE(view->speedBtn()->isEnabled());  // the 5 s tick came too early
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return speeds()[2] == "超时"; })) << speeds()[2];
    EXPECT_EQ(view->bestServerChoiceCell(), view->serverListAll()[3]);

    // Its thread ends at 8 s; the tick at 10 s gives the start button back.
    advance(2.0);
    ASSERT_TRUE(waitFor([] { return ZkServerChoiceView::runningSpeedTestThreads() == 0; }));
    EXPECT_FALSE(view->speedBtn()->isEnabled());
    advance(2.0);
    driver.runUntilIdle();
    EXPECT_TRUE(view->speedBtn()->isEnabled());

    // Confirming keeps the tested choice.
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(host->told, Strings{"serverChoiceDone"});
    EXPECT_EQ(setting("site_current"), entryOf(fast, "快"));
}

// The simulator's carrier lists as its start-up hands them over, the client on the site the
// simulator names: one row per carrier told apart by name, the site in use checked, a speed test
// that every row passes with a time, and a row chosen by hand stored where the simulator listens.
TEST_F(ZkServerChoiceSpeedTest, TheSimulatorsListsShowTheSiteInUseCheckedAndEveryRowAnswers) {
    sim::Server& server = startServer("sim");
    // As the splash page keeps the start-up's plain parameters, and the site it authenticated on.
    for (const auto& row : sim::siteListParams(server.options().host, server.ports()))
        ZkConfigration::writeConfigWithKey_WithValue(row.key, pf::Value(row.value));
    ZkConfigration::writeConfigWithKey_WithValue("last_server", pf::Value(server.site()));
    show();
    ASSERT_EQ(view->serverListAll().size(), 3u);
    std::set<std::string> titles;
    for (const auto& row : view->serverListAll())
        titles.insert(row->checkbox()->titleForState(pf::ControlStateNormal));
    EXPECT_EQ(titles.size(), 3u) << "the carriers' rows cannot be told apart";
    EXPECT_FALSE(titles.contains(""));
    EXPECT_EQ(checks(), (Checks{true, false, false}));
    EXPECT_EQ(view->currentcell()->ipAddr(), server.site());

    start();
    ASSERT_TRUE(waitFor([&] { return endsWithMs(0) && endsWithMs(1) && endsWithMs(2); }))
        << testing::PrintToString(speeds());
    auto fastest = view->bestServerChoiceCell();
    ASSERT_TRUE(fastest);
    EXPECT_EQ(setting("site_current"), fastest->ipAddr());

    // The last row, chosen and confirmed, names the simulator's ports.
    driver.tap(view->serverListAll()[2]->checkbox());
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(host->told, Strings{"serverChoiceDone"});
    auto stored = ZkNetworkAddr::initWithString(setting("site_current"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toString(), view->serverListAll()[2]->ipAddr());
    EXPECT_EQ(stored->socketPort(), std::to_string(server.ports().tcp));
    EXPECT_EQ(stored->sslPort(), std::to_string(server.ports().tls));
}

TEST_F(ZkServerChoiceSpeedTest, AnAnswerCarryingAnErrorDoesNotWin) {
    sim::Server& failing = startServer("failing");
    sim::Server& healthy = startServer("healthy");
    failing.registry().on(kAccess, kTime, [](const sim::Request&) {
        return sim::Answer::envelopeError(-1, "服务暂停");
    });
    // The healthy site answers after the failing one has.
    healthy.faults().set(kAccess, kTime, sim::Fault::delay(0.3));
    setLists(entryOf(failing, "坏") + "," + entryOf(healthy, "好"), "", "");
    show();
    start();
    ASSERT_TRUE(waitFor([&] { return speeds()[0] == "连接失败"; })) << speeds()[0];
    EXPECT_EQ(view->bestServerChoiceCell(), nullptr);
    EXPECT_EQ(setting("site_current"), "<none>");
    ASSERT_TRUE(waitFor([&] { return endsWithMs(1); }));
    EXPECT_EQ(view->bestServerChoiceCell(), view->serverListAll()[1]);
    EXPECT_EQ(setting("site_current"), entryOf(healthy, "好"));
    EXPECT_EQ(setting("site_type"), "0");
}

TEST_F(ZkServerChoiceSpeedTest, WhenNoSiteAnswersTheEarlierChoiceStaysAndATestCanRunAgain) {
    sim::Server& silent = startServer("silent");
    silent.faults().set(kAccess, kTime, sim::Fault::drop());
    const std::string refused = refusingEntry("refused");
    setLists(entryOf(silent, "静") + "," + refused, "", "");
    ZkConfigration::writeRtMemoryWithKey_WithValue("last_server", pf::Value(refused));
    show();
    ASSERT_EQ(checks(), (Checks{false, true}));
    start();
    ASSERT_TRUE(waitFor([&] { return speeds()[1] == "连接失败"; }));
    ASSERT_TRUE(asked(0));
    advance(6.0);
    ASSERT_TRUE(waitFor([&] { return speeds()[0] == "超时"; }));
    advance(2.0);
    ASSERT_TRUE(waitFor([] { return ZkServerChoiceView::runningSpeedTestThreads() == 0; }));
    EXPECT_EQ(checks(), (Checks{false, true}));
    EXPECT_EQ(setting("site_current"), "<none>");
    EXPECT_EQ(view->bestServerChoiceCell(), nullptr);

    // A second test, once the button is back, shows its own results again.
    advance(2.0);
    driver.runUntilIdle();
    ASSERT_TRUE(view->speedBtn()->isEnabled());
    silent.faults().clearAll();
    start();
    ASSERT_TRUE(waitFor([&] { return endsWithMs(0); }));
    EXPECT_EQ(view->bestServerChoiceCell(), view->serverListAll()[0]);
    EXPECT_EQ(checks(), (Checks{true, false}));
    EXPECT_EQ(setting("site_current"), entryOf(silent, "静"));
}

TEST_F(ZkServerChoiceSpeedTest, AViewThatGoesAwayHearsNothingOfALateResult) {
    sim::Server& slow = startServer("slow");
    slow.faults().set(kAccess, kTime, sim::Fault::delay(0.3));
    setLists(entryOf(slow, "慢"), "", "");
    show();
    start();
    std::weak_ptr<ZkServerChoiceView> weakView = view;
    std::weak_ptr<ZkServerChoiceCell> weakRow = view->serverListAll()[0];
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(weakView.expired());
    // The thread keeps its row until it ends; the answer reaches the row and nobody else.
    ASSERT_TRUE(waitFor([] { return ZkServerChoiceView::runningSpeedTestThreads() == 0; }));
    ASSERT_TRUE(waitFor([&] { return weakRow.expired(); }));
    EXPECT_EQ(setting("site_current"), "<none>");
    EXPECT_TRUE(host->told.empty());
}

}  // namespace
}  // namespace zkservicetest
