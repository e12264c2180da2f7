// The stock counter's records of what the customer did, each in the list its menu entry names and
// in no other: the deal history lists deals and the order history orders; a new-share
// subscription books allotment numbers without holding money and wins on the next day's draw,
// which is paid out of the balance; a reverse repo stands as a contract until its money comes
// back; the fund journal lists every movement of the money with the balance it left.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/Market.h"

namespace {

using countertest::Columns;
using countertest::money;
using countertest::Reply;

class StockRecordsTest : public countertest::StockCounterSession {
protected:
    int64_t enableBalance() { return money(ask(405).get("enable_balance")); }

    Reply order(const std::string& code, const std::string& bs, const std::string& prop,
                const std::string& price, const std::string& amount) {
        return ask(302, {{"exchange_type", "1"},
                         {"stock_account", ""},
                         {"stock_code", code},
                         {"entrust_price", price},
                         {"entrust_amount", amount},
                         {"entrust_bs", bs},
                         {"entrust_prop", prop}});
    }
    Reply subscribe(const std::string& price, const std::string& amount) {
        return order(offer().subscriptionCode, "1", "0", price, amount);
    }
    static const sim::NewShareOffer& offer() { return sim::newShareOffers().front(); }
    static std::string issuePrice() { return sim::priceText(offer().issuePrice * 1000); }

    // The next calendar day begins.
    void nextDay() {
        sim::Market& m = server->market();
        uint32_t day = m.date() + 1;
        while (!sim::Market::validDate(day)) ++day;
        m.beginDay(day);
    }
    // The values of a column over a list's rows.
    static std::vector<std::string> column(const Reply& r, const char* name) {
        std::vector<std::string> out;
        for (int32_t row = 1; row <= r.rows(); ++row) out.push_back(r.get(name, row));
        return out;
    }
    static Columns range(uint32_t from, uint32_t to) {
        return {{"start_date", std::to_string(from)}, {"end_date", std::to_string(to)}};
    }
};

TEST_F(StockRecordsTest, TheDealHistoryListsDealsAndTheOrderHistoryOrders) {
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    // One buy at the ask fills at once; one far below it stays open and is cancelled.
    Reply filled = order(s.code, "1", "0", sim::priceText(q.asks[0].price), "100");
    ASSERT_TRUE(filled.ok()) << filled.get("error_info");
    Reply open = order(s.code, "1", "0", sim::priceText(q.limitDown), "100");
    ASSERT_TRUE(open.ok()) << open.get("error_info");
    ASSERT_TRUE(ask(304, {{"entrust_no", open.get("entrust_no")}}).ok());

    const Reply orders = ask(421);
    const Reply deals = ask(411);
    ASSERT_TRUE(orders.ok() && deals.ok());
    EXPECT_EQ(column(orders, "entrust_no"),
              (std::vector<std::string>{filled.get("entrust_no"), open.get("entrust_no")}));
    ASSERT_EQ(deals.rows(), 1);
    EXPECT_EQ(deals.get("entrust_no"), filled.get("entrust_no"));
    EXPECT_EQ(deals.get("business_amount"), "100");
    EXPECT_EQ(money(deals.get("business_price")), q.asks[0].price);
    EXPECT_TRUE(deals.has("business_no") && !deals.has("entrust_status"));
    EXPECT_TRUE(orders.has("entrust_status") && !orders.has("business_no"));
    // The deal history keeps to its range; today's deals list the same deal.
    EXPECT_EQ(ask(411, range(20000101, 20000102)).rows(), 0);
    EXPECT_EQ(column(ask(402), "business_no"), column(deals, "business_no"));
}

TEST_F(StockRecordsTest, ASubscriptionBooksNumbersWithoutHoldingMoneyAndTheNextDaysDrawWins) {
    const sim::NewShareOffer& o = offer();
    // The code is quoted at its issue price, with no book and no trades, so that the buy page
    // takes that price.
    server->market().advance(20);
    const sim::Quote quoted = server->market().findCode(o.subscriptionCode)->quote;
    EXPECT_EQ(quoted.latest, money(issuePrice()));
    EXPECT_EQ(quoted.asks[0].price, 0);
    EXPECT_EQ(quoted.bids[0].price, 0);
    EXPECT_EQ(quoted.volume, 0);
    Reply left = ask(301, {{"exchange_type", "1"},
                           {"stock_code", o.subscriptionCode},
                           {"entrust_price", issuePrice()},
                           {"entrust_bs", "1"}});
    ASSERT_TRUE(left.ok()) << left.get("error_info");
    EXPECT_EQ(left.get("enable_amount"), std::to_string(o.limit));

    // What a subscription cannot be: another price, part of a number, more than the limit, a sell.
    struct Refused {
        const char* what;
        std::string bs;
        std::string price;
        std::string amount;
        int32_t error;
    };
    const std::string lot = std::to_string(o.numberShares);
    for (const Refused& c : {
             Refused{"below the issue price", "1", "1.00", lot, sim::kCounterBadPrice},
             Refused{"part of a number", "1", issuePrice(), std::to_string(o.numberShares / 2),
                     sim::kCounterBadAmount},
             Refused{"over the limit", "1", issuePrice(), std::to_string(o.limit * 2),
                     sim::kCounterBadAmount},
             Refused{"a sell", "2", issuePrice(), lot, sim::kCounterBadRequest},
         }) {
        SCOPED_TRACE(c.what);
        Reply r = order(o.subscriptionCode, c.bs, "0", c.price, c.amount);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
    }

    const int64_t before = enableBalance();
    const std::string assets = ask(405).get("asset_balance");
    Reply placed = subscribe(issuePrice(), std::to_string(o.limit));
    ASSERT_TRUE(placed.ok()) << placed.get("error_info");
    const std::string no = placed.get("entrust_no");
    const std::string day = placed.get("init_date");
    EXPECT_EQ(enableBalance(), before) << "a subscription holds no money";
    EXPECT_FALSE(subscribe(issuePrice(), lot).ok()) << "once a day";
    EXPECT_EQ(
        ask(301, {{"exchange_type", "1"}, {"stock_code", o.subscriptionCode}}).get("enable_amount"),
        "0");

    // The order stands among today's orders, closed, and trades nothing.
    Reply orders = ask(401);
    ASSERT_EQ(orders.rows(), 1);
    EXPECT_EQ(orders.get("entrust_no"), no);
    EXPECT_EQ(orders.get("entrust_amount"), std::to_string(o.limit));
    EXPECT_EQ(orders.get("cancel_flag"), "0");
    EXPECT_EQ(ask(402).rows(), 0);
    EXPECT_EQ(ask(411).rows(), 0);
    EXPECT_FALSE(ask(304, {{"entrust_no", no}}).ok());

    // Its numbers: one for each number's worth of shares, the same as the order's.
    Reply numbers = ask(406);
    ASSERT_EQ(numbers.rows(), 1);
    EXPECT_EQ(numbers.get("entrust_no"), no);
    EXPECT_EQ(numbers.get("init_date"), day);
    EXPECT_EQ(numbers.get("stock_code"), o.subscriptionCode);
    EXPECT_EQ(numbers.get("entrust_amount"), std::to_string(o.limit));
    EXPECT_EQ(numbers.get("occur_amount"), std::to_string(o.limit / o.numberShares));
    const int64_t start = std::stoll(numbers.get("start_no"));
    EXPECT_GE(start, o.firstNumber);
    Reply wins = ask(414);
    ASSERT_TRUE(wins.ok());
    EXPECT_EQ(wins.rows(), 0) << "nothing is drawn on the day of the subscription";
    EXPECT_TRUE(wins.has("business_amount"));

    // The next day's draw: of ten numbers in a row, the one ending in the winning digit wins.
    nextDay();
    wins = ask(414);
    ASSERT_EQ(wins.rows(), 1);
    EXPECT_EQ(wins.get("entrust_no"), no);
    EXPECT_EQ(wins.get("init_date"), std::to_string(server->market().date()));
    EXPECT_EQ(wins.get("business_amount"), lot);
    EXPECT_EQ(wins.get("business_price"), issuePrice());
    const int64_t paid = o.numberShares * money(issuePrice());
    EXPECT_EQ(money(wins.get("business_balance")), paid);
    EXPECT_EQ(wins.get("giveup_amount"), "0");
    EXPECT_EQ(enableBalance(), before - paid);
    // The won shares are held at what they cost until they list, so the assets stay.
    Reply held = ask(403, {{"stock_code", o.shareCode}});
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("current_amount"), lot);
    EXPECT_EQ(money(held.get("market_value")), paid);
    EXPECT_EQ(ask(405).get("asset_balance"), assets);
    // Drawn once: another request pays nothing more.
    EXPECT_EQ(ask(414).rows(), 1);
    EXPECT_EQ(enableBalance(), before - paid);

    // Both lists keep to the date range.
    const auto today = server->market().date();
    EXPECT_EQ(ask(406, range(today, today)).rows(), 0);
    EXPECT_EQ(ask(406, range(std::stoul(day), today)).rows(), 1);
    EXPECT_EQ(ask(414, range(std::stoul(day), std::stoul(day))).rows(), 0);
    // Kept in the state: a restart lists the same.
    restart();
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    EXPECT_EQ(column(ask(406), "start_no"), std::vector<std::string>{std::to_string(start)});
    EXPECT_EQ(column(ask(414), "entrust_no"), std::vector<std::string>{no});
}

TEST_F(StockRecordsTest, AReverseRepoStandsAsAContractUntilItsMoneyComesBack) {
    const int64_t before = enableBalance();
    // Lent at a rate under the best bid: it deals at the bid's rate.
    const int64_t rate = countertest::repoBid(*server);
    Reply placed = order("204001", "2", "4", sim::priceText(rate - 100), "1000");
    ASSERT_TRUE(placed.ok()) << placed.get("error_info");
    // An ordinary buy is no contract.
    const sim::Security s = share();
    ASSERT_TRUE(order(s.code, "1", "0", sim::priceText(quoteOf(s).limitDown), "100").ok());

    Reply contracts = ask(408);
    ASSERT_EQ(contracts.rows(), 1);
    const int64_t lent = 1000 * sim::kRepoUnitValue;
    const int64_t interest = sim::roundFen(lent / 1000 * rate / 100 / 365);
    EXPECT_EQ(contracts.get("entrust_no"), placed.get("entrust_no"));
    EXPECT_EQ(contracts.get("init_date"), placed.get("init_date"));
    EXPECT_EQ(contracts.get("stock_code"), "204001");
    EXPECT_EQ(contracts.get("entrust_amount"), "1000");
    EXPECT_EQ(money(contracts.get("entrust_balance")), lent);
    EXPECT_EQ(contracts.get("year_rate"), sim::priceText(rate, 3));
    EXPECT_EQ(contracts.get("repo_days"), "1");
    EXPECT_EQ(money(contracts.get("interest")), interest);
    EXPECT_EQ(money(contracts.get("back_balance")), lent + interest);
    EXPECT_EQ(contracts.get("repo_status"), "未到期");
    const std::string backDate = contracts.get("back_date");
    EXPECT_GT(backDate, placed.get("init_date"));
    EXPECT_EQ(backDate.size(), 8u);

    // The term runs out at the next trading day: the money is back with its interest.
    nextDay();
    contracts = ask(408);
    ASSERT_EQ(contracts.rows(), 1);
    EXPECT_EQ(contracts.get("repo_status"), "已购回");
    EXPECT_EQ(enableBalance(), before + interest);
}

TEST_F(StockRecordsTest, TheFundJournalListsEveryMovementOfTheMoneyWithTheBalanceItLeft) {
    const int64_t start = money(ask(405).get("current_balance"));
    Reply empty = ask(412);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_TRUE(empty.has("occur_balance") && empty.has("post_balance"));

    // A day of business: a buy that fills, one that stays open, a reverse repo and a whole
    // subscription; then the next day the repo comes back and the draw is paid.
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    Reply bought = order(s.code, "1", "0", sim::priceText(q.asks[0].price), "100");
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    ASSERT_TRUE(order(s.code, "1", "0", sim::priceText(q.limitDown), "100").ok());
    const int64_t rate = countertest::repoBid(*server);
    ASSERT_TRUE(order("204001", "2", "4", sim::priceText(rate), "1000").ok());
    ASSERT_TRUE(subscribe(issuePrice(), std::to_string(offer().limit)).ok());
    const uint32_t firstDay = server->market().date();
    Reply journal = ask(412);
    ASSERT_EQ(journal.rows(), 2) << "an open order and a subscription move no money";
    nextDay();
    journal = ask(412);
    ASSERT_TRUE(journal.ok());

    struct Move {
        std::string business;
        std::string code;
        int64_t amount;
    };
    const int64_t lent = 1000 * sim::kRepoUnitValue;
    const std::vector<Move> expected = {
        {"证券买入", s.code, -money(ask(411).get("business_balance"))},
        {"国债逆回购", "204001", -lent},
        {"逆回购到期", "204001", lent + sim::roundFen(lent / 1000 * rate / 100 / 365)},
        {"新股中签缴款", offer().shareCode, -offer().numberShares * money(issuePrice())},
    };
    ASSERT_EQ(journal.rows(), static_cast<int32_t>(expected.size()));
    int64_t balance = start;
    std::set<std::string> serials;
    for (int32_t row = 1; row <= journal.rows(); ++row) {
        const Move& m = expected[static_cast<size_t>(row - 1)];
        SCOPED_TRACE(m.business);
        EXPECT_EQ(journal.get("business_name", row), m.business);
        EXPECT_EQ(journal.get("stock_code", row), m.code);
        EXPECT_EQ(money(journal.get("occur_balance", row)), m.amount);
        balance += m.amount;
        EXPECT_EQ(money(journal.get("post_balance", row)), balance);
        serials.insert(journal.get("serial_no", row));
    }
    EXPECT_EQ(serials.size(), expected.size());
    EXPECT_EQ(money(ask(405).get("current_balance")), balance);
    // The journal is no deal list, and keeps to its range.
    EXPECT_FALSE(journal.has("business_no"));
    EXPECT_EQ(ask(412, range(firstDay, firstDay)).rows(), 2);
    EXPECT_EQ(ask(412, range(20000101, 20000102)).rows(), 0);
}

}  // namespace
