// The counter's open-end fund business and the access service's fund list.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/server/Dispatcher.h"

namespace {

using countertest::Columns;
using countertest::Reply;

class FundTradingTest : public countertest::StockCounterSession {
protected:
    Reply order(int32_t function, const std::string& code, const std::string& amount,
                const std::string& riskFlag = "0", const std::string& level = "") {
        auto fund = sim::findFund(server->market(), code);
        return ask(function, {{"fund_code", code},
                              {"fund_company", fund ? fund->company : ""},
                              {"balance", amount},
                              {"risk_flag", riskFlag},
                              {"charge_type", "A"},
                              {"client_risklevel", level},
                              {"fund_risklevel", level}});
    }
    void setRecord(int32_t level, const std::string& valid) {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        sim::storeFundRiskRecord(*customer, *account, {true, level, level, valid, "1"});
    }
    void neverAssessed() {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        sim::forgetFundRiskRecord(*customer, *account);
    }
    int64_t balance() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount("310001001").second->currentBalance;
    }
    int64_t shares(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        return sim::fundShares(*server->counters().state().byFundAccount("310001001").second, code);
    }
    std::string today() {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(server->counters().today());
    }
    Columns todaysRange() { return {{"start_date", today()}, {"end_date", today()}}; }
    Reply redeem(const std::string& code, const std::string& amount) {
        return ask(7403, {{"fund_code", code}, {"amount", amount}});
    }
    Reply cancel(const Reply& placed, const std::string& code) {
        return ask(7404, {{"entrust_no", placed.get("serial_no")}, {"fund_code", code}});
    }
    // The row of a list whose entrust_no is the business's, 0 when none is.
    static int32_t rowOf(const Reply& list, const Reply& placed) {
        for (int32_t row = 1; row <= list.rows(); ++row)
            if (list.get("entrust_no", row) == placed.get("serial_no")) return row;
        return 0;
    }
    // Moves the booked businesses to an earlier day, as a later day finds them.
    void bookedOnAnEarlierDay() {
        std::lock_guard lock(server->counters().mutex());
        auto* account = server->counters().state().byFundAccount("310001001").second;
        for (auto& o : account->extra["fund_orders"]) o["date"] = 20000103;
    }
};

// The access service travels over plain TCP: a request that carries a password or a session
// secret is refused, and the list pages by the fund code.
TEST_F(FundTradingTest, TheFundListTakesNoSecretAndPagesByCode) {
    const Columns plain = {{"fund_status", "0"}, {"vc_position_str", ""}, {"l_request_num", "3"}};
    Reply first = call(104, 652, plain, "");
    ASSERT_TRUE(first.ok()) << first.get("error_info");
    ASSERT_EQ(first.rows(), 3);
    Reply next = call(104, 652,
                      {{"fund_status", "0"},
                       {"vc_position_str", first.get("vc_position_str", 3)},
                       {"l_request_num", "3"}},
                      "");
    ASSERT_TRUE(next.ok());
    EXPECT_GT(next.get("fund_code", 1), first.get("fund_code", 3));
    Reply offer = call(104, 652, {{"fund_status", "1"}}, "");
    ASSERT_TRUE(offer.ok());
    ASSERT_GE(offer.rows(), 1);
    EXPECT_EQ(offer.get("fund_code", 1), "510180");
    for (const char* secret : {"password", "SessionNo", "UserCode"}) {
        Columns columns = plain;
        columns.push_back({secret, "x"});
        Reply refused = call(104, 652, columns, "");
        const int32_t expected =
            std::string(secret) == "password" ? sim::kErrorPlainPassword : sim::kCounterBadRequest;
        EXPECT_EQ(refused.errorNo(), std::to_string(expected)) << secret;
        EXPECT_EQ(refused.rows(), 1) << "no fund row with a refusal";
    }
}

// An order is refused for each thing the counter checks, and the levels in its columns change
// nothing; an accepted one takes the amount and adds the shares at the net value less the fee.
TEST_F(FundTradingTest, AnOrderIsCheckedAgainstTheFundTheAccountsAndTheRiskRecord) {
    neverAssessed();
    Reply never = order(7402, "510050", "2000");
    EXPECT_EQ(never.get("error_info"), "您尚未进行风险测评");
    setRecord(2, "20991231");
    struct Case {
        int32_t function;
        const char* code;
        const char* amount;
        const char* riskFlag;
        const char* level;
        const char* text;
    } refusals[] = {
        {7402, "510180", "2000", "0", "", "该基金处于认购期，不能申购"},
        {7401, "510050", "2000", "0", "", "该基金不在认购期"},
        {7402, "161005", "2000", "0", "", "该基金暂停申购"},
        {7402, "163402", "2000", "1", "", "该基金暂停交易"},
        {7402, "160706", "2000", "0", "", "该基金需先签署电子合同"},
        {7402, "510050", "999", "0", "", "委托金额低于最低金额1000.00"},
        // A level named by the order is no confirmation.
        {7402, "510500", "2000", "0", "6", "基金风险等级高于客户风险等级，未经确认不能委托"},
    };
    const int64_t before = balance();
    for (const Case& c : refusals) {
        Reply r = order(c.function, c.code, c.amount, c.riskFlag, c.level);
        EXPECT_FALSE(r.ok()) << c.code;
        EXPECT_EQ(r.get("error_info"), c.text) << c.code;
    }
    EXPECT_EQ(balance(), before);
    Reply mismatch = ask(7423, {{"business_flag", "22"}, {"fund_code", "510500"}});
    ASSERT_TRUE(mismatch.ok());
    EXPECT_EQ(mismatch.get("enable_flag"), "0");
    EXPECT_EQ(mismatch.get("risk_flag"), "1");
    Reply confirmed = order(7402, "510500", "2000", mismatch.get("risk_flag"));
    ASSERT_TRUE(confirmed.ok()) << confirmed.get("error_info");
    EXPECT_EQ(balance(), before - 2000 * 1000);
    auto fund = sim::findFund(server->market(), "510500");
    std::lock_guard lock(server->counters().mutex());
    const int64_t shares =
        sim::fundShares(*server->counters().state().byFundAccount("310001001").second, "510500");
    EXPECT_EQ(shares, int64_t{2000000} * (10000 - 150) / 10000 * 100 / fund->nav);
}

// A setting naming no level is refused; level "0" gives the broker's default; a level named is
// taken only at or below the scored one; the record tells an expired assessment apart.
TEST_F(FundTradingTest, TheRiskRecordIsTheCountersOwn) {
    neverAssessed();
    Reply none = ask(7424);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.get("client_risklevel"), "0");
    EXPECT_EQ(none.get("valid_flag"), "0");
    EXPECT_EQ(none.get("op_status"), "0");
    Reply unnamed = ask(7425);
    EXPECT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.get("error_info"), "未指定风险等级");
    EXPECT_EQ(ask(7424).get("client_risklevel"), "0") << "a refused setting changes nothing";
    ASSERT_TRUE(ask(7425, {{"client_risklevel", "0"}}).ok());
    Reply defaulted = ask(7424);
    EXPECT_EQ(defaulted.get("client_risklevel"), "1");
    EXPECT_EQ(defaulted.get("client_risklevel_name"), "保守型");
    EXPECT_EQ(defaulted.get("valid_flag"), "1");
    EXPECT_EQ(defaulted.get("op_status"), "2");
    EXPECT_FALSE(ask(7425, {{"client_risklevel", "3"}}).ok()) << "nothing scored 3";
    setRecord(3, "20200101");
    Reply expired = ask(7424);
    EXPECT_EQ(expired.get("valid_flag"), "0");
    EXPECT_EQ(expired.get("op_status"), "3");
    EXPECT_EQ(ask(7423, {{"business_flag", "22"}, {"fund_code", "510050"}}).get("enable_flag"),
              "0");
    ASSERT_TRUE(ask(7425, {{"client_risklevel", "2"}}).ok());
    EXPECT_EQ(ask(7424).get("client_risklevel"), "2");
    EXPECT_EQ(ask(7424).get("valid_flag"), "1");
}

// Every fund business shows in today's orders, the order history and (all but the dividend
// mode, which deals nothing) the deal history, with the figures it booked; none reaches the stock
// lists, and a range of other days lists none of them.
TEST_F(FundTradingTest, EachFundBusinessShowsInTheFundListsAndInNoOther) {
    setRecord(6, "20991231");
    const int32_t stockOrders = ask(401).rows();
    const int32_t stockDeals = ask(402).rows();
    const int64_t heldBefore = shares("510050");
    struct Case {
        const char* business;
        const char* code;
        bool dealt;
        Reply placed;
    } cases[] = {
        {"认购", "510180", true, order(7401, "510180", "3000")},
        {"申购", "510050", true, order(7402, "510050", "2000")},
        {"赎回", "501018", true, redeem("501018", "100")},
        {"转换", "510050", true,
         ask(7405, {{"fund_code", "510050"}, {"trans_code", "501018"}, {"trans_amount", "50"}})},
        {"分红方式设置", "510050", false,
         ask(7406, {{"fund_code", "510050"}, {"dividend_flag", "0"}})},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(c.placed.ok()) << c.business << c.placed.get("error_info");

    const Reply orders = ask(7410, {{"action_in", "0"}});
    const Reply open = ask(7410, {{"action_in", "1"}});
    const Reply history = ask(7450, todaysRange());
    const Reply deals = ask(7452, todaysRange());
    EXPECT_EQ(orders.rows(), 5);
    EXPECT_EQ(open.rows(), 5);
    EXPECT_EQ(history.rows(), 5);
    EXPECT_EQ(deals.rows(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.business);
        const int32_t row = rowOf(orders, c.placed);
        ASSERT_GT(row, 0);
        EXPECT_EQ(orders.get("business_name", row), c.business);
        EXPECT_EQ(orders.get("fund_code", row), c.code);
        EXPECT_EQ(orders.get("entrust_date", row), today());
        EXPECT_EQ(orders.get("cancel_flag", row), "1");
        EXPECT_EQ(orders.get("status_name", row), "已受理");
        EXPECT_GT(rowOf(open, c.placed), 0);
        EXPECT_EQ(history.get("init_date", rowOf(history, c.placed)), today());
        EXPECT_EQ(rowOf(deals, c.placed) > 0, c.dealt);
    }
    // The purchase's deal is the money it took and the shares it credited.
    const int32_t bought = rowOf(deals, cases[1].placed);
    EXPECT_EQ(deals.get("business_balance", bought), "2000.00");
    const int64_t credited = countertest::money(deals.get("business_amount", bought)) / 10;
    EXPECT_EQ(shares("510050"), heldBefore + credited - 5000) << "less the 50 shares converted";
    EXPECT_EQ(orders.get("balance", rowOf(orders, cases[1].placed)), "2000.00");
    EXPECT_EQ(orders.get("shares", rowOf(orders, cases[2].placed)), "100.00");

    EXPECT_EQ(ask(401).rows(), stockOrders);
    EXPECT_EQ(ask(402).rows(), stockDeals);
    for (int32_t function : {7450, 7452}) {
        const Reply earlier = ask(function, {{"start_date", "20000101"}, {"end_date", "20000102"}});
        ASSERT_TRUE(earlier.ok()) << function;
        EXPECT_EQ(earlier.rows(), 0) << function;
        EXPECT_TRUE(earlier.has("fund_code")) << function << ": an empty list keeps its columns";
    }
}

// An open order's cancel gives back what it booked and shows it cancelled; what cannot be
// taken back, an order already cancelled or confirmed, and an order not the customer's are
// refused and change nothing.
TEST_F(FundTradingTest, TheCancelTakesBackAnOpenFundOrderOnly) {
    setRecord(6, "20991231");
    const int64_t money = balance();
    const int64_t held = shares("510300");
    Reply bought = order(7402, "510300", "5000");
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    Reply cancelled = cancel(bought, "510300");
    ASSERT_TRUE(cancelled.ok()) << cancelled.get("error_info");
    EXPECT_FALSE(cancelled.get("serial_no").empty());
    EXPECT_EQ(balance(), money);
    EXPECT_EQ(shares("510300"), held);
    const Reply orders = ask(7410);
    EXPECT_EQ(orders.get("status_name", rowOf(orders, bought)), "已撤单");
    EXPECT_EQ(orders.get("cancel_flag", rowOf(orders, bought)), "0");
    EXPECT_EQ(rowOf(ask(7410, {{"action_in", "1"}}), bought), 0);
    EXPECT_EQ(rowOf(ask(7452, todaysRange()), bought), 0) << "a cancelled order deals nothing";

    // A redemption's cancel takes the money back and gives the shares back.
    const int64_t heldBefore = shares("501018");
    Reply redeemed = redeem("501018", "200");
    ASSERT_TRUE(redeemed.ok());
    const int64_t paid = balance() - money;
    EXPECT_GT(paid, 0);
    ASSERT_TRUE(cancel(redeemed, "501018").ok());
    EXPECT_EQ(balance(), money);
    EXPECT_EQ(shares("501018"), heldBefore);
    const Reply back = ask(7411, {{"fund_code", "501018"}});
    EXPECT_EQ(back.get("enable_shares"), back.get("current_share")) << "free shares come back free";

    // A purchase's shares are not redeemable on its day, so nothing spends them before its cancel.
    Reply kept = order(7402, "510300", "2000");
    ASSERT_TRUE(kept.ok());
    ASSERT_GT(shares("510300"), 0);
    Reply early = redeem("510300", sim::moneyText(shares("510300") * 10));
    EXPECT_EQ(early.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(early.get("error_info"), "可赎回份额不足，可赎回0.00");
    const int64_t afterKept = balance();

    Reply other = order(7402, "510050", "1000");
    ASSERT_TRUE(other.ok());
    struct Case {
        const char* what;
        Columns columns;
        int32_t errorNo;
    } refusals[] = {
        {"cancelled already",
         {{"entrust_no", bought.get("serial_no")}},
         sim::kCounterNotCancellable},
        {"another fund",
         {{"entrust_no", other.get("serial_no")}, {"fund_code", "510300"}},
         sim::kCounterUnknownOrder},
        {"no such order", {{"entrust_no", "999999"}}, sim::kCounterUnknownOrder},
        {"not a number", {{"entrust_no", "x"}}, sim::kCounterUnknownOrder},
    };
    const int64_t before = balance();
    for (const Case& c : refusals) {
        Reply r = ask(7404, c.columns);
        EXPECT_EQ(r.errorNo(), std::to_string(c.errorNo)) << c.what;
        EXPECT_FALSE(r.get("error_info").empty()) << c.what;
    }
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(before, afterKept - 1000 * 1000);
    ASSERT_TRUE(cancel(kept, "510300").ok());
    EXPECT_EQ(balance(), before + 2000 * 1000);
    EXPECT_EQ(shares("510300"), held) << "a cancelled purchase leaves no shares";

    // Once its day is over the registrar has confirmed it: no longer today's, no longer open.
    bookedOnAnEarlierDay();
    Reply confirmed = cancel(other, "510050");
    EXPECT_EQ(confirmed.errorNo(), std::to_string(sim::kCounterNotCancellable));
    EXPECT_EQ(ask(7410).rows(), 0);
    const Reply history = ask(7450, {{"start_date", "20000101"}, {"end_date", today()}});
    EXPECT_EQ(history.get("status_name", rowOf(history, other)), "已确认");
    EXPECT_EQ(history.get("cancel_flag", rowOf(history, other)), "0");
}

// The holdings list the open-end funds and the graded fund classes the merge page merges; the
// cash-product entry's ask lists none of them, and a company selling nothing lists nothing.
TEST_F(FundTradingTest, TheHoldingsKeepFundsGradedClassesAndTheCashProductApart) {
    const Reply all = ask(7411);
    ASSERT_TRUE(all.ok());
    std::set<std::string> codes;
    for (int32_t row = 1; row <= all.rows(); ++row) codes.insert(all.get("fund_code", row));
    for (const char* code : {"510050", "501018", "150005", "150006"})
        EXPECT_TRUE(codes.count(code)) << code;
    for (const Columns& none :
         {Columns{{"ofund_type", "m"}}, Columns{{"fund_company", "80000213"}}}) {
        const Reply empty = ask(7411, none);
        ASSERT_TRUE(empty.ok());
        EXPECT_EQ(empty.rows(), 0) << none[0].first;
        EXPECT_TRUE(empty.has("enable_shares")) << none[0].first;
    }
    const Reply one = ask(7411, {{"fund_code", "510050"}});
    ASSERT_EQ(one.rows(), 1);
    EXPECT_EQ(countertest::money(one.get("enable_shares")) / 10, shares("510050"));
}

// A contract signed shows in the contract history of its day, and in no range without it.
TEST_F(FundTradingTest, ASignedContractShowsInTheContractHistory) {
    ASSERT_TRUE(ask(7437, {{"fund_code", "160706"}, {"sign_risk_notice", "1"}}).ok());
    const Reply history = ask(7453, todaysRange());
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.rows(), 1);
    EXPECT_EQ(history.get("fund_code"), "160706");
    EXPECT_EQ(history.get("fund_company"), "80000204");
    EXPECT_EQ(history.get("business_name"), "电子合同签署");
    EXPECT_EQ(history.get("init_date"), today());
    const Reply earlier = ask(7453, {{"start_date", "20000101"}, {"end_date", "20000102"}});
    EXPECT_EQ(earlier.rows(), 0);
    EXPECT_TRUE(earlier.has("fund_code"));
}

// The book is the counter's state: it is there after a restart.
TEST_F(FundTradingTest, TheFundBookOutlivesARestart) {
    setRecord(6, "20991231");
    Reply bought = order(7402, "510050", "2000");
    ASSERT_TRUE(bought.ok());
    restart();
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    const Reply orders = ask(7410);
    EXPECT_GT(rowOf(orders, bought), 0);
    ASSERT_TRUE(cancel(bought, "510050").ok());
}

// Shares bought today are not redeemable today, and a state kept across a restart keeps them so;
// a state of an older run, which kept no such lock, loads with its shares free as that run had
// them, and a purchase of them redeemed since can no longer be taken back.
TEST_F(FundTradingTest, AStateOfAnOlderRunLoadsWithItsFundSharesFree) {
    setRecord(6, "20991231");
    Reply bought = order(7402, "510300", "2000");
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    const std::string held = ask(7411, {{"fund_code", "510300"}}).get("current_share");
    restart();
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    EXPECT_EQ(ask(7411, {{"fund_code", "510300"}}).get("enable_shares"), "0.00");
    EXPECT_EQ(redeem("510300", held).errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    {
        std::lock_guard lock(server->counters().mutex());
        server->counters()
            .state()
            .byFundAccount("310001001")
            .second->extra.erase("fund_shares_today");
        std::string why;
        ASSERT_TRUE(server->counters().save(&why)) << why;
    }
    restart();
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    const Reply older = ask(7411, {{"fund_code", "510300"}});
    EXPECT_EQ(older.get("current_share"), held);
    EXPECT_EQ(older.get("enable_shares"), held);
    ASSERT_TRUE(redeem("510300", held).ok());
    const Reply spent = cancel(bought, "510300");
    EXPECT_EQ(spent.errorNo(), std::to_string(sim::kCounterNotCancellable));
    EXPECT_EQ(spent.get("error_info"), "委托份额已部分赎回或转换，不能撤单");
}

// A fund's net value is one figure on one day in every answer that carries it (the access
// service's purchase list and company lists, the counter's fund details, the holdings, the
// purchase's deal), however the fund's price moves during the day: the last trading
// day's close; the next day it is that day's close.
TEST_F(FundTradingTest, AFundsNetValueIsOneFigureForTheDayInEveryAnswer) {
    setRecord(6, "20991231");
    struct Fund {
        const char* code;
        const char* company;
        bool held;
    } funds[] = {{"159915", "80000203", false}, {"510050", "", true}};
    // Each answer's figure for the fund, as text with three decimals.
    auto figures = [&](const Fund& f) {
        std::vector<std::pair<std::string, std::string>> out;
        auto nav = [](const std::string& text) {
            return text.empty() ? std::string("none") : sim::priceText(countertest::money(text));
        };
        const Reply list = call(104, 652, {{"fund_status", "0"}, {"l_request_num", "500"}}, "");
        for (int32_t row = 1; row <= list.rows(); ++row)
            if (list.get("fund_code", row) == f.code)
                out.push_back({"purchase list", nav(list.get("nav", row))});
        const Reply info = ask(7413, {{"fund_code", f.code}});
        out.push_back({"fund details", nav(info.get("nav"))});
        if (*f.company) {
            const Reply company = call(104, 651, {{"fund_company", f.company}}, "");
            for (int32_t row = 1; row <= company.rows(); ++row)
                if (company.get("fund_code", row) == f.code)
                    out.push_back({"company list", nav(company.get("nav", row))});
        }
        if (f.held) {
            const Reply held = ask(7411, {{"fund_code", f.code}});
            out.push_back({"holdings", nav(held.get("nav"))});
        }
        return out;
    };
    for (const Fund& f : funds) {
        SCOPED_TRACE(f.code);
        const sim::Security sec = *server->market().findCode(f.code);
        const std::string day = sim::priceText(sec.quote.preClose);
        const auto first = figures(f);
        ASSERT_GE(first.size(), 2u);
        for (const auto& [answer, figure] : first) EXPECT_EQ(figure, day) << answer;
        // The price moves; the day's figure does not.
        int32_t moved = 0;
        for (int step = 0; step < 40 && moved < 3; ++step) {
            server->market().step();
            const int32_t latest = server->market().findCode(f.code)->quote.latest;
            if (sim::priceText(latest) == day) continue;
            ++moved;
            EXPECT_EQ(figures(f), first) << "at " << latest;
        }
        EXPECT_EQ(moved, 3) << "the price never moved off the close";
        // A purchase books the day's figure, and its shares at it.
        if (!f.held) {
            const int64_t before = shares(f.code);
            const Reply bought = order(7402, f.code, "10000");
            ASSERT_TRUE(bought.ok()) << bought.get("error_info");
            const Reply deals = ask(7452, todaysRange());
            const int32_t row = rowOf(deals, bought);
            ASSERT_GT(row, 0);
            EXPECT_EQ(sim::priceText(countertest::money(deals.get("nav", row))), day);
            const int64_t got = shares(f.code) - before;
            EXPECT_GT(got, 0);
            EXPECT_LE(got * sec.quote.preClose, 10000 * 1000LL * 100);
        }
    }
    // The next trading day carries the close of the day before.
    const uint32_t date = server->market().date();
    for (int n = 0; server->market().date() == date; ++n) {
        ASSERT_LT(n, 5000) << "the day never turns";
        server->market().step();
    }
    for (const Fund& f : funds) {
        SCOPED_TRACE(f.code);
        const sim::Security sec = *server->market().findCode(f.code);
        for (const auto& [answer, figure] : figures(f))
            EXPECT_EQ(figure, sim::priceText(sec.quote.preClose)) << answer;
    }
}

// An electronic contract is dated (发生日期 init_date, 发生时间 curr_time) at the moment it was
// signed, whenever it is asked for and after a restart: one the customer signs at the moment of
// the signing, one held since the account opened at the moment the counter first showed it.
TEST_F(FundTradingTest, AnElectronicContractIsDatedWhenItWasSignedNotWhenAsked) {
    auto moment = [&] {
        std::lock_guard lock(server->counters().mutex());
        return std::pair(sim::dateText(server->counters().today()),
                         sim::timeText(server->counters().nowTime()));
    };
    server->market().advance(20);
    ASSERT_TRUE(ask(7439).ok());
    const auto firstShown = moment();
    server->market().advance(7);
    ASSERT_TRUE(ask(7437, {{"fund_code", "160706"}, {"sign_risk_notice", "1"}}).ok());
    const auto signedAt = moment();
    ASSERT_NE(signedAt, firstShown);
    const struct {
        const char* code;
        std::pair<std::string, std::string> moment;
    } cases[] = {{"160706", signedAt}, {"000901", firstShown}};
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const Reply list = ask(7439);
        ASSERT_TRUE(list.ok()) << list.get("error_info");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            int32_t row = 0;
            for (int32_t i = 1; i <= list.rows(); ++i)
                if (list.get("fund_code", i) == c.code) row = i;
            ASSERT_GT(row, 0);
            EXPECT_EQ(list.get("init_date", row), c.moment.first);
            EXPECT_EQ(list.get("curr_time", row), c.moment.second);
        }
    };
    check("at once");
    server->market().advance(9);
    check("later");
    // The restarted market goes on from the moment it stopped at, later than either.
    restart();
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    check("after a restart");
}

}  // namespace
