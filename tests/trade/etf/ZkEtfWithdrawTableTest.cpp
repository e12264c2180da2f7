// The ETF cancel table against the simulator: the day's creation shows with its "撤单" button,
// the cancel goes out with the row's columns, the counter gives the basket back, and the refreshed
// row keeps no button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/ZkNetworkController.h"
#include "support/NetRecorder.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/frame/ZkTradeWithdrawTableView.h"
#include "trade/packets/ZkEtfPackets.h"

namespace {

using namespace zketftest;

// Drives one cancel from end to end against the simulator's counter, which holds the state that
// the order, the table and the checks share. The creation is sent as a bare packet, so no order
// page is needed; the table is then shown, its button handler is called and the confirming alert
// is tapped. The checks read the request sent, the holdings and the money before waiting for the
// table to refill. Teardown retires the table ahead of the base fixture.
class EtfWithdrawTableTest : public EtfPageFixture {
protected:
    void TearDown() override {
        // The pointer is still null when the test stopped before showing a table.
        if (table) table->componentDidDisappear();
        table.reset();
        EtfPageFixture::TearDown();
    }
    // Creates one unit of the fund as the ETF order page does; its entrust number.
    std::string createUnit() {
        auto packet = ZkShEtfPurchasePacket::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        packet->setStockCode(std::string("510050"));
        packet->setExchangeType(std::string("1"));
        packet->setStockAccount(std::string(kShanghaiAccount));
        packet->setEntrustAmount(std::string("1000"));
        auto listener = std::make_shared<zktest::NetRecorder>();
        ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()),
                                                  listener);
        // No answer and an answer without a number both come back as an empty string, which the
        // caller asserts against; a refusal is recorded by the EXPECT without stopping here.
        if (!pumpUntil([&] { return !listener->events.empty(); })) return "";
        auto answer = ZkShEtfPurchasePacket::initWithEvent(*listener->events[0]);
        EXPECT_FALSE(answer->isFailure()) << answer->getErrorInfo();
        return answer->getEntrustNo().value_or("");
    }
    const ZkTradeTableRows& gridRows() { return table->tableViewEx()->dataArray(); }
    std::string operationOf(size_t row) {
        const auto& cells = gridRows()[row];
        // A last cell that is plain text, null or not a button gives an empty string. The row must
        // exist and have cells, so callers wait for the row count first.
        const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&cells.back());
        if (!cell || !*cell || (*cell)->type() != ZkTradeTableCellData::kTypeButton) return "";
        return (*cell)->title();
    }

    std::shared_ptr<ZkWithdrawTableView> table;
};

TEST_F(EtfWithdrawTableTest, TheDaysCreationIsCancelledFromItsRowAndGivesTheBasketBack) {
    hold("600000", {{kOwnSeat, 100}});
    hold("601398", {{kOwnSeat, 200}});
    // Read before the creation, so the last comparison spans both the creation and its cancel.
    const int64_t money = moneyOfTheCounter();
    const std::string no = createUnit();
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(heldOf("510050").first, 1000);

    offer("1-21-13-1-5", "ETF撤单");
    auto made = ZkTradeMainFuncQueryTableEntity::entityByType(207);
    ASSERT_TRUE(made);
    table = show<ZkWithdrawTableView>(made->createComponent());
    ASSERT_TRUE(table);
    ASSERT_TRUE(pumpUntil([&] { return gridRows().size() == 2; }));
    EXPECT_EQ(operationOf(1), "撤单");

    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // The handler is called directly with a button made for the purpose; row 1 is the order.
    table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), *button, 1, 0);
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message(), "ETF代码:510050\n委托编号:" + no);
    tapAlert(0);
    const std::string notice = nextMessage();
    // Only the beginning is compared: rfind from position 0 finds nothing but a prefix.
    EXPECT_EQ(notice.rfind("撤单已提交，委托编号:", 0), 0u) << notice;
    auto sent = requestsOf("103/7711");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(column(sent[0], "entrust_no"), no);
    EXPECT_EQ(column(sent[0], "stock_code"), "510050");
    EXPECT_EQ(column(sent[0], "exchange_type"), "1");
    EXPECT_EQ(heldOf("510050").first, 0);
    EXPECT_EQ(heldOf("600000").first, 100);
    EXPECT_EQ(heldOf("601398").first, 200);
    EXPECT_EQ(moneyOfTheCounter(), money);
    // The refreshed row is the cancelled order, without its button.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7723").size() >= 2; }));
    // The size is tested first, so operationOf never indexes a grid that is momentarily shorter.
    ASSERT_TRUE(pumpUntil([&] { return gridRows().size() == 2 && operationOf(1).empty(); }));
}

}  // namespace
