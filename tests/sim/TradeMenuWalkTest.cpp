// A day of business on the three counters as the demo customers do it, then every query of the
// trade menus asked as its entry asks it: each is answered (never refused as not modelled), its
// titled answer titles what it shows as a counter does, and the lists that should show a business
// show it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "trade/frame/QueryCases.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::Reply;

class SimTradeMenuWalkTest : public countertest::CounterClient {
protected:
    SimTradeMenuWalkTest() { demoHoldings = true; }

    Reply ask(int32_t subSystem, int32_t functionId, const Columns& business = {}) {
        return call(subSystem, functionId, stamped(business), token);
    }
    std::string today() const { return std::to_string(server->market().date()); }

    // What the user reads over a titled answer: no column under its own name, no title twice.
    static void expectTitledAsACounterTitles(const Reply& r) {
        ASSERT_TRUE(r.table);
        ASSERT_GE(r.table->getRowCount(), 2) << "the titles stand ahead of the records";
        std::set<std::string> seen;
        r.table->locateRow(1);
        for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
            const std::string column = r.table->getColumnName(i);
            const std::string title = r.table->getString(column);
            // An empty title keeps the column out of the table.
            if (title.empty()) continue;
            EXPECT_NE(title, column) << "a column shown under its own name";
            EXPECT_TRUE(seen.insert(title).second) << "\"" << title << "\" stands twice";
        }
    }

    // The columns the entry's page sends: its fixed parameters, today for a dated page, the
    // first page of rows. `sfn` travels outside the columns.
    Columns entryColumns(const zktest::QueryCase& c) const {
        Columns out;
        for (const auto& [name, value] : c.fixed) {
            const std::string key = name;
            if (key == "sfn" || key == "TradeQueryViewType") continue;
            out.push_back({key, std::string(value) == zktest::kToday ? today() : value});
        }
        if (c.showDateFlag) {
            out.push_back({"start_date", today()});
            out.push_back({"begin_date", today()});
            out.push_back({"end_date", today()});
        }
        bool paged = false;
        for (const auto& [name, value] : out) paged = paged || name == "request_num";
        if (!paged) out.push_back({"request_num", "51"});
        return out;
    }

    // Whether any cell of the answer's rows holds the text.
    static bool shows(const Reply& r, const std::string& text) {
        if (!r.table) return false;
        for (int32_t row = 1; row <= r.rows(); ++row) {
            r.table->locateRow(row);
            for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
                if (r.table->getString(r.table->getColumnName(i)).find(text) != std::string::npos)
                    return true;
            }
        }
        return false;
    }

    // Asks every entry of the counter; each must be answered, and the entries named in `expect`
    // must show their text.
    void walk(int32_t subSystem, const std::map<int32_t, std::string>& expect) {
        std::set<int32_t> seen;
        for (const auto& c : zktest::queryCases()) {
            if (c.subSystem != subSystem) continue;
            SCOPED_TRACE("type " + std::to_string(c.type) + " function " +
                         std::to_string(c.functionID));
            Reply r = ask(subSystem, c.functionID, entryColumns(c));
            ASSERT_TRUE(r.answered);
            EXPECT_EQ(r.envelopeError, 0) << r.envelopeText;
            EXPECT_TRUE(r.ok()) << r.get("error_info");
            // The same query as the entry's table asks it, titled.
            ASSERT_NO_FATAL_FAILURE(expectTitledAsACounterTitles(
                call(subSystem, c.functionID, stamped(entryColumns(c)), token, true)));
            auto it = expect.find(c.type);
            if (it == expect.end()) continue;
            seen.insert(c.type);
            EXPECT_TRUE(shows(r, it->second))
                << "no \"" << it->second << "\" in " << r.rows() << " rows";
        }
        for (const auto& [type, text] : expect) EXPECT_TRUE(seen.count(type)) << type;
    }

    sim::Security security(const std::string& code) { return *server->market().findCode(code); }
    // A limit that takes the visible asks.
    int64_t sweepBuy(const sim::Security& s) {
        const sim::Quote q = quoteOf(s);
        return q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price;
    }
    Columns order(const sim::Security& s, const std::string& bs, int64_t price, int64_t amount,
                  const std::string& exchange = "1", const std::string& prop = "0") {
        return {{"exchange_type", exchange},
                {"stock_account", ""},
                {"stock_code", s.code},
                {"entrust_price", sim::moneyText(price)},
                {"entrust_amount", std::to_string(amount)},
                {"entrust_bs", bs},
                {"entrust_prop", prop}};
    }
};

TEST_F(SimTradeMenuWalkTest, AfterADayOfBusinessEveryStockMenuListShowsWhatWasDone) {
    ASSERT_TRUE(loginTo(103, "310001001", kPassword).ok());
    // Money in from the bank, a buy that deals, a buy left open, a buy cancelled.
    Reply in = ask(103, 500,
                   {{"bank_no", "1"},
                    {"money_type", "0"},
                    {"transfer_direction", "1"},
                    {"occur_balance", "5000"},
                    {"bank_password", sim::kDemoBankPassword}});
    ASSERT_TRUE(in.ok()) << in.get("error_info");
    const sim::Security bought = security("600036");
    ASSERT_TRUE(ask(103, 302, order(bought, "1", sweepBuy(bought), 100)).ok());
    const sim::Security open = security("601398");
    const int64_t low = std::max<int64_t>(quoteOf(open).limitDown, quoteOf(open).bids[4].price);
    ASSERT_TRUE(ask(103, 302, order(open, "1", low, 100)).ok());
    Reply cancelled = ask(103, 302, order(open, "1", low, 200));
    ASSERT_TRUE(cancelled.ok());
    ASSERT_TRUE(
        ask(103, 304, {{"exchange_type", "1"}, {"entrust_no", cancelled.get("entrust_no")}}).ok());
    // A sell of the earlier holding, a fund bought and another redeemed, a reverse repo.
    const sim::Security held = security("600000");
    ASSERT_TRUE(ask(103, 302, order(held, "2", quoteOf(held).limitDown, 100)).ok());
    auto fund = sim::findFund(server->market(), "510050");
    ASSERT_TRUE(fund);
    Reply purchase = ask(103, 7402,
                         {{"fund_code", "510050"},
                          {"fund_company", fund->company},
                          {"balance", "2000"},
                          {"risk_flag", "0"},
                          {"charge_type", "A"}});
    ASSERT_TRUE(purchase.ok()) << purchase.get("error_info");
    Reply redemption = ask(103, 7403, {{"fund_code", "501018"}, {"amount", "100"}});
    ASSERT_TRUE(redemption.ok()) << redemption.get("error_info");
    Reply repo = ask(103, 302, order(security("204001"), "2", 2500, 10, "1", "4"));
    ASSERT_TRUE(repo.ok()) << repo.get("error_info");
    // A new share subscribed at its issue price, an ETF unit created from the basket held.
    Reply subscription = ask(103, 302, order(security("732739"), "1", 18500, 10000));
    ASSERT_TRUE(subscription.ok()) << subscription.get("error_info");
    Reply creation = ask(103, 7709,
                         {{"exchange_type", "1"},
                          {"stock_account", "A123456781"},
                          {"stock_code", "510050"},
                          {"entrust_amount", "1000"}});
    ASSERT_TRUE(creation.ok()) << creation.get("error_info");

    walk(103, {
                  {25, "601398"},    // today's orders: the open one
                  {24, "601398"},    // the cancel table
                  {28, "600036"},    // today's deals
                  {27, "600036"},    // positions
                  {29, "600036"},    // order history
                  {30, "600036"},    // deal history
                  {31, "证券买入"},  // the money journal
                  {32, "732739"},    // new-share numbers
                  {44, "204001"},    // reverse-repo contracts
                  {207, "510050"},   // ETF orders, in the cancel table
                  {34, "600036"},    // settlement records
                  {35, "银行转证券"},
                  {36, "银行转证券"},
                  {38, "510050"},  // today's fund orders
                  {37, "510050"},  // the fund cancel table
                  {39, "501018"},  // fund shares
                  {42, "501018"},  // fund order history
                  {43, "510050"},  // fund deal history
              });
}

TEST_F(SimTradeMenuWalkTest, AfterADayOfBusinessEveryMarginMenuListShowsWhatWasDone) {
    ASSERT_TRUE(loginTo(112, "310001002", kPassword).ok());
    const sim::Security s = security("600036");
    Columns financing = order(s, "1", sweepBuy(s), 100);
    financing.push_back({"entrust_type", "6"});
    ASSERT_TRUE(ask(112, 704, financing).ok());
    // The deal, then part of the debt paid back in cash.
    ASSERT_TRUE(ask(112, 402).ok());
    Reply repay = ask(
        112, 707,
        {{"exchange_type", "1"}, {"money_type", "0"}, {"pay_type", "0"}, {"occur_balance", "100"}});
    ASSERT_TRUE(repay.ok()) << repay.get("error_info");

    walk(112, {
                  {155, "600036"},    // today's deals
                  {153, "600036"},    // positions
                  {156, "600036"},    // order history
                  {157, "600036"},    // deal history
                  {147, "融资借入"},  // the money journal
                  {135, "融资"},      // credit limits
                  {125, "600036"},    // financing debts
                  {134, "600036"},    // credit debts
                  {145, "600036"},    // debt movements
              });
}

TEST_F(SimTradeMenuWalkTest, EveryFuturesMenuListIsAnswered) {
    Reply r = call(111, 28017,
                   {{"op_station", "13800138000"},
                    {"entrust_way", "7"},
                    {"account_content", "310001003"},
                    {"password", kPassword},
                    {"input_content", "1"}},
                   "");
    ASSERT_TRUE(r.ok()) << r.get("error_info");
    token = r.token;
    sessionNo = r.get("session_no");
    fundAccount = r.get("fund_account");
    clientId = r.get("client_id");
    walk(111, {});
}

}  // namespace
