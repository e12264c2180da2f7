// The third board's fixed-price buy page of the real client against the simulator's counter: an
// order pressed while the amount available is still being asked goes to its confirmation with
// the amount known, and a price off the tick with a quantity off the lots is noted in the
// confirmation, goes as typed, and is refused by the counter in its own words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientThirdBoardExecutableTest : public ClientRun {};

// The share transfer menu's fixed-price buy, with the board's security typed and its quote in.
const std::string kBoardBuyOf430047 = kStockLogin +
                                      "tap 股份转让\ntap 定价买入\nexpect 可买数量\n"
                                      "tap 请输入证券代码\ntype 430047\nexpect 华岭生物\n" +
                                      kPriceFilledIn;

TEST_F(ClientThirdBoardExecutableTest, ABuyPressedWhileItsAmountIsAskedIsConfirmedAndPlaced) {
    // Every amount answer comes late: the one the quantity field asks is still out when the
    // order is pressed.
    ASSERT_TRUE(startSimulator({"--push-interval", "0", "--fault", "delay:4@103/301"}));
    const std::string shot = dir.path("confirmation.png");
    const Ran ran = runScript(kStockTrade, kBoardBuyOf430047 +
                                               "wait 6\ntap 请输入委托数量\ntype 1000\n"
                                               "tap-id entrust-confirm\nexpect 交易确认\n"
                                               "screenshot " +
                                               shot + "\ndump\ntap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran)) << ran.out;
    EXPECT_TRUE(holds(ran.out, "委托数量:1000\n买卖方向:买入"));
    EXPECT_EQ(ran.out.find("不合法"), std::string::npos) << ran.out;
    EXPECT_TRUE(holds(ran.out, "委托请求已提交, 委托编号:1001"));
    EXPECT_TRUE(pngSize(shot).has_value());
    // The order went while the amount asked on entering the quantity was unanswered.
    const std::string log = sim->child.err();
    const auto asked = requestLines(log, "103/301");
    const auto orders = requestLines(log, "103/332");
    ASSERT_GE(asked.size(), 2u) << log;
    ASSERT_EQ(orders.size(), 1u) << log;
    EXPECT_EQ(fieldOf(orders[0], "entrust_amount"), "1000");
    EXPECT_EQ(fieldOf(orders[0], "entrust_price"), fieldOf(asked.back(), "entrust_price"));
}

TEST_F(ClientThirdBoardExecutableTest, APriceOffTheTickAndAnOddLotAreNotedSentAndRefused) {
    ASSERT_TRUE(startSimulator({"--push-interval", "0"}));
    // A digit typed after the quote's two decimals puts the price off the board's tick.
    const Ran ran = runScript(kStockTrade, kBoardBuyOf430047 +
                                               "wait 1\ntap-id entrust-price\ntype 5\n"
                                               "tap 请输入委托数量\ntype 250\n"
                                               "tap-id entrust-confirm\nexpect 交易确认\ndump\n"
                                               "tap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran)) << ran.out;
    EXPECT_TRUE(holds(ran.out, "委托数量:250\n买卖方向:买入\n价格数量不合法，\n交易可能不成功"));
    EXPECT_TRUE(holds(ran.out, "委托价格不是最小价位0.01元的整数倍"));
    const auto orders = requestLines(sim->child.err(), "103/332");
    ASSERT_EQ(orders.size(), 1u);
    const std::string price = fieldOf(orders[0], "entrust_price");
    EXPECT_TRUE(holds(ran.out, "委托价格:" + price + "\n"));
    EXPECT_EQ(price.size() - price.find('.'), 4u) << price << ": three decimals";
    EXPECT_EQ(fieldOf(orders[0], "entrust_amount"), "250");
}

}  // namespace
