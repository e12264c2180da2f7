// The margin frame of the real client: the credit account's logins, financing and lending orders,
// repayments and collateral, each placed with the simulator's counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientMarginTradeExecutableTest : public ClientRun {};

// An ordinary login of the credit account in the real client: the counter answers it as the
// margin login it is, and the client goes on as one, into the margin frame, and stays logged in;
// no login page comes back, and no "null" in an account field.
TEST_F(ClientMarginTradeExecutableTest, AnOrdinaryLoginOfTheCreditAccountStaysInTheMarginFrame) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(kStockTrade, tradeLogin("", "310001002") +
                                                  "expect-none 交易类型\nexpect 融资买入\nwait 3\n"
                                                  "expect-none 交易类型\nexpect-none null\n"
                                                  "expect 融资买入\n")));
}

// A financing buy in the real client: the margin login lands on the financing-buy form, the code
// brings its name, price and buyable amount, and the confirmed credit order comes back accepted
// with its entrust number.
TEST_F(ClientMarginTradeExecutableTest, AMarginLoginFinanceBuysFromTheMarginFrame) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(kMarginTrade, kMarginLogin + "expect 融资买入\nexpect 报价方式\n" +
                                                kMarginOrderOf600000 + "expect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1001"));
}

// A short sell and its return in the real client: the lending menu opens the short-sell form, the
// sold shares are owed, and the buy-to-return form shows the shares due and returns them.
TEST_F(ClientMarginTradeExecutableTest, AShortSellIsReturnedFromTheLendingMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kMarginTrade,
                  kMarginLogin + "expect 融资买入\ntap 融券交易\ntap 融券卖出\nexpect 可卖数量\n" +
                      kMarginOrderOf600000 +
                      "expect 交易提示\ntap 确定\nwait 1\n"
                      "tap 买券还券\nexpect 还券方式\ntap 请输入证券代码\ntype 600000\n"
                      "expect 应还数量\nexpect 100\nexpect-none 请输入委托价格\n"
                      "tap-id entrust-enter\ntype 100\ntap-id entrust-confirm\n"
                      "expect 系统自动顺序还券\n"
                      "tap 确定\nexpect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1002"));
}

// A financing debt repaid in cash in the real client: the direct repayment page of the financing
// menu shows the repayable funds and sends the repayment the user confirms. Its serial number
// comes after those of the demo's money movements before it (the stock account's won new share,
// drawn at the first request, and the financing buy's borrowing among them), which take serial
// numbers too.
TEST_F(ClientMarginTradeExecutableTest, AFinancingDebtIsRepaidInCashFromTheFinancingMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kMarginTrade, kMarginLogin + "expect 融资买入\n" + kMarginOrderOf600000 +
                                    "expect 交易提示\ntap 确定\nwait 1\ntap 直接还款\n"
                                    "expect 可还资金\nwait 1\ntap-id direct-money-amount\ntype 10\n"
                                    "tap-id direct-money-confirm\nexpect 还款确认\ntap 确定\n"
                                    "expect 现金还款委托请求已提交!委托编号: 9006\n");
    ASSERT_TRUE(passed(ran));
}

// The ordinary counter's login is asked in the dialog of the collateral transfer-in page, and
// 100 shares that the stock account holds move into the credit account.
// The holdings below the form name the share at once; the form is ready when its checks, done,
// hand the focus to the quantity.
TEST_F(ClientMarginTradeExecutableTest, SharesMoveIntoTheCreditAccountFromTheCollateralMenu) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const Ran ran = runScript(kMarginTrade,
                              kMarginLogin +
                                  "expect 融资买入\ntap 担保品管理\nwait 1\ntap 担保品划入\n"
                                  "expect 未登录普通柜台，请先登录\n"
                                  "tap-id margin-login-password\ntype 135790\n"
                                  "tap-id margin-login-confirm\nexpect 登录成功\ntap-at 512 416\n"
                                  "wait 1\ntap-id credit-submit-code\ntype 600000\n"
                                  "expect-focus credit-submit-count\ntype 100\n"
                                  "tap-id credit-submit-confirm\nexpect 确认信息\ntap-at 447 445\n"
                                  "expect 委托请求已提交\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交"));
}

}  // namespace
