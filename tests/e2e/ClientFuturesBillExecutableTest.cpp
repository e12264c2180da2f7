// The settlement bill of a futures login on the real client: left with 取消, the login ends at the
// counter as well, and the account logs in again afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientFuturesBillExecutableTest : public ClientRun {};

// 取消 on the bill: no confirmation goes, the client tells the user and logs the counter's
// session out (naming the account, its session and no password), which the counter takes; the
// form then logs in anew, and that login's bill confirmed opens the futures frame.
TEST_F(ClientFuturesBillExecutableTest, LeavingTheBillLogsOutAtTheCounterAndALoginAfterWorks) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kFuturesTrade, kFuturesLogin +
                           "expect 客户账单确认\ntap 取消\nexpect 未确认结算账单，本次登录已取消\n"
                           "tap 确认\nwait 1\nexpect-none 未确认结算账单\n"
                           "tap 请输入密码\ntype 135790\ntap 确定\n"
                           "expect 客户账单确认\ntap 确认\nexpect 期货下单\n");
    ASSERT_TRUE(passed(ran));
    const std::string log = sim->child.err();
    const auto logouts = requestLines(log, "111/28019");
    ASSERT_EQ(logouts.size(), 1u) << log;
    EXPECT_EQ(fieldOf(logouts[0], "fund_account"), "310001003") << logouts[0];
    EXPECT_NE(logouts[0].find("session_no="), std::string::npos) << logouts[0];
    EXPECT_EQ(logouts[0].find("password"), std::string::npos) << logouts[0];
    EXPECT_NE(logouts[0].find("-> rc=0"), std::string::npos) << logouts[0];
    EXPECT_EQ(requestsLogged(log, "111/28017"), 2u);
    EXPECT_EQ(requestsLogged(log, "111/1008"), 1u) << "only the second login confirms";
    // The frame's requests after the second login are taken: none refused as of an ended session.
    for (const auto& line : requestLines(log, "111/1508"))
        EXPECT_EQ(line.find("-20121012"), std::string::npos) << line;
}

}  // namespace
