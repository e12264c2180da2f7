#pragma once
// What the end-to-end tests of the zk-client executable share: a child process, the simulator on
// loopback, scripted runs of the client, the simulator's request log and screenshots read back.
//
// A test file holds suites of its own, each deriving from ClientRun:
//
//   namespace {
//   using namespace zktest;
//
//   class ClientMyThingExecutableTest : public ClientRun {};
//
//   TEST_F(ClientMyThingExecutableTest, TheSellFormOffersTheDemoHoldings) {
//       ASSERT_TRUE(startSimulator({"--demo-holdings"}));  // zk-sim on loopback, its arguments
//       const Ran ran = runScript(kStockTrade,             // settings, each given with --set
//                                 kStockLogin + "tap 卖出\nexpect 可卖数量\ndump\n");
//       ASSERT_TRUE(passed(ran));                           // every step done, no crash
//       EXPECT_TRUE(holds(ran.out, "可卖数量"));             // what the dump step printed
//       // The simulator's error output is its request log, a line a request.
//       const std::string log = sim->child.err();
//       EXPECT_EQ(requestsLogged(log, "112/704"), 0u);
//       for (const auto& line : requestLines(log, "/32")) EXPECT_NE(fieldOf(line, "clientUnique"),
//       "");
//   }
//   }  // namespace
//
// The script's steps are the client's --script steps (README). The client runs headless on real
// time, in the market's time zone, with its data folder in the test's folder (settings() reads
// what it saved there); every wait on a process is bounded. The test files' names end in
// ExecutableTest.cpp, one theme a file, and a suite takes no more than a minute or two, so that
// CTest spreads the suites over the cores.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "support/TempDir.h"

namespace zktest {

// A child process with its standard output and error collected by two reader threads.
class Child {
public:
    // env: "NAME=value" to set, "NAME" alone to unset.
    explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig);
    // The exit code (128 + signal for a killed child), or none when it still runs after the wait.
    std::optional<int> wait(double seconds);
    // The first line of standard output, once it is complete.
    std::optional<std::string> firstLine(double seconds);
    std::string out();
    std::string err();

private:
    void drain(int fd, std::string* into);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

// The simulator on free loopback ports, as the demo starts it; its error output is its request
// log.
struct Simulator {
    explicit Simulator(const std::string& dataDir, const std::vector<std::string>& extra = {});
    bool ok() const;
    // The site the simulator names itself with, the first of the carrier lists it hands out.
    const std::string& site() const { return servingSite; }
    // Whether a site entry names this simulator's address and ports, under any name.
    bool serves(const std::string& entry) const;

    Child child;
    int tcp = 0, tls = 0, http = 0, https = 0;
    std::string ca;
    std::string servingSite;
};

// What a scripted run of the client left: its exit status (none when it still ran) and outputs.
struct Ran {
    std::optional<int> status;
    std::string out, err;
};

// The client's executable on the test's folder, with the simulator the test starts.
class ClientRun : public ::testing::Test {
protected:
    void SetUp() override;

    // The tree's bundle, beside the executable's folder.
    static std::string shippedBundle();
    // The headless client's command line on the test's data folder, then the arguments given.
    std::vector<std::string> client(std::vector<std::string> args);
    // The simulator of the test, with the arguments given, in the test's folder.
    ::testing::AssertionResult startSimulator(const std::vector<std::string>& extra = {});
    // The client's settings of the simulator's site, then the ones given, as --set arguments.
    std::vector<std::string> onTheSimulator(const std::vector<std::string>& given);
    // The client on the simulator's site, with the settings and further arguments given, worked
    // through the script.
    Ran runScript(const std::vector<std::string>& given, const std::string& script,
                  const std::vector<std::string>& more = {});
    // The settings file the client saved in the test's data folder; empty when there is none.
    pf::Value::Dictionary settings();

    TempDir dir;
    // Started by startSimulator; stopped before the folder goes.
    std::optional<Simulator> sim;
};

// What a sanitizer or a crash leaves in the error output.
bool crashed(const std::string& err);
// A run that worked through every step of its script (status 0) and did not crash.
::testing::AssertionResult passed(const Ran& ran);
// An output that holds the text.
::testing::AssertionResult holds(const std::string& out, const std::string& text);

// A script the client works through: a file written into the test's folder.
std::string writeScript(TempDir& dir, const std::string& name, const std::string& text);

// The trade login form filled in from the trade tab and confirmed; picked: the steps that choose
// the trade type first.
std::string tradeLogin(const std::string& picked, const std::string& account,
                       const std::string& password = "135790");
// The trade type picker's done button has no text: its row and button are tapped where the
// picker's pop-over puts them (the row at the height given, then done).
std::string pickTradeType(const std::string& rowY);

// The demo customer's stock account logged in from the trade tab, up to the stock frame.
extern const std::string kStockLogin;
// The demo margin account (the second trade type) and futures account (the third), logged in.
extern const std::string kMarginLogin;
extern const std::string kFuturesLogin;
// An order form's wait for the price it fills in once the code is looked up, which comes after
// the name: a tap on the confirm before it is refused for the missing price.
inline constexpr const char* kPriceFilledIn = "expect-none 请输入委托价格\n";
// A margin form's order of 100 shares of 600000, at the price the form fills in once the code is
// known, confirmed.
extern const std::string kMarginOrderOf600000;
// The settings each kind of trade test logs in with.
extern const std::vector<std::string> kStockTrade;
extern const std::vector<std::string> kMarginTrade;
extern const std::vector<std::string> kFuturesTrade;

// The simulator's request lines of a route ("101/51208", or "/32" on any sub-system), in the
// order they came.
std::vector<std::string> requestLines(const std::string& log, const std::string& route);
// The value of "name=" in a request line, up to the next separator; empty when it is not there.
std::string fieldOf(const std::string& line, const std::string& name);
// The requests of a counter function ("112/704") in the simulator's request log.
size_t requestsLogged(const std::string& log, const std::string& function);
// The TCP connections a simulator's log shows opened.
size_t connectionsOpened(const std::string& log);
// The TLS connections a simulator's log shows opened.
size_t tlsConnectionsOpened(const std::string& log);
// The quote connections ("tcp#3") on which the simulator logged a request holding the text.
std::set<std::string> connectionsAsking(const std::string& log, const std::string& request);

// A loopback port that nothing listens on (taken free, then let go).
int deadPort();
// The permission bits of a path; none when it is not there.
std::optional<mode_t> modeOf(const std::string& path);

// The width and height of a PNG file, from its header; none for anything else.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& path);
// The colour of a screenshot's pixel under a point; clear when the file is no image.
pf::Color screenColorAt(const std::string& path, pf::Point p);
// The points of a rectangle where two screenshots differ; -1 when either is no image.
int differingPoints(const std::string& a, const std::string& b, const pf::Rect& area);

}  // namespace zktest
