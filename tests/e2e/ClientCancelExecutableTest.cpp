// A cancel in the real client whose answer names no outcome: the counter cancels the resting
// order but answers "网络超时"; the client tells the outcome as not known, gives the screen back,
// and the menus take taps again.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ClientRun.h"
#include "net/ZkNetworkController.h"

namespace {

using namespace zktest;

class ClientCancelExecutableTest : public ClientRun {};

TEST_F(ClientCancelExecutableTest, ACancelAnsweredWithTheServersTimeOutLeavesTheScreenUsable) {
    ASSERT_TRUE(startSimulator({"--demo-holdings", "--counter-fault", "order-timeout@103/304"}));
    // A sell above the latest price rests; the row's "撤单" sits in the locked column at the
    // grid's right edge (the menu's entry has the same text), as do the keypad's keys.
    const std::string script =
        kStockLogin +
        "tap 卖出\nexpect 可卖数量\ntap 请输入证券代码\ntype 600000\nexpect 浦江银行\n" +
        kPriceFilledIn + "expect 2000\ntap-id entrust-price\nwait 1\n" +
        // The keypad: five deletes, then 8.80.
        "tap-at 892 653\ntap-at 892 653\ntap-at 892 653\ntap-at 892 653\ntap-at 892 653\n"
        "tap-at 892 523\ntap-at 815 588\ntap-at 892 523\ntap-at 892 588\nexpect 8.80\n"
        "tap 请输入委托数量\ntype 100\nwait 1\ntap-id entrust-confirm\n"
        "expect 交易确认\ntap 确定\nexpect 提示\ntap 确认\n"
        "scroll-to 撤单\ntap 撤单\nexpect 委托编号\nwait 1\ntap-at 972 192\n"
        "expect 是否撤单？\ntap 确定\n" +
        "expect " + ZkNetworkController::kTimeOutMessage + "\ntap " +
        ZkNetworkController::kTimeOutButton + "\nexpect-none " +
        ZkNetworkController::kTimeOutMessage +
        "\n"
        // The list asked again holds the order no more: the counter did cancel it.
        "expect 没有记录！\ntap 确认\n"
        // The screen takes taps again: another entry of the menu opens.
        "scroll-to 资金查询\ntap 资金查询\nwait 2\ndump\n";
    const Ran ran = runScript(kStockTrade, script);
    ASSERT_TRUE(passed(ran));
    const std::string log = sim->child.err();
    EXPECT_EQ(requestsLogged(log, "103/304"), 1u) << "one cancel on the wire";
    EXPECT_GE(requestsLogged(log, "103/405"), 1u) << "the menu's capital table was asked for";
    // The screen's block is a plain control over the whole screen.
    EXPECT_FALSE(holds(ran.out, "\n    Control frame=(0, 0, 1024, 768)")) << "no block left";
}

// The same on the futures counter: a buy to open of rb2505 at the form's price rests, its cancel
// is answered "网络超时" though the counter cancelled it, and the frame takes taps again.
TEST_F(ClientCancelExecutableTest,
       AFuturesCancelAnsweredWithTheServersTimeOutLeavesTheScreenUsable) {
    ASSERT_TRUE(startSimulator({"--counter-fault", "order-timeout@111/1005"}));
    const std::string script = kFuturesLogin +
                               "expect 客户账单确认\ntap 确认\nexpect 期货下单\nexpect 可用\n"
                               "tap-id futures-contract\ntype rb2505\n" +
                               kPriceFilledIn +
                               "tap-id futures-volume\ntype 1\n"
                               "tap 买入开仓\nexpect 交易确认\ntap 确定\nexpect 提示\ntap 确定\n"
                               // The row's "撤单" in the locked column at the grid's right edge.
                               "tap 期货撤单\nwait 3\ntap-at 972 192\nexpect 是否撤单？\ntap 确定\n"
                               "expect " +
                               std::string(ZkNetworkController::kTimeOutMessage) + "\ntap " +
                               ZkNetworkController::kTimeOutButton +
                               "\n"
                               // The list asked again holds the order no more.
                               "expect 没有记录！\ntap 确认\n"
                               "tap 当日委托\nwait 3\ndump\n";
    const Ran ran = runScript(kFuturesTrade, script);
    ASSERT_TRUE(passed(ran));
    const std::string log = sim->child.err();
    EXPECT_EQ(requestsLogged(log, "111/1005"), 1u) << "one cancel on the wire";
    EXPECT_GE(requestsLogged(log, "111/1504"), 2u) << "the orders were asked for again";
    EXPECT_FALSE(holds(ran.out, "\n    Control frame=(0, 0, 1024, 768)")) << "no block left";
}

}  // namespace
