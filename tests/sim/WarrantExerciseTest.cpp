// A warrant exercise on the stock counter: the demo holdings' warrant is found by the exercise
// page's sellable query, and an exercise is booked at once as a filled order and deal that pays the
// exercise price for the underlying shares the warrants deliver.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "CounterClient.h"

namespace {

using countertest::Columns;
using countertest::money;
using countertest::Reply;

// Runs warrant exercises through the counter's numbered requests and reads the results back the
// way a client would. The fixture seeds the holdings, one helper builds the exercise request,
// another asks how many warrants can still be exercised, and a third finds a row in a reply. The
// first test follows one exercise through balance, holdings, orders, deals, history and journal.
// The other two send requests that must be refused, and check that money and holdings stay put.
constexpr const char* kWarrant = "580101";
constexpr const char* kUnderlying = "600036";
// Two warrants deliver one share at 30.00.
constexpr int64_t kExercisePrice = 30000;

class WarrantExerciseTest : public countertest::StockCounterSession {
protected:
    // A fatal assertion in the base SetUp returns only from that function, so the check here keeps
    // seeding from running after a failed start.
    void SetUp() override {
        StockCounterSession::SetUp();
        if (HasFatalFailure()) return;
        server->counters().seedDemoHoldings();
    }
    // The columns the exercise page sends.
    Columns exercise(const std::string& code, const std::string& amount) const {
        // The price column is sent as 1, yet the tests expect 30.00 for each delivered share, so
        // the amount charged must not follow this column.
        return {{"stock_account", "A123456781"}, {"exchange_type", "1"},
                {"entrust_prop", "P"},           {"entrust_bs", "1"},
                {"entrust_price", "1"},          {"stock_code", code},
                {"entrust_amount", amount}};
    }
    std::string exercisable() {
        return ask(300, {{"exchange_type", "1"},
                         {"stock_account", "A123456781"},
                         {"entrust_prop", "P"},
                         {"stock_code", kWarrant},
                         {"entrust_price", "1"}})
            .get("enable_amount");
    }
    // Rows count from 1 and the last one is included. The first match wins, and an empty result
    // means no row holds the value, so callers assert on it before dereferencing.
    std::optional<int32_t> rowOf(const Reply& list, const char* column, const std::string& value) {
        for (int32_t row = 1; row <= list.rows(); ++row)
            if (list.get(column, row) == value) return row;
        return std::nullopt;
    }
};

TEST_F(WarrantExerciseTest, AnExercisePaysForTheDeliveredSharesAndShowsAsAFilledOrderAndDeal) {
    EXPECT_EQ(exercisable(), "10000");
    const int64_t balance = money(ask(405, {{"money_type", "0"}}).get("current_balance"));

    Reply done = ask(302, exercise(kWarrant, "2000"));
    ASSERT_TRUE(done.ok()) << done.get("error_info");
    const std::string entrustNo = done.get("entrust_no");
    ASSERT_FALSE(entrustNo.empty());

    // 2000 warrants deliver 1000 shares; 1000 * 30000 = 30000000, which is 30,000.00 in
    // thousandths.
    const int64_t paid = 1000 * kExercisePrice;
    EXPECT_EQ(money(ask(405, {{"money_type", "0"}}).get("current_balance")), balance - paid);
    EXPECT_EQ(exercisable(), "8000");
    Reply held = ask(403);
    auto warrant = rowOf(held, "stock_code", kWarrant);
    auto shares = rowOf(held, "stock_code", kUnderlying);
    ASSERT_TRUE(warrant && shares);
    EXPECT_EQ(held.get("current_amount", *warrant), "8000");
    EXPECT_EQ(held.get("current_amount", *shares), "1000");
    EXPECT_EQ(held.get("enable_amount", *shares), "0") << "delivered shares sell the next day";

    Reply orders = ask(401);
    auto order = rowOf(orders, "entrust_no", entrustNo);
    ASSERT_TRUE(order);
    EXPECT_EQ(orders.get("stock_code", *order), kWarrant);
    EXPECT_EQ(orders.get("entrust_prop", *order), "P");
    EXPECT_EQ(orders.get("bs_name", *order), "行权");
    EXPECT_EQ(orders.get("entrust_status", *order), sim::order_status::kFilled);
    EXPECT_EQ(orders.get("business_amount", *order), "2000");
    EXPECT_EQ(money(orders.get("business_balance", *order)), paid);
    // The order counts warrants, not shares, so its price is per warrant: half of 30.00, or 15000,
    // and 15000 * 2000 = 30000000 again.
    EXPECT_EQ(money(orders.get("entrust_price", *order)) * 2000, paid) << "figures agree";
    EXPECT_EQ(orders.get("cancel_flag", *order), "0");

    Reply deals = ask(402);
    auto deal = rowOf(deals, "entrust_no", entrustNo);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deals.get("business_amount", *deal), "2000");
    EXPECT_EQ(money(deals.get("business_balance", *deal)), paid);
    EXPECT_TRUE(rowOf(ask(411), "entrust_no", entrustNo)) << "today is in the history's range";

    // The money left through the journal, under the warrant.
    std::lock_guard lock(server->counters().mutex());
    // The pointer leads into the server's own state, so it is read only while the lock above is
    // held, and no request is sent after this point.
    const sim::FundAccount* a = server->counters().state().byFundAccount("310001001").second;
    ASSERT_TRUE(a && !a->journal.empty());
    EXPECT_EQ(a->journal.back().amount, -paid);
    EXPECT_EQ(a->journal.back().code, kWarrant);
    EXPECT_EQ(a->journal.back().balanceAfter, balance - paid);
}

TEST_F(WarrantExerciseTest, AnExerciseTheAccountCannotMakeIsRefusedAndMovesNothing) {
    // Each row breaks one rule. A single warrant would deliver half a share, while 10002 is even
    // and so gets past that rule, failing only because 10000 are held.
    struct Case {
        const char* what;
        const char* code;
        const char* amount;
        int32_t error;
    } cases[] = {
        {"no warrant", "600000", "100", sim::kCounterNoRight},
        {"half a share delivered", kWarrant, "1", sim::kCounterBadAmount},
        {"no amount", kWarrant, "0", sim::kCounterBadAmount},
        {"not a number", kWarrant, "2x", sim::kCounterBadAmount},
        {"more than held", kWarrant, "10002", sim::kCounterNotEnoughShares},
        {"unknown code", "589999", "100", sim::kCounterUnknownSecurity},
    };
    // Balance and order count are taken once before the loop and compared once after it, so a
    // refusal that booked anything would show up there.
    const int64_t balance = money(ask(405, {{"money_type", "0"}}).get("current_balance"));
    const int32_t orders = ask(401).rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = ask(302, exercise(c.code, c.amount));
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
        EXPECT_FALSE(r.get("error_info").empty());
    }
    EXPECT_EQ(money(ask(405, {{"money_type", "0"}}).get("current_balance")), balance);
    EXPECT_EQ(ask(401).rows(), orders);
    EXPECT_EQ(exercisable(), "10000");
}

TEST_F(WarrantExerciseTest, AnExerciseBeyondTheMoneyAvailableIsRefused) {
    // Money for 100 delivered shares, not for 101.
    {
        // The inner scope releases the mutex before the next request goes out.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        ASSERT_TRUE(account);
        // Exactly 3,000.00: 202 warrants need 101 shares' worth, 3,030.00, and are refused, while
        // 200 need all of it and leave a balance of zero. The second exercise also proves that the
        // refused one took no money.
        account->currentBalance = 100 * kExercisePrice;
    }
    Reply r = ask(302, exercise(kWarrant, "202"));
    EXPECT_EQ(r.errorNo(), std::to_string(sim::kCounterNotEnoughMoney)) << r.get("error_info");
    EXPECT_TRUE(ask(302, exercise(kWarrant, "200")).ok());
    EXPECT_EQ(money(ask(405, {{"money_type", "0"}}).get("current_balance")), 0);
}

}  // namespace
