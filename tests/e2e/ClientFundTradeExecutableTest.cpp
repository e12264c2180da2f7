// The fund and ETF menus of the real client's securities trade frame: purchases, redemptions,
// contracts, subscriptions and creations, each placed with the simulator's counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientFundTradeExecutableTest : public ClientRun {};

// A customer without a fund assessment accepts the broker's default level on the first fund page
// of the menu, then buys a fund above that level once the mismatch and the commitment letter are
// confirmed.
// The demo customer, assessed at level 3, buys a fund above that level once the mismatch and the
// commitment letter are confirmed.
TEST_F(ClientFundTradeExecutableTest, AFundPurchaseFromTheTradeTabPassesTheRiskCheckAndIsPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript({"trade_secu_safety=0", "trade_secu_centertrade=true", "fund_new_rule=1",
                   "fund_super_danger_prompt=本人承诺自愿承担投资风险"},
                  kStockLogin +
                      "tap 开放式基金\nexpect 认购金额\n"
                      "wait 1\nexpect-none 取消\ntap 基金申购\nexpect 申购金额\nwait 1\n"
                      "tap-id fund-code\ntype 510500\nexpect 西泠中证ETF\nwait 1\n"
                      "tap-id fund-amount\ntype 10000\ntap-id fund-confirm\nexpect 申购确认\n"
                      "tap 确定\nexpect-none 申购确认\nexpect 取消\ntap 确定\nexpect 投资者承诺函\n"
                      "tap 同意\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "基金申购请求已提交, 流水号:"));
}

// The demo customer's holding is redeemed in part from the fund menu: the shares the counter
// holds show for the code, and the counter's order number comes back.
TEST_F(ClientFundTradeExecutableTest, AFundHoldingIsRedeemedInPartFromTheFundMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 开放式基金\nexpect 认购金额\n"
                         "tap 基金赎回\nexpect 赎回份额\n"
                         "tap-id fund-redeem-code\ntype 510050\nexpect 5000.00\nwait 1\n"
                         "tap-id fund-redeem-shares\ntype 1000\ntap-id fund-redeem-confirm\n"
                         "expect 赎回确认\ntap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "基金赎回已提交,委托号:"));
    EXPECT_TRUE(holds(ran.out, "4000.00")) << "the holding after the redemption";
}

TEST_F(ClientFundTradeExecutableTest,
       ACashFundsContractTerminatedFromTheFundMenuIsOfferedForSigningAgain) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 开放式基金\nexpect 认购金额\n"
                         "scroll-to 场外基金\ntap 场外基金\n"
                         "scroll-to 电子合同解约\ntap 电子合同解约\nexpect 000901\ntap 解约\n"
                         "expect 是否解约？\ntap 确定\nwait 2\ndump\ntap 确定\nexpect 没有记录！\n"
                         "tap 确认\nscroll-to 电子合同签署\ntap 电子合同签署\nexpect 000901\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "签署请求已提交, 流水号:"));
}

// An ETF subscription by cash in the real client: the ETF menu opens the subscription page, the
// subscription code brings the offer's name and limits, the confirmed order comes back with its
// entrust number, and the cash-subscription revoke table cancels it. The device keyboard of the
// amount field covers the lower rows of the function list until the form leaves the screen, so a
// row above it is opened first.
TEST_F(ClientFundTradeExecutableTest, AnEtfCashSubscriptionIsPlacedAndRevokedFromTheEtfMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade,
        kStockLogin +
            "tap 更多\nwait 1\ntap ETF交易\n"
            "expect 东岳红利ETF\ntap 现金认购\nexpect 请输入认购代码\n"
            "tap 请输入认购代码\ntype 510881\nexpect 东岳红利ETF\nexpect 500000.00\n"
            "tap 请输入认购金额\ntype 10000\ntap-id etf-purchase-confirm\n"
            "expect 委托确认\ntap 确定\nexpect 交易提示\ntap 确定\n"
            "tap ETF信息\nwait 1\ntap 现金认购撤销\nexpect 10000.00\ntap 撤单\nexpect 是否撤单？\n"
            "tap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "撤单已提交，委托编号:"));
}

// An ETF subscription at the offer in the real client: the ETF menu's single-market subscription
// entry, told apart from the cross-market one by its name, takes the offer's code, which the trade
// lookup lists without an exchange, so the ETF information names the fund; the confirmation shows
// that fund and the amount, and the order at price 1 comes back with its entrust number.
TEST_F(ClientFundTradeExecutableTest,
       AnEtfOfferIsSubscribedFromTheEtfMenuAndComesBackWithItsNumber) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade,
        "patience 15\n" + kStockLogin +
            "tap 更多\nwait 1\ntap ETF交易\nexpect 跨市场ETF认购\ntap 单市场ETF认购\nexpect "
            "认购代码\n"
            "tap-id etf-code\ntype 510881\nexpect 东岳红利ETF\ntap-id etf-volume\ntype 5000\n"
            "wait 1\ntap-id etf-confirm\nexpect 交易确认\ndump\ntap 确定\n"
            "expect-none 交易确认\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "股票代码:510881"));
    EXPECT_TRUE(holds(ran.out, "股票名称:东岳红利ETF"));
    EXPECT_TRUE(holds(ran.out, "认购金额:5000"));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交!委托编号:"));
}

// An ETF creation in the real client: the basket of one unit is bought on the order page, the ETF
// menu's creation entry takes the fund's code and one unit, and the confirmed creation comes back
// with its entrust number while the positions trade the components for the fund's shares. The
// confirms are tapped once the device keyboard has come up all the way, as a user's would be.
TEST_F(ClientFundTradeExecutableTest, AnEtfCreationFromTheEtfMenuTakesTheBasketJustBought) {
    // A market standing still, so that the offer each buy takes is still there when it arrives:
    // on a busy machine a moving market may leave a buy open and the basket short.
    ASSERT_TRUE(startSimulator({"--push-interval", "0"}));
    const std::string buy =
        std::string("tap 请输入证券代码\ntype %s\nexpect %s\n") + kPriceFilledIn +
        "tap 请输入委托数量\ntype %s\nwait 1\ntap-id entrust-confirm\nexpect 交易确认\ntap 确定\n"
        "tap 确认\n";
    auto order = [&](const char* code, const char* name, const char* volume) {
        std::string step = buy;
        for (const char* part : {code, name, volume}) step.replace(step.find("%s"), 2, part);
        return step;
    };
    // The ETF menu names the creation entry of each market apart: the single-market one is opened.
    const std::string script =
        "patience 15\n" + kStockLogin + "expect 可买数量\n" + order("600000", "浦江银行", "100") +
        order("601398", "工商银联", "200") +
        "tap 更多\nwait 1\ntap ETF交易\nexpect 跨市场ETF申购\ntap 单市场ETF申购\nexpect 申购代码\n"
        "tap-id etf-code\ntype 510050\nexpect 上证五十ETF\ntap-id etf-volume\ntype 1000\n"
        "wait 1\ntap-id etf-confirm\nexpect 交易确认\ntap 确定\nexpect-none 浦江银行\n"
        "expect-none 工商银联\ndump\n";
    const Ran ran = runScript(kStockTrade, script);
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交!委托编号:"));
    EXPECT_TRUE(holds(ran.out, "\"上证五十ETF\", \"510050\""));
}

}  // namespace
