// The real client's connections lost under it: closed in order or reset by the server, while the
// client waits for nothing or in the middle of a request, or fallen silent. Each loss is told at
// once, on the quote connection of the home page and on the trade connection of a trade page,
// and repaired by one new connection, as the repair path of each connection does it. The answer
// time-outs are long where only the loss itself can tell it in time, and the keep-alive is the
// default three minutes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

class ClientQuoteConnectionLossExecutableTest : public ClientRun {};

// The home page's quote connection: repaired at once without the panel, and the home page asks
// again on the new connection (the liveness suite has a server that falls silent).
TEST_F(ClientQuoteConnectionLossExecutableTest, ALostQuoteConnectionIsRepairedAtOnce) {
    struct Loss {
        const char* death;
        const char* fault;
        std::vector<std::string> settings;
        const char* logged;  // what the simulator logs of the fault
    };
    const Loss losses[] = {
        {"FIN while idle", "close:2@109/5000#1", {}, "closed by a fault"},
        {"RST while idle", "reset:2@109/5000#1", {}, "reset by a fault"},
        {"RST during a request", "reset@109/5000#1", {"network_timeout=60"}, "reset by a fault"},
    };
    for (const Loss& c : losses) {
        SCOPED_TRACE(c.death);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        // The loss comes two seconds after the home page's first answer, or instead of it.
        EXPECT_TRUE(passed(runScript(c.settings,
                                     "patience 30\nexpect 行情\nexpect 上证指数\nwait 10\n"
                                     "expect 上证指数\nexpect-none 网络连接已断开,请重新连接\n")));
        const std::string log = sim->child.err();
        EXPECT_TRUE(holds(log, c.logged));
        EXPECT_EQ(connectionsOpened(log), 2u) << log;
        EXPECT_EQ(connectionsAsking(log, " 109/5000 ").size(), 2u) << log;
    }
}

class ClientTradeConnectionLossExecutableTest : public ClientRun {};

// A trade page's TLS connection after a login, idle or with the day's orders asked for: the
// query that waited is told it had no answer, the repaired connection authenticates, and the
// trade login ends with its notice, each within seconds; the quote connection stays as it was.
TEST_F(ClientTradeConnectionLossExecutableTest,
       ALostTradeConnectionEndsTheWaitingQueryAndTheLoginWithinSeconds) {
    struct Loss {
        const char* death;
        const char* fault;
        std::vector<std::string> settings;
        const char* steps;   // after the login: what the user does and is told, up to the notice
        const char* logged;  // what the simulator logs of the fault
    };
    // 103/403 is asked once, at the login; 103/401 is the day's orders.
    const char* asked =
        "tap 当日委托\npatience 10\nexpect 无法连接到服务器，请检查网络是否畅通\ntap 确认\n";
    const Loss losses[] = {
        {"FIN while idle", "close:2@103/403#1", {}, "patience 10\n", "closed by a fault"},
        {"RST while idle", "reset:2@103/403#1", {}, "patience 10\n", "reset by a fault"},
        {"RST during a request",
         "reset@103/401#1",
         {"network_ssl_timeout=60"},
         asked,
         "reset by a fault"},
        // The answer's header promises more than follows. The query's own time-out and the
        // silence's deadline run out together: either tells the query it had no answer, each in
        // its own words, under the one notice title.
        {"silence",
         "long-header@103/401#1",
         {"network_ssl_timeout=3"},
         "tap 当日委托\npatience 10\nexpect 提示\ntap 确认\n",
         "(fault: long-header)"},
    };
    for (const Loss& c : losses) {
        SCOPED_TRACE(c.death);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        std::vector<std::string> given = kStockTrade;
        given.insert(given.end(), c.settings.begin(), c.settings.end());
        EXPECT_TRUE(passed(runScript(
            given, kStockLogin + "expect 人民币余额:\n" + c.steps +
                       "expect 由于网络和安全问题，交易已注销！\ntap 确定\n"
                       "expect-none 由于网络和安全问题，交易已注销！\nexpect-none 人民币余额:\n")));
        const std::string log = sim->child.err();
        EXPECT_TRUE(holds(log, c.logged));
        EXPECT_EQ(tlsConnectionsOpened(log), 2u) << log;
        size_t tlsAuthentications = 0;
        for (const auto& line : requestLines(log, " 0/32")) {
            tlsAuthentications += line.find("tls#") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(tlsAuthentications, 2u) << "the repaired connection authenticates\n" << log;
        EXPECT_EQ(connectionsOpened(log), 1u) << log;
    }
}

}  // namespace
