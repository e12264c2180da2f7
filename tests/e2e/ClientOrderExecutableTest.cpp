// The real client's orders while the counter is slow or loses the answer: an order goes once and
// the page is told what became of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientOrderExecutableTest : public ClientRun {};

// Two presses of a financing buy while the counter is slow to answer: one order goes, the second
// press is told to wait, and the one order's number is told.
TEST_F(ClientOrderExecutableTest, AFinancingBuyPressedAgainWhileItIsOutGoesOnceAndIsToldOnce) {
    ASSERT_TRUE(startSimulator({"--fault", "delay:3@112/704"}));
    const Ran ran =
        runScript(kMarginTrade, kMarginLogin + "expect 融资买入\n" + kMarginOrderOf600000 +
                                    "tap-id entrust-confirm\nexpect 委托正在处理中，请稍候\n"
                                    "tap 确认\nexpect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1001"));
    EXPECT_EQ(requestsLogged(sim->child.err(), "112/704"), 1u) << sim->child.err();
}

// A futures order whose answer is lost: the page says the outcome is unknown once the answer is
// overdue, the form is cleared as after an order, and its order buttons take the next order.
TEST_F(ClientOrderExecutableTest,
       AFuturesOrderWhoseAnswerIsLostIsToldUnknownAndThePageOrdersAgain) {
    ASSERT_TRUE(startSimulator({"--fault", "drop@111/1004"}));
    std::vector<std::string> settings = kFuturesTrade;
    settings.push_back("network_ssl_timeout=3");
    const Ran ran = runScript(
        settings, kFuturesLogin +
                      "expect 客户账单确认\nwait 1\ntap 确认\n"
                      "expect 期货下单\nexpect 可用\ntap-id futures-contract\ntype rb2505\n" +
                      kPriceFilledIn +
                      "tap-id futures-volume\ntype 1\ntap 买入开仓\nexpect 交易确认\n"
                      "tap 确定\npatience 20\nexpect 委托超时，请去查询页面查看是否委托成功\n"
                      "tap 好的\ntap-id futures-price\ntype 3385\ntap-id futures-volume\n"
                      "type 1\ntap 买入开仓\nexpect 交易确认\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_EQ(requestsLogged(sim->child.err(), "111/1004"), 1u) << sim->child.err();
}

}  // namespace
