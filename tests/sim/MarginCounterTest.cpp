// The simulator's margin counter (112) as the client meets it: a financing buy borrows its money
// and owes what it dealt, a short sell borrows its shares and owes them, repayments and returns
// reduce the debts, the credit limit bounds what can be borrowed, a stale session or another
// customer's account is refused, and the debts outlive a restart. A property test drives random
// orders, cancels and repayments and checks that nothing goes negative or is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/server/Dispatcher.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::money;
using countertest::Reply;

constexpr int64_t kStart = 1000000 * 1000LL;
constexpr int64_t kFinanceLimit = 500000 * 1000LL;

class MarginCounterTest : public countertest::CounterClient {
protected:
    Reply login(const std::string& account, const std::string& password = kPassword) {
        return loginTo(112, account, password);
    }
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(112, functionId, stamped(business), token);
    }
    // The same customer's login on the stock counter with its ordinary account, sent with the
    // token given; the fixture's session is left as it is.
    Reply ordinaryLogin(const std::string& withToken) {
        return call(103, 200,
                    {{"account_content", "310001001"},
                     {"password", kPassword},
                     {"input_content", "1"},
                     {"branch_no", "1001"}},
                    withToken);
    }

    // A credit order: entrust_type "6" financing side, "7" lending side.
    Reply credit(const std::string& type, const std::string& bs, const sim::Security& s,
                 int64_t price, int64_t amount) {
        return ask(704, {{"exchange_type", "1"},
                         {"stock_account", ""},
                         {"stock_code", s.code},
                         {"entrust_price", sim::priceText(price)},
                         {"entrust_amount", std::to_string(amount)},
                         {"entrust_bs", bs},
                         {"entrust_prop", "0"},
                         {"entrust_type", type}});
    }
    Reply repay(int64_t amount, const std::string& serial = "") {
        Columns c = {{"exchange_type", "1"},
                     {"money_type", "0"},
                     {"pay_type", serial.empty() ? "0" : "1"},
                     {"occur_balance", sim::moneyText(amount)}};
        if (!serial.empty()) c.push_back({"serial_no", serial});
        return ask(707, c);
    }

    // A collateral transfer of a Shanghai security between the demo customer's shareholder
    // accounts: gh_type "1" into the credit account, "2" back.
    Reply transfer(const std::string& gh, const sim::Security& s, int64_t amount) {
        return ask(712, {{"exchange_type", "1"},
                         {"stock_code", s.code},
                         {"occur_amount", std::to_string(amount)},
                         {"gh_type", gh},
                         {"stock_account_crdt", "E123456781"},
                         {"stock_account_comm", "A123456781"}});
    }

    // A buy limit that takes the whole visible book, within the day's limits.
    int64_t sweepBuy(const sim::Security& s) {
        const sim::Quote q = quoteOf(s);
        return q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price;
    }
    int64_t sweepSell(const sim::Security& s) {
        const sim::Quote q = quoteOf(s);
        return std::max<int64_t>(q.limitDown, q.bids[4].price);
    }

    // Puts shares of a Shanghai security, bought on an earlier day at `cost` in all, at a seat of
    // a fund account's shareholder account.
    void holdEarlier(const std::string& fundAccount, const std::string& stockAccount,
                     const sim::Security& s, const std::string& seat, int64_t amount,
                     int64_t cost) {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(fundAccount);
        sim::Position p;
        p.exchangeType = "1";
        p.stockAccount = stockAccount;
        p.code = s.code;
        p.name = s.name;
        p.codeType = s.codeType;
        p.seat = seat;
        p.current = amount;
        p.cost = cost;
        account->positions.push_back(p);
    }
};

TEST_F(MarginCounterTest, LoginOpensTheCreditAccountWithItsLimits) {
    Reply r = login("310001002");
    ASSERT_TRUE(r.ok()) << r.get("error_info");
    EXPECT_EQ(r.get("fund_account"), "310001002");
    EXPECT_EQ(r.get("asset_type"), "1");
    EXPECT_FALSE(r.get("SessionNo").empty());
    // The stock account given to the margin login logs in to its own counter, as the asset type
    // tells.
    Reply stock = login("310001001");
    ASSERT_TRUE(stock.ok()) << stock.get("error_info");
    EXPECT_EQ(stock.get("asset_type"), "0");
    ASSERT_TRUE(login("310001002").ok());

    Reply holders = ask(407);
    std::set<std::string> exchanges;
    for (int32_t row = 1; row <= holders.rows(); ++row)
        exchanges.insert(holders.get("exchange_type", row));
    EXPECT_TRUE(exchanges.count("1") && exchanges.count("2")) << holders.rows();
    Reply summary = ask(705, {{"money_type", "0"}});
    ASSERT_TRUE(summary.ok()) << summary.get("error_info");
    EXPECT_EQ(money(summary.get("finance_max_quota")), kFinanceLimit);
    EXPECT_EQ(money(summary.get("finance_debit")), 0);
    EXPECT_EQ(money(summary.get("enable_balance")), kStart);
    EXPECT_EQ(ask(720).rows(), 0);
}

TEST_F(MarginCounterTest, AFinancingBuyOwesWhatItDealtAndCashRepaymentsReduceTheDebt) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    Reply order = credit("6", "1", s, sweepBuy(s), 100);
    ASSERT_TRUE(order.ok()) << order.get("error_info");

    Reply deals = ask(402);
    ASSERT_EQ(deals.rows(), 1) << "the sweep did not fill";
    int64_t dealt = 0;
    for (int32_t row = 1; row <= deals.rows(); ++row)
        dealt += money(deals.get("business_balance", row));
    ASSERT_GT(dealt, 0);

    // Borrowed money paid for the shares: the own cash is untouched, the debt is the deal.
    Reply capital = ask(405, {{"money_type", "0"}});
    EXPECT_EQ(money(capital.get("current_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    Reply held = ask(403, {{"stock_code", s.code}});
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("current_amount"), "100");
    Reply contracts = ask(720, {{"query_type", "0"}});
    ASSERT_EQ(contracts.rows(), 1);
    EXPECT_EQ(money(contracts.get("debit_balance")), dealt);
    EXPECT_EQ(contracts.get("stock_code"), s.code);
    EXPECT_EQ(contracts.get("entrust_no"), order.get("entrust_no"));
    const std::string serial = contracts.get("serial_no");
    EXPECT_FALSE(serial.empty());
    Reply summary = ask(705);
    EXPECT_EQ(money(summary.get("finance_debit")), dealt);
    EXPECT_EQ(money(summary.get("fin_enbuy_balance")), kFinanceLimit - dealt);

    // Half of it paid against the contract, then the rest.
    const int64_t half = dealt / 2 / 10 * 10;
    Reply first = repay(half, serial);
    ASSERT_TRUE(first.ok()) << first.get("error_info");
    EXPECT_EQ(money(ask(705).get("finance_debit")), dealt - half);
    EXPECT_EQ(money(ask(405).get("current_balance")), kStart - half);
    // Even more than the account holds: what is due is what is paid.
    Reply rest = repay(2 * kStart);
    ASSERT_TRUE(rest.ok()) << rest.get("error_info");
    EXPECT_EQ(money(rest.get("occur_balance")), dealt - half);
    EXPECT_EQ(money(ask(705).get("finance_debit")), 0);
    EXPECT_EQ(money(ask(405).get("current_balance")), kStart - dealt);
    // Paid off: the contract leaves the open list, and nothing more can be paid.
    EXPECT_EQ(ask(720, {{"query_type", "0"}}).rows(), 0);
    EXPECT_EQ(ask(720, {{"query_type", "1"}}).rows(), 1);
    EXPECT_EQ(repay(1000).errorNo(), std::to_string(sim::kCounterNothingDue));
    EXPECT_EQ(money(ask(405).get("current_balance")), kStart - dealt);
}

TEST_F(MarginCounterTest, AShortSellOwesItsSharesAndABuyToReturnGivesThemBack) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share(1);
    Reply sold = credit("7", "2", s, sweepSell(s), 200);
    ASSERT_TRUE(sold.ok()) << sold.get("error_info");
    Reply debt = ask(722, {{"exchange_type", "1"}, {"stock_code", s.code}});
    ASSERT_EQ(debt.rows(), 1);
    EXPECT_EQ(debt.get("payback_return_amount"), "200");
    Reply lending = ask(706);
    ASSERT_EQ(lending.rows(), 1);
    EXPECT_EQ(lending.get("ent_debit_amount"), "200");
    // The borrowed shares went with the sale: none are held.
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).rows(), 0);

    // More than is owed cannot be bought back; what is owed can, and the debt is gone.
    EXPECT_EQ(credit("7", "1", s, sweepBuy(s), 300).errorNo(),
              std::to_string(sim::kCounterNothingDue));
    Reply back = credit("7", "1", s, sweepBuy(s), 200);
    ASSERT_TRUE(back.ok()) << back.get("error_info");
    EXPECT_EQ(ask(722, {{"stock_code", s.code}}).rows(), 0);
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).rows(), 0);
    Reply all = ask(28501, {{"query_type", "1"}});
    ASSERT_EQ(all.rows(), 1);
    EXPECT_EQ(all.get("compact_type"), "1");
    EXPECT_EQ(all.get("repaid_amount"), "200");
    // "当日合约" asks today's range: today's contract is in it, and not in yesterday's.
    const std::string today = std::to_string(server->market().date());
    const std::string before =
        std::to_string(sim::Market::previousTradingDay(server->market().date()));
    EXPECT_EQ(ask(28501, {{"query_type", ""}, {"begin_date", today}, {"end_date", today}}).rows(),
              1)
        << "today's contracts hold one opened and repaid today";
    EXPECT_EQ(ask(28501, {{"query_type", "0"}}).rows(), 0) << "a repaid contract is not owing";
    EXPECT_EQ(ask(28501, {{"query_type", "1"}, {"begin_date", today}, {"end_date", today}}).rows(),
              1);
    EXPECT_EQ(
        ask(28501, {{"query_type", "1"}, {"begin_date", before}, {"end_date", before}}).rows(), 0);
}

// Shares of the security held on several seats all count for a direct return, as they do for a
// sale: the returnable quantity (701, 722) is their sum, and a return (708) takes from each seat.
TEST_F(MarginCounterTest, ADirectReturnCountsAndTakesTheSharesOfEverySeat) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share(1);
    Reply sold = credit("7", "2", s, sweepSell(s), 300);
    ASSERT_TRUE(sold.ok()) << sold.get("error_info");
    holdEarlier("310001002", "E123456781", s, "210001", 100, 100 * 1000);
    holdEarlier("310001002", "E123456781", s, "210002", 150, 150 * 1000);
    const Columns security = {
        {"exchange_type", "1"}, {"stock_account", "E123456781"}, {"stock_code", s.code}};
    Reply side = ask(701, security);
    ASSERT_TRUE(side.ok()) << side.get("error_info");
    EXPECT_EQ(side.get("enable_return_amount"), "250") << "both seats";
    Reply debt = ask(722, {{"exchange_type", "1"}, {"stock_code", s.code}});
    ASSERT_EQ(debt.rows(), 1);
    EXPECT_EQ(debt.get("enable_return_amount"), "250");
    EXPECT_EQ(debt.get("current_amount"), "250");

    Columns more = security;
    more.push_back({"occur_amount", "251"});
    EXPECT_EQ(ask(708, more).errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    Columns all = security;
    all.push_back({"occur_amount", "250"});
    Reply back = ask(708, all);
    ASSERT_TRUE(back.ok()) << back.get("error_info");
    EXPECT_FALSE(back.get("entrust_no").empty());
    EXPECT_EQ(ask(701, security).get("enable_return_amount"), "0");
    EXPECT_EQ(ask(722, {{"stock_code", s.code}}).get("payback_return_amount"), "50");
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).rows(), 0) << "no share is left on any seat";
    // The contract, still owing, has the returned shares' money repaid and the rest of the
    // sale's owed.
    Reply contract = ask(28501, {{"query_type", "0"}});
    ASSERT_EQ(contract.rows(), 1);
    EXPECT_EQ(contract.get("repaid_amount"), "250");
    EXPECT_GT(money(contract.get("repaid_balance")), 0);
    EXPECT_EQ(money(contract.get("repaid_balance")) + money(contract.get("real_compact_balance")),
              money(contract.get("business_balance")));
}

TEST_F(MarginCounterTest, CollateralComesInFromAFreezeAndASaleRepaysTheFinancing) {
    const sim::Security s = share();
    // The ordinary account holds shares from an earlier day.
    holdEarlier("310001001", "A123456781", s, "210001", 1000, 1000 * quoteOf(s).latest);
    ASSERT_TRUE(login("310001002").ok());
    const std::string creditSession = sessionNo;
    // The ordinary login joins the same session.
    Reply stock = ordinaryLogin(token);
    ASSERT_TRUE(stock.ok()) << stock.get("error_info");
    ASSERT_EQ(stock.token, token);
    auto onStock = [&](int32_t functionId, const Columns& business) {
        return call(103, functionId,
                    countertest::merged(stamped(business), {{"fund_account", "310001001"},
                                                            {"SessionNo", stock.get("SessionNo")}}),
                    token);
    };
    Reply freeze = onStock(711, {{"exchange_type", "1"},
                                 {"stock_account", "A123456781"},
                                 {"stock_code", s.code},
                                 {"occur_amount", "600"}});
    ASSERT_TRUE(freeze.ok()) << freeze.get("error_info");
    const std::string serial = freeze.get("serial_no");
    Columns move = {{"exchange_type", "1"},
                    {"stock_code", s.code},
                    {"occur_amount", "600"},
                    {"gh_type", "1"},
                    {"serial_no", serial},
                    {"stock_account_crdt", "E123456781"},
                    {"fund_account_crdt", "310001002"},
                    {"stock_account_comm", "A123456781"},
                    {"fund_account_comm", "310001001"}};
    // Not more than the freeze holds, and not into another customer's account.
    EXPECT_EQ(ask(712, countertest::merged(move, {{"occur_amount", "700"}})).errorNo(),
              std::to_string(sim::kCounterBadAmount));
    EXPECT_EQ(ask(712, countertest::merged(move, {{"fund_account_comm", "310002001"}})).errorNo(),
              std::to_string(sim::kCounterNotYourAccount));
    Reply in = ask(712, move);
    ASSERT_TRUE(in.ok()) << in.get("error_info");
    ASSERT_FALSE(in.get("entrust_no").empty());
    EXPECT_EQ(ask(712, move).errorNo(), std::to_string(sim::kCounterUnknownOrder));
    Reply credit403 = ask(403, {{"stock_code", s.code}});
    ASSERT_EQ(credit403.rows(), 1);
    EXPECT_EQ(credit403.get("enable_amount"), "600");
    Reply ordinary403 = onStock(403, {{"stock_code", s.code}});
    ASSERT_EQ(ordinary403.rows(), 1);
    EXPECT_EQ(ordinary403.get("current_amount"), "400");
    EXPECT_EQ(ordinary403.get("enable_amount"), "400");
    EXPECT_EQ(credit403.get("cost_price"), ordinary403.get("cost_price"))
        << "the shares keep what they cost";
    sessionNo = creditSession;
    EXPECT_EQ(ask(719, {{"entrust_no", in.get("entrust_no")}}).errorNo(),
              std::to_string(sim::kCounterNotCancellable));

    // A financing debt, then a sale of collateral to repay it: the proceeds pay what is due.
    ASSERT_TRUE(this->credit("6", "1", s, sweepBuy(s), 100).ok());
    const int64_t debt = money(ask(705).get("finance_debit"));
    ASSERT_GT(debt, 0);
    Reply sale = this->credit("6", "2", s, sweepSell(s), 300);
    ASSERT_TRUE(sale.ok()) << sale.get("error_info");
    int64_t proceeds = 0;
    Reply deals = ask(402);
    for (int32_t row = 1; row <= deals.rows(); ++row) {
        if (deals.get("entrust_no", row) == sale.get("entrust_no")) {
            proceeds += money(deals.get("business_balance", row));
        }
    }
    ASSERT_GT(proceeds, debt);
    EXPECT_EQ(money(ask(705).get("finance_debit")), 0);
    EXPECT_EQ(money(ask(405).get("current_balance")), kStart + proceeds - debt);

    // The rest of the collateral goes back.
    Reply back = transfer("2", s, 300);
    ASSERT_TRUE(back.ok()) << back.get("error_info");
    EXPECT_EQ(onStock(403, {{"stock_code", s.code}}).get("current_amount"), "700");
    sessionNo = creditSession;
    // What was bought today stays in the credit account.
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).get("current_amount"), "100");
}

// Collateral goes back to the ordinary account only while the maintenance ratio stays at 300%
// or above afterwards; below it the counter refuses and nothing moves.
TEST_F(MarginCounterTest, CollateralLeavesOnlyWhileTheMaintenanceRatioHolds) {
    const sim::Security s = share();
    holdEarlier("310001002", "E123456781", s, "210001", 1000, 0);
    ASSERT_TRUE(login("310001002").ok());
    ASSERT_TRUE(this->credit("6", "1", s, sweepBuy(s), 100).ok());
    ASSERT_GT(money(ask(705).get("finance_debit")), 0);
    {
        // No cash left: the collateral alone carries the debt of 100 shares.
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount("310001002").second->currentBalance = 0;
    }
    auto back = [&](const std::string& amount) {
        return ask(712, {{"exchange_type", "1"},
                         {"stock_code", s.code},
                         {"occur_amount", amount},
                         {"gh_type", "2"},
                         {"stock_account_crdt", "E123456781"},
                         {"stock_account_comm", "A123456781"}});
    };
    Reply tooMuch = back("900");
    EXPECT_EQ(tooMuch.errorNo(), std::to_string(sim::kCounterNotEnoughCredit));
    EXPECT_NE(tooMuch.get("error_info").find("300%"), std::string::npos);
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).get("current_amount"), "1100");
    Reply some = back("700");
    ASSERT_TRUE(some.ok()) << some.get("error_info");
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).get("current_amount"), "400");
}

TEST_F(MarginCounterTest, TheCreditLimitBoundsWhatCanBeBorrowedAndACancelGivesItBack) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    // A low limit that stays open, as large as the limit allows.
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    Reply quota = ask(702, {{"exchange_type", "1"},
                            {"stock_code", s.code},
                            {"entrust_price", sim::priceText(low)},
                            {"entrust_type", "6"}});
    ASSERT_TRUE(quota.ok()) << quota.get("error_info");
    const int64_t most = std::stoll(quota.get("enable_amount"));
    EXPECT_EQ(most, kFinanceLimit / low / 100 * 100);

    Reply over = credit("6", "1", s, low, most + 100);
    EXPECT_EQ(over.errorNo(), std::to_string(sim::kCounterNotEnoughCredit));
    EXPECT_TRUE(over.get("entrust_no").empty());
    EXPECT_EQ(money(ask(405).get("frozen_balance")), 0);

    Reply full = credit("6", "1", s, low, most);
    ASSERT_TRUE(full.ok()) << full.get("error_info");
    EXPECT_EQ(credit("6", "1", s, low, 100).errorNo(),
              std::to_string(sim::kCounterNotEnoughCredit));
    // The own money is not what the order holds.
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("enable_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), low * most);

    Reply cancel = ask(304, {{"exchange_type", "1"}, {"entrust_no", full.get("entrust_no")}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    capital = ask(405);
    EXPECT_EQ(money(capital.get("current_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    EXPECT_EQ(ask(702, {{"exchange_type", "1"},
                        {"stock_code", s.code},
                        {"entrust_price", sim::priceText(low)},
                        {"entrust_type", "6"}})
                  .get("enable_amount"),
              std::to_string(most));
    EXPECT_EQ(ask(720, {{"query_type", "1"}}).rows(), 0);

    // The same for the lending limit.
    Reply shortable = ask(703, {{"exchange_type", "1"},
                                {"stock_code", s.code},
                                {"entrust_price", sim::priceText(q.limitUp)}});
    const int64_t shortMost = std::stoll(shortable.get("enable_amount"));
    EXPECT_GT(shortMost, 0);
    EXPECT_EQ(credit("7", "2", s, q.limitUp, shortMost + 100).errorNo(),
              std::to_string(sim::kCounterNotEnoughCredit));
}

TEST_F(MarginCounterTest, OrdersTheCounterMustRefuseFreezeAndBorrowNothing) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    struct Case {
        const char* what;
        Columns columns;
        int32_t error;
    } cases[] = {
        {"unknown credit type", {{"entrust_type", "3"}}, sim::kCounterBadRequest},
        {"unknown code", {{"stock_code", "600999"}}, sim::kCounterUnknownSecurity},
        {"the stock account's shareholder account",
         {{"stock_account", "A123456781"}},
         sim::kCounterNotYourAccount},
        {"odd lot", {{"entrust_amount", "150"}}, sim::kCounterBadAmount},
        {"off the tick",
         {{"entrust_price", sim::priceText(q.bids[0].price + 1)}},
         sim::kCounterBadPrice},
        {"sell to repay without a debt", {{"entrust_bs", "2"}}, sim::kCounterNothingDue},
        {"buy to return without a debt", {{"entrust_type", "7"}}, sim::kCounterNothingDue},
        {"a contract that is not there", {{"serial_no", "77"}}, sim::kCounterUnknownOrder},
        {"odd lot short",
         {{"entrust_type", "7"}, {"entrust_bs", "2"}, {"entrust_amount", "50"}},
         sim::kCounterBadAmount},
        {"unknown column", {{"entrust_colour", "red"}}, sim::kCounterBadRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Columns order = countertest::merged({{"exchange_type", "1"},
                                             {"stock_account", ""},
                                             {"stock_code", s.code},
                                             {"entrust_price", sim::priceText(q.bids[0].price)},
                                             {"entrust_amount", "100"},
                                             {"entrust_bs", "1"},
                                             {"entrust_prop", "0"},
                                             {"entrust_type", "6"}},
                                            c.columns);
        Reply r = ask(704, order);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
        EXPECT_FALSE(r.get("error_info").empty());
        EXPECT_TRUE(r.get("entrust_no").empty());
    }
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("current_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    EXPECT_EQ(ask(401).rows(), 0);
    EXPECT_EQ(ask(403).rows(), 0);
}

TEST_F(MarginCounterTest, AStaleTokenOrAnotherCustomersAccountIsRefused) {
    ASSERT_TRUE(login("310001002").ok());
    const std::string first = token;
    const std::string firstSession = sessionNo;
    // A stock-counter login of the same customer does not open the margin counter.
    Reply stock = ordinaryLogin("");
    ASSERT_TRUE(stock.ok());
    const std::vector<Refusal> cases = {
        {"no token", "", {}, true, 0},
        {"made-up token", "0123456789abcdef0123456789abcdef", {}, true, 0},
        {"the stock counter's session", stock.token, {}, true, 0},
        {"another session's number", first, {{"SessionNo", "1"}}, true, 0},
        {"the other customer's credit account",
         first,
         {{"fund_account", "310002002"}},
         false,
         sim::kCounterNotYourAccount},
        {"the customer's stock account",
         first,
         {{"fund_account", "310001001"}},
         false,
         sim::kCounterNotYourAccount},
        {"a wrong password", first, {{"password", "111111"}}, false, sim::kCounterBadPassword},
    };
    fundAccount = "310001002";
    sessionNo = firstSession;
    ASSERT_NO_FATAL_FAILURE(expectRefused(112, 705, cases, "finance_debit"));
    EXPECT_TRUE(call(112, 705, stamped({}), first).ok());
}

TEST_F(MarginCounterTest, DebtsAndHeldCreditOutliveARestart) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    ASSERT_TRUE(credit("6", "1", s, sweepBuy(s), 100).ok());
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    Reply open = credit("6", "1", s, low, 1000);
    ASSERT_TRUE(open.ok()) << open.get("error_info");
    Reply before = ask(705);
    Reply contractsBefore = ask(720);

    restart();
    ASSERT_TRUE(login("310001002").ok());
    Reply after = ask(705);
    for (const char* column : {"finance_debit", "fin_enbuy_balance", "current_balance",
                               "frozen_balance", "fin_used_quota"}) {
        EXPECT_EQ(after.get(column), before.get(column)) << column;
    }
    Reply contractsAfter = ask(720);
    ASSERT_EQ(contractsAfter.rows(), contractsBefore.rows());
    EXPECT_EQ(contractsAfter.get("serial_no"), contractsBefore.get("serial_no"));
    EXPECT_EQ(contractsAfter.get("debit_balance"), contractsBefore.get("debit_balance"));
    // The order borrowed before the restart still gives its money back when cancelled.
    ASSERT_TRUE(ask(304, {{"entrust_no", open.get("entrust_no")}}).ok());
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("current_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
}

TEST_F(MarginCounterTest, AtTheCloseOpenOrdersGiveBackWhatTheyBorrowedAndDebtsStay) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    const sim::Security other = share(1);
    const sim::Quote q = quoteOf(s);
    ASSERT_TRUE(credit("6", "1", s, sweepBuy(s), 100).ok());
    const int64_t debt = money(ask(705).get("finance_debit"));
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    ASSERT_TRUE(credit("6", "1", s, low, 500).ok());
    ASSERT_TRUE(credit("7", "2", other, quoteOf(other).limitUp, 300).ok());
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).get("enable_amount"), "0");

    const uint32_t day = server->market().date();
    for (int step = 0; step < 20000 && server->market().date() == day; ++step) {
        server->market().step();
    }
    ASSERT_NE(server->market().date(), day);
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("current_balance")), kStart);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    EXPECT_EQ(ask(401).rows(), 0);
    EXPECT_EQ(ask(403, {{"stock_code", other.code}}).rows(), 0);
    Reply summary = ask(705);
    EXPECT_EQ(money(summary.get("finance_debit")), debt);
    EXPECT_EQ(money(summary.get("fin_enbuy_balance")), kFinanceLimit - debt);
    EXPECT_EQ(money(summary.get("shortsell_enable_balance")), 300000 * 1000LL);

    // Yesterday's shares may be sold now, to repay.
    Reply held = ask(403, {{"stock_code", s.code}});
    EXPECT_EQ(held.get("enable_amount"), "100");
    Reply sale = credit("6", "2", s, sweepSell(s), 100);
    ASSERT_TRUE(sale.ok()) << sale.get("error_info");
    EXPECT_LT(money(ask(705).get("finance_debit")), debt);
}

TEST_F(MarginCounterTest, EveryFunctionOfTheCounterAnswersAndNoneFakesASuccess) {
    ASSERT_TRUE(login("310001002").ok());
    ASSERT_NO_FATAL_FAILURE(countertest::expectEveryFunctionAnswers(
        sim::marginCounterFunctions(), [&](int32_t functionId) { return ask(functionId); }));
    // An agreement refused says so in the columns its page reads.
    Reply board = ask(262, {{"batch_info", "1,E999"}});
    EXPECT_EQ(board.get("error_code"), std::to_string(sim::kCounterNotYourAccount));
    EXPECT_FALSE(board.get("error_result").empty());
    // Counter faults apply here as on the other counters.
    server->counters().faults().set(112, 705, {sim::CounterFault::Kind::CounterError, 1});
    EXPECT_EQ(ask(705).errorNo(), std::to_string(sim::kCounterInjected));
    EXPECT_TRUE(ask(705).ok());
    // A credit order whose confirmation times out stands, with what it borrowed.
    const sim::Security s = share();
    const int64_t low = quoteOf(s).limitDown;
    server->counters().faults().set(112, 704, {sim::CounterFault::Kind::OrderTimeout, 1});
    Reply timedOut = credit("6", "1", s, low, 100);
    EXPECT_EQ(timedOut.returnCode, 1);
    EXPECT_EQ(timedOut.envelopeText, sim::kOrderTimeoutText);
    EXPECT_EQ(ask(401).rows(), 1);
    EXPECT_EQ(money(ask(705).get("fin_used_quota")), low * 100);
}

// Random orders of every credit kind, cancels, repayments and market moves. After each step:
// no balance, freeze, holding or debt is negative; every freeze is what the open orders hold;
// the money and the shares add up from the deals, the borrowings and the repayments; and once
// every order is cancelled nothing stays frozen.
TEST_F(MarginCounterTest, RandomOrdersCancelsAndRepaymentsNeverLoseAnything) {
    ASSERT_TRUE(login("310001002").ok());
    std::vector<sim::Security> shares;
    for (size_t i = 0; i < 3; ++i) shares.push_back(share(i));
    std::mt19937_64 random(20261215);
    auto pick = [&](int64_t n) {
        return static_cast<int64_t>(random() % static_cast<uint64_t>(n));
    };
    std::vector<std::string> entrusts;

    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        std::lock_guard lock(server->counters().mutex());
        auto [customer, a] = server->counters().state().byFundAccount("310001002");
        ASSERT_TRUE(a);
        EXPECT_GE(a->currentBalance, 0);
        EXPECT_GE(a->frozenBalance, 0);
        int64_t heldMoney = 0;
        std::map<std::string, int64_t> heldShares;
        for (const auto& o : a->orders) {
            EXPECT_GE(o.frozenBalance, 0);
            EXPECT_GE(o.frozenAmount, 0);
            if (!o.open()) {
                EXPECT_EQ(o.frozenBalance, 0);
                EXPECT_EQ(o.frozenAmount, 0);
            }
            heldMoney += o.frozenBalance;
            // A short sale holds borrowed shares, none of the holding's.
            if (!o.forLender) heldShares[o.stockAccount + o.code] += o.frozenAmount;
        }
        EXPECT_EQ(a->frozenBalance, heldMoney);
        int64_t cash = kStart;
        std::map<std::string, int64_t> count;
        for (const auto& d : a->deals) {
            cash += d.bs == "1" ? -d.balance : d.balance;
            // Shares sold short or bought to return are the lender's.
            if (!d.forLender) count[d.code] += d.bs == "1" ? d.amount : -d.amount;
        }
        // A direct return gives the lender shares the customer held.
        for (const auto& m : a->extra["debt_moves"])
            if (m.value("business", std::string()) == "直接还券")
                count[m.value("stock_code", std::string())] += m.value("amount", int64_t{0});
        for (const auto& k : a->extra["contracts"]) {
            const int64_t debt = k.value("debt", int64_t{0});
            EXPECT_GE(debt, 0);
            if (k.value("kind", std::string()) == "fin") {
                cash +=
                    k.value("business_balance", int64_t{0}) - k.value("repaid_balance", int64_t{0});
                EXPECT_EQ(debt, k.value("business_balance", int64_t{0}) -
                                    k.value("repaid_balance", int64_t{0}));
            } else {
                EXPECT_EQ(debt, k.value("business_amount", int64_t{0}) -
                                    k.value("repaid_amount", int64_t{0}));
                // Shares given back repay the money they stood for: the contract's money is what
                // is owed and what was repaid.
                EXPECT_EQ(
                    k.value("business_balance", int64_t{0}),
                    k.value("debt_balance", int64_t{0}) + k.value("repaid_balance", int64_t{0}));
                if (k.value("repaid_amount", int64_t{0}) > 0) {
                    EXPECT_GT(k.value("repaid_balance", int64_t{0}), 0);
                }
            }
        }
        // What open credit orders borrowed and have not dealt yet is held in the account too.
        for (const auto& [no, e] : a->extra["credit_orders"].items()) {
            const int64_t left = e.value("advance", int64_t{0}) - e.value("booked", int64_t{0});
            EXPECT_GE(left, 0) << no;
            const sim::Order* o = a->order(std::stoll(no));
            ASSERT_TRUE(o) << no;
            if (e.value("type", std::string()) == "fin") cash += left;
        }
        EXPECT_EQ(a->currentBalance, cash);
        for (const auto& p : a->positions) {
            EXPECT_GE(p.current, 0);
            EXPECT_GE(p.frozen, 0);
            EXPECT_LE(p.frozen, p.current);
            EXPECT_EQ(p.frozen, heldShares[p.stockAccount + p.code]) << p.code;
            EXPECT_EQ(p.current, count[p.code]) << p.code;
        }
    };

    for (int step = 0; step < 120; ++step) {
        const sim::Security& s = shares[static_cast<size_t>(pick(3))];
        const sim::Quote q = quoteOf(s);
        const int64_t spread = std::max<int64_t>(1, (q.limitUp - q.limitDown) / s.tick / 4);
        const int64_t price = std::clamp<int64_t>(
            q.latest + (pick(2 * spread + 1) - spread) * s.tick, q.limitDown, q.limitUp);
        const int64_t amount = (1 + pick(30)) * 100;
        std::string what;
        Reply r;
        switch (pick(9)) {
            case 0:
            case 1:
                what = "financing buy";
                r = credit("6", "1", s, price, amount);
                break;
            case 2:
                what = "short sell";
                r = credit("7", "2", s, price, amount);
                break;
            case 3:
                what = "buy to return";
                r = credit("7", "1", s, price, amount);
                break;
            case 4:
                what = "plain buy";
                r = ask(302, {{"exchange_type", "1"},
                              {"stock_code", s.code},
                              {"entrust_price", sim::priceText(price)},
                              {"entrust_amount", std::to_string(amount)},
                              {"entrust_bs", "1"},
                              {"entrust_prop", "0"}});
                break;
            case 5:
                what = "cancel";
                if (!entrusts.empty()) {
                    r = ask(304, {{"entrust_no", entrusts[static_cast<size_t>(pick(
                                                     static_cast<int64_t>(entrusts.size())))]}});
                }
                break;
            case 6:
                what = "cash repayment";
                r = repay((1 + pick(200000)) * 10);
                break;
            case 7:
                what = "direct return";
                r = ask(708, {{"exchange_type", "1"},
                              {"stock_code", s.code},
                              {"occur_amount", std::to_string(100 * (1 + pick(3)))}});
                break;
            default:
                what = "market";
                server->market().advance(1 + static_cast<int32_t>(pick(20)));
                break;
        }
        if (!r.get("entrust_no").empty() && what != "cancel")
            entrusts.push_back(r.get("entrust_no"));
        // Every request answers one way or the other.
        if (what != "market" && !(what == "cancel" && entrusts.empty())) {
            EXPECT_TRUE(r.answered) << what;
        }
        ask(405);
        check(std::to_string(step) + " " + what);
    }
    for (const auto& no : entrusts) ask(304, {{"entrust_no", no}});
    check("all cancelled");
    std::lock_guard lock(server->counters().mutex());
    auto [customer, a] = server->counters().state().byFundAccount("310001002");
    EXPECT_EQ(a->frozenBalance, 0);
    for (const auto& p : a->positions) EXPECT_EQ(p.frozen, 0) << p.code;
    // The walk did borrow and repay, or it showed nothing.
    std::set<std::string> kinds;
    int64_t repaid = 0;
    for (const auto& k : a->extra["contracts"]) {
        kinds.insert(k.value("kind", std::string()));
        repaid += k.value("repaid_balance", int64_t{0}) + k.value("repaid_amount", int64_t{0});
    }
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_GT(repaid, 0);
    EXPECT_GT(a->deals.size(), 10u);
}

// The special boards: the buyable answer names the board of its security, a buy there waits for
// the board's agreement, and the shareholder accounts report it "N" until signed and "Y" after.
TEST_F(MarginCounterTest, ASpecialBoardBuyWaitsForItsAgreementWhichTheAccountsThenReport) {
    {
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount("310001002").first->agreements.clear();
    }
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security risk = *server->market().findCode("603288");
    const sim::Security delist = *server->market().findCode("600196");
    Reply plate = ask(301, {{"exchange_type", "1"},
                            {"stock_code", risk.code},
                            {"entrust_prop", "0"},
                            {"entrust_price", sim::priceText(quoteOf(risk).latest)}});
    ASSERT_TRUE(plate.ok()) << plate.get("error_info");
    EXPECT_EQ(plate.get("stock_plate"), "S");
    EXPECT_EQ(ask(301, {{"exchange_type", "1"},
                        {"stock_code", delist.code},
                        {"entrust_prop", "0"},
                        {"entrust_price", sim::priceText(quoteOf(delist).latest)}})
                  .get("stock_plate"),
              "Z");
    const Columns buy = {{"exchange_type", "1"},
                         {"stock_code", risk.code},
                         {"entrust_price", sim::priceText(quoteOf(risk).latest)},
                         {"entrust_amount", "100"},
                         {"entrust_bs", "1"},
                         {"entrust_prop", "0"}};
    EXPECT_FALSE(ask(302, buy).ok()) << "no buy before the agreement";
    EXPECT_EQ(ask(407, {{"exchange_type", "1"}}).get("risk_agreement_status"), "N");
    Reply holders = ask(407, {{"exchange_type", "1"}});
    Reply signed_ = ask(264, {{"batch_info", "1," + holders.get("stock_account")}});
    EXPECT_EQ(signed_.get("error_code"), "0");
    EXPECT_EQ(ask(407, {{"exchange_type", "1"}}).get("risk_agreement_status"), "Y");
    Reply order = ask(302, buy);
    EXPECT_TRUE(order.ok()) << order.get("error_info");
}

// A sell that names a seat sells the holding at that seat; a part written "400.00" is 400 shares,
// and a real fraction is refused.
TEST_F(MarginCounterTest, ASellNamingASeatSellsTheHoldingThereInWholeShares) {
    const sim::Security s = share();
    holdEarlier("310001002", "E123456781", s, "210091", 300, 300 * quoteOf(s).latest);
    holdEarlier("310001002", "E123456781", s, "210001", 400, 400 * quoteOf(s).latest);
    ASSERT_TRUE(login("310001002").ok());
    auto sell = [&](const std::string& seat, const std::string& amount) {
        return ask(302, {{"exchange_type", "1"},
                         {"stock_account", "E123456781"},
                         {"stock_code", s.code},
                         {"entrust_price", sim::priceText(quoteOf(s).limitUp)},
                         {"entrust_amount", amount},
                         {"entrust_bs", "2"},
                         {"entrust_prop", "0"},
                         {"seat_no", seat}});
    };
    EXPECT_FALSE(sell("210001", "400.5").ok()) << "no fraction of a share";
    Reply first = sell("210091", "300.00");
    ASSERT_TRUE(first.ok()) << first.get("error_info");
    Reply second = sell("210001", "400.00");
    ASSERT_TRUE(second.ok()) << second.get("error_info") << ": the other seat's shares";
    EXPECT_FALSE(sell("210001", "100").ok()) << "both seats are sold out";
}

// An open contract accrues interest for every day since it was opened, at its yearly rate over
// 360 days; the debt details and the credit summary carry the same figure.
TEST_F(MarginCounterTest, AnOpenContractAccruesDailyInterestThatTheSummaryAgreesWith) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share();
    ASSERT_TRUE(credit("6", "1", s, sweepBuy(s), 100).ok());
    Reply fresh = ask(720, {{"query_type", "0"}});
    ASSERT_EQ(fresh.rows(), 1);
    EXPECT_EQ(money(fresh.get("debit_interest")), 0) << "nothing on the day it opens";
    const int64_t debt = money(fresh.get("debit_balance"));
    {
        // Opened ten days before the simulator's day.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, credit] = server->counters().state().byFundAccount("310001002");
        for (auto& k : credit->extra["contracts"]) {
            const auto today = std::chrono::sys_days(std::chrono::year_month_day(
                std::chrono::year(static_cast<int>(server->market().date() / 10000)),
                std::chrono::month(server->market().date() / 100 % 100),
                std::chrono::day(server->market().date() % 100)));
            const std::chrono::year_month_day opened{today - std::chrono::days(10)};
            k["init_date"] = static_cast<int64_t>(static_cast<int>(opened.year()) * 10000 +
                                                  static_cast<unsigned>(opened.month()) * 100 +
                                                  static_cast<unsigned>(opened.day()));
        }
    }
    Reply aged = ask(720, {{"query_type", "0"}});
    const int64_t expected = debt * 860 * 10 / 3600000 / 10 * 10;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(money(aged.get("debit_interest")), expected);
    EXPECT_EQ(money(aged.get("real_compact_interest")), expected);
    Reply summary = ask(705);
    EXPECT_EQ(money(summary.get("interest_debit")), expected);
    EXPECT_EQ(money(summary.get("fin_compact_interest")), expected);
}

}  // namespace

// The column of every row of a list, in order.
std::vector<std::string> columnOf(const Reply& list, const std::string& column) {
    std::vector<std::string> values;
    for (int32_t row = 1; row <= list.rows(); ++row) values.push_back(list.get(column, row));
    return values;
}

int64_t sumOf(const Reply& list, const std::string& column) {
    int64_t sum = 0;
    for (const std::string& value : columnOf(list, column)) sum += money(value);
    return sum;
}

// A day of credit business, then every list of the credit menu: each shows the records its
// title names, the figures agree with the summary and the contracts, and a list with nothing in
// it answers no rows with its columns.
TEST_F(MarginCounterTest, EveryCreditListShowsTheDaysBusinessWithTheSummarysFigures) {
    const sim::Security fin = share(0);
    const sim::Security slo = share(1);
    const sim::Security held = share(2);
    holdEarlier("310001001", "A123456781", held, "210001", 1000, 1000 * quoteOf(held).latest);
    ASSERT_TRUE(login("310001002").ok());

    // Nothing done yet: the record lists are empty but name their columns.
    struct Empty {
        int32_t functionId;
        const char* column;
    };
    for (const Empty& e :
         {Empty{713, "cancel_flag"}, Empty{721, "debit_balance"}, Empty{728, "compact_type"},
          Empty{729, "occur_balance"}, Empty{28502, "ret_end_date"}, Empty{411, "business_amount"},
          Empty{308, "occur_balance"}}) {
        Reply list = ask(e.functionId);
        EXPECT_TRUE(list.ok()) << e.functionId << " " << list.get("error_info");
        EXPECT_EQ(list.rows(), 0) << e.functionId;
        EXPECT_TRUE(list.has(e.column)) << e.functionId << " lacks " << e.column;
    }

    Reply bought = credit("6", "1", fin, sweepBuy(fin), 100);
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    Reply sold = credit("7", "2", slo, sweepSell(slo), 100);
    ASSERT_TRUE(sold.ok()) << sold.get("error_info");
    const int64_t borrowed = money(ask(705).get("finance_debit"));
    ASSERT_GT(borrowed, 0);
    const int64_t paid = borrowed / 4 / 10 * 10;
    ASSERT_TRUE(repay(paid).ok());
    Reply in = transfer("1", held, 600);
    ASSERT_TRUE(in.ok()) << in.get("error_info");

    // Deal history is deals, order history orders, and the settlement records what each moved.
    Reply deals = ask(402);
    const std::string today = std::to_string(server->market().date());
    const Columns range = {{"start_date", today}, {"end_date", today}};
    Reply dealHistory = ask(411, range);
    EXPECT_EQ(columnOf(dealHistory, "serial_no"), columnOf(deals, "serial_no"));
    EXPECT_EQ(columnOf(dealHistory, "business_name"),
              (std::vector<std::string>{"融资买入", "融券卖出"}));
    EXPECT_EQ(columnOf(ask(421, range), "entrust_no"), columnOf(ask(401), "entrust_no"));
    Reply settlement = ask(308, range);
    ASSERT_EQ(settlement.rows(), deals.rows());
    for (int32_t row = 1; row <= settlement.rows(); ++row) {
        const int64_t balance = money(settlement.get("business_balance", row));
        const bool buy = settlement.get("entrust_bs", row) == "1";
        EXPECT_EQ(money(settlement.get("occur_balance", row)), buy ? -balance : balance);
    }
    const std::string yesterday =
        std::to_string(sim::Market::previousTradingDay(server->market().date()));
    EXPECT_EQ(ask(411, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
    // The money journal is the money's movements, and they add up to the balance.
    Reply journal = ask(412, range);
    ASSERT_GT(journal.rows(), 0);
    const int64_t balance = money(ask(405).get("current_balance"));
    EXPECT_EQ(sumOf(journal, "occur_balance"), balance - kStart);
    EXPECT_EQ(money(journal.get("post_balance", journal.rows())), balance);
    // Each balance is the one before it moved by the row's amount.
    int64_t running = kStart;
    for (int32_t row = 1; row <= journal.rows(); ++row) {
        running += money(journal.get("occur_balance", row));
        EXPECT_EQ(money(journal.get("post_balance", row)), running) << "row " << row;
    }
    const std::vector<std::string> businesses = columnOf(journal, "business_name");
    for (const char* business : {"融资借入", "证券买入", "证券卖出", "直接还款"}) {
        EXPECT_NE(std::find(businesses.begin(), businesses.end(), business), businesses.end())
            << business;
    }
    EXPECT_EQ(ask(412, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
    // A financing buy the counter refuses borrowed nothing, and the journal does not show it.
    EXPECT_EQ(credit("6", "1", fin, quoteOf(fin).limitUp + 1000, 100).errorNo(),
              std::to_string(sim::kCounterBadPrice));
    EXPECT_EQ(ask(412, range).rows(), journal.rows());
    EXPECT_EQ(money(ask(405).get("current_balance")), balance);
    // A financing buy keeps its kind after it closed.
    Reply orders = ask(401);
    for (int32_t row = 1; row <= orders.rows(); ++row) {
        if (orders.get("entrust_no", row) != bought.get("entrust_no")) continue;
        EXPECT_EQ(orders.get("entrust_type", row), "6");
        EXPECT_EQ(orders.get("business_name", row), "融资买入");
    }

    // The financing debt by security is the contracts' sum and the summary's.
    Reply summary = ask(705);
    Reply finDebts = ask(721);
    ASSERT_EQ(finDebts.rows(), 1);
    EXPECT_EQ(finDebts.get("stock_code"), fin.code);
    EXPECT_EQ(money(finDebts.get("debit_balance")), borrowed - paid);
    EXPECT_EQ(money(finDebts.get("debit_balance")), sumOf(ask(720), "debit_balance"));
    EXPECT_EQ(money(finDebts.get("repaid_balance")), paid);
    // Every open contract is a debt; their movements add up to what is owed.
    Reply debts = ask(728);
    EXPECT_EQ(debts.rows(), 2);
    Reply moves = ask(729);
    int64_t finMoved = 0;
    int64_t sloMoved = 0;
    for (int32_t row = 1; row <= moves.rows(); ++row) {
        const bool isFin = moves.get("compact_type", row) == "0";
        (isFin ? finMoved : sloMoved) += isFin ? money(moves.get("occur_balance", row))
                                               : std::stoll(moves.get("occur_amount", row));
    }
    EXPECT_EQ(finMoved, money(summary.get("finance_debit")));
    EXPECT_EQ(sloMoved, 100);
    EXPECT_EQ(columnOf(moves, "business_name"),
              (std::vector<std::string>{"融资买入", "融券卖出", "直接还款"}));
    EXPECT_EQ(money(moves.get("post_debit_balance", 3)), borrowed - paid);

    // The limits, the ratio and the assets are the summary's.
    Reply limits = ask(730);
    ASSERT_EQ(limits.rows(), 2);
    EXPECT_EQ(money(limits.get("max_quota", 1)), money(summary.get("finance_max_quota")));
    EXPECT_EQ(money(limits.get("used_quota", 1)), money(summary.get("fin_used_quota")));
    EXPECT_EQ(money(limits.get("enable_quota", 1)), money(summary.get("fin_enbuy_balance")));
    EXPECT_EQ(money(limits.get("max_quota", 2)), money(summary.get("shortsell_max_quota")));
    EXPECT_EQ(money(limits.get("used_quota", 2)), money(summary.get("slo_used_quota")));
    EXPECT_EQ(money(limits.get("enable_quota", 2)), money(summary.get("shortsell_enable_balance")));
    Reply ratio = ask(731);
    ASSERT_EQ(ratio.rows(), 1);
    EXPECT_EQ(ratio.get("acc_assure_ratio"), summary.get("acc_assure_ratio"));
    EXPECT_EQ(money(ratio.get("total_debit")), money(summary.get("total_debit")));
    EXPECT_EQ(sumOf(ask(28325), "asset_value"), money(summary.get("asset_balance")));
    // Each open contract with the day it ends.
    Reply terms = ask(28502);
    EXPECT_EQ(terms.rows(), 2);
    EXPECT_EQ(terms.get("ret_end_date"), ask(720).get("ret_end_date"));
    EXPECT_GT(std::stoll(terms.get("remain_days")), 0);

    // The targets: the ordinary boards' shares, not the risk-warning board's, which a financing
    // buy is refused; what may be sold short is what the lending query says at the latest price.
    Reply finTargets = ask(715, {{"stock_code", fin.code}});
    ASSERT_EQ(finTargets.rows(), 1);
    EXPECT_FALSE(finTargets.get("year_rate").empty());
    EXPECT_EQ(ask(716, {{"stock_code", "603288"}}).rows(), 0);
    const sim::Security risk = *server->market().findCode("603288");
    EXPECT_EQ(credit("6", "1", risk, quoteOf(risk).latest, 100).errorNo(),
              std::to_string(sim::kCounterNoRight));
    Reply sellable = ask(727, {{"stock_code", slo.code}});
    ASSERT_EQ(sellable.rows(), 1);
    Reply lending = ask(703, {{"exchange_type", "1"},
                              {"stock_code", slo.code},
                              {"entrust_price", sim::priceText(quoteOf(slo).latest)}});
    EXPECT_EQ(sellable.get("enable_amount"), lending.get("enable_amount"));
    // The first page of the targets holds what it asks and goes on after the last one.
    Reply page = ask(715, {{"request_num", "3"}});
    ASSERT_EQ(page.rows(), 3);
    Reply next = ask(715, {{"request_num", "3"}, {"position_str", page.get("position_str", 3)}});
    ASSERT_GT(next.rows(), 0);
    EXPECT_NE(next.get("stock_code"), page.get("stock_code", 3));

    // The transfer is listed and can be undone on the day; undone, it stays listed, no longer
    // cancellable, and the shares are back.
    Reply transfers = ask(713, {{"action_in", "0"}});
    ASSERT_EQ(transfers.rows(), 1);
    EXPECT_EQ(transfers.get("entrust_no"), in.get("entrust_no"));
    EXPECT_EQ(transfers.get("occur_amount"), "600");
    EXPECT_EQ(transfers.get("cancel_flag"), "1");
    Reply cancel = ask(719, {{"entrust_no", in.get("entrust_no")}, {"exchange_type", "1"}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    EXPECT_EQ(ask(403, {{"stock_code", held.code}}).rows(), 0);
    EXPECT_EQ(ask(713, {{"action_in", "1"}}).rows(), 0);
    Reply after = ask(713, {{"action_in", "0"}});
    ASSERT_EQ(after.rows(), 1);
    EXPECT_EQ(after.get("cancel_flag"), "0");
    EXPECT_EQ(ask(719, {{"entrust_no", in.get("entrust_no")}}).errorNo(),
              std::to_string(sim::kCounterNotCancellable));

    // Paid off, the financing contract leaves the debts of today but not the dated list.
    ASSERT_TRUE(repay(2 * kStart).ok());
    EXPECT_EQ(ask(721).rows(), 0);
    EXPECT_EQ(ask(728).rows(), 1);
    EXPECT_EQ(ask(728, range).rows(), 2);
    EXPECT_EQ(ask(729).rows(), 4);
}

// A state written before the counter kept its transfers, debt movements and credit kinds still
// loads, and what it cannot tell is not made up.
TEST_F(MarginCounterTest, AnOlderStateWithoutTheCreditRecordsStillAnswers) {
    ASSERT_TRUE(login("310001002").ok());
    {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001002");
        account->extra["collateral_moves"] = nlohmann::json::array({77});
        account->extra.erase("collateral_transfers");
        account->extra.erase("debt_moves");
        account->extra.erase("credit_kinds");
    }
    EXPECT_EQ(ask(719, {{"entrust_no", "77"}}).errorNo(),
              std::to_string(sim::kCounterNotCancellable));
    EXPECT_EQ(ask(719, {{"entrust_no", "78"}}).errorNo(),
              std::to_string(sim::kCounterUnknownOrder));
    EXPECT_EQ(ask(713).rows(), 0);
    EXPECT_EQ(ask(729).rows(), 0);
}

// A short seller holds none of the shares it owes, and a financing buyer may no longer hold what
// it bought: every debt is priced at the market's latest price all the same. After a short sale
// and a part of it given back, directly or bought back, the lending debt (722) shows the shares
// owed at that price, the sale's profit against it (负债金额 − 最新价 × 负债数量), and the money
// the returned shares repaid; each list of the contract (706, 728, 28501) agrees with it.
TEST_F(MarginCounterTest, EveryDebtIsPricedAtTheMarketsLatestPriceWhetherItsSharesAreHeldOrNot) {
    ASSERT_TRUE(login("310001002").ok());
    struct Case {
        const char* what;
        const char* code;
        bool direct;  // given back from shares held (708), else bought back (704)
    };
    const Case cases[] = {{"a direct return", "600016", true},
                          {"a buy to return", "601988", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sim::Security s = *server->market().findCode(c.code);
        Reply sold = credit("7", "2", s, sweepSell(s), 2000);
        ASSERT_TRUE(sold.ok()) << sold.get("error_info");
        int64_t sale = 0;
        Reply deals = ask(402);
        for (int32_t row = 1; row <= deals.rows(); ++row) {
            if (deals.get("entrust_no", row) == sold.get("entrust_no"))
                sale += money(deals.get("business_balance", row));
        }
        ASSERT_EQ(ask(722, {{"stock_code", s.code}}).get("debit_amount"), "2000");
        if (c.direct) {
            holdEarlier("310001002", "E123456781", s, "210001", 500, 500 * quoteOf(s).latest);
            Reply back = ask(708, {{"exchange_type", "1"},
                                   {"stock_account", "E123456781"},
                                   {"stock_code", s.code},
                                   {"occur_amount", "500"}});
            ASSERT_TRUE(back.ok()) << back.get("error_info");
        } else {
            Reply back = credit("7", "1", s, sweepBuy(s), 500);
            ASSERT_TRUE(back.ok()) << back.get("error_info");
        }
        ASSERT_EQ(ask(403, {{"stock_code", s.code}}).rows(), 0) << "no share of it is held";

        Reply debt = ask(722, {{"exchange_type", "1"}, {"stock_code", s.code}});
        ASSERT_EQ(debt.rows(), 1);
        const int64_t last = quoteOf(s).latest;
        ASSERT_GT(last, 0);
        EXPECT_EQ(debt.get("last_price"), sim::priceText(last, s.decimals));
        EXPECT_EQ(debt.get("debit_amount"), "1500");
        const int64_t value = sim::roundFen(last * 1500);
        const int64_t owed = money(debt.get("debit_balance"));
        EXPECT_EQ(money(debt.get("market_value")), value);
        EXPECT_EQ(money(debt.get("shortsell_market_value")), value);
        EXPECT_EQ(money(debt.get("shortsell_profit")), owed - value);
        EXPECT_EQ(money(debt.get("income_balance")), owed - value);
        EXPECT_EQ(debt.get("cost_price"), sim::priceText((owed + 750) / 1500, 3))
            << "the mean price the owed shares were sold at";
        EXPECT_EQ(debt.get("debit_return_amount"), "500");
        const int64_t repaid = money(debt.get("debit_return_balance"));
        EXPECT_GT(repaid, 0);
        EXPECT_EQ(owed + repaid, sale) << "what is owed and what was repaid are the sale";

        for (int32_t list : {706, 728, 28501}) {
            SCOPED_TRACE(list);
            Reply contracts = ask(list, {{"stock_code", s.code}});
            ASSERT_EQ(contracts.rows(), 1);
            EXPECT_EQ(contracts.get("repaid_amount"), "500");
            EXPECT_EQ(money(contracts.get("repaid_balance")), repaid);
            EXPECT_EQ(money(contracts.get("real_compact_balance")), owed);
            EXPECT_EQ(money(contracts.get("business_balance")), sale);
            EXPECT_EQ(money(contracts.get("shortsell_market_value")), value);
        }
    }
    // Both sales together are the summary's lending debt, at the latest prices.
    Reply summary = ask(705);
    int64_t lent = 0;
    for (const Case& c : cases) {
        const sim::Security s = *server->market().findCode(c.code);
        lent += sim::roundFen(quoteOf(s).latest * 1500);
    }
    EXPECT_EQ(money(summary.get("slo_market_value")), lent);
    EXPECT_EQ(money(summary.get("shortsell_profit")), money(summary.get("shortsell_debit")) - lent);

    // A financing debt whose shares have left the account.
    const sim::Security fin = share(0);
    Reply bought = credit("6", "1", fin, sweepBuy(fin), 100);
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001002");
        std::erase_if(account->positions,
                      [&](const sim::Position& p) { return p.code == fin.code; });
    }
    Reply debts = ask(721, {{"stock_code", fin.code}});
    ASSERT_EQ(debts.rows(), 1);
    const int64_t last = quoteOf(fin).latest;
    EXPECT_EQ(debts.get("current_amount"), "0");
    EXPECT_EQ(debts.get("last_price"), sim::priceText(last, fin.decimals));
    EXPECT_EQ(money(debts.get("finance_market_value")), sim::roundFen(last * 100));
    Reply contract = ask(720, {{"stock_code", fin.code}});
    ASSERT_EQ(contract.rows(), 1);
    EXPECT_EQ(contract.get("finance_market_value"), debts.get("finance_market_value"));
}

// A state kept before shares given back repaid money with them has short contracts with a
// returned quantity and no repaid money: every list tells that money from what the sale brought
// and what is still owed, never 0.00 beside the returned shares.
TEST_F(MarginCounterTest, AnOlderShortContractShowsTheMoneyItsReturnedSharesRepaid) {
    ASSERT_TRUE(login("310001002").ok());
    const sim::Security s = share(1);
    ASSERT_TRUE(credit("7", "2", s, sweepSell(s), 300).ok());
    ASSERT_TRUE(credit("7", "1", s, sweepBuy(s), 100).ok());
    {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001002");
        for (auto& contract : account->extra["contracts"]) contract.erase("repaid_balance");
    }
    Reply debt = ask(722, {{"stock_code", s.code}});
    ASSERT_EQ(debt.rows(), 1);
    const int64_t repaid = money(debt.get("debit_return_balance"));
    EXPECT_GT(repaid, 0);
    for (int32_t list : {706, 728, 28501}) {
        SCOPED_TRACE(list);
        Reply contracts = ask(list);
        ASSERT_EQ(contracts.rows(), 1);
        EXPECT_EQ(contracts.get("repaid_amount"), "100");
        EXPECT_EQ(money(contracts.get("repaid_balance")), repaid);
        EXPECT_EQ(
            money(contracts.get("repaid_balance")) + money(contracts.get("real_compact_balance")),
            money(contracts.get("business_balance")));
    }
}
