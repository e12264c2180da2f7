// A trade session the counter ends, on the real client: the login comes back on the trade type
// of the session that ended, with an empty account field, for the margin and the futures counter
// as for the securities one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientSessionExpiryExecutableTest : public ClientRun {};

TEST_F(ClientSessionExpiryExecutableTest, TheLoginComesBackOnTheCounterWhoseSessionEnded) {
    struct Case {
        const char* name;
        const char* fault;
        std::vector<std::string> settings;
        std::string login;
        // After the login: what asks the faulty function.
        std::string ask;
        const char* tradeType;
    };
    const Case cases[] = {
        // The trade page's first query ends the session: the login may be back before a step
        // could see the page, so the login is not waited past (the other logins are not either).
        {"securities", "session-invalid@103/405", kStockTrade, tradeLogin("", "310001001"), "",
         "普通交易"},
        {"margin", "session-invalid@112/403", kMarginTrade, kMarginLogin,
         "expect 融资买入\ntap 普通交易\n", "融资融券"},
        {"futures", "session-invalid@111/1504", kFuturesTrade, kFuturesLogin,
         "expect 客户账单确认\ntap 确认\nexpect 期货下单\ntap 当日委托\n", "期货"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startSimulator({"--counter-fault", c.fault}));
        const Ran ran = runScript(
            c.settings, c.login + c.ask + "expect 交易登录\nexpect 请输入账号\nwait 1\ndump\n");
        EXPECT_TRUE(passed(ran));
        EXPECT_TRUE(holds(ran.out, std::string("texts=[\"") + c.tradeType + "\"]"))
            << "the login on the counter's trade type";
        EXPECT_GE(requestsLogged(sim->child.err(), std::string(c.fault).substr(16)), 1u);
        sim.reset();
    }
}

}  // namespace
