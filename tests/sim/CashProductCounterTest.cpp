// The cash-management product of the stock counter as its pages meet it: the history lists every
// business the session did with the product, with the amounts that moved, and the money that goes
// into the product comes back out of it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/handlers/cash.h"

namespace {

using countertest::money;
using countertest::Reply;

// Drives the cash-management product through the counter session's numbered requests and compares
// the replies with the account's own journal. Each test signs up first where it needs an
// agreement, then sends further business in a fixed order, because bookings, redemption and cancel
// act on what earlier requests left behind. The helpers turn replies into amounts in thousandths,
// give days relative to the server's current day rather than the machine's clock, and check
// refusals in one common way.
class CashProductCounterTest : public countertest::StockCounterSession {
protected:
    int64_t enable() { return money(ask(405).get("enable_balance")); }
    // A negative count gives an earlier day, as the history test uses for yesterday. It takes the
    // counters' mutex itself, so call it before or after a block that holds that lock, not inside
    // one.
    std::string dayFromToday(int n) {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(sim::Market::dayAfter(server->counters().today(), n));
    }
    // A day as the withdrawal list writes it, "yyyy-MM-dd".
    static std::string hyphened(const std::string& day) {
        // Needs the eight-digit form: "20260105" becomes "2026-01-05". A text shorter than six
        // characters makes substr throw.
        return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6);
    }
    // A refusal as a counter gives one: an error number and its text.
    static void expectRefused(const Reply& r) {
        EXPECT_FALSE(r.ok());
        // The number may stand in the reply's own error column or only in its envelope, so the
        // envelope's is used when the column is empty. Either way it must not be "0".
        const std::string no = r.errorNo().empty() ? std::to_string(r.envelopeError) : r.errorNo();
        EXPECT_NE(no, "0");
        EXPECT_FALSE(r.get("error_info").empty() && r.envelopeText.empty());
    }
};

TEST_F(CashProductCounterTest, TheHistoryListsEveryBusinessOfTheProductWithItsAmount) {
    Reply empty = ask(28414);
    // With no business done yet the history is a success with no rows, and it must still carry its
    // column names.
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_TRUE(empty.has("business_name"));

    // Taken before signing, as the baseline for both the sweep and the final return of the money.
    const int64_t before = enable();
    Reply signedUp = ask(7475, {{"fund_company", "97"},
                                {"fund_code", "970001"},
                                {"ofcash_balance", "1000"},
                                {"ofcash_status", "0"}});
    ASSERT_TRUE(signedUp.ok()) << signedUp.get("error_info");
    // Signing itself moves cash into the product, so the share count read here is the amount
    // swept. It is compared directly with the fall in available cash, and the expected history
    // amounts are worked out from it.
    const int64_t swept = money(ask(7470).get("current_share"));
    EXPECT_GT(swept, 0);
    EXPECT_EQ(enable(), before - swept) << "the product's shares are the cash it took";

    const std::string day = dayFromToday(1);
    // The order matters: the booking of 500 is changed to 600 and then withdrawn by its day, and
    // the redemption of 100 must come before the cancel that pays out the remainder. The history
    // is later expected in this same order.
    const std::vector<std::pair<int32_t, countertest::Columns>> businesses = {
        {28503, {{"ofcash_balance", "2000"}}},
        {511, {{"stock_code", "970001"}, {"reserve_balance", "500"}, {"valid_date", day}}},
        {28412, {{"stock_code", "970001"}, {"reserve_balance", "600"}, {"valid_date", day}}},
        {512, {{"stock_code", "970001"}, {"valid_date", day}}},
        {7473, {{"fund_code", "970001"}, {"entrust_amount", "100"}}},
        {7476, {{"fund_code", "970001"}}},
    };
    for (const auto& [functionId, columns] : businesses) {
        Reply r = ask(functionId, columns);
        // Stops at the first refusal, since the later steps depend on the earlier ones and would
        // only add misleading failures.
        ASSERT_TRUE(r.ok()) << functionId << ": " << r.get("error_info");
    }
    EXPECT_EQ(enable(), before) << "redemption and cancel gave back all the product took";
    {
        // Each movement is the money journal's.
        std::lock_guard lock(server->counters().mutex());
        // Sums signed amounts in thousandths: signing takes the swept amount, redemption returns
        // 100000 and the cancel returns the swept amount less 100000, so the total is zero.
        // Setting the retained amount and the three booking steps add no movement.
        int64_t moved = 0;
        int movements = 0;
        for (const auto& m :
             server->counters().state().byFundAccount("310001001").second->journal) {
            if (m.code != "970001") continue;
            moved += m.amount;
            ++movements;
        }
        EXPECT_EQ(movements, 3) << "signing, redemption and cancel";
        EXPECT_EQ(moved, 0);
    }

    struct Row {
        const char* business;
        std::string amount;
    };
    // Oldest first. The withdrawn booking shows 600.00, its amount after the change, not the
    // 500.00 first booked. The last row is what was left after redeeming 100, and 100 * 1000 is
    // that amount in thousandths.
    const std::vector<Row> expected = {
        {"签约", sim::moneyText(swept)},
        {"保留额度设置", "2000.00"},
        {"预约取款登记", "500.00"},
        {"预约取款修改", "600.00"},
        {"预约取款撤销", "600.00"},
        {"赎回", "100.00"},
        {"解约", sim::moneyText(swept - 100 * 1000)},
    };
    Reply history = ask(28414);
    // Asserted before the loop, so that no row is read that the reply does not have.
    ASSERT_EQ(history.rows(), static_cast<int32_t>(expected.size()));
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        // Reply rows count from 1 while the vector counts from 0, so expected[0] is checked
        // against row 1.
        const auto row = static_cast<int32_t>(n + 1);
        EXPECT_EQ(history.get("business_name", row), expected[n].business);
        EXPECT_EQ(history.get("business_balance", row), expected[n].amount);
        EXPECT_EQ(history.get("fund_code", row), "970001");
        EXPECT_EQ(history.get("fund_name", row), "天天现金宝");
        EXPECT_EQ(history.get("init_date", row), dayFromToday(0));
    }
    EXPECT_EQ(history.get("serial_no", 1), signedUp.get("serial_no"));
    const std::string yesterday = dayFromToday(-1);
    // A range that ends before today must leave out all of today's business.
    EXPECT_EQ(ask(28414, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
    // The end day is inclusive: a range up to today finds the signing and the six businesses after
    // it.
    EXPECT_EQ(ask(28414, {{"start_date", yesterday}, {"end_date", dayFromToday(0)}}).rows(), 7);
}

TEST_F(CashProductCounterTest, AChangeOfTheAgreementSetsTheColumnsItSendsAndNoOther) {
    // A day of business first: signed with a retained amount written "1.", a withdrawal booked.
    ASSERT_TRUE(ask(7475, {{"fund_company", "97"},
                           {"fund_code", "970001"},
                           {"ofcash_balance", "1."},
                           {"ofcash_status", "0"}})
                    .ok());
    ASSERT_TRUE(
        ask(511,
            {{"stock_code", "970001"}, {"reserve_balance", "10"}, {"valid_date", dayFromToday(1)}})
            .ok());
    // Three different distances, so that a date written to the wrong column shows up as a
    // mismatch.
    const std::string endDay = dayFromToday(30), pauseDay = dayFromToday(7);
    const std::string retainDay = dayFromToday(60);
    // The last four fields are the whole agreement expected after the step, including the columns
    // the step did not send.
    struct Step {
        const char* what;
        int32_t function;
        countertest::Columns columns;
        const char* status;
        std::string expiry, pauseExpiry, retained;
    };
    // The steps build on each other, so moving one changes what the later ones should expect. A
    // column left out keeps its value: pausing with no date leaves the pause day set earlier.
    // Sending "00000000" clears it. Setting a retained amount without a date keeps the 30-day end,
    // and with a date replaces it by the 60-day one.
    const Step steps[] = {
        {"as signed", 7470, {}, "0", "00000000", "00000000", "1.00"},
        {"paused by a caller that sets the agreement's end",
         7471,
         {{"fund_code", "970001"}, {"ofcash_status", "1"}, {"expiry_date", endDay}},
         "1",
         endDay,
         "00000000",
         "1.00"},
        {"resumed until a day written with hyphens",
         7471,
         {{"fund_code", "970001"},
          {"ofcash_status", "0"},
          {"pause_expiry_date", hyphened(pauseDay)}},
         "0",
         endDay,
         pauseDay,
         "1.00"},
        {"paused with no date",
         7471,
         {{"fund_code", "970001"}, {"ofcash_status", "1"}},
         "1",
         endDay,
         pauseDay,
         "1.00"},
        {"resumed with no date",
         7471,
         {{"fund_code", "970001"}, {"ofcash_status", "0"}},
         "0",
         endDay,
         pauseDay,
         "1.00"},
        {"resumed without end",
         7471,
         {{"fund_code", "970001"}, {"ofcash_status", "0"}, {"pause_expiry_date", "00000000"}},
         "0",
         endDay,
         "00000000",
         "1.00"},
        {"the retained amount alone",
         7471,
         {{"fund_code", "970001"}, {"ofcash_balance", "3"}},
         "0",
         endDay,
         "00000000",
         "3.00"},
        {"a retained amount without a date",
         28503,
         {{"ofcash_balance", "2."}, {"fund_code", "970001"}},
         "0",
         endDay,
         "00000000",
         "2.00"},
        {"a retained amount until a day",
         28503,
         {{"ofcash_balance", ".5"}, {"fund_code", "970001"}, {"expiry_date", hyphened(retainDay)}},
         "0",
         retainDay,
         "00000000",
         "0.50"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // 7470 is the query made below for each step, so the first entry sends nothing and checks
        // the state left by signing.
        if (step.function != 7470) {
            Reply r = ask(step.function, step.columns);
            ASSERT_TRUE(r.ok()) << r.get("error_info");
        }
        Reply agreement = ask(7470);
        ASSERT_EQ(agreement.rows(), 1);
        EXPECT_EQ(agreement.get("ofcash_status"), step.status);
        EXPECT_EQ(agreement.get("expiry_date"), step.expiry);
        EXPECT_EQ(agreement.get("pause_expiry_date"), step.pauseExpiry);
        EXPECT_EQ(agreement.get("ofcash_balance"), step.retained);
        // The retained amount has a query of its own, which must agree with the agreement's column
        // after each step.
        EXPECT_EQ(ask(28504).get("ofcash_balance"), step.retained);
    }
    EXPECT_EQ(ask(513).rows(), 1) << "the booking stands through every change";
}

// The cases share one session. The fifth signs 970002, and the later ones work on that agreement,
// so a refused case that still changed something would show in the final checks.
TEST_F(CashProductCounterTest, AmountsAndDaysAreReadAsACounterReadsThemAndTheRestRefused) {
    const std::string day = dayFromToday(2);
    struct Case {
        const char* what;
        int32_t function;
        countertest::Columns columns;
        bool ok;
    };
    // Order matters here too: the withdrawal of "5." is booked on the hyphened day, the same day
    // without hyphens is then refused as a second booking, and the change to "7." finds the first
    // one.
    const Case cases[] = {
        {"an unknown product",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "123456"},
          {"ofcash_balance", "1"},
          {"ofcash_status", "1"}},
         false},
        {"an empty retained amount",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970002"},
          {"ofcash_balance", ""},
          {"ofcash_status", "1"}},
         false},
        {"a malformed retained amount",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970002"},
          {"ofcash_balance", "1.2.3"},
          {"ofcash_status", "1"}},
         false},
        {"a point alone",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970002"},
          {"ofcash_balance", "."},
          {"ofcash_status", "1"}},
         false},
        {"a product whose sales are paused, with an amount written \"1.\"",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970002"},
          {"ofcash_balance", "1."},
          {"ofcash_status", "1"}},
         true},
        {"an empty retained amount setting",
         28503,
         {{"ofcash_balance", ""}, {"fund_code", "970002"}},
         false},
        {"an empty end date",
         28503,
         {{"ofcash_balance", "1"}, {"fund_code", "970002"}, {"expiry_date", ""}},
         false},
        {"an empty withdrawal",
         511,
         {{"stock_code", "970002"}, {"reserve_balance", ""}, {"valid_date", day}},
         false},
        {"a withdrawal on a day with hyphens",
         511,
         {{"stock_code", "970002"}, {"reserve_balance", "5."}, {"valid_date", hyphened(day)}},
         true},
        {"the same day again, without them",
         511,
         {{"stock_code", "970002"}, {"reserve_balance", "5"}, {"valid_date", day}},
         false},
        {"an empty changed amount",
         28412,
         {{"stock_code", "970002"}, {"valid_date", hyphened(day)}, {"reserve_balance", ""}},
         false},
        {"a change of the day as the list writes it",
         28412,
         {{"stock_code", "970002"}, {"valid_date", hyphened(day)}, {"reserve_balance", "7."}},
         true},
        {"a day that is none",
         28412,
         {{"stock_code", "970002"}, {"valid_date", "2026-13-40"}, {"reserve_balance", "7"}},
         false},
        {"an empty redemption", 7473, {{"fund_code", "970002"}, {"entrust_amount", ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = ask(c.function, c.columns);
        if (c.ok) {
            EXPECT_TRUE(r.ok()) << r.get("error_info");
        } else {
            // Refusals are checked for a number and a text, not for particular ones, so rewording
            // a message does not break the cases.
            expectRefused(r);
        }
    }
    Reply agreement = ask(7470);
    ASSERT_EQ(agreement.rows(), 1);
    EXPECT_EQ(agreement.get("fund_code"), "970002");
    EXPECT_EQ(agreement.get("ofcash_status"), "1");
    // Still the "1." of the signing, as both refused settings must leave it alone.
    EXPECT_EQ(agreement.get("ofcash_balance"), "1.00");
    Reply booked = ask(513);
    // One row shows that the two spellings of the day were taken as the same day. Its amount went
    // from 5.00 to 7.00, and the refused changes left no mark.
    ASSERT_EQ(booked.rows(), 1);
    EXPECT_EQ(booked.get("valid_date"), hyphened(day));
    EXPECT_EQ(booked.get("reserve_balance"), "7.00");
    // The cancel writes the day without hyphens.
    EXPECT_TRUE(ask(512, {{"stock_code", "970002"}, {"valid_date", day}}).ok());
    EXPECT_EQ(ask(513).rows(), 0);
}

TEST_F(CashProductCounterTest, TheProductListsOfThePagesAndOfTheMenuNameEveryProduct) {
    // The pages ask by type "b", the menu's product list by "m"; a code asks for one product.
    for (const char* type : {"b", "m"}) {
        SCOPED_TRACE(type);
        Reply list = ask(7413, {{"ofund_type", type}});
        ASSERT_TRUE(list.ok()) << list.get("error_info");
        // Compared with the product table itself, so adding a product needs no change here.
        ASSERT_EQ(list.rows(), static_cast<int32_t>(sim::cashProducts().size()));
        EXPECT_EQ(list.get("fund_code"), sim::cashProducts().front().code);
    }
    Reply one = ask(7413, {{"ofund_type", "m"}, {"fund_code", "970001"}});
    // The code narrows the list to one row even with the type that otherwise lists every product.
    ASSERT_EQ(one.rows(), 1);
    EXPECT_EQ(one.get("fund_code"), "970001");
}

}  // namespace
