/*
 * Runs the fund table view against a simulated counter server and checks what its grid and alerts
 * show. Creating the view is enough to send request 112/705, so each test sets up the server's
 * answer first, then creates the view and waits for the result. Row 0 of the grid is the header; a
 * successful answer adds one row of values, and a failed one adds none.
 */
#include "trade/collateral/ZkTradeAccountFundTableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "trade/margin/MarginOrderFixture.h"

namespace {

using namespace zkmargintest;

class TradeAccountFundTableViewTest : public MarginOrderTest {
protected:
    // Faults are cleared before the base TearDown runs, while the server is still in place.
    void TearDown() override {
        server->faults().clearAll();
        MarginOrderTest::TearDown();
    }
    // Row items of other kinds are skipped, so the result can be shorter than the row.
    static std::vector<std::string> titles(const ZkTradeTableRow& row) {
        std::vector<std::string> out;
        for (const auto& item : row) {
            if (auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&item))
                out.push_back((*cell)->title());
        }
        return out;
    }
    // The lock is held until the balance has been copied out. The account must exist, as the
    // lookup result is dereferenced unchecked.
    int64_t balance() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(kMarginAccount).second->currentBalance;
    }
};

// The grid is the counter's summary, as received, under its header row.
TEST_F(TradeAccountFundTableViewTest, TheGridIsTheCountersSummary) {
    auto view = ZkTradeAccountFundTableView::initWithFrame({0, 0, 744, 200});
    // Two rows mean header plus values; the assertion also guards the rows[1] access below.
    ASSERT_TRUE(pumpUntil([&] { return view->tableViewEx()->dataArray().size() == 2; }));
    const auto& rows = view->tableViewEx()->dataArray();
    EXPECT_EQ(titles(rows[0]), (std::vector<std::string>{"现金资产", "还款可用金额", "总市值",
                                                         "融资市值", "自有融资市值"}));
    const auto values = titles(rows[1]);
    ASSERT_EQ(values.size(), 5u);
    // The cast narrows from 64 bits, so the fixture's balance must fit in int32_t.
    EXPECT_EQ(values[0], money(static_cast<int32_t>(balance())));
    ASSERT_FALSE(requestsOf("112/705").empty());
    EXPECT_TRUE(carries(requestsOf("112/705").back(), "money_type=0"));
    EXPECT_TRUE(
        carries(requestsOf("112/705").back(), std::string("fund_account=") + kMarginAccount));
    view->setFrame({0, 0, 300, 100});
    EXPECT_EQ(view->tableViewEx()->frame().size.width, 704) << "the grid keeps its frame";
}

// A refusal in the body shows the counter's text; a lost answer shows the time-out's; both leave
// the header row alone.
TEST_F(TradeAccountFundTableViewTest, ARefusalOrALostAnswerShowsItsTextOverTheHeaderAlone) {
    server->registry().on(112, 705, [](const sim::Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addStringColumn("error_no");
        table->addStringColumn("error_info");
        table->appendRow();
        table->setStringValue_String("error_no", "-7");
        table->setStringValue_String("error_info", "信用账户不存在");
        return sim::Answer::withTable(table);
    });
    auto refused = ZkTradeAccountFundTableView::initWithFrame({0, 0, 744, 200});
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "信用账户不存在");
    tapAlert(0);
    EXPECT_EQ(refused->tableViewEx()->dataArray().size(), 1u);

    server->registry().on(112, 705, [](const sim::Request&) { return sim::Answer::none(); });
    auto lost = ZkTradeAccountFundTableView::initWithFrame({0, 0, 744, 200});
    settle(0.2);
    // The constant is in milliseconds: 30000 would advance the clock by 31 seconds, one past the
    // limit.
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().empty());
    tapAlert(0);
    EXPECT_EQ(lost->tableViewEx()->dataArray().size(), 1u);
}

}  // namespace
