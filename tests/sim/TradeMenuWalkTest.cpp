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

    // The titles the user reads over a titled answer, in the order shown.
    static std::vector<std::string> shownTitles(const Reply& r) {
        std::vector<std::string> out;
        if (!r.table || r.table->getRowCount() < 2) return out;
        r.table->locateRow(1);
        for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
            const std::string title = r.table->getString(r.table->getColumnName(i));
            if (!title.empty()) out.push_back(title);
        }
        return out;
    }
    // The column shown first in a titled answer, empty when none is.
    static std::string firstShownColumn(const Reply& r) {
        if (!r.table || r.table->getRowCount() < 2) return "";
        r.table->locateRow(1);
        for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
            const std::string column = r.table->getColumnName(i);
            if (!r.table->getString(column).empty()) return column;
        }
        return "";
    }

    // Codes the pages read and the user does not: each has its words in a column of its own (or
    // a name beside it), and no title of its own.
    static void expectNoCodeTitled(const Reply& r) {
        static const char* const kCodes[] = {"holder_kind",
                                             "holder_rights",
                                             "holder_status",
                                             "register",
                                             "main_flag",
                                             "delist_agreement_status",
                                             "risk_agreement_status",
                                             "charge_type",
                                             "bank_no",
                                             "money_type",
                                             "exchange_type",
                                             "entrust_bs",
                                             "entrust_status",
                                             "entrust_prop",
                                             "bank_entrust_status",
                                             "business_type",
                                             "source_flag",
                                             "futu_source_flag",
                                             "etfcode_type",
                                             "compact_status",
                                             "compact_type"};
        if (!r.table || r.table->getRowCount() < 2) return;
        r.table->locateRow(1);
        for (const char* code : kCodes) {
            if (r.table->findColumn(code) < 0) continue;
            EXPECT_EQ(r.table->getString(code), "") << code << " shows a bare code";
        }
    }

    // A dated table groups its rows by the first column: a list asked over dates leads with a
    // date.
    static void expectDateFirst(const Reply& r) {
        const std::string first = firstShownColumn(r);
        if (first.empty()) return;
        const bool dated = first == "date" ||
                           (first.size() > 5 && first.compare(first.size() - 5, 5, "_date") == 0);
        EXPECT_TRUE(dated) << "a dated list leads with " << first;
    }

    // The titles each list shows first.
    using FirstTitles = std::vector<std::pair<int32_t, std::vector<std::string>>>;
    void expectFirstTitles(const FirstTitles& cases) const {
        for (const auto& [type, first] : cases) {
            SCOPED_TRACE("type " + std::to_string(type));
            ASSERT_TRUE(titled.count(type));
            const std::vector<std::string> shown = shownTitles(titled.at(type));
            ASSERT_GE(shown.size(), first.size());
            EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + first.size()), first);
        }
    }

    // A transfer between the first bank and the logged-in account.
    Reply transfer(int32_t subSystem, int32_t functionId, const char* direction,
                   const char* amount) {
        return ask(subSystem, functionId,
                   {{"bank_no", "1"},
                    {"money_type", "0"},
                    {"transfer_direction", direction},
                    {"occur_balance", amount},
                    {"bank_password", sim::kDemoBankPassword},
                    {"fund_password", kPassword}});
    }

    // Logs in to the futures counter and confirms the day's bill.
    void loginFutures() {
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
        Reply bill = call(111, 1008,
                          {{"entrust_way", "7"},
                           {"branch_no", "1001"},
                           {"fund_account", fundAccount},
                           {"password", kPassword},
                           {"op_station", "13800138000"},
                           {"client_id", clientId},
                           {"check_date", r.get("init_date")}},
                          token);
        ASSERT_TRUE(bill.ok()) << bill.get("error_info");
    }

    // The titled answers of the last walk, by entry type.
    std::map<int32_t, Reply> titled;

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

    // Money is kept in fen: no money column of the records holds more than two decimals.
    static bool isMoneyColumn(const std::string& column) {
        const auto endsWith = [&column](const std::string& end) {
            return column.size() >= end.size() &&
                   column.compare(column.size() - end.size(), end.size(), end) == 0;
        };
        return endsWith("_balance") || endsWith("market_value") || endsWith("_fare") ||
               endsWith("_interest") || endsWith("_asset") || endsWith("_debit") ||
               column == "fare" || column == "interest";
    }
    static void expectMoneyInFen(const Reply& r) {
        if (!r.table) return;
        for (int32_t row = 1; row <= r.rows(); ++row) {
            r.table->locateRow(row);
            for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
                const std::string column = r.table->getColumnName(i);
                if (!isMoneyColumn(column)) continue;
                const std::string value = r.table->getString(column);
                const size_t dot = value.find('.');
                EXPECT_TRUE(dot == std::string::npos || value.size() - dot - 1 <= 2)
                    << column << " = " << value;
            }
        }
    }

    // What an answer's records say, column by column: two entries that show the same are one.
    static std::string recordsOf(const Reply& r) {
        std::string out;
        if (!r.table) return out;
        for (int32_t i = 0; i < r.table->getColumnCount(); ++i)
            out += r.table->getColumnName(i) + std::string("|");
        for (int32_t row = 1; row <= r.rows(); ++row) {
            r.table->locateRow(row);
            out += "\n";
            for (int32_t i = 0; i < r.table->getColumnCount(); ++i)
                out += r.table->getString(r.table->getColumnName(i)) + "|";
        }
        return out;
    }

    // The sum of a money (or quantity) column over the records, of one code and side when
    // named.
    static int64_t sumOf(const Reply& r, const std::string& column, const std::string& code = "",
                         const std::string& bs = "") {
        int64_t sum = 0;
        for (int32_t row = 1; r.table && row <= r.rows(); ++row) {
            if (!code.empty() && r.get("stock_code", row) != code) continue;
            if (!bs.empty() && r.get("entrust_bs", row) != bs) continue;
            sum += sim::parseMoney(r.get(column, row)).value_or(0);
        }
        return sum;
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

    // The part of a shared function the entry asks for, which travels beside the columns.
    static std::string sfnOf(const zktest::QueryCase& c) {
        for (const auto& [name, value] : c.fixed) {
            if (std::string(name) == "sfn") return value;
        }
        return "";
    }

    // Asks every entry of the counter; each must be answered, titled as a counter titles, with
    // its money in fen, and the entries named in `expect` must show their text. The answers,
    // by entry type.
    std::map<int32_t, Reply> walk(int32_t subSystem, const std::map<int32_t, std::string>& expect) {
        std::map<int32_t, Reply> answers;
        std::set<int32_t> seen;
        for (const auto& c : zktest::queryCases()) {
            if (c.subSystem != subSystem) continue;
            SCOPED_TRACE("type " + std::to_string(c.type) + " function " +
                         std::to_string(c.functionID));
            Reply r =
                call(subSystem, c.functionID, stamped(entryColumns(c)), token, false, sfnOf(c));
            EXPECT_TRUE(r.answered);
            if (!r.answered) continue;
            EXPECT_EQ(r.envelopeError, 0) << r.envelopeText;
            EXPECT_TRUE(r.ok()) << r.get("error_info");
            expectMoneyInFen(r);
            // The same query as the entry's table asks it, titled.
            Reply t =
                call(subSystem, c.functionID, stamped(entryColumns(c)), token, true, sfnOf(c));
            EXPECT_NO_FATAL_FAILURE(expectTitledAsACounterTitles(t));
            expectNoCodeTitled(t);
            if (c.showDateFlag) expectDateFirst(t);
            titled[c.type] = t;
            answers[c.type] = r;
            auto it = expect.find(c.type);
            if (it == expect.end()) continue;
            seen.insert(c.type);
            EXPECT_TRUE(shows(r, it->second))
                << "no \"" << it->second << "\" in " << r.rows() << " rows";
        }
        for (const auto& [type, text] : expect) EXPECT_TRUE(seen.count(type)) << type;
        return answers;
    }

    // Entries that share a function each answer what they name: no two show the same records.
    static void expectApart(const std::map<int32_t, Reply>& answers,
                            const std::vector<int32_t>& types) {
        for (size_t i = 0; i < types.size(); ++i) {
            for (size_t j = i + 1; j < types.size(); ++j) {
                ASSERT_TRUE(answers.count(types[i]) && answers.count(types[j]));
                EXPECT_NE(recordsOf(answers.at(types[i])), recordsOf(answers.at(types[j])))
                    << "types " << types[i] << " and " << types[j] << " show the same";
            }
        }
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
                {"entrust_price", sim::priceText(price)},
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
    Reply repo =
        ask(103, 302, order(security("204001"), "2", countertest::repoBid(*server), 10, "1", "4"));
    ASSERT_TRUE(repo.ok()) << repo.get("error_info");
    // A listed fund bought for 2000 at a net value of three decimals: what is paid is in fen.
    Reply listed = ask(103, 302, order(security("161005"), "1", 1000, 2000, "2", "L"));
    ASSERT_TRUE(listed.ok()) << listed.get("error_info");
    // A new share subscribed at its issue price, an ETF unit created from the basket held.
    Reply subscription = ask(103, 302, order(security("732739"), "1", 18500, 10000));
    ASSERT_TRUE(subscription.ok()) << subscription.get("error_info");
    Reply creation = ask(103, 7709,
                         {{"exchange_type", "1"},
                          {"stock_account", "A123456781"},
                          {"stock_code", "510050"},
                          {"entrust_amount", "1000"}});
    ASSERT_TRUE(creation.ok()) << creation.get("error_info");
    // And a unit of the fund across the markets, from a basket bought for it.
    for (const char* code : {"600016", "601988"}) {
        const sim::Security part = security(code);
        ASSERT_TRUE(ask(103, 302, order(part, "1", sweepBuy(part), 300)).ok()) << code;
    }
    Reply across = ask(103, 7709,
                       {{"exchange_type", "1"},
                        {"stock_account", "A123456781"},
                        {"stock_code", "510300"},
                        {"entrust_amount", "1000"}});
    ASSERT_TRUE(across.ok()) << across.get("error_info");

    const auto answers = walk(
        103, {
                 {25, "601398"},                      // today's orders: the open one
                 {24, "601398"},                      // the cancel table
                 {28, "600036"},                      // today's deals
                 {27, "600036"},                      // positions
                 {29, "600036"},                      // order history
                 {30, "600036"},                      // deal history
                 {31, "证券买入"},                    // the money journal
                 {32, "732739"},                      // new-share numbers
                 {44, "204001"},                      // reverse-repo contracts
                 {207, "510050"},                     // ETF orders, in the cancel table
                 {211, "510300"},                     // of the fund across the markets
                 {218, "510300"},    {34, "600036"},  // settlement records
                 {35, "银行转证券"}, {36, "银行转证券"}, {38, "510050"},  // today's fund orders
                 {37, "510050"},                                          // the fund cancel table
                 {39, "501018"},                                          // fund shares
                 {42, "501018"},                                          // fund order history
                 {43, "510050"},                                          // fund deal history
             });

    // Each list opens on the security and the business; its bookkeeping follows. A dated list
    // leads with its date, which its table groups by; a list of balances stays as built.
    expectFirstTitles({
        {28,
         {"证券名称", "证券代码", "买卖方向", "成交价格", "成交数量", "成交金额", "成交时间",
          "成交日期", "流水号", "委托编号", "股东账号", "席位号"}},
        {25,
         {"证券名称", "证券代码", "买卖方向", "委托价格", "成交价格", "委托数量", "成交数量",
          "撤单数量", "成交金额", "委托状态", "委托时间", "委托编号"}},
        {24, {"证券名称", "证券代码", "买卖方向", "委托价格"}},
        {27,
         {"证券名称", "证券代码", "成本价", "最新价", "当前数量", "可用数量", "证券市值",
          "参考盈亏"}},
        {29, {"委托日期", "证券名称", "证券代码", "买卖方向", "委托价格"}},
        {30, {"成交日期", "证券名称", "证券代码", "买卖方向", "成交价格"}},
        {34, {"成交日期", "证券名称", "证券代码", "买卖方向", "成交价格"}},
        {31, {"发生日期", "证券名称", "证券代码", "业务名称", "发生金额"}},
        {35, {"银行名称", "转账类型", "委托类别", "发生金额", "委托时间"}},
        {36, {"发生日期", "银行名称", "转账类型", "委托类别", "发生金额", "委托时间"}},
        {38, {"基金名称", "基金代码", "业务名称", "委托份额", "委托金额", "委托状态"}},
        {40, {"基金名称", "基金代码", "基金净值", "基金状态", "基金公司名称"}},
        {207, {"证券名称", "证券代码", "委托类别", "委托数量", "委托状态", "委托时间"}},
        {26, {"当前余额", "可用资金", "冻结资金", "可取资金"}},
    });

    // The figures the lists relate add up: the capital's fund value is the fund shares' worth,
    // the holdings' day columns are the day's deals, and a holding from before has its price.
    const Reply& capital = answers.at(26);
    const Reply& holdings = answers.at(27);
    const Reply& deals = answers.at(28);
    EXPECT_GT(sumOf(answers.at(39), "market_value"), 0);
    EXPECT_EQ(sumOf(capital, "opfund_market_value"), sumOf(answers.at(39), "market_value"));
    EXPECT_EQ(sumOf(capital, "total_asset"),
              sumOf(capital, "asset_balance") + sumOf(capital, "opfund_market_value"));
    for (const char* code : {"600036", "600000"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(sumOf(holdings, "real_buy_amount", code),
                  sumOf(deals, "business_amount", code, "1"));
        EXPECT_EQ(sumOf(holdings, "real_buy_balance", code),
                  sumOf(deals, "business_balance", code, "1"));
        EXPECT_EQ(sumOf(holdings, "real_sell_amount", code),
                  sumOf(deals, "business_amount", code, "2"));
        EXPECT_EQ(sumOf(holdings, "real_sell_balance", code),
                  sumOf(deals, "business_balance", code, "2"));
    }
    EXPECT_GT(sumOf(deals, "business_amount", "600000", "2"), 0) << "the sell dealt";
    EXPECT_GT(sumOf(holdings, "av_buy_price", "601398"), 0);
    EXPECT_TRUE(shows(holdings, "161005"));
    // The fund catalogue words the fund company's name where other lists name the market: its
    // title says so.
    Reply catalogue = call(103, 7413, stamped({{"request_num", "21"}}), token, true);
    ASSERT_GT(catalogue.rows(), 2);
    EXPECT_EQ(catalogue.get("exchange_name", 1), "基金公司名称");
    EXPECT_EQ(catalogue.get("status_name", 1), "基金状态");
    // The money lent by the reverse repo is in its contract, not among the holdings.
    EXPECT_FALSE(shows(holdings, "204001"));
    // Each ETF menu's cancel table lists its own kind of fund's orders only.
    EXPECT_FALSE(shows(answers.at(207), "510300"));
    for (int32_t type : {211, 218, 221}) EXPECT_FALSE(shows(answers.at(type), "510050")) << type;
    EXPECT_EQ(answers.at(221).rows(), 0);
}

TEST_F(SimTradeMenuWalkTest, AfterADayOfBusinessEveryMarginMenuListShowsWhatWasDone) {
    ASSERT_TRUE(loginTo(112, "310001002", kPassword).ok());
    // Two purchases on financing that deal; the first is paid back in cash whole, the second in
    // part; and a short sale that deals.
    const sim::Security s = security("600036");
    Columns financing = order(s, "1", sweepBuy(s), 100);
    financing.push_back({"entrust_type", "6"});
    ASSERT_TRUE(ask(112, 704, financing).ok());
    const sim::Security second = security("601398");
    Columns more = order(second, "1", sweepBuy(second), 100);
    more.push_back({"entrust_type", "6"});
    ASSERT_TRUE(ask(112, 704, more).ok());
    const sim::Security lent = security("600000");
    Columns shortSale = order(lent, "2", quoteOf(lent).limitDown, 100);
    shortSale.push_back({"entrust_type", "7"});
    Reply sold = ask(112, 704, shortSale);
    ASSERT_TRUE(sold.ok()) << sold.get("error_info");
    ASSERT_TRUE(ask(112, 402).ok());
    Reply owed = ask(112, 720, {{"stock_code", "600036"}});
    ASSERT_EQ(owed.rows(), 1);
    Reply repay = ask(112, 707,
                      {{"exchange_type", "1"},
                       {"money_type", "0"},
                       {"pay_type", "0"},
                       {"occur_balance", owed.get("debit_balance")}});
    ASSERT_TRUE(repay.ok()) << repay.get("error_info");
    ASSERT_EQ(ask(112, 720, {{"stock_code", "600036"}}).rows(), 0) << "the first is settled";

    ASSERT_TRUE(transfer(112, 500, "1", "2000").ok());
    const auto answers = walk(112, {
                                       {155, "600036"},    // today's deals
                                       {153, "600036"},    // positions
                                       {156, "600036"},    // order history
                                       {157, "600036"},    // deal history
                                       {147, "融资借入"},  // the money journal
                                       {135, "融资"},      // credit limits
                                       {125, "601398"},    // financing debts
                                       {134, "601398"},    // credit debts
                                       {145, "600036"},    // debt movements
                                       {137, "600036"},    // settled contracts
                                       {138, "600000"},    // contracts still owing
                                       {143, "600036"},    // today's contracts
                                       {124, "601398"},    // financing contracts
                                       {128, "600000"},    // lending contracts
                                       {154, "融券卖出"},  // today's orders
                                   });
    // The settled contract is no open one, the open ones are not settled, and today's list
    // holds them all.
    EXPECT_FALSE(shows(answers.at(137), "600000"));
    EXPECT_FALSE(shows(answers.at(138), "600036"));
    for (const char* code : {"600036", "601398", "600000"})
        EXPECT_TRUE(shows(answers.at(143), code));
    expectApart(answers, {124, 128, 139, 140, 142, 148});
    expectApart(answers, {137, 138, 143});
    expectFirstTitles({
        {155,
         {"证券名称", "证券代码", "买卖方向", "业务名称", "成交价格", "成交数量", "成交金额",
          "成交时间"}},
        {154,
         {"证券名称", "证券代码", "买卖方向", "业务名称", "委托价格", "成交价格", "委托数量",
          "成交数量", "撤单数量", "成交金额", "委托状态", "委托时间"}},
        {153, {"证券名称", "证券代码", "成本价", "最新价", "当前数量"}},
        {157, {"成交日期", "证券名称", "证券代码", "买卖方向"}},
        {156, {"发生日期", "证券名称", "证券代码", "买卖方向"}},
        {145, {"证券名称", "证券代码", "业务名称", "合约类型", "发生数量", "发生金额"}},
        {159, {"银行名称", "转账类型", "委托类别", "发生金额", "委托时间"}},
        {160, {"发生日期", "银行名称", "转账类型", "委托类别", "发生金额"}},
        {149, {"交易市场", "股东账号", "席位号", "资金账号", "客户姓名"}},
        {142, {"客户编号", "资金账号", "币种"}},
    });
}

TEST_F(SimTradeMenuWalkTest, AfterADayOfBusinessEveryFuturesMenuListShowsWhatWasDone) {
    ASSERT_NO_FATAL_FAILURE(loginFutures());
    ASSERT_TRUE(transfer(111, 1011, "1", "3000").ok());
    const sim::Security rebar = security("rb2505");
    const auto futuresOrder = [&](int64_t price) {
        return ask(111, 1004,
                   {{"entrust_way", "7"},
                    {"entrust_bs", "1"},
                    {"futures_direction", "1"},
                    {"hedge_type", "0"},
                    {"futu_exch_type", "F3"},
                    {"contract_code", rebar.code},
                    {"futu_entrust_price", sim::priceText(price)},
                    {"entrust_amount", "2"}});
    };
    Reply dealt = futuresOrder(sweepBuy(rebar));
    ASSERT_TRUE(dealt.ok()) << dealt.get("error_info");
    Reply open = futuresOrder(quoteOf(rebar).limitDown);
    ASSERT_TRUE(open.ok()) << open.get("error_info");

    const auto answers = walk(111, {
                                       {182, "rb2505"},  // the cancel table: the open one
                                       {183, "开仓"},    // today's orders, opened
                                       {184, "rb2505"},  // today's deals
                                       {186, "多头"},    // the position, long
                                   });
    EXPECT_TRUE(shows(answers.at(183), "已成") && shows(answers.at(183), "已报"));
    expectFirstTitles({
        {184, {"合约名称", "合约代码", "买卖方向", "成交价格", "成交数量", "成交时间"}},
        {183,
         {"合约名称", "合约代码", "买卖方向", "开平方向", "投机套保", "委托价格", "委托数量",
          "成交数量", "撤单数量", "委托状态", "委托时间"}},
        {186,
         {"合约名称", "合约代码", "持仓方向", "投机套保", "持仓均价", "最新价", "持仓数量",
          "可用数量"}},
        {187, {"发生日期", "合约名称", "合约代码", "买卖方向"}},
        {188, {"成交日期", "合约名称", "合约代码", "买卖方向"}},
        {189, {"银行名称", "转账类型", "发生金额", "转账状态", "委托时间"}},
        {185, {"保证金", "风险度(%)", "当前余额"}},
    });
}

// The shareholder accounts read in words on both counters that list them: the kind, rights,
// state, designation and agreements, never their codes.
TEST_F(SimTradeMenuWalkTest, TheShareholderListsReadInWordsOnBothCounters) {
    const std::vector<std::pair<int32_t, const char*>> counters = {{103, "310001001"},
                                                                   {112, "310001002"}};
    for (const auto& [counter, account] : counters) {
        SCOPED_TRACE(counter);
        ASSERT_TRUE(loginTo(counter, account, kPassword).ok());
        Reply r = call(counter, 407, stamped({{"request_num", "51"}}), token, true);
        ASSERT_GE(r.rows(), 3);
        expectNoCodeTitled(r);
        const std::vector<std::pair<const char*, const char*>> words = {
            {"holder_kind_name", "普通账户"}, {"holder_rights_name", "普通交易"},
            {"holder_status_name", "正常"},   {"register_name", "已指定"},
            {"main_flag_name", "是"},         {"delist_agreement_name", "已签署"},
            {"risk_agreement_name", "已签署"}};
        for (const auto& [column, text] : words) EXPECT_EQ(r.get(column, 3), text) << column;
        // The codes stay for the pages.
        EXPECT_EQ(r.get("holder_rights", 3), "0");
        EXPECT_EQ(r.get("register", 3), "1");
        EXPECT_EQ(shownTitles(r).front(), "交易市场");
    }
}

// Each counter names its transfers: the kind of transfer and the kind of entrust are two
// things, and the futures counter moves money between the bank and the futures account.
TEST_F(SimTradeMenuWalkTest, TransferRecordsNameTheTransferAsTheirCounterDoes) {
    struct Case {
        int32_t counter;
        const char* account;
        int32_t transferFunction;
        int32_t recordsFunction;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {103, "310001001", 500, 501, "银行转证券", "证券转银行"},
        {112, "310001002", 500, 501, "银行转证券", "证券转银行"},
        {111, "310001003", 1011, 1012, "银行转期货", "期货转银行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        if (c.counter == 111) {
            ASSERT_NO_FATAL_FAILURE(loginFutures());
        } else {
            ASSERT_TRUE(loginTo(c.counter, c.account, kPassword).ok());
        }
        ASSERT_TRUE(transfer(c.counter, c.transferFunction, "1", "3000").ok());
        Reply out = transfer(c.counter, c.transferFunction, "2", "1000");
        ASSERT_TRUE(out.ok()) << out.get("error_info");
        Reply r = call(c.counter, c.recordsFunction, stamped({{"request_num", "51"}}), token, true);
        ASSERT_EQ(r.rows(), 4) << "the titles and the two records";
        std::set<std::string> names;
        for (int32_t row = 3; row <= r.rows(); ++row) {
            names.insert(r.get("trans_name", row));
            // Where the kind of entrust is given, it says its own thing.
            if (r.has("entrust_name")) {
                EXPECT_FALSE(r.get("entrust_name", row).empty());
                EXPECT_NE(r.get("entrust_name", row), r.get("trans_name", row));
            }
        }
        EXPECT_EQ(names, (std::set<std::string>{c.in, c.out}));
        EXPECT_EQ(r.get("trans_name", 1), "转账类型");
        expectNoCodeTitled(r);
    }
}

}  // namespace
