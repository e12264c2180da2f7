// The futures frame of the real client: its login and logout, an order and the password menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientFuturesTradeExecutableTest : public ClientRun {};

// A futures login on the real client: the settlement bill confirmed, the trade tab shows the
// futures frame with its four menus, the futures funds in the balance bar and the order function
// chosen; the bank menu opens the bank-to-futures transfer, and logout returns to the first tab.
TEST_F(ClientFuturesTradeExecutableTest, AFuturesLoginOpensTheFuturesFrameAndItsLogoutLeavesIt) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        kFuturesTrade,
        kFuturesLogin +
            "expect 客户账单确认\ntap 确认\n"
            "expect 期货交易\nexpect 银期转账\nexpect 修改密码\nexpect 注销账户\nexpect ***1003\n"
            "expect 人民币余额:\nexpect 500000.00\nexpect 期货下单\n"
            "tap 银期转账\nexpect 银行转期货\nexpect 请输入转入金额\n"
            // The alert's "确定" lies over the transfer form's: tapped by place.
            "tap 注销账户\nexpect 确认注销?\ntap-at 447 416\nwait 2\n"
            "expect-none 银期转账\nexpect 我的自选\n")));
}

// A futures order on the real client: the settlement bill shows the counter's notice with its
// formatting taken as formatting and is confirmed, the order page takes a typed contract with its
// quote, and a buy to open comes back with its entrust number.
TEST_F(ClientFuturesTradeExecutableTest, AFuturesBuyToOpenAfterTheBillIsConfirmedAndPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kFuturesTrade, kFuturesLogin +
                           "expect 客户账单确认\nwait 1\ndump\ntap 确认\n"
                           "expect 期货下单\nexpect 可用\ntap-id futures-contract\ntype rb2505\n" +
                           kPriceFilledIn +
                           "tap-id futures-volume\ntype 1\ntap 买入开仓\nexpect 交易确认\n"
                           "tap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "风险提示: 风险度"));
    EXPECT_EQ(ran.out.find("<b>风险提示"), std::string::npos) << "no tag is shown as text";
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:"));
}

// The futures frame's password menu on the real client: it opens the trade password page, the
// fund password function its own page, and the counter takes the change.
TEST_F(ClientFuturesTradeExecutableTest, TheFuturesPasswordMenuChangesTheFundPassword) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        kFuturesTrade,
        kFuturesLogin +
            "expect 客户账单确认\ntap 确认\nexpect 期货下单\n"
            "tap 修改密码\nexpect 请输入当前交易密码\ntap 资金密码修改\nexpect 请输入当前资金密码\n"
            "tap-id password-old\ntype 135790\ntap-id password-new\ntype 246810\n"
            "tap-id password-check\ntype 246810\ntap-id password-confirm\n"
            "expect 修改密码请求已提交！\n")));
}

}  // namespace
