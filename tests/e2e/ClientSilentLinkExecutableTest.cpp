// The real client's connections fallen silent under it: the simulator's link drops every byte
// both ways and keeps the socket open, with no end and no reset, as a tablet that left its
// network sees it. Whether it happens while the link is idle, under a page that keeps asking,
// during a query or during an order, the connection is given up within two answer time-outs of
// the first request it leaves unanswered, and repaired by one new connection as a closed one is:
// the quote connection without the panel, its page asking again; the trade connection with the
// login ended and told. The keep-alive of an idle link stays the three minutes it is.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

// The answer time-out of the runs, in seconds.
constexpr int kTimeOut = 3;
// Two time-outs, each counted in whole seconds, and the repair's own moment.
constexpr double kGivenUpWithin = 2 * (kTimeOut + 1) + 2;

// The seconds between the first two "stamp" lines of a run's output.
std::optional<double> stampedSpan(const std::string& out) {
    std::istringstream lines(out);
    std::vector<double> stamps;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("stamp ", 0) == 0) stamps.push_back(std::stod(line.substr(6)));
    }
    if (stamps.size() < 2) return std::nullopt;
    return stamps[1] - stamps[0];
}

struct Death {
    const char* what;
    const char* fault;
    // Where the link is silent, or falls silent, comes a "stamp"; a second one comes once the
    // customer has been told, or the page shows its data again (none: the steps wait for it).
    std::string steps;
    // Requests, as the simulator logs them, and on how many connections they are logged: the
    // silent one logs only what it took in before it fell silent.
    std::vector<std::pair<std::string, size_t>> asked;
};

class ClientSilentQuoteLinkExecutableTest : public ClientRun {};

// The quote connection over TCP, on the home page and a quote page.
TEST_F(ClientSilentQuoteLinkExecutableTest, ASilentQuoteLinkIsGivenUpAndRepairedWithoutThePanel) {
    const std::string quotePageFilled =
        "patience 20\nexpect-match -?[0-9]+\\.[0-9]+%\nexpect 今日开盘\n";
    const Death deaths[] = {
        {"silent during the home page's query",
         "silence@109/5000#1",
         "patience 30\nexpect 行情\nstamp\nexpect 上证指数\nstamp\n",
         {{" 109/5000 ", 2}}},
        // The index list and its quote page ask only on the repaired connection.
        {"silent while idle, then the index list and its quote page ask",
         "silence:1@109/5000#1",
         "patience 30\nexpect 行情\nexpect 上证指数\nwait 2\nstamp\ntap 大盘\n" + quotePageFilled +
             "stamp\n",
         {{" 109/513 ", 1}, {" 109/1794 ", 1}}},
        // The quote page asks again as its pushes come, which stop with the silence: the first
        // request left unanswered is the index strip's, which asks every ten seconds or so; then
        // the list and the page ask again on the repaired connection.
        {"silent under a quote page that keeps asking",
         "silence:1@109/1794#1",
         "patience 30\nexpect 行情\ntap 大盘\n" + quotePageFilled + "stamp\nwait 22\nstamp\n",
         {{" 109/513 ", 2}, {" 109/5008 ", 2}}},
    };
    for (const Death& c : deaths) {
        SCOPED_TRACE(c.what);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        const Ran ran = runScript({"network_timeout=" + std::to_string(kTimeOut)},
                                  c.steps + "expect-none 网络连接已断开,请重新连接\n");
        EXPECT_TRUE(passed(ran));
        const auto span = stampedSpan(ran.out);
        ASSERT_TRUE(span) << ran.out;
        EXPECT_LE(*span, kGivenUpWithin + 14) << ran.out;
        const std::string log = sim->child.err();
        EXPECT_TRUE(holds(log, "fell silent by a fault"));
        EXPECT_EQ(connectionsOpened(log), 2u) << log;
        for (const auto& [request, connections] : c.asked) {
            EXPECT_EQ(connectionsAsking(log, request).size(), connections) << request << "\n"
                                                                           << log;
        }
    }
}

class ClientSilentTradeLinkExecutableTest : public ClientRun {};

// The trade connection over TLS after a login: the query or the order that waited is told its
// own end once, then the connection is given up, the repaired one authenticates, and the login
// ends with its notice; the quote connection stays as it was.
TEST_F(ClientSilentTradeLinkExecutableTest, ASilentTradeLinkEndsTheLoginWithinTwoTimeOuts) {
    const std::string noAnswer = "无法连接到服务器，请检查网络是否畅通";
    const std::string loggedOut = "由于网络和安全问题，交易已注销！";
    const Death deaths[] = {
        {"silent during a query",
         "silence@103/401#1",
         "stamp\ntap 当日委托\nexpect " + noAnswer + "\ntap 确认\n",
         {}},
        {"silent while idle, then a query",
         "silence:1@103/403#1",
         "wait 2\nstamp\ntap 资金查询\nexpect " + noAnswer + "\ntap 确认\n",
         {}},
        // Each query asked is told its own end; then the login ends.
        {"silent under queries asked one after another",
         "silence:1@103/403#1",
         "wait 2\nstamp\ntap 资金查询\nwait 1\ntap 持仓查询\nwait 1\ntap 资金查询\npatience 10\n"
         "expect " +
             noAnswer + "\n" + "tap-if 确认\nwait 1\ntap-if 确认\nwait 1\ntap-if 确认\n",
         {}},
        {"silent during an order",
         "silence@103/302#1",
         "tap 请输入证券代码\ntype 600000\nexpect 浦江银行\n" + std::string(kPriceFilledIn) +
             "tap 请输入委托数量\ntype 100\ntap-id entrust-confirm\nexpect 交易确认\nstamp\n"
             "tap 确定\npatience 20\nexpect 委托超时，请去查询页面查看是否委托成功\ntap 好的\n"
             "expect-none 委托超时，请去查询页面查看是否委托成功\n"
             // The form's own queries, asked as the order went, are told they had no answer.
             "wait 5\ntap-if 确认\nwait 1\ntap-if 确认\nwait 1\n",
         {}},
    };
    for (const Death& c : deaths) {
        SCOPED_TRACE(c.what);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        std::vector<std::string> given = kStockTrade;
        given.push_back("network_ssl_timeout=" + std::to_string(kTimeOut));
        const Ran ran = runScript(
            given, kStockLogin + "expect 人民币余额:\n" + c.steps + "patience 20\nexpect " +
                       loggedOut + "\nstamp\ntap 确定\nexpect-none " + loggedOut +
                       "\nexpect-none 人民币余额:\n"
                       "expect-none 委托超时，请去查询页面查看是否委托成功\n");
        EXPECT_TRUE(passed(ran));
        const auto span = stampedSpan(ran.out);
        ASSERT_TRUE(span) << ran.out;
        EXPECT_LE(*span, kGivenUpWithin + 4) << ran.out;
        const std::string log = sim->child.err();
        EXPECT_TRUE(holds(log, "fell silent by a fault"));
        EXPECT_EQ(tlsConnectionsOpened(log), 2u) << log;
        size_t tlsAuthentications = 0;
        for (const auto& line : requestLines(log, " 0/32")) {
            tlsAuthentications += line.find("tls#") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(tlsAuthentications, 2u) << "the repaired connection authenticates\n" << log;
        EXPECT_EQ(connectionsOpened(log), 1u) << log;
        // An order is told once: its time-out, never again at the loss.
        EXPECT_LE(requestsLogged(log, "103/302"), 1u) << log;
    }
}

}  // namespace
