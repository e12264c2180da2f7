// The quoted repurchase of the stock counter as its pages meet it: every list shows the contracts
// the session ordered as each business left them, the journal books every business, and a term
// that ran out is settled with its interest by whatever the customer asks next.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/handlers/cash.h"

namespace {

using countertest::Columns;
using countertest::money;
using countertest::Reply;

constexpr const char* kShanghai = "A123456781";

// The helpers ask through the session's connection, or reach into the server's state to move time.
// Days pass here only because age() changes a contract's dates, so a test needs no waiting and the
// server's own day stays the same.
class QuotedRepoCounterTest : public countertest::StockCounterSession {
protected:
    // Orders on the Shanghai account under market "1" and returns the whole reply, whose
    // entrust_no the tests keep as the contract's handle. The balance is text in yuan; postpone
    // "1" makes a contract that renews when its term ends.
    Reply buy(const char* code, const char* balance, const char* postpone = "0") {
        return ask(7702, {{"stock_account", kShanghai},
                          {"exchange_type", "1"},
                          {"stock_code", code},
                          {"entrust_balance", balance},
                          {"postpone_flag", postpone}});
    }
    // The balance comes back in thousandths of a yuan, which is why the tests multiply yuan by
    // 1000: an order for 1000 lowers this by 1000000.
    int64_t enable() { return money(ask(405).get("enable_balance")); }
    // The entrust numbers a list answers, in its order.
    std::vector<std::string> numbers(int32_t functionId, const Columns& columns = {}) {
        // Rows count from 1 up to rows(), so a list without rows gives an empty vector and the
        // loop body is not entered.
        Reply r = ask(functionId, columns);
        std::vector<std::string> out;
        for (int32_t n = 1; n <= r.rows(); ++n) out.push_back(r.get("entrust_no", n));
        return out;
    }
    // Moves a contract's order (and its term) days back, as if the days had passed.
    void age(const std::string& entrustNo, int days) {
        // The contracts belong to the running server, so they are read and changed under its
        // mutex. The guard ends with the helper, before the test sends its next request.
        std::lock_guard lock(server->counters().mutex());
        auto* account = server->counters().state().byFundAccount("310001001").second;
        for (auto& c : account->extra["repo"]) {
            if (c["entrust_no"] != entrustNo) continue;
            c["entrust_date"] =
                sim::dateText(sim::Market::dayAfter(server->counters().today(), -days));
            // The term start goes together with the old order date. If one were left from before
            // the move, the contract would hold an old order date beside a term that began later.
            c.erase("term_start");
        }
    }
    std::string daysAgo(int days) {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(sim::Market::dayAfter(server->counters().today(), -days));
    }
};

TEST_F(QuotedRepoCounterTest, EveryListShowsTheContractsAsTheBusinessesLeftThem) {
    Reply products = ask(7707);
    ASSERT_EQ(products.rows(), 3);
    EXPECT_EQ(products.get("stock_code"), "207001");
    EXPECT_EQ(products.get("expire_year_rate"), "0.0350");
    EXPECT_EQ(products.get("bond_term"), "7");
    // These lists are asked before the first order, so they must have no rows. Asking for a column
    // as well tells an empty list from a reply that lacks its table layout.
    for (int32_t list : {7720, 7721, 7722, 7727, 7750, 28351, 28352}) {
        Reply empty = ask(list);
        EXPECT_EQ(empty.rows(), 0) << list;
        EXPECT_TRUE(empty.has("entrust_no")) << list << ": an empty list keeps its columns";
    }

    const int64_t before = enable();
    const std::string kept = buy("207001", "1000").get("entrust_no");
    const std::string cancelled = buy("207014", "2000").get("entrust_no");
    const std::string early = buy("207001", "3000").get("entrust_no");
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(cancelled.empty());
    ASSERT_FALSE(early.empty());
    // 1000 + 2000 + 3000 yuan are held, 6000000 in thousandths.
    EXPECT_EQ(enable(), before - 6000 * 1000LL) << "the orders hold their money";
    EXPECT_EQ(ask(7720).get("cancel_flag"), "1");

    // The cancel comes before the early repurchase, and the reservation follows both. The journal
    // rows checked further down depend on this order.
    ASSERT_TRUE(ask(7703, {{"entrust_no", cancelled}}).ok());
    ASSERT_TRUE(ask(7704, {{"entrust_no", early}}).ok());
    // The lambda limits the lock to working out the date, so it is released before the request
    // below is sent.
    const std::string tomorrow = [&] {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(sim::Market::dayAfter(server->counters().today(), 1));
    }();
    Reply reserved =
        ask(7705, {{"entrust_no", kept}, {"qrp_pre_type", "0"}, {"pre_date", tomorrow}});
    ASSERT_TRUE(reserved.ok()) << reserved.get("error_info");
    // The 2000 and the 3000 are free again, which leaves 1000 held. A reservation for tomorrow
    // gives back nothing today.
    EXPECT_EQ(enable(), before - 1000 * 1000LL) << "a cancel and a repurchase free the money";

    struct Case {
        int32_t list;
        std::vector<std::string> shown;
    };
    // The first two lists keep ended contracts, while 7721 keeps only the running one. The
    // reserved contract has moved from 28351 to 28352. The journal has a row for each business,
    // not for each contract: three orders, then the cancel, the early repurchase and the
    // reservation, six in all.
    const std::vector<Case> cases = {
        {7720, {kept, cancelled, early}},
        {7750, {kept, cancelled, early}},
        {7721, {kept}},
        {28351, {}},
        {28352, {kept}},
        {7722, {kept, cancelled, early, cancelled, early, kept}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbers(c.list), c.shown) << c.list;
    Reply orders = ask(7720);
    EXPECT_EQ(orders.get("status_name", 2), "已撤单");
    EXPECT_EQ(orders.get("status_name", 3), "已提前购回");
    EXPECT_EQ(orders.get("cancel_flag", 2), "0");
    Reply journal = ask(7722);
    const char* businesses[] = {"初始交易", "初始交易", "初始交易",
                                "撤单",     "提前购回", "预约提前购回"};
    for (int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(journal.get("business_name", n + 1), businesses[n]) << n;
    // Row 4 is the cancel, so it must carry the 2000 of the contract it cancelled and not the
    // amount of a neighbouring order.
    EXPECT_EQ(journal.get("entrust_balance", 4), "2000.00");

    // Withdrawing the reservation makes the contract reservable again.
    ASSERT_TRUE(ask(7705, {{"entrust_no", kept}, {"qrp_pre_type", "1"}}).ok());
    // Only the kept contract returns to the reservable list; the cancelled one and the repurchased
    // one have ended. The withdrawal is a business of its own and adds journal row 7, and the
    // reservation's row stays.
    EXPECT_EQ(numbers(28351), std::vector<std::string>{kept});
    EXPECT_EQ(numbers(28352), std::vector<std::string>{});
    EXPECT_EQ(ask(7722).get("business_name", 7), "撤销预约");
    // A history of another day shows none of today's.
    const std::string yesterday = daysAgo(1);
    EXPECT_EQ(ask(7750, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
    EXPECT_EQ(ask(7722, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
}

// A term that ran out ends the contract with the product's interest, or renews it while its
// renewal holds; the journal books each on its day.
TEST_F(QuotedRepoCounterTest, ATermThatRanOutPaysItsInterestOrRenews) {
    const int64_t before = enable();
    const std::string ending = buy("207001", "10000").get("entrust_no");
    const std::string renewing = buy("207001", "10000", "1").get("entrust_no");
    ASSERT_FALSE(ending.empty());
    ASSERT_FALSE(renewing.empty());
    // Product 207001 runs for 7 days, so 7 days back ends one term exactly and 14 days back ends
    // two. The renewing contract therefore has to catch up on two settlements at once.
    age(ending, 7);
    age(renewing, 14);
    // 10000 at 3.5 % for 7 days.
    const int64_t interest = 6710;
    // This is the first request after the dates moved, so it is the one that must settle the
    // terms. The contract without renewal drops out of the running list.
    EXPECT_EQ(numbers(7721), std::vector<std::string>{renewing});
    // The ended contract returns its 10000 and the renewed one still holds its own. Interest falls
    // due three times, once for the first and twice for the second: 10000 * 0.035 * 7 / 365 =
    // 6.712, booked as 6.71, so 20.13 in all.
    EXPECT_EQ(enable(), before - 10000 * 1000LL + 3 * interest);

    Reply orders = ask(7720);
    EXPECT_EQ(orders.get("status_name", 1), "已到期");
    EXPECT_EQ(orders.get("interest", 1), "6.71");
    EXPECT_EQ(orders.get("expire_date", 1), daysAgo(0));
    EXPECT_EQ(orders.get("status_name", 2), "正常");
    // Two terms of 6.71 add up to 13.42. The order lies 14 days back and is in its third term, so
    // it now expires 21 days after that date, 7 days from today.
    EXPECT_EQ(orders.get("interest", 2), "13.42");
    EXPECT_EQ(orders.get("expire_date", 2), [&] {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(sim::Market::dayAfter(server->counters().today(), 7));
    }());

    Reply journal = ask(7722, {{"start_date", daysAgo(14)}, {"end_date", daysAgo(0)}});
    struct Booked {
        std::string entrustNo;
        const char* business;
        std::string date;
        const char* interest;
    };
    // age() moves the contract and not its journal rows, so both opening rows still bear today's
    // date. Settlement goes contract by contract, which puts the renewal of 7 days ago after a
    // repurchase booked today: the rows stand in booking order, not in date order.
    const std::vector<Booked> booked = {
        {ending, "初始交易", daysAgo(0), "0.00"},   {renewing, "初始交易", daysAgo(0), "0.00"},
        {ending, "到期购回", daysAgo(0), "6.71"},   {renewing, "到期续约", daysAgo(7), "6.71"},
        {renewing, "到期续约", daysAgo(0), "6.71"},
    };
    // The row count is asserted first, so that the loop does not ask for rows the journal lacks.
    ASSERT_EQ(journal.rows(), static_cast<int32_t>(booked.size()));
    for (size_t n = 0; n < booked.size(); ++n) {
        SCOPED_TRACE(n);
        const auto row = static_cast<int32_t>(n + 1);
        EXPECT_EQ(journal.get("entrust_no", row), booked[n].entrustNo);
        EXPECT_EQ(journal.get("business_name", row), booked[n].business);
        EXPECT_EQ(journal.get("init_date", row), booked[n].date);
        EXPECT_EQ(journal.get("interest", row), booked[n].interest);
    }
    // Nothing is settled twice.
    EXPECT_EQ(ask(7722).rows(), 5);
    // Several requests have been answered since the settlement. The same balance shows that none
    // of them paid the interest again.
    EXPECT_EQ(enable(), before - 10000 * 1000LL + 3 * interest);
    // The interest is the money journal's, each on the day it fell due.
    std::lock_guard lock(server->counters().mutex());
    // The dates are collected in journal order: the ended contract's payment, then the renewing
    // one's first and second. The lock above is held to the end because the loop walks the live
    // journal and the checks ask for the server's day.
    std::vector<std::string> paid;
    for (const auto& m : server->counters().state().byFundAccount("310001001").second->journal) {
        if (m.business != "报价回购利息") continue;
        EXPECT_EQ(m.amount, interest);
        EXPECT_EQ(m.code, "207001");
        paid.push_back(sim::dateText(m.date));
    }
    EXPECT_EQ(paid, (std::vector<std::string>{
                        sim::dateText(server->counters().today()),
                        sim::dateText(sim::Market::dayAfter(server->counters().today(), -7)),
                        sim::dateText(server->counters().today())}));
}

}  // namespace
