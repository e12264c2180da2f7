// The zk-client executable's starts against zk-sim on loopback: the first start authenticates and
// enters the main screen, and what a start learns (the device, the sites, the site chosen) is
// where the next one starts from.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "sim/fixture/Market.h"

namespace {

using namespace zktest;

class ClientStartExecutableTest : public ClientRun {};

TEST_F(ClientStartExecutableTest,
       AFirstStartAgainstTheSimulatorAuthenticatesAndEntersTheMainScreen) {
    ASSERT_TRUE(startSimulator());
    const std::string dead =
        "127.0.0.1:0:" + std::to_string(deadPort()) + ":0:" + std::to_string(deadPort()) + ":无人";
    struct Case {
        const char* name;
        std::vector<std::string> sites;
    };
    const Case cases[] = {
        {"the current site answers", {"site_current=" + sim->site()}},
        // The carrier lists are tried in turn after the current site: the first is dead too.
        {"a dead site falls back to the carrier lists",
         {"site_current=" + dead, "site_cm=" + dead, "site_ct=" + sim->site(), "site_un=" + dead}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::files::remove(dir.path("data"));
        const std::string shot = dir.path("main.png");
        std::vector<std::string> given = c.sites;
        given.push_back("splash_out_time=2");
        given.push_back("ssl-trust-file=" + sim->ca);
        std::vector<std::string> args{"--screenshot", shot, "--quit-after", "5"};
        for (const auto& setting : given) {
            args.push_back("--set");
            args.push_back(setting);
        }
        Child run(client(args));
        ASSERT_EQ(run.wait(60), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        // The main screen's navigation bar (dark blue) is where the splash shows only its dark
        // grey background.
        pf::Color bar = screenColorAt(shot, {200, 30});
        EXPECT_GT(bar.blue - bar.red, 0.12) << bar;
        auto saved = settings();
        // The site that authenticated is kept for the next start.
        ASSERT_TRUE(saved.contains("last-server")) << run.err();
        EXPECT_EQ(saved["last-server"].asText(), sim->site());
    }
    // Both starts went on to the server parameters and the market initialisation.
    sim->child.signal(SIGTERM);
    ASSERT_EQ(sim->child.wait(30), 0);
    const std::string log = sim->child.err();
    for (const char* request : {"104/300", "109/5006"}) {
        size_t first = log.find(request);
        ASSERT_NE(first, std::string::npos) << request << "\n" << log;
        EXPECT_NE(log.find(request, first + 1), std::string::npos) << request << "\n" << log;
    }
}

TEST_F(ClientStartExecutableTest, ASecondStartKeepsTheDeviceIdentifierAndAsksNoActivationAgain) {
    ASSERT_TRUE(startSimulator());
    const std::vector<std::string> args{"--quit-after", "5",
                                        "--set",        "site_current=" + sim->site(),
                                        "--set",        "splash_out_time=2",
                                        "--set",        "ssl-trust-file=" + sim->ca};
    {
        Child first(client(args));
        ASSERT_EQ(first.wait(60), 0) << first.err();
        EXPECT_FALSE(crashed(first.err())) << first.err();
    }
    const std::string firstLog = sim->child.err();
    // A new device: activated once, with the identifier it made for itself.
    const auto activations = requestLines(firstLog, "101/51208");
    ASSERT_EQ(activations.size(), 1u) << firstLog;
    const std::string deviceId = fieldOf(activations[0], "vc_imei");
    ASSERT_FALSE(deviceId.empty()) << activations[0];
    // Kept in the user defaults, for the next start.
    auto defaults =
        pf::plist::readDictionary(pf::files::join(dir.path("data"), "user-defaults.plist"))
            .value_or(pf::Value::Dictionary());
    EXPECT_EQ(defaults["deviceId"], pf::Value(deviceId))
        << "the data folder holds " << ::testing::PrintToString(pf::files::list(dir.path("data")));

    {
        Child second(client(args));
        ASSERT_EQ(second.wait(60), 0) << second.err();
        EXPECT_FALSE(crashed(second.err())) << second.err();
    }
    sim->child.signal(SIGTERM);
    ASSERT_EQ(sim->child.wait(30), 0);
    const std::string log = sim->child.err();
    EXPECT_EQ(requestLines(log, "101/51208").size(), 1u) << log;
    const std::string secondLog = log.substr(firstLog.size());
    const auto authentications = requestLines(secondLog, "/32");
    ASSERT_FALSE(authentications.empty()) << secondLog;
    for (const auto& line : authentications) {
        EXPECT_EQ(fieldOf(line, "clientUnique"), deviceId) << line;
    }
}

// The start-up takes the advert's and the announcement's addresses from the simulator: the HTTP
// port it really serves on, not the shipped one, and an announcement of the client's today.
TEST_F(ClientStartExecutableTest, TheStartUpTakesTheAdvertAndTheAnnouncementFromTheSimulatorsSite) {
    ASSERT_TRUE(startSimulator());
    ASSERT_TRUE(passed(runScript({}, "expect 行情\n")));
    const std::string origin = "127.0.0.1:" + std::to_string(sim->http);
    auto saved = settings();
    EXPECT_EQ(saved["advertisement"].asText(), "2," + origin + "/advert,活动详情");
    const uint32_t day = sim::Market::dateInBeijing(pf::SystemClock().now());
    char today[16];
    std::snprintf(today, sizeof today, "%04u-%02u-%02u", day / 10000, day / 100 % 100, day % 100);
    EXPECT_EQ(saved["homeaffiche"].asText(),
              std::string(today) + ",N,1,http://" + origin + "/affiche");
}

TEST_F(ClientStartExecutableTest, TheSettingsPagesChoicesAreKeptAcrossStarts) {
    ASSERT_TRUE(startSimulator());
    // What the settings page writes: the announcement switch and the chosen site with its carrier.
    {
        Child first(client({"--quit-after", "4", "--set", "site_current=" + sim->site(), "--set",
                            "site_type=1", "--set", "sys_showAffiche=1", "--set",
                            "splash_out_time=2", "--set", "ssl-trust-file=" + sim->ca}));
        ASSERT_EQ(first.wait(60), 0) << first.err();
        EXPECT_FALSE(crashed(first.err())) << first.err();
    }
    // The second start is given nothing: it connects to the kept site and keeps the switch.
    const std::string shot = dir.path("second.png");
    Child second(client({"--quit-after", "4", "--screenshot", shot}));
    ASSERT_EQ(second.wait(60), 0) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    auto saved = settings();
    EXPECT_EQ(saved["sys-showAffiche"].asText(), "1");
    EXPECT_EQ(saved["site-current"].asText(), sim->site());
    EXPECT_EQ(saved["site-type"].asText(), "1");
    EXPECT_EQ(saved["last-server"].asText(), sim->site());
    pf::Color bar = screenColorAt(shot, {200, 30});
    EXPECT_GT(bar.blue - bar.red, 0.12) << bar;
}

// The site choice of the settings page, on the lists the simulator's start-up hands over: every
// carrier's row is the simulator under a name of its own, the speed test of the site in use
// answers, and the row chosen there is where the next start with the same data folder connects.
TEST_F(ClientStartExecutableTest, ASiteChosenInTheSettingsIsWhereTheNextStartConnects) {
    ASSERT_TRUE(startSimulator());
    const std::string script =
        "expect 行情\ntap-id settings\nexpect 重置系统\ntap 站点选择\n"
        "expect 本机移动\nexpect 本机电信\nexpect 本机联通\n"
        "tap 开始\nexpect-none --ms\nexpect-none 连接失败\nexpect-none 超时\n"
        "tap 本机电信\ntap 确定\nexpect 站点修改成功，重启后生效\n"
        "tap 确认\nexpect-none 站点修改成功，重启后生效\n";
    Ran first = runScript({}, script);
    ASSERT_TRUE(passed(first));
    auto saved = settings();
    for (const char* key : {"site-cm", "site-ct", "site-un"}) {
        EXPECT_TRUE(sim->serves(saved[key].asText())) << key << ": " << saved[key].asText();
    }
    const std::string chosen = saved["site-ct"].asText();
    EXPECT_NE(chosen, sim->site());
    EXPECT_EQ(saved["site-current"].asText(), chosen);
    EXPECT_EQ(saved["last-server"].asText(), sim->site());

    // Nothing given but the data folder: the next start connects to the chosen site.
    Child second(client({"--quit-after", "5"}), {"TZ=Asia/Shanghai"});
    ASSERT_EQ(second.wait(60), 0) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    saved = settings();
    EXPECT_EQ(saved["site-current"].asText(), chosen);
    EXPECT_EQ(saved["last-server"].asText(), chosen) << second.err();
}

}  // namespace
