// The counters' books as a customer reads them: money to the fen and prices to their tick, what
// was bought today not sellable today on any path, and no business that trades once its market
// has closed for the day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/counter.h"

namespace {

using countertest::Columns;
using countertest::Reply;

TEST(LedgerTextTest, MoneyIsTextToTheFenAndPricesToTheirTick) {
    struct Case {
        int64_t thousandths;
        const char* money;
        const char* price;
    };
    const Case cases[] = {
        {11819, "11.82", "11.819"},
        {-11819, "-11.82", "-11.819"},
        {8181, "8.18", "8.181"},
        {5, "0.01", "0.005"},
        {-4, "0.00", "-0.004"},
        {12300, "12.30", "12.30"},
        {100000000, "100000.00", "100000.00"},
        {2651, "2.65", "2.651"},
        {0, "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thousandths);
        EXPECT_EQ(sim::moneyText(c.thousandths), c.money);
        EXPECT_EQ(sim::priceText(c.thousandths), c.price);
    }
}

class LedgerTest : public countertest::StockCounterSession {
protected:
    Reply held(const std::string& code) { return ask(403, {{"stock_code", code}}); }
    Reply thirdBoard(const char* bs, const char* amount) {
        return ask(332, {{"exchange_type", sim::kThirdBoardExchange},
                         {"stock_code", "830809"},
                         {"entrust_bs", bs},
                         {"entrust_prop", "b"},
                         {"entrust_price", "8.70"},
                         {"entrust_amount", amount}});
    }
};

TEST_F(LedgerTest, SharesBoughtTodayOnTheThirdBoardAreSellableTomorrow) {
    Reply bought = thirdBoard("1", "200");
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    Reply position = held("830809");
    ASSERT_EQ(position.rows(), 1);
    EXPECT_EQ(position.get("current_amount"), "200");
    EXPECT_EQ(position.get("enable_amount"), "0");
    EXPECT_EQ(position.get("av_buy_price"), "8.70");
    Reply sold = thirdBoard("2", "200");
    EXPECT_EQ(sold.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(sold.get("error_info"), "可卖数量不足(可卖0)");
}

TEST_F(LedgerTest, AfterItsMarketsCloseNoBusinessThatTradesIsAccepted) {
    auto& market = server->market();
    for (int n = 0; !market.closedForDay(0x1101) || !market.closedForDay(0x1201) ||
                    !market.closedForDay(sim::kThirdBoardCodeType);
         ++n) {
        ASSERT_LT(n, 5000) << "the markets never close";
        ASSERT_TRUE(market.stepWithinDay());
    }
    const std::string balance = ask(405).get("current_balance");
    struct Case {
        const char* what;
        int32_t functionId;
        Columns columns;
    };
    const std::vector<Case> cases = {
        {"a buy",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "600000"},
          {"entrust_bs", "1"},
          {"entrust_price", "10.00"},
          {"entrust_amount", "100"}}},
        {"a reverse repo",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "204001"},
          {"entrust_bs", "2"},
          {"entrust_prop", "4"},
          {"entrust_price", "2.5"},
          {"entrust_amount", "1000"}}},
        {"a listed fund's subscription",
         302,
         {{"exchange_type", "2"},
          {"stock_code", "161005"},
          {"entrust_bs", "1"},
          {"entrust_prop", "L"},
          {"entrust_price", "1"},
          {"entrust_amount", "10000"}}},
        {"an ETF creation",
         7709,
         {{"exchange_type", "1"}, {"stock_code", "510050"}, {"entrust_amount", "1000000"}}},
        {"a quoted repo",
         7702,
         {{"stock_account", "A123456781"},
          {"exchange_type", "1"},
          {"stock_code", "207001"},
          {"entrust_balance", "1000"},
          {"postpone_flag", "0"}}},
        {"a fixed-price buy on the third board",
         332,
         {{"exchange_type", sim::kThirdBoardExchange},
          {"stock_code", "830809"},
          {"entrust_bs", "1"},
          {"entrust_prop", "b"},
          {"entrust_price", "8.70"},
          {"entrust_amount", "200"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply refused = ask(c.functionId, c.columns);
        EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed));
        EXPECT_EQ(refused.get("error_info"), sim::kMarketClosedText);
    }
    EXPECT_EQ(ask(405).get("current_balance"), balance) << "nothing moved";
}

}  // namespace
