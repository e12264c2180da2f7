// One customer's day of business on the counters, a business a row, and after every row the books
// as the counter answers them: the assets the sum of every holdings list, money to the fen,
// prices in their security's decimals, what was bought today not sold today, each holding's day
// columns its deals, each order on today's orders at the one price of its deals. Once the markets
// have closed, nothing that trades is taken and nothing moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/counter.h"

namespace {

using countertest::Columns;
using countertest::money;
using countertest::Reply;

// A business of the day: its request, built when the row runs (prices from the market of that
// moment, numbers from the answers of earlier rows), and what the counter should make of it.
struct Business {
    const char* what;
    int32_t functionId;
    std::function<Columns(const std::vector<Reply>& earlier)> columns;
    // The status its order shows on today's orders; none for a business that is no order.
    const char* status = nullptr;
    // The row whose order this one cancels.
    int cancels = -1;
    // Refused with this number, in the session.
    int32_t refusedWith = 0;
    // On an exchange: refused once its market has closed.
    bool trades = false;
};

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The counters name their money columns by what they hold; a price (and a rate, a ratio) may
// carry a third decimal, money never does.
bool isMoneyColumn(const std::string& name) {
    if (name.find("price") != std::string::npos || endsWith(name, "ratio") ||
        endsWith(name, "rate")) {
        return false;
    }
    for (const char* tail :
         {"balance", "value", "asset", "fare", "interest", "cash", "debit", "profit", "quota"}) {
        if (endsWith(name, tail)) return true;
    }
    return name.find("income") != std::string::npos;
}

int decimalsOf(const std::string& text) {
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The averages among the price columns (a cost, a mean buy price) keep the counter's three
// decimals; every other price of a security has the security's own.
bool isAverageColumn(const std::string& name) {
    return name.find("cost_price") != std::string::npos || name == "av_buy_price" ||
           name == "av_position_price";
}

// The figures of one holding (a shareholder account's code, at a seat where the deal list names
// seats), or of its deals.
struct DayFigures {
    int64_t current = 0;
    int64_t enable = 0;
    int64_t buyAmount = 0;
    int64_t buyBalance = 0;
    int64_t sellAmount = 0;
    int64_t sellBalance = 0;
};

class DayOfBusinessTest : public countertest::CounterClient {
protected:
    void SetUp() override {
        demoHoldings = true;
        CounterClient::SetUp();
    }

    void logIn(int32_t counter, const char* account) {
        counter_ = counter;
        Reply r = loginTo(counter, account, countertest::kPassword);
        ASSERT_TRUE(r.ok()) << r.get("error_info");
    }
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(counter_, functionId, stamped(business), token);
    }
    bool stockCounter() const { return counter_ == sim::kStockCounter; }
    std::string today() { return sim::dateText(server->market().date()); }
    Columns todaysRange() { return {{"start_date", today()}, {"end_date", today()}}; }

    // A buy limit that takes the visible book, a sell limit that meets it: both deal at once.
    std::string sweepBuy(const std::string& code) {
        const sim::Quote q = server->market().findCode(code)->quote;
        return sim::priceText(q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price)
                                            : q.asks[4].price);
    }
    std::string sweepSell(const std::string& code) {
        const sim::Quote q = server->market().findCode(code)->quote;
        return sim::priceText(std::max<int64_t>(q.limitDown, q.bids[4].price));
    }
    // A reverse repo's rate the book takes at once.
    std::string repoRate() { return sim::priceText(countertest::repoBid(*server)); }
    // A buy limit the market does not come down to today.
    std::string restingBuy(const std::string& code) {
        const sim::Quote q = server->market().findCode(code)->quote;
        return sim::priceText(q.limitDown > 0 ? q.limitDown : q.bids[4].price);
    }

    // Runs the day's rows in order, each followed by the books' checks; then plays the markets
    // past their close and asks every business that trades again.
    void runDay(const std::vector<Business>& day) {
        std::vector<Reply> answers;
        std::map<std::string, std::string> statusOf;  // expected, by entrust number
        for (const Business& b : day) {
            SCOPED_TRACE(b.what);
            Reply r = ask(b.functionId, b.columns(answers));
            ASSERT_TRUE(r.answered);
            if (b.refusedWith != 0) {
                EXPECT_EQ(r.errorNo(), std::to_string(b.refusedWith)) << r.get("error_info");
            } else {
                ASSERT_TRUE(r.ok()) << r.get("error_info") << r.envelopeText;
            }
            if (b.status) {
                ASSERT_FALSE(r.get("entrust_no").empty());
                statusOf[r.get("entrust_no")] = b.status;
            }
            if (b.cancels >= 0)
                statusOf[answers[static_cast<size_t>(b.cancels)].get("entrust_no")] = "已撤";
            answers.push_back(r);
            expectBooksAddUp(statusOf);
            if (HasFatalFailure()) return;
        }

        ASSERT_TRUE(countertest::playPastTheClose(server->market()));
        const std::string before = snapshot();
        for (const Business& b : day) {
            if (!b.trades) continue;
            SCOPED_TRACE(b.what);
            Reply refused = ask(b.functionId, b.columns(answers));
            EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed))
                << refused.get("error_info");
            EXPECT_EQ(refused.get("error_info"), sim::kMarketClosedText);
        }
        EXPECT_EQ(snapshot(), before) << "nothing moved after the close";
        expectBooksAddUp(statusOf);
    }

    // What the account's lists answer, as one text to compare.
    std::string snapshot() {
        std::string out;
        for (int32_t list : {405, 403, 401, 402, 412}) {
            Reply r = ask(list);
            for (int32_t row = 1; row <= r.rows(); ++row) {
                for (int32_t col = 0; col < r.table->getColumnCount(); ++col) {
                    const std::string name = r.table->getColumnName(col);
                    // The latest prices (and what they make of the holdings) keep moving.
                    if (name == "last_price" || name.find("value") != std::string::npos ||
                        name.find("income") != std::string::npos ||
                        name.find("asset") != std::string::npos)
                        continue;
                    out += name + "=" + r.get(name, row) + ";";
                }
                out += "\n";
            }
        }
        return out;
    }

    // ---- the books' checks, each over the lists as the counter answers them

    void expectBooksAddUp(const std::map<std::string, std::string>& statusOf) {
        const Reply capital = ask(405);
        const Reply held = ask(403);
        const Reply orders = ask(401);
        const Reply deals = ask(402);
        const Reply settled = ask(308, todaysRange());
        const Reply journal = ask(412);
        for (const Reply* r : {&capital, &held, &orders, &deals, &settled, &journal})
            ASSERT_TRUE(r->ok()) << r->get("error_info");
        std::vector<const Reply*> lists = {&capital, &held, &orders, &deals, &settled, &journal};
        Reply repos, funds, cash, summary, assets, shortDebts, shortContracts;
        if (stockCounter()) {
            repos = ask(408);
            funds = ask(7411);
            cash = ask(7470);
            lists.insert(lists.end(), {&repos, &funds, &cash});
        } else {
            summary = ask(705);
            assets = ask(28325);
            shortDebts = ask(722);
            shortContracts = ask(706);
            lists.insert(lists.end(), {&summary, &assets, &shortDebts, &shortContracts});
            expectShortDebtsAtTheLatestPrice(shortDebts, shortContracts);
        }
        expectAssetsAreTheirHoldings(capital, held, journal, repos, funds, cash, summary, assets);
        expectTodaysSalesNotDrawn(capital, settled);
        for (const Reply* r : {&deals, &settled}) expectDealsAtTheirShownPrice(*r);
        for (const Reply* r : lists) {
            expectMoneyToTheFen(*r);
            expectPricesInTheirDecimals(*r);
        }
        const std::map<std::string, DayFigures> holdings = holdingFigures(held, deals);
        const std::map<std::string, DayFigures> traded = dealFigures(deals);
        expectTodaysSharesUnsold(holdings, traded);
        expectDayColumnsAreTheDeals(holdings, traded);
        expectOrdersAtTheirDealsPrice(orders, deals, settled, statusOf);
    }

    // The total assets are the cash and every holding at its worth, each as its own list shows
    // it; the money journal ends at the balance.
    void expectAssetsAreTheirHoldings(const Reply& capital, const Reply& held, const Reply& journal,
                                      const Reply& repos, const Reply& funds, const Reply& cash,
                                      const Reply& summary, const Reply& assets) {
        const int64_t balance = money(capital.get("current_balance"));
        int64_t securities = 0;
        for (int32_t row = 1; row <= held.rows(); ++row)
            securities += money(held.get("market_value", row));
        EXPECT_EQ(money(capital.get("market_value")), securities);
        int64_t out = 0;
        for (int32_t row = 1; row <= repos.rows(); ++row) {
            if (repos.get("repo_status", row) == "未到期")
                out += money(repos.get("entrust_balance", row));
        }
        int64_t fundWorth = 0;
        for (int32_t row = 1; row <= funds.rows(); ++row)
            fundWorth += money(funds.get("market_value", row));
        int64_t cashShares = 0;
        for (int32_t row = 1; row <= cash.rows(); ++row)
            cashShares += money(cash.get("current_share", row));
        const int64_t total = balance + securities + out + fundWorth + cashShares;
        EXPECT_EQ(money(capital.get("total_asset")), total)
            << "cash " << balance << ", securities " << securities << ", repo " << out << ", funds "
            << fundWorth << ", cash product " << cashShares;
        EXPECT_EQ(money(capital.get("opfund_market_value")), fundWorth);
        // The asset balance leaves the open-end funds beside it.
        EXPECT_EQ(money(capital.get("asset_balance")), total - fundWorth);
        // Every part of the assets is a column of its own, which the asset balance adds up.
        int64_t shown = balance + money(capital.get("market_value"));
        if (stockCounter()) {
            EXPECT_EQ(money(capital.get("repo_balance")), out);
            EXPECT_EQ(money(capital.get("ofcash_market_value")), cashShares);
            shown += money(capital.get("repo_balance")) + money(capital.get("ofcash_market_value"));
        }
        EXPECT_EQ(money(capital.get("asset_balance")), shown);
        EXPECT_EQ(money(capital.get("total_asset")),
                  money(capital.get("asset_balance")) + money(capital.get("opfund_market_value")));
        if (summary.answered) {
            EXPECT_EQ(money(summary.get("asset_balance")), total);
            EXPECT_EQ(money(summary.get("current_balance")), balance);
            EXPECT_EQ(money(summary.get("market_value")), securities);
            int64_t listed = 0;
            for (int32_t row = 1; row <= assets.rows(); ++row)
                listed += money(assets.get("asset_value", row));
            EXPECT_EQ(listed, total) << "the credit assets' list";
        }
        ASSERT_GT(journal.rows(), 0);
        EXPECT_EQ(journal.get("post_balance", journal.rows()), capital.get("current_balance"));
    }

    // A short sale's debt stands at the latest price of the shares owed, which the seller does
    // not hold: its profit is what they were sold for less what buying them back costs now; what
    // was given back repaid money.
    void expectShortDebtsAtTheLatestPrice(const Reply& debts, const Reply& contracts) {
        for (int32_t row = 1; row <= debts.rows(); ++row) {
            SCOPED_TRACE(debts.get("stock_code", row));
            const int64_t last = money(debts.get("last_price", row));
            const int64_t value = sim::roundFen(last * std::stoll(debts.get("debit_amount", row)));
            EXPECT_GT(last, 0);
            EXPECT_EQ(money(debts.get("market_value", row)), value);
            EXPECT_EQ(money(debts.get("shortsell_market_value", row)), value);
            EXPECT_EQ(money(debts.get("shortsell_profit", row)),
                      money(debts.get("debit_balance", row)) - value);
        }
        for (const Reply* list : {&debts, &contracts}) {
            for (int32_t row = 1; row <= list->rows(); ++row) {
                if (std::stoll(list->get("repaid_amount", row)) == 0) continue;
                EXPECT_GT(money(list->get("repaid_balance", row)), 0)
                    << list->table->getFunctionId() << " " << list->get("stock_code", row);
            }
        }
    }

    // The money today's deals brought in may buy at once but leaves the account from the next
    // day: what may be drawn is the money available but that part of it nothing has spent.
    void expectTodaysSalesNotDrawn(const Reply& capital, const Reply& settled) {
        int64_t in = 0;
        int64_t out = money(capital.get("frozen_balance"));
        for (int32_t row = 1; row <= settled.rows(); ++row) {
            const int64_t moved = money(settled.get("occur_balance", row));
            (moved > 0 ? in : out) += std::abs(moved);
        }
        const int64_t enable = money(capital.get("enable_balance"));
        const int64_t fetch = std::max<int64_t>(0, enable - std::max<int64_t>(0, in - out));
        EXPECT_EQ(money(capital.get("fetch_balance")), fetch) << "in " << in << ", out " << out;
        EXPECT_EQ(capital.get("fetch_cash"), capital.get("fetch_balance"));
    }

    void expectMoneyToTheFen(const Reply& r) {
        ASSERT_TRUE(r.table);
        for (int32_t col = 0; col < r.table->getColumnCount(); ++col) {
            const std::string name = r.table->getColumnName(col);
            if (!isMoneyColumn(name)) continue;
            for (int32_t row = 1; row <= r.rows(); ++row) {
                EXPECT_LE(decimalsOf(r.get(name, row)), 2)
                    << r.table->getFunctionId() << " " << name << " row " << row << ": "
                    << r.get(name, row);
            }
        }
    }

    // A price column has one count of decimals: the security's, or three for an average; a
    // fund's net value three.
    // A deal's money is its price as shown times its quantity, to the fen; a reverse repo's,
    // priced at its rate, is the money it lent.
    void expectDealsAtTheirShownPrice(const Reply& r) {
        for (int32_t row = 1; row <= r.rows(); ++row) {
            const int64_t amount = std::stoll(r.get("business_amount", row));
            const int64_t balance = money(r.get("business_balance", row));
            const std::string code = r.get("stock_code", row);
            SCOPED_TRACE(code);
            if (sim::isRepoCode(r.get("exchange_type", row), code)) {
                EXPECT_EQ(balance, amount * sim::kRepoUnitValue);
                continue;
            }
            EXPECT_EQ(balance, sim::roundFen(money(r.get("business_price", row)) * amount))
                << r.table->getFunctionId() << " row " << row;
        }
    }

    void expectPricesInTheirDecimals(const Reply& r) {
        ASSERT_TRUE(r.table);
        for (int32_t col = 0; col < r.table->getColumnCount(); ++col) {
            const std::string name = r.table->getColumnName(col);
            const bool nav = name == "nav";
            if (!endsWith(name, "_price") && !nav) continue;
            for (int32_t row = 1; row <= r.rows(); ++row) {
                const std::string text = r.get(name, row);
                auto sec = server->market().findCode(r.get("stock_code", row));
                if (text.empty() || (!sec && !nav)) continue;
                const int expected = nav || isAverageColumn(name) ? 3 : sec->decimals;
                EXPECT_EQ(decimalsOf(text), expected)
                    << r.table->getFunctionId() << " " << name << " row " << row << ": " << text;
            }
        }
    }

    // Holdings by shareholder account and code, and by seat where the deal list names the seat a
    // deal was at.
    static std::string holdingKey(const Reply& list, int32_t row, const char* seatColumn,
                                  bool bySeat) {
        std::string key = list.get("stock_account", row) + "-" + list.get("stock_code", row);
        return bySeat ? key + "-" + list.get(seatColumn, row) : key;
    }
    std::map<std::string, DayFigures> holdingFigures(const Reply& held, const Reply& deals) {
        std::map<std::string, DayFigures> out;
        for (int32_t row = 1; row <= held.rows(); ++row) {
            DayFigures& f = out[holdingKey(held, row, "seat", deals.has("seat_no"))];
            f.current += std::stoll(held.get("current_amount", row));
            f.enable += std::stoll(held.get("enable_amount", row));
            f.buyAmount += std::stoll(held.get("real_buy_amount", row));
            f.buyBalance += money(held.get("real_buy_balance", row));
            f.sellAmount += std::stoll(held.get("real_sell_amount", row));
            f.sellBalance += money(held.get("real_sell_balance", row));
        }
        return out;
    }
    std::map<std::string, DayFigures> dealFigures(const Reply& deals) {
        std::map<std::string, DayFigures> out;
        for (int32_t row = 1; row <= deals.rows(); ++row) {
            // A short sale sells the lender's shares and a buy to return gives them back: no
            // holding of the account's moves.
            if (deals.get("entrust_type", row) == "7") continue;
            DayFigures& f = out[holdingKey(deals, row, "seat_no", deals.has("seat_no"))];
            const int64_t amount = std::stoll(deals.get("business_amount", row));
            const int64_t balance = money(deals.get("business_balance", row));
            if (deals.get("entrust_bs", row) == "1") {
                f.buyAmount += amount;
                f.buyBalance += balance;
            } else {
                f.sellAmount += amount;
                f.sellBalance += balance;
            }
        }
        return out;
    }

    // What was bought today is sold from the next trading day: none of today's purchases is
    // sellable. (No row here hands today's purchases over in an ETF basket, which the exchange
    // allows, and the units a basket of earlier shares creates may be sold at once, so neither
    // needs an exemption.)
    void expectTodaysSharesUnsold(const std::map<std::string, DayFigures>& holdings,
                                  const std::map<std::string, DayFigures>& traded) {
        for (const auto& [key, f] : holdings) {
            auto t = traded.find(key);
            const int64_t bought = t == traded.end() ? 0 : t->second.buyAmount;
            EXPECT_LE(f.enable, f.current - bought) << key;
        }
    }

    void expectDayColumnsAreTheDeals(const std::map<std::string, DayFigures>& holdings,
                                     const std::map<std::string, DayFigures>& traded) {
        for (const auto& [key, f] : holdings) {
            auto t = traded.find(key);
            const DayFigures d = t == traded.end() ? DayFigures{} : t->second;
            EXPECT_EQ(f.buyAmount, d.buyAmount) << key;
            EXPECT_EQ(f.buyBalance, d.buyBalance) << key;
            EXPECT_EQ(f.sellAmount, d.sellAmount) << key;
            EXPECT_EQ(f.sellBalance, d.sellBalance) << key;
        }
        // A holding sold out today is gone from the list; a deal into a holding is not.
        for (const auto& [key, d] : traded) {
            if (d.buyAmount > 0) {
                EXPECT_TRUE(holdings.count(key)) << key << " bought but not held";
            }
        }
    }

    // Each order placed today is on today's orders with the status a counter shows, its deals'
    // amount and money, and the price its deals (and their settlement records) have.
    void expectOrdersAtTheirDealsPrice(const Reply& orders, const Reply& deals,
                                       const Reply& settled,
                                       const std::map<std::string, std::string>& statusOf) {
        ASSERT_TRUE(orders.has("business_price")) << "today's orders name no deal price";
        const std::set<std::string> names = {"已报", "部成", "已成", "已撤", "部撤"};
        for (int32_t row = 1; row <= orders.rows(); ++row)
            EXPECT_TRUE(names.count(orders.get("status_name", row)))
                << orders.get("status_name", row);
        struct Dealt {
            int64_t amount = 0;
            int64_t value = 0;
            int64_t balance = 0;
        };
        auto dealtOf = [](const Reply& list, const std::string& entrustNo) {
            Dealt d;
            for (int32_t row = 1; row <= list.rows(); ++row) {
                if (list.get("entrust_no", row) != entrustNo) continue;
                const int64_t amount = std::stoll(list.get("business_amount", row));
                d.amount += amount;
                d.value += money(list.get("business_price", row)) * amount;
                d.balance += money(list.get("business_balance", row));
            }
            return d;
        };
        for (const auto& [entrustNo, status] : statusOf) {
            SCOPED_TRACE(entrustNo);
            const int32_t row = orders.rowWith("entrust_no", entrustNo);
            ASSERT_GT(row, 0) << "not on today's orders";
            EXPECT_EQ(orders.get("status_name", row), status);
            const Dealt day = dealtOf(deals, entrustNo);
            const Dealt records = dealtOf(settled, entrustNo);
            EXPECT_EQ(std::stoll(orders.get("business_amount", row)), day.amount);
            EXPECT_EQ(money(orders.get("business_balance", row)), day.balance);
            EXPECT_EQ(records.amount, day.amount) << "the settlement records";
            EXPECT_EQ(records.value, day.value) << "the settlement records";
            // Their prices averaged to the nearest thousandth, in the security's decimals.
            const int64_t price = day.amount ? (day.value + day.amount / 2) / day.amount : 0;
            auto sec = server->market().findCode(orders.get("stock_code", row));
            ASSERT_TRUE(sec);
            EXPECT_EQ(orders.get("business_price", row), sim::priceText(price, sec->decimals));
        }
    }

    int32_t counter_ = sim::kStockCounter;
};

TEST_F(DayOfBusinessTest, EveryBusinessOfTheStockCounterKeepsTheBooks) {
    {
        // Assessed for every fund, so that the purchase goes through.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        sim::storeFundRiskRecord(*customer, *account, {true, 6, 6, "20991231", "1"});
    }
    ASSERT_NO_FATAL_FAILURE(logIn(sim::kStockCounter, "310001001"));
    using Earlier = const std::vector<Reply>&;
    auto order = [](const char* exchange, const char* code, const char* bs, const char* prop,
                    std::string price, const char* amount) {
        return Columns{{"exchange_type", exchange}, {"stock_code", code},
                       {"entrust_bs", bs},          {"entrust_prop", prop},
                       {"entrust_price", price},    {"entrust_amount", amount}};
    };
    auto thirdBoard = [](const char* bs) {
        return Columns{{"exchange_type", sim::kThirdBoardExchange},
                       {"stock_code", "830809"},
                       {"entrust_bs", bs},
                       {"entrust_prop", "b"},
                       {"entrust_price", "8.80"},
                       {"entrust_amount", "200"}};
    };
    auto transfer = [](const char* direction, const char* amount) {
        return Columns{{"bank_no", "1"},
                       {"money_type", "0"},
                       {"transfer_direction", direction},
                       {"occur_balance", amount},
                       {"bank_password", "246800"},
                       {"fund_password", countertest::kPassword}};
    };
    const std::vector<Business> day = {
        {"a buy that deals", 302,
         [&](Earlier) { return order("2", "000001", "1", "0", sweepBuy("000001"), "100"); }, "已成",
         -1, 0, true},
        {"a buy that rests", 302,
         [&](Earlier) { return order("1", "601398", "1", "0", restingBuy("601398"), "100"); },
         "已报", -1, 0, true},
        {"its cancel", 304,
         [](Earlier e) {
             return Columns{{"exchange_type", "1"}, {"entrust_no", e[1].get("entrust_no")}};
         },
         nullptr, 1},
        {"a sale of an earlier holding", 302,
         [&](Earlier) { return order("1", "601398", "2", "0", sweepSell("601398"), "2100"); },
         "已成", -1, 0, true},
        {"an open-end fund's purchase", 7402,
         [&](Earlier) {
             auto fund = sim::findFund(server->market(), "510300");
             return Columns{{"fund_code", "510300"}, {"fund_company", fund ? fund->company : ""},
                            {"balance", "2000"},     {"risk_flag", "0"},
                            {"charge_type", "A"},    {"client_risklevel", ""},
                            {"fund_risklevel", ""}};
         }},
        {"an ETF creation", 7709,
         [](Earlier) {
             return Columns{{"exchange_type", "1"},
                            {"stock_account", "A123456781"},
                            {"stock_code", "510050"},
                            {"entrust_amount", "1000"}};
         },
         "已报", -1, 0, true},
        {"its cancel while reported", 7711,
         [](Earlier e) {
             return Columns{{"exchange_type", "1"},
                            {"stock_code", "510050"},
                            {"etfcode_type", "1"},
                            {"entrust_no", e[5].get("entrust_no")}};
         },
         nullptr, 5},
        {"a third-board buy", 332, [&](Earlier) { return thirdBoard("1"); }, "已成", -1, 0, true},
        // Bought today, sellable tomorrow.
        {"its sale", 332, [&](Earlier) { return thirdBoard("2"); }, nullptr, -1,
         sim::kCounterNotEnoughShares, true},
        {"a listed fund's subscription", 302,
         [&](Earlier) { return order("2", "161005", "1", "L", "1", "10000"); }, "已成", -1, 0,
         true},
        {"a reverse repo", 302,
         [&](Earlier) { return order("1", "204001", "2", "4", repoRate(), "1000"); }, "已成", -1, 0,
         true},
        {"a reverse repo over the bid", 302,
         [&](Earlier) {
             return order("1", "204001", "2", "4",
                          sim::priceText(countertest::repoBid(*server) + 1000), "1000");
         },
         "已报", -1, 0, true},
        {"a third-board buy under the quote", 332,
         [&](Earlier) {
             Columns c = thirdBoard("1");
             c[4].second = "8.70";
             return c;
         },
         "已报", -1, 0, true},
        {"a cash-product registration", 7475,
         [](Earlier) {
             return Columns{{"fund_company", "97"},
                            {"fund_code", "970001"},
                            {"ofcash_balance", "1000"},
                            {"ofcash_status", "0"}};
         }},
        {"a transfer in from the bank", 500, [&](Earlier) { return transfer("1", "100"); }},
        {"a transfer out to the bank", 500, [&](Earlier) { return transfer("2", "50.5"); }},
        // The sale's money is drawn from the next day.
        {"a transfer out of more than may be drawn", 500,
         [&](Earlier) {
             const int64_t fetch = money(ask(405).get("fetch_balance"));
             return transfer("2", sim::moneyText(fetch + 1000).c_str());
         },
         nullptr, -1, sim::kCounterNotEnoughMoney},
    };
    runDay(day);
}

TEST_F(DayOfBusinessTest, EveryBusinessOfTheMarginCounterKeepsTheBooks) {
    ASSERT_NO_FATAL_FAILURE(logIn(sim::kMarginCounter, "310001002"));
    using Earlier = const std::vector<Reply>&;
    auto credit = [](const char* type, const char* bs, const char* code, std::string price,
                     const char* amount) {
        return Columns{{"exchange_type", "1"},   {"stock_account", ""},      {"stock_code", code},
                       {"entrust_price", price}, {"entrust_amount", amount}, {"entrust_bs", bs},
                       {"entrust_prop", "0"},    {"entrust_type", type}};
    };
    const std::vector<Business> day = {
        {"a financing buy", 704,
         [&](Earlier) { return credit("6", "1", "600000", sweepBuy("600000"), "100"); }, "已成", -1,
         0, true},
        {"a short sale", 704,
         [&](Earlier) { return credit("7", "2", "601398", sweepSell("601398"), "200"); }, "已成",
         -1, 0, true},
        {"a buy to return", 704,
         [&](Earlier) { return credit("7", "1", "601398", sweepBuy("601398"), "100"); }, "已成", -1,
         0, true},
        {"a return of held shares", 708,
         [](Earlier) {
             return Columns{{"exchange_type", "1"},
                            {"stock_account", "E123456781"},
                            {"stock_code", "601398"},
                            {"occur_amount", "100"}};
         }},
        {"a cash repayment", 707,
         [&](Earlier) {
             const int64_t debt = money(ask(705).get("finance_debit"));
             return Columns{{"exchange_type", "1"},
                            {"money_type", "0"},
                            {"pay_type", "0"},
                            {"occur_balance", sim::moneyText(debt / 2)}};
         }},
        {"a short sale left owing", 704,
         [&](Earlier) { return credit("7", "2", "600016", sweepSell("600016"), "500"); }, "已成",
         -1, 0, true},
        {"part of it bought back", 704,
         [&](Earlier) { return credit("7", "1", "600016", sweepBuy("600016"), "200"); }, "已成", -1,
         0, true},
    };
    runDay(day);
}

// Every way an order meets the market, at its counterparty's price, through it and short of it:
// one that meets its counterparty deals at once at the counterparty's price, never its own; one
// that does not waits on today's orders with no deal. A listed fund's purchase has no book: it is
// bought with money at the fund's net value, whatever price comes with it.
TEST_F(DayOfBusinessTest, EveryOrderPathDealsAtItsCounterpartysPriceOrWaitsShortOfIt) {
    struct Path {
        const char* what;
        int32_t counter;
        int32_t functionId;
        std::function<Columns()> columns;
        const char* status;
        std::function<int64_t()> dealtAt;  // none: no deal
    };
    auto quote = [&](const char* code) { return server->market().findCode(code)->quote; };
    auto limit = [](const char* exchange, const char* code, const char* bs, const char* prop,
                    int64_t price, const char* amount) {
        return Columns{{"exchange_type", exchange},
                       {"stock_code", code},
                       {"entrust_bs", bs},
                       {"entrust_prop", prop},
                       {"entrust_price", sim::priceText(price)},
                       {"entrust_amount", amount}};
    };
    auto credit = [](const char* type, const char* code, int64_t price) {
        return Columns{{"exchange_type", "1"},    {"stock_account", ""},
                       {"stock_code", code},      {"entrust_price", sim::priceText(price)},
                       {"entrust_amount", "100"}, {"entrust_bs", "1"},
                       {"entrust_prop", "0"},     {"entrust_type", type}};
    };
    const sim::IntentionQuote& offer = sim::seededIntentions()[2];
    const int32_t stock = sim::kStockCounter;
    const int32_t margin = sim::kMarginCounter;
    const int64_t tick = 10;
    const std::vector<Path> paths = {
        {"a stock buy at the ask", stock, 302,
         [&] { return limit("1", "600000", "1", "0", quote("600000").asks[0].price, "100"); },
         "已成", [&] { return int64_t{quote("600000").asks[0].price}; }},
        {"a stock buy over the ask", stock, 302,
         [&] {
             return limit("1", "600004", "1", "0", quote("600004").asks[0].price + tick, "100");
         },
         "已成", [&] { return int64_t{quote("600004").asks[0].price}; }},
        {"a stock buy under the ask", stock, 302,
         [&] { return limit("1", "600009", "1", "0", quote("600009").bids[0].price, "100"); },
         "已报", nullptr},
        {"a reverse repo at the bid", stock, 302,
         [&] { return limit("1", "204001", "2", "4", countertest::repoBid(*server), "10"); },
         "已成", [&] { return countertest::repoBid(*server); }},
        {"a reverse repo under the bid", stock, 302,
         [&] { return limit("1", "204001", "2", "4", countertest::repoBid(*server) - 100, "10"); },
         "已成", [&] { return countertest::repoBid(*server); }},
        {"a reverse repo over the bid", stock, 302,
         [&] { return limit("1", "204001", "2", "4", countertest::repoBid(*server) + 100, "10"); },
         "已报", nullptr},
        {"a listed fund's purchase", stock, 302,
         [&] { return limit("2", "161005", "1", "L", 1, "1000"); }, "已成",
         [&] { return sim::fundNav(*server->market().findCode("161005")); }},
        {"a third-board buy at the quote", stock, 332,
         [&] { return limit("9", offer.code.c_str(), "1", "b", offer.price, "100"); }, "已成",
         [&] { return offer.price; }},
        {"a third-board buy over the quote", stock, 332,
         [&] { return limit("9", offer.code.c_str(), "1", "b", offer.price + 100, "100"); }, "已成",
         [&] { return offer.price; }},
        {"a third-board buy under the quote", stock, 332,
         [&] { return limit("9", offer.code.c_str(), "1", "b", offer.price - 100, "100"); }, "已报",
         nullptr},
        {"a financing buy at the ask", margin, 704,
         [&] { return credit("6", "600000", quote("600000").asks[0].price); }, "已成",
         [&] { return int64_t{quote("600000").asks[0].price}; }},
        {"a financing buy over the ask", margin, 704,
         [&] { return credit("6", "601398", quote("601398").asks[0].price + tick); }, "已成",
         [&] { return int64_t{quote("601398").asks[0].price}; }},
        {"a financing buy under the ask", margin, 704,
         [&] { return credit("6", "600000", quote("600000").bids[0].price); }, "已报", nullptr},
    };
    int32_t loggedIn = 0;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        if (p.counter != loggedIn) {
            ASSERT_NO_FATAL_FAILURE(
                logIn(p.counter, p.counter == stock ? "310001001" : "310001002"));
            loggedIn = p.counter;
        }
        // The price it should deal at, taken before it takes any of the book.
        const int64_t expected = p.dealtAt ? p.dealtAt() : 0;
        Reply placed = ask(p.functionId, p.columns());
        ASSERT_TRUE(placed.ok()) << placed.get("error_info");
        const std::string no = placed.get("entrust_no");
        Reply orders = ask(401);
        const int32_t row = orders.rowWith("entrust_no", no);
        ASSERT_GT(row, 0) << "on today's orders";
        EXPECT_EQ(orders.get("status_name", row), p.status);
        Reply deals = ask(402);
        std::vector<int64_t> prices;
        for (int32_t n = 1; n <= deals.rows(); ++n)
            if (deals.get("entrust_no", n) == no)
                prices.push_back(money(deals.get("business_price", n)));
        if (!p.dealtAt) {
            EXPECT_TRUE(prices.empty());
            continue;
        }
        ASSERT_FALSE(prices.empty());
        for (int64_t price : prices) EXPECT_EQ(price, expected);
    }
}

}  // namespace
