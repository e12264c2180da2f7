// The securities trade frame of the real client: buys and sells, the third board, repurchases,
// reverse repos, cash products and the history pages, each placed with the simulator's counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Clock.h"
#include "sim/fixture/Market.h"

namespace {

using namespace zktest;

class ClientStockTradeExecutableTest : public ClientRun {};

// A limit-price buy in the real client: the trade tab opens on the buy form, the code brings its
// name and price, and the confirmed order comes back with its entrust number.
TEST_F(ClientStockTradeExecutableTest, ABuyFromTheTradeTabIsConfirmedAndPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade,
                  kStockLogin +
                      "expect 可买数量\n"
                      "tap 请输入证券代码\ntype 600000\nexpect 浦江银行\n" +
                      kPriceFilledIn +
                      "tap 请输入委托数量\ntype 100\ntap-id entrust-confirm\nexpect 交易确认\n"
                      "tap 确定\nwait 1\ndump\n",
                  {"--screenshot", dir.path("order.png")});
    ASSERT_TRUE(passed(ran));
    // The accepted notice ends its numbers with a space, so the dump shows it.
    EXPECT_TRUE(holds(ran.out, "交易委托请求已提交,委托编号：1001 "));
}

// The demo holdings on the real client: the sell form offers what the two seats hold of the code
// together, and that amount sells in one order. The confirm is tapped once the device keyboard
// has come up all the way, as a user's would be.
TEST_F(ClientStockTradeExecutableTest, TheDemoHoldingsSellableAmountSellsInOneOrder) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 卖出\nexpect 可卖数量\ntap 请输入证券代码\ntype 600000\n"
                         "expect 浦江银行\n" +
                         kPriceFilledIn +
                         "expect 2000\ntap 请输入委托数量\ntype 2000\nwait 1\n"
                         "tap-id entrust-confirm\nexpect 交易确认\ndump\ntap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托数量:2000\n"));
    EXPECT_TRUE(holds(ran.out, "交易委托请求已提交,委托编号："));
    EXPECT_EQ(ran.out.find("可卖数量不足"), std::string::npos) << ran.out;
}

// A third-board fixed-price buy in the real client: the trade menu's share transfer entry opens
// the form, the code brings its name and the board's account, and the confirmed order comes back
// with its entrust number.
TEST_F(ClientStockTradeExecutableTest,
       AThirdBoardFixedPriceBuyFromTheTradeMenuIsConfirmedAndPlaced) {
    // A market standing still, so that the quote read here is the one the form took.
    ASSERT_TRUE(startSimulator({"--push-interval", "0"}));
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 股份转让\ntap 定价买入\n"
                         "expect 可买数量\ntap 请输入证券代码\ntype 430047\nexpect 华岭生物\n"
                         "expect 5.60\n" +
                         kPriceFilledIn +
                         "tap 请输入委托数量\nwait 1\n"
                         "type 200\ntap-id entrust-confirm\nexpect 交易确认\ndump\n"
                         "tap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    // The quote shows the board's price and fills the order's with the ask; what that buys is
    // in whole lots of the customer's million.
    std::smatch ask;
    const std::string& out = ran.out;
    ASSERT_TRUE(
        std::regex_search(out, ask, std::regex("\"卖一\"\\][^\\n]*\\n[^\\n]*\\[\"([0-9.]+)\"")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\"现价\"\\][^\\n]*\\n[^\\n]*\\[\"5\\.60\"")))
        << out;
    EXPECT_TRUE(holds(out, "委托价格:" + ask[1].str() + "\n"));
    const auto lots = static_cast<long long>(1000000 / std::stod(ask[1].str())) / 100 * 100;
    EXPECT_TRUE(holds(out, "texts=[\"" + std::to_string(lots) + "\"]"));
    // The confirmation names the board's account and the side; the notice the order's number.
    EXPECT_TRUE(holds(out, "股东账号:090000010\n证券代码:430047"));
    EXPECT_TRUE(holds(out, "买卖方向:买入"));
    EXPECT_TRUE(holds(out, "委托请求已提交, 委托编号:1001"));
}

// A quoted repurchase in the real client: the trade menu opens the order page on the counter's
// products, and the confirmed order comes back with its entrust number and is listed among the
// repurchase orders.
TEST_F(ClientStockTradeExecutableTest, AQuotedRepurchaseFromTheTradeMenuIsConfirmedAndListed) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 更多\nwait 1\ntap "
                         "报价回购\ntap 报价回购买入\n"
                         "expect 报价回购7天\nexpect 3.50%\ntap-id bjhgEntry\ntype 2000\n"
                         "tap 买入\nexpect 交易确认\ntap 确定\nexpect-part 委托请求已提交\ndump\n"
                         "tap 确定\n"
                         "tap 回购委托\nexpect 207001\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交, 委托编号:"));
}

// A reverse repo and a listed-fund purchase on the real client: both entries lie at the end of
// the securities function list, reached by dragging it; the repo lends lots of ten 100-yuan
// units at the quoted rate, and both orders come back with the counter's entrust number.
TEST_F(ClientStockTradeExecutableTest, AReverseRepoAndAListedFundBuyFromTheTradeMenuArePlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "expect-none 国债逆回购\n"
                         "scroll-to 国债逆回购\ntap 国债逆回购\nexpect 可逆数量\n"
                         "tap 请输入证券代码\ntype 204001\nexpect 国债回购\nexpect 10000\n"
                         "tap 请输入融券数量\ntype 1000\ntap-id entrust-confirm\nexpect 交易确认\n"
                         "dump\ntap 确定\nexpect 委托请求已提交, 委托编号:1001\ntap 确认\n"
                         "scroll-to LOF申购\ntap LOF申购\nexpect 可申上限\ntap 请输入基金代码\n"
                         "type 501018\nexpect 云岭稳健LOF\nwait 1\ntap 请输入委托数量\ntype 1000\n"
                         "tap-id entrust-confirm\nexpect 申购确认\ntap 确定\n"
                         "expect 基金申购已提交,委托号:1002\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "债券逆回购\n股东账号:A123456781\n证券代码:204001"));
    EXPECT_TRUE(holds(ran.out, "可逆数量:1000"));
}

// A cash-product registration in the real client: the cash menu opens the registration form, the
// code brings the product's name, and the confirmed registration shows in the agreements.
TEST_F(ClientStockTradeExecutableTest, ACashProductIsRegisteredFromTheCashMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade, kStockLogin +
                                   "tap 现金理财\n"
                                   // The menu opens on its product list.
                                   "expect 970001\ntap 产品登记\n"
                                   "tap-id cashProductCode\ntype 970001\nexpect 天天现金宝\n"
                                   "tap-id cashRetainAmount\ntype 100\ntap-id cashConfirm\n"
                                   "expect 提示\nwait 1\n"
                                   // The alert's "确定" lies over the form's: tapped by place.
                                   "tap-at 447 445\nexpect 设置成功!\ntap 确认\nwait 1\n"
                                   // The agreement stands in the agreements list.
                                   "tap-at 140 480\nexpect 天天现金宝\n");
    ASSERT_TRUE(passed(ran));
}

// The trade tab's order history opens the dated history page in the real client: the date bar
// above the grid, the counter's empty answer said in an alert, and no more button.
TEST_F(ClientStockTradeExecutableTest, TheOrderHistoryOfTheTradeTabOpensTheDatedHistoryPage) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(kStockTrade, kStockLogin +
                                                  "tap 历史委托\nexpect 起始日期\nexpect 终止日期\n"
                                                  "expect 没有记录！\nexpect 委托编号\n"
                                                  "expect-none 点击查询更多\n")));
}

// The simulator trades on the machine's trading day (a weekend's Friday): the demo holdings'
// buys of the trading day before stand in the order and deal history the real client asks for,
// dated as the client dates its requests.
TEST_F(ClientStockTradeExecutableTest, TheHistoryPagesShowTheTradingDayBeforeTodaysRecords) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const uint32_t today =
        sim::Market::tradingDayOnOrBefore(sim::Market::dateInBeijing(pf::SystemClock().now()));
    const uint32_t before = sim::Market::previousTradingDay(today);
    char heading[16];
    std::snprintf(heading, sizeof heading, "%04u-%02u-%02u", before / 10000, before / 100 % 100,
                  before % 100);
    EXPECT_TRUE(passed(
        runScript(kStockTrade, kStockLogin + "wait 1\ntap 历史委托\nexpect " + heading +
                                   "\nexpect 浦江银行\nexpect 100500\ntap 历史成交\nexpect " +
                                   heading + "\nexpect 浦江银行\n")));
}

}  // namespace
