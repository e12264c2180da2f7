// The counters' prices as their lists write them: a security's price in the decimals its quotes
// are shown with (two for the A shares and the Shenzhen B shares, three for the funds and ETFs,
// the Shanghai B shares, bonds and repos, the warrants), one count a column whatever the last
// digits; a cost price rounded to the nearest thousandth, three decimals for every security; a
// deal's money its shown price times its quantity.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/FundGroups.h"
#include "sim/handlers/prices.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::money;
using countertest::Reply;

TEST(CounterPriceTextTest, APriceIsItsDecimalsRoundedToTheNearestAndAnAverageTheThousandth) {
    struct Text {
        int64_t thousandths;
        int32_t decimals;
        const char* text;
    };
    const Text texts[] = {
        {8236, 2, "8.24"},
        {8235, 2, "8.24"},
        {8234, 2, "8.23"},
        {8210, 2, "8.21"},
        {8210, 3, "8.210"},
        {2020, 3, "2.020"},
        {2653, 3, "2.653"},
        {-8235, 2, "-8.24"},
        {-4, 2, "0.00"},
        {-5, 2, "-0.01"},
        {0, 3, "0.000"},
        {999, 2, "1.00"},
        {1499, 0, "1"},
        {1500, 0, "2"},
        {8236, 7, "8.236"},
        {8236, -1, "8"},
        {123456789, 2, "123456.79"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(std::to_string(t.thousandths) + " with " + std::to_string(t.decimals));
        EXPECT_EQ(sim::priceText(t.thousandths, t.decimals), t.text);
    }
    struct Average {
        int64_t total;
        int64_t quantity;
        int64_t price;
    };
    const Average averages[] = {
        {12355000, 1500, 8237},  // 8.23666…: cut, it read 8.236
        {12354000, 1500, 8236},  // on the thousandth
        {8236500, 1000, 8237},   // half a thousandth: away from zero
        {8236499, 1000, 8236},
        {-8236500, 1000, -8237},
        {8236500, -1000, -8237},
        {5, 3, 2},
        {100, 0, 0},
    };
    for (const Average& a : averages) {
        SCOPED_TRACE(std::to_string(a.total) + " over " + std::to_string(a.quantity));
        EXPECT_EQ(sim::averagePrice(a.total, a.quantity), a.price);
    }
    EXPECT_EQ(sim::averagePriceText(12355000, 1500), "8.237");
    EXPECT_EQ(sim::averagePriceText(8210000, 1000), "8.210");
    EXPECT_EQ(sim::averagePriceText(0, 0), "0.000");
}

int decimalsOf(const std::string& text) {
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The columns that carry a security's price, and those that carry an average of it.
const std::set<std::string> kSecurityPrices = {"entrust_price", "business_price", "last_price",
                                               "up_price", "down_price"};
const std::set<std::string> kAverages = {"cost_price",         "keep_cost_price",
                                         "av_buy_price",       "av_position_price",
                                         "diluted_cost_price", "diluted_keep_cost_price"};

class CounterPricesTest : public countertest::CounterClient {
protected:
    void logIn(int32_t counter, const char* account) {
        counter_ = counter;
        Reply r = loginTo(counter, account, kPassword);
        ASSERT_TRUE(r.ok()) << r.get("error_info");
    }
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(counter_, functionId, stamped(business), token);
    }
    std::string today() { return sim::dateText(server->market().date()); }

    sim::Security security(const std::string& code) {
        auto sec = server->market().findCode(code);
        EXPECT_TRUE(sec) << code;
        return sec ? *sec : sim::Security{};
    }
    // A buy limit that takes the visible book, within the day's limits: it deals at once.
    std::string sweepBuy(const sim::Security& s) {
        const sim::Quote q = quoteOf(s);
        return sim::priceText(q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price)
                                            : q.asks[4].price);
    }
    std::string sweepSell(const sim::Security& s) {
        const sim::Quote q = quoteOf(s);
        return sim::priceText(std::max<int64_t>(q.limitDown, q.bids[4].price));
    }
    Columns order(const std::string& exchange, const sim::Security& s, const char* bs,
                  const std::string& price, int64_t amount) {
        return {{"exchange_type", exchange},
                {"stock_account", ""},
                {"stock_code", s.code},
                {"entrust_bs", bs},
                {"entrust_prop", "0"},
                {"entrust_price", price},
                {"entrust_amount", std::to_string(amount)}};
    }

    // Shares of a security bought on an earlier day at `cost` in all, at the shareholder
    // account's seat.
    void holdEarlier(const std::string& fundAccount, const std::string& exchange,
                     const sim::Security& s, int64_t amount, int64_t cost) {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(fundAccount);
        const sim::ShareholderAccount* holder = account->shareholder(exchange);
        ASSERT_TRUE(holder);
        sim::Position p;
        p.exchangeType = exchange;
        p.stockAccount = holder->stockAccount;
        p.code = s.code;
        p.name = s.name;
        p.codeType = s.codeType;
        p.seat = holder->seatNo;
        p.current = amount;
        p.cost = cost;
        account->positions.push_back(p);
    }

    // Every price of the list in its security's decimals, every average in three; and every
    // deal's money its shown price times its quantity (a reverse repo's deal, at its rate, holds
    // the money it lent). Returns the rows it read a price of.
    int32_t expectPricesOfTheirSecurity(const Reply& list, bool deals = false) {
        SCOPED_TRACE(list.table ? list.table->getFunctionId() : 0);
        EXPECT_TRUE(list.ok()) << list.get("error_info");
        if (!list.table) return 0;
        const int32_t functionId = list.table->getFunctionId();
        int32_t read = 0;
        for (int32_t row = 1; row <= list.rows(); ++row) {
            const std::string code = list.get("stock_code", row);
            auto sec = server->market().findCode(code);
            if (code.empty() || !sec) continue;
            SCOPED_TRACE(code + " row " + std::to_string(row));
            for (int32_t col = 0; col < list.table->getColumnCount(); ++col) {
                const std::string name = list.table->getColumnName(col);
                const std::string text = list.get(name, row);
                if (text.empty()) continue;
                // A repo contract's rate is the repo's price.
                const bool price =
                    kSecurityPrices.count(name) || (functionId == 408 && name == "year_rate");
                if (price) {
                    EXPECT_EQ(decimalsOf(text), sec->decimals) << name << " " << text;
                    ++read;
                } else if (kAverages.count(name)) {
                    EXPECT_EQ(decimalsOf(text), 3) << name << " " << text;
                }
            }
            if (deals && !sim::isRepoCode(list.get("exchange_type", row), code)) {
                const int64_t amount = std::stoll(list.get("business_amount", row));
                EXPECT_EQ(money(list.get("business_balance", row)),
                          sim::roundFen(money(list.get("business_price", row)) * amount))
                    << "the deal's money is its price times its quantity";
            }
        }
        return read;
    }

    int32_t counter_ = sim::kStockCounter;
};

// Buys of every kind of security the counters trade, and a reverse repo, then every list of the
// stock counter that shows a price.
TEST_F(CounterPricesTest, EveryStockCounterListWritesASecuritysPriceInItsDecimals) {
    ASSERT_NO_FATAL_FAILURE(logIn(sim::kStockCounter, "310001001"));
    struct Kind {
        const char* exchange;
        const char* code;
        int32_t decimals;
    };
    const Kind kinds[] = {
        {"1", "600000", 2},                      // a Shanghai A share
        {"2", "000001", 2},                      // a Shenzhen A share
        {"1", "510050", 3},                      // ETFs
        {"2", "159915", 3}, {"2", "161005", 3},  // a listed open-end fund
        {"D", "900901", 3},  // the Shanghai B shares trade to the tenth of a cent
        {"H", "200002", 2},  // the Shenzhen B shares to the cent
        {"1", "010107", 3},  // bonds
        {"2", "127011", 3}, {"1", "580101", 3},  // a warrant
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        const sim::Security s = security(k.code);
        ASSERT_EQ(s.decimals, k.decimals) << "as the market initialisation announces it";
        Reply bought = ask(302, order(k.exchange, s, "1", sweepBuy(s), s.hand));
        ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    }
    // A reverse repo at a rate whose last decimal is 0.
    Reply repo = ask(302, {{"exchange_type", "1"},
                           {"stock_code", "204001"},
                           {"entrust_bs", "2"},
                           {"entrust_prop", "4"},
                           {"entrust_price", "2.02"},
                           {"entrust_amount", "1000"}});
    ASSERT_TRUE(repo.ok()) << repo.get("error_info");

    Reply orders = ask(401);
    EXPECT_GT(expectPricesOfTheirSecurity(orders), 0);
    for (int32_t row = 1; row <= orders.rows(); ++row) {
        if (orders.get("entrust_no", row) == repo.get("entrust_no")) {
            EXPECT_EQ(orders.get("entrust_price", row), "2.020") << "the repo's rate";
        }
    }
    Reply deals = ask(402);
    ASSERT_GE(deals.rows(), static_cast<int32_t>(std::size(kinds)));
    EXPECT_GT(expectPricesOfTheirSecurity(deals, true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(403)), 0);
    const Columns range = {{"start_date", today()}, {"end_date", today()}};
    EXPECT_GT(expectPricesOfTheirSecurity(ask(411, range), true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(308, range), true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(421, range)), 0);
    expectPricesOfTheirSecurity(ask(408));
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        Reply one = ask(300, {{"exchange_type", k.exchange}, {"stock_code", k.code}});
        EXPECT_GT(expectPricesOfTheirSecurity(one), 0);
    }
}

// Plain buys of the collateral, a financing buy and a short sale of a fund, then every list of
// the margin counter that shows a price.
TEST_F(CounterPricesTest, EveryMarginCounterListWritesASecuritysPriceInItsDecimals) {
    const sim::Security held = security("601988");
    holdEarlier("310001001", "1", held, 1000, 1000 * quoteOf(held).latest);
    ASSERT_NO_FATAL_FAILURE(logIn(sim::kMarginCounter, "310001002"));
    struct Kind {
        const char* exchange;
        const char* code;
    };
    const Kind kinds[] = {{"1", "600000"}, {"2", "000001"}, {"1", "510050"},
                          {"2", "159915"}, {"D", "900901"}, {"H", "200002"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        const sim::Security s = security(k.code);
        Reply bought = ask(302, order(k.exchange, s, "1", sweepBuy(s), s.hand));
        ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    }
    const sim::Security fin = security("600016");
    const sim::Security slo = security("510300");
    Columns financed = order("1", fin, "1", sweepBuy(fin), 100);
    financed.push_back({"entrust_type", "6"});
    ASSERT_TRUE(ask(704, financed).ok());
    Columns sold = order("1", slo, "2", sweepSell(slo), 100);
    sold.push_back({"entrust_type", "7"});
    ASSERT_TRUE(ask(704, sold).ok());

    EXPECT_GT(expectPricesOfTheirSecurity(ask(401)), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(402), true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(403)), 0);
    const Columns range = {{"start_date", today()}, {"end_date", today()}};
    EXPECT_GT(expectPricesOfTheirSecurity(ask(411, range), true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(308, range), true), 0);
    EXPECT_GT(expectPricesOfTheirSecurity(ask(421, range)), 0);
    // The contracts and the debts, and what may be sold short at the latest price.
    for (int32_t list : {720, 706, 721, 722, 728, 28501, 727, 28325})
        EXPECT_GT(expectPricesOfTheirSecurity(ask(list)), 0) << list;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        const Columns one = {{"exchange_type", k.exchange}, {"stock_code", k.code}};
        for (int32_t query : {300, 700, 701})
            EXPECT_GT(expectPricesOfTheirSecurity(ask(query, one)), 0);
    }
    Reply ordinary =
        ask(28036,
            {{"exchange_type", "1"}, {"stock_account", "A123456781"}, {"stock_code", held.code}});
    EXPECT_GT(expectPricesOfTheirSecurity(ordinary), 0);
}

// A holding's cost price is its cost over its shares to the nearest thousandth, with three
// decimals whatever the security's, on every list of either counter that shows it.
TEST_F(CounterPricesTest, ACostPriceIsRoundedToTheNearestThousandthOnEveryList) {
    struct Case {
        const char* code;
        int64_t amount;
        int64_t cost;  // thousandths
        const char* price;
    };
    const Case cases[] = {
        {"600000", 1500, 12355000, "8.237"},  // 8.23666…: cut, it read 8.236
        {"600004", 1500, 12354000, "8.236"},  // on the thousandth
        {"600009", 1000, 8210000, "8.210"},   // on the fen, still three decimals
        {"600016", 1000, 8236500, "8.237"},   // half a thousandth: up
        {"600019", 1000, 8236499, "8.236"},
        {"510050", 3000, 7960000, "2.653"},  // 2.65333…, a fund
    };
    for (const Case& c : cases) {
        const sim::Security s = security(c.code);
        holdEarlier("310001001", "1", s, c.amount, c.cost);
        holdEarlier("310001002", "1", s, c.amount, c.cost);
    }
    struct List {
        int32_t counter;
        int32_t functionId;
        const char* account;  // the shareholder account a query of one security names
        std::vector<const char*> columns;
    };
    const List lists[] = {
        {sim::kStockCounter, 403, "", {"cost_price", "keep_cost_price"}},
        {sim::kStockCounter, 300, "", {"cost_price"}},
        {sim::kMarginCounter,
         403,
         "",
         {"cost_price", "keep_cost_price", "av_position_price", "diluted_cost_price",
          "diluted_keep_cost_price"}},
        {sim::kMarginCounter, 300, "", {"cost_price"}},
        {sim::kMarginCounter, 700, "", {"cost_price"}},
        {sim::kMarginCounter, 701, "", {"cost_price"}},
        {sim::kMarginCounter, 28036, "A123456781", {"cost_price"}},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(std::to_string(l.counter) + "/" + std::to_string(l.functionId));
        if (l.counter != counter_ || token.empty()) {
            ASSERT_NO_FATAL_FAILURE(
                logIn(l.counter, l.counter == sim::kStockCounter ? "310001001" : "310001002"));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            Columns one = {{"exchange_type", "1"}, {"stock_code", c.code}};
            if (*l.account) one.push_back({"stock_account", l.account});
            Reply r = ask(l.functionId, one);
            ASSERT_TRUE(r.ok()) << r.get("error_info");
            ASSERT_EQ(r.rows(), 1);
            for (const char* column : l.columns) EXPECT_EQ(r.get(column), c.price) << column;
        }
    }
}

}  // namespace
