// The counters' books as a customer reads them: money to the fen and prices to their tick, what
// was bought today not sellable today on any path, and no business that trades once its market
// has closed for the day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/FundCatalogue.h"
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
                         {"entrust_price", "8.80"},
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
    EXPECT_EQ(position.get("av_buy_price"), "8.80");
    Reply sold = thirdBoard("2", "200");
    EXPECT_EQ(sold.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(sold.get("error_info"), "可卖数量不足(可卖0)");
}

TEST_F(LedgerTest, AfterItsMarketsCloseNoBusinessThatTradesIsAccepted) {
    ASSERT_TRUE(countertest::playPastTheClose(server->market()));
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

// One business reads the same on every list that carries it: the reverse repo's rate on the day's
// orders and deals, and the money it lent going out on the settlement and in the journal; a bank
// transfer under its one number; the holdings the account starts with paid for out of the money
// it had, each settlement leaving the balance the journal shows.
TEST_F(LedgerTest, OneBusinessReadsTheSameOnEveryListThatCarriesIt) {
    using countertest::money;
    server->counters().seedDemoHoldings();
    const std::string yesterday =
        sim::dateText(sim::Market::previousTradingDay(server->market().date()));
    const Columns thatDay = {{"start_date", yesterday}, {"end_date", yesterday}};
    Reply seeded = ask(308, thatDay);
    Reply journal = ask(412, thatDay);
    ASSERT_GT(seeded.rows(), 0);
    ASSERT_EQ(journal.rows(), seeded.rows());
    for (int32_t n = 1; n <= seeded.rows(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(journal.get("post_balance", n), seeded.get("post_balance", n));
        EXPECT_EQ(journal.get("occur_balance", n), seeded.get("occur_balance", n));
        EXPECT_EQ(money(seeded.get("occur_balance", n)), -money(seeded.get("business_balance", n)));
        if (n > 1) {
            EXPECT_EQ(
                money(seeded.get("post_balance", n)),
                money(seeded.get("post_balance", n - 1)) + money(seeded.get("occur_balance", n)));
        }
    }

    const std::string rate = sim::priceText(countertest::repoBid(*server));
    Reply repo = ask(302, {{"exchange_type", "1"},
                           {"stock_code", "204001"},
                           {"entrust_bs", "2"},
                           {"entrust_prop", "4"},
                           {"entrust_price", rate},
                           {"entrust_amount", "1000"}});
    ASSERT_TRUE(repo.ok()) << repo.get("error_info");
    Reply orders = ask(401);
    Reply deals = ask(402);
    ASSERT_EQ(orders.rows(), 1);
    ASSERT_EQ(deals.rows(), 1);
    EXPECT_EQ(orders.get("business_price"), rate);
    EXPECT_EQ(deals.get("business_price"), rate);
    const std::string today = sim::dateText(server->market().date());
    const Columns thisDay = {{"start_date", today}, {"end_date", today}};
    Reply settled = ask(308, thisDay);
    ASSERT_EQ(settled.rows(), 1);
    EXPECT_EQ(settled.get("occur_balance"), "-100000.00");

    Reply transfer = ask(500, {{"bank_no", "1"},
                               {"money_type", "0"},
                               {"transfer_direction", "1"},
                               {"occur_balance", "100"},
                               {"bank_password", "246800"}});
    ASSERT_TRUE(transfer.ok()) << transfer.get("error_info");
    journal = ask(412, thisDay);
    const int32_t last = journal.rows();
    ASSERT_GE(last, 2);
    EXPECT_EQ(journal.get("occur_balance", last - 1), "-100000.00");
    EXPECT_EQ(journal.get("post_balance", last - 1), settled.get("post_balance"));
    EXPECT_EQ(journal.get("occur_balance", last), "100.00");
    EXPECT_EQ(journal.get("serial_no", last), transfer.get("entrust_no"));

    // Every business the counter numbers itself moves its money under that number.
    auto fund = sim::findFund(server->market(), "510300");
    ASSERT_TRUE(fund);
    struct Numbered {
        const char* what;
        int32_t functionId;
        Columns columns;
        const char* money;  // what the journal shows it moved
    };
    const Numbered numbered[] = {
        {"a fund purchase",
         7402,
         {{"fund_code", "510300"},
          {"fund_company", fund->company},
          {"balance", "2000"},
          {"risk_flag", "0"},
          {"charge_type", "A"}},
         "-2000.00"},
        {"a cash product's registration",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970001"},
          {"ofcash_balance", "1000"},
          {"ofcash_status", "0"}},
         nullptr},
    };
    for (const Numbered& n : numbered) {
        SCOPED_TRACE(n.what);
        Reply done = ask(n.functionId, n.columns);
        ASSERT_TRUE(done.ok()) << done.get("error_info");
        journal = ask(412, thisDay);
        EXPECT_EQ(journal.get("serial_no", journal.rows()), done.get("serial_no"));
        if (n.money) {
            EXPECT_EQ(journal.get("occur_balance", journal.rows()), n.money);
        }
    }
}

}  // namespace
