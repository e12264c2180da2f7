// zk-sim as scripts run it: a JSON line when ready, served ports, exit 0 on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SimWire.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Clock.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAutoPush.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/Market.h"
#include "sim/server/ProbeClient.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

std::string simPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zk-sim").string();
}

// zk-sim with the arguments, its standard output on a pipe.
struct Running {
    pid_t pid = -1;
    int out = -1;

    explicit Running(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string path = simPath();
        std::vector<char*> argv{path.data()};
        std::vector<std::string> copies = args;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Running() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }

    // The first line of standard output, or "" when none comes within the time.
    std::string line(double seconds) {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (text.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char c[256];
            ssize_t n = ::read(out, c, sizeof c);
            if (n <= 0) return "";
            text.append(c, static_cast<size_t>(n));
        }
        return text.substr(0, text.find('\n'));
    }

    // The exit status once it ends within the time, or -1.
    int exitCode(double seconds) {
        int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return -1;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(seconds * 1000));
        ::close(fd);
        int status = 0;
        if (ready <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST(ZkSimExecutableTest, PrintsPortsServesAndEndsOnSigterm) {
    ASSERT_TRUE(std::filesystem::exists(simPath())) << simPath();
    Running sim({"--fault", "close@0/33", "--seed", "7"});
    ASSERT_GT(sim.pid, 0);
    std::string line = sim.line(30);
    ASSERT_FALSE(line.empty());
    auto ready = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(ready.is_object()) << line;
    for (const char* key : {"tcp", "tls", "http", "https"}) {
        ASSERT_TRUE(ready[key].is_number_unsigned()) << line;
        EXPECT_GT(ready[key].get<int>(), 0) << key;
    }
    std::string ca = ready["ca"].get<std::string>();
    EXPECT_TRUE(std::filesystem::exists(ca)) << ca;

    sim::ProbeClient c;
    ASSERT_TRUE(c.connect("127.0.0.1", ready["tcp"].get<uint16_t>()));
    auto auth = simtest::request({0, 32, std::nullopt, {}, {}});
    ASSERT_TRUE(c.send(auth.frame));
    auto frame = c.receiveFrame(5);
    ASSERT_TRUE(frame);
    EXPECT_EQ(simtest::read(*frame)->getEventID(), auth.eventId);
    // The scripted fault: the keep-alive closes the connection.
    ASSERT_TRUE(c.send(std::string(ZkCMPPacket().pack().view())));
    EXPECT_TRUE(c.waitClosed(5));

    ASSERT_EQ(::kill(sim.pid, SIGTERM), 0);
    EXPECT_EQ(sim.exitCode(30), 0);
    EXPECT_FALSE(std::filesystem::exists(ca)) << "the temporary data folder goes at exit";
}

// The ready line's site is the entry a script points a client at: these ports, and the first of
// the carrier lists the start-up then hands the client, so that its row shows as the one in use.
TEST(ZkSimExecutableTest, TheReadyLinesSiteIsTheFirstCarrierListsEntryOfItsPorts) {
    Running sim({});
    ASSERT_GT(sim.pid, 0);
    const std::string line = sim.line(30);
    auto ready = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(ready.is_object() && ready["site"].is_string()) << line;
    auto port = [&](const char* key) { return std::to_string(ready[key].get<int>()); };
    const std::string site = ready["site"].get<std::string>();
    const std::string ports = "127.0.0.1:" + port("http") + ":" + port("tcp") + ":" +
                              port("https") + ":" + port("tls") + ":";
    ASSERT_EQ(site.rfind(ports, 0), 0u) << site;
    EXPECT_GT(site.size(), ports.size()) << "a site without a name";
    auto params = simtest::serverParamsOn(ready["tcp"].get<uint16_t>());
    EXPECT_EQ(params["site_cm"], std::vector<std::string>{site});
}

// The TCP port of a running zk-sim's ready line, or 0.
uint16_t tcpPortOf(Running& sim) {
    auto ready = nlohmann::json::parse(sim.line(30), nullptr, false);
    return ready.is_object() && ready["tcp"].is_number_unsigned() ? ready["tcp"].get<uint16_t>()
                                                                  : 0;
}

// One my-stocks request to a running zk-sim; the answer's rows as "type-code" pairs, or the
// refusal's error number.
std::string myStocks(uint16_t port, const simtest::RequestSpec& spec) {
    sim::ProbeClient c;
    if (!c.connect("127.0.0.1", port)) return "no connection";
    auto r = simtest::request(spec);
    if (!c.send(r.frame)) return "not sent";
    auto frame = c.receiveFrame(5);
    if (!frame) return "no answer";
    ZkBusinessTable table(spec.subSystemNo, spec.functionId);
    if (!table.unpack_unData(spec.functionId, simtest::read(*frame)->getMessageBody())) {
        return "unreadable answer";
    }
    std::string text;
    for (int32_t row = 1; row < table.getRowCount(); ++row) {
        table.locateRow(row);
        if (table.getLong("error_no") != 0)
            return "error " + std::to_string(table.getLong("error_no"));
        if (table.findColumn("vc_code") < 0) continue;
        text += (text.empty() ? "" : ",") + table.getString("vc_exchange_type") + "-" +
                table.getString("vc_code");
    }
    return text;
}

TEST(ZkSimExecutableTest, MyStocksOutliveARestartWithTheSameDataFolder) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = dir.path("sim");
    const simtest::RequestSpec upload{
        104,
        226,
        9,
        {},
        {{"vc_customer_no", "13800138000"}, {"vc_code", "4353-600000,4609-000001"}}};
    const simtest::RequestSpec download{104, 227, 9, {}, {{"vc_customer_no", "13800138000"}}};
    {
        Running sim({"--data-dir", data});
        ASSERT_GT(sim.pid, 0);
        const uint16_t port = tcpPortOf(sim);
        ASSERT_GT(port, 0);
        EXPECT_EQ(myStocks(port, upload), "");
        EXPECT_EQ(myStocks(port, download), "4353-600000,4609-000001");
        ASSERT_EQ(::kill(sim.pid, SIGTERM), 0);
        EXPECT_EQ(sim.exitCode(30), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(data)) << "a given data folder stays";
    Running again({"--data-dir", data});
    ASSERT_GT(again.pid, 0);
    const uint16_t port = tcpPortOf(again);
    ASSERT_GT(port, 0);
    EXPECT_EQ(myStocks(port, download), "4353-600000,4609-000001");
}

TEST(ZkSimExecutableTest, EveryFolderItMakesIsTheUsersAloneWhateverTheUmask) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Parents included: the folder holds the authority the client trusts.
    const std::string data = dir.path("a/b/sim");
    const mode_t old = ::umask(0);
    Running sim({"--data-dir", data});
    ::umask(old);
    ASSERT_GT(sim.pid, 0);
    const uint16_t port = tcpPortOf(sim);
    ASSERT_GT(port, 0);
    // A my-stocks list makes its own folder too.
    EXPECT_EQ(
        myStocks(
            port,
            {104, 226, 9, {}, {{"vc_customer_no", "13800138000"}, {"vc_code", "4353-600000"}}}),
        "");
    namespace fs = std::filesystem;
    std::vector<fs::path> folders{dir.path("a"), dir.path("a/b"), data};
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        } else {
            EXPECT_EQ(fs::status(entry.path()).permissions() &
                          (fs::perms::group_write | fs::perms::others_write),
                      fs::perms::none)
                << entry.path();
        }
    }
    EXPECT_TRUE(fs::is_directory(data + "/counters"));
    EXPECT_GT(folders.size(), 4u) << "the counters' and my-stocks folders";
    for (const auto& folder : folders) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    }
    ASSERT_EQ(::kill(sim.pid, SIGTERM), 0);
    EXPECT_EQ(sim.exitCode(30), 0);
}

// What one subscribed connection is pushed: 600000's real-time volume and its capital flow's
// date, per push as it comes.
struct Pushed {
    std::vector<int64_t> volumes;
    std::vector<int32_t> flowDates;
};

Pushed pushesOf600000(uint16_t port, size_t wanted, double seconds) {
    Pushed out;
    sim::ProbeClient c;
    if (!c.connect("127.0.0.1", port)) return out;
    // Kind 0 is the real-time push, 1 the capital flow.
    const std::string code = std::string(ZkCodeInfo::getPushPrefixWithType(0x1101)) + "600000";
    for (int32_t kind : {0, 1}) {
        auto e = ZkNetEvent::init();
        e->subscribeQuote_StockCodes(kind, {code});
        if (!c.send(std::string(e->pack().view()))) return out;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.volumes.size() < wanted || out.flowDates.size() < wanted) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        auto frame = c.receiveFrame(left);
        if (!frame) break;
        auto e = simtest::read(*frame);
        if (!e || e->getEventID() != 0) continue;
        if (e->getFunctionId() == 101) {
            const auto push = ZkQuoteAutoPush::initWithStream(e->getMessageBody());
            for (const auto& r : push->getAutoPushData()) {
                if (r->getData()) out.volumes.push_back(r->getData()->getTotal());
            }
        } else if (e->getFunctionId() == 105) {
            const auto flows = ZkCapitalFlowData::initWithStream(e->getMessageBody());
            for (const auto& r : flows->getDatalist()) {
                out.flowDates.push_back(r->getStartDate());
            }
        }
    }
    return out;
}

// Left alone, zk-sim steps its market and pushes what a connection subscribed, every few
// seconds, dated on the day it was given.
TEST(ZkSimExecutableTest, PushesSubscribedCodesOnItsOwn) {
    Running sim({"--date", "20270104"});
    ASSERT_GT(sim.pid, 0);
    const uint16_t port = tcpPortOf(sim);
    ASSERT_GT(port, 0);
    const Pushed pushed = pushesOf600000(port, 2, 60);
    ASSERT_GE(pushed.volumes.size(), 2u) << "no real-time pushes of the default interval";
    EXPECT_GT(pushed.volumes[1], pushed.volumes[0]) << "the market did not move between pushes";
    ASSERT_GE(pushed.flowDates.size(), 2u) << "no capital-flow pushes";
    EXPECT_EQ(pushed.flowDates[0], 20270104);
}

// Without --date the market's day is the machine's, in Beijing time (on a weekend the Friday
// before); --push-interval 0 pushes nothing.
TEST(ZkSimExecutableTest, TradesTodayAndPushesNothingWhenAskedTo) {
    auto tradingDay = [] {
        return static_cast<int32_t>(
            sim::Market::tradingDayOnOrBefore(sim::Market::dateInBeijing(pf::SystemClock().now())));
    };
    const auto before = tradingDay();
    Running quick({"--push-interval", "0.2"});
    ASSERT_GT(quick.pid, 0);
    const uint16_t port = tcpPortOf(quick);
    ASSERT_GT(port, 0);
    const Pushed pushed = pushesOf600000(port, 1, 60);
    const auto after = tradingDay();
    ASSERT_FALSE(pushed.flowDates.empty());
    EXPECT_TRUE(pushed.flowDates[0] == before || pushed.flowDates[0] == after)
        << pushed.flowDates[0] << " is not " << before;

    Running still({"--push-interval", "0"});
    ASSERT_GT(still.pid, 0);
    const uint16_t stillPort = tcpPortOf(still);
    ASSERT_GT(stillPort, 0);
    EXPECT_TRUE(pushesOf600000(stillPort, 1, 2).volumes.empty());
}

// The previous login a running zk-sim's login answer gives for the demo stock account, as
// "date/time" (YYYYMMDD/HHMMSS, "/" for a first login), or what went wrong.
std::string previousLogin(uint16_t port) {
    sim::ProbeClient c;
    if (!c.connect("127.0.0.1", port)) return "no connection";
    auto login = simtest::request(
        {103,
         200,
         100,
         {},
         {{"account_content", "310001001"}, {"password", sim::kDefaultDemoPassword}}});
    if (!c.send(login.frame)) return "not sent";
    auto frame = c.receiveFrame(5);
    if (!frame) return "no answer";
    ZkBusinessTable table(103, 200);
    if (!table.unpack_unData(200, simtest::read(*frame)->getMessageBody()))
        return "unreadable answer";
    table.locateRow(1);
    if (table.getString("error_no") != "0") return "refused: " + table.getString("error_info");
    return table.getString("login_date") + "/" + table.getString("login_time");
}

// The second of the day of a "date/time" previous login; -1 for none.
int32_t secondOf(const std::string& login) {
    if (login.size() != 15 || login[8] != '/') return -1;
    const int32_t time = std::stoi(login.substr(9));
    return time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
}

// A data folder kept from one run goes on at the next from the moment it was left at, not from
// the morning again: the last login the client shows never runs backwards across runs, and the
// market stands no earlier than where it stopped.
TEST(ZkSimExecutableTest, AKeptDataFolderGoesOnFromTheMomentItWasLeftAt) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string data = dir.path("sim");
    std::string first;
    size_t stepsAfter = 0;  // the steps seen after the first run's last login
    {
        // A quick market, so that it moves between the logins and after them.
        Running sim({"--data-dir", data, "--date", "20270104", "--push-interval", "0.05"});
        ASSERT_GT(sim.pid, 0);
        const uint16_t port = tcpPortOf(sim);
        ASSERT_GT(port, 0);
        EXPECT_EQ(previousLogin(port), "/") << "a first login";
        ASSERT_GE(pushesOf600000(port, 8, 30).volumes.size(), 8u) << "the market stood still";
        first = previousLogin(port);
        // Each push is one step of the market.
        stepsAfter = pushesOf600000(port, 8, 30).volumes.size();
        ASSERT_GE(stepsAfter, 8u);
        ASSERT_EQ(::kill(sim.pid, SIGTERM), 0);
        EXPECT_EQ(sim.exitCode(30), 0);
    }
    // Standing still, so that a login's moment is the one the market starts at.
    Running again({"--data-dir", data, "--date", "20270104", "--push-interval", "0"});
    ASSERT_GT(again.pid, 0);
    const uint16_t port = tcpPortOf(again);
    ASSERT_GT(port, 0);
    const std::string last = previousLogin(port);
    const std::string restarted = previousLogin(port);
    ASSERT_EQ(first.size(), 15u) << first;
    ASSERT_EQ(last.size(), 15u) << last;
    ASSERT_EQ(restarted.size(), 15u) << restarted;
    EXPECT_EQ(first.substr(0, 9), "20270104/");
    EXPECT_EQ(restarted.substr(0, 9), "20270104/");
    // The first run's two logins, then the second run's first: dates and times of equal widths,
    // so that their texts order as the moments do.
    EXPECT_LT(first, last) << "the first run's market moved between its logins";
    EXPECT_LE(last, restarted) << "the second run started before the first run's last login";
    EXPECT_GE(secondOf(restarted),
              secondOf(last) + static_cast<int32_t>(stepsAfter) * sim::Market::kSecondsPerStep)
        << "the second run started before the first one stopped";
}

TEST(ZkSimExecutableTest, RefusesBadOptions) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--host", "192.0.2.1"},
                                          {"--tcp-port", "70000"},
                                          {"--fault", "sometimes"},
                                          {"--counter-fault", "sometimes"},
                                          {"--demo-password", ""},
                                          {"--date", "20261301"},
                                          {"--date", "2026-12-16"},
                                          {"--push-interval", "-1"},
                                          {"--push-interval", "often"},
                                          {"--frobnicate"}}) {
        Running sim(args);
        ASSERT_GT(sim.pid, 0);
        EXPECT_EQ(sim.line(30), "") << args[0];
        EXPECT_EQ(sim.exitCode(30), 2) << args[0];
    }
}

// The help names every option zk-sim takes, every demo customer of the counters and the
// password they log in with, and that password logs in to a running zk-sim; --demo-password
// sets another one.
TEST(ZkSimExecutableTest, HelpListsTheOptionsAndTheDemoLoginsThatLogIn) {
    Running help({"--help"});
    ASSERT_GT(help.pid, 0);
    std::string text;
    char c[512];
    ssize_t n;
    while ((n = ::read(help.out, c, sizeof c)) > 0) text.append(c, static_cast<size_t>(n));
    EXPECT_EQ(help.exitCode(30), 0);
    for (const char* option :
         {"--host ADDRESS", "--tcp-port N", "--tls-port N", "--http-port N", "--https-port N",
          "--data-dir DIR", "--seed N", "--date YYYYMMDD", "--push-interval SECONDS",
          "--push-key-file FILE", "--require-client-cert", "--silent-unknown", "--fault SPEC",
          "--server-param KEY=VALUE", "--demo-password TEXT", "--demo-holdings",
          "--counter-fault SPEC", "--help"}) {
        EXPECT_NE(text.find(std::string("  ") + option), std::string::npos) << option;
    }
    EXPECT_NE(text.find(sim::kDefaultDemoPassword), std::string::npos);
    for (const auto& d : sim::demoLogins()) {
        for (const std::string& account : {d.stockAccount, d.marginAccount, d.futuresAccount}) {
            EXPECT_NE(text.find(account), std::string::npos) << account;
        }
    }

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--demo-password", "482019"}}) {
        const std::string password = args.empty() ? sim::kDefaultDemoPassword : args[1];
        Running sim(args);
        auto ready = nlohmann::json::parse(sim.line(30), nullptr, false);
        ASSERT_TRUE(ready.is_object());
        sim::ProbeClient probe;
        ASSERT_TRUE(probe.connect("127.0.0.1", ready["tcp"].get<uint16_t>()));
        for (const auto& [typed, accepted] :
             {std::pair{password, true}, std::pair{std::string("000000"), false}}) {
            auto login = simtest::request(
                {103, 200, 100, {}, {{"account_content", "310001001"}, {"password", typed}}});
            ASSERT_TRUE(probe.send(login.frame));
            auto frame = probe.receiveFrame(5);
            ASSERT_TRUE(frame);
            auto answer = simtest::read(*frame);
            ZkBusinessTable table(103, 200);
            ASSERT_TRUE(table.unpack_unData(200, answer->getMessageBody()));
            table.locateRow(1);
            EXPECT_EQ(table.getString("error_no") == "0", accepted) << typed;
            EXPECT_EQ(!answer->getToken().empty(), accepted) << typed;
        }
    }
}

}  // namespace
