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

class CashProductCounterTest : public countertest::StockCounterSession {
protected:
    int64_t enable() { return money(ask(405).get("enable_balance")); }
    std::string dayFromToday(int n) {
        std::lock_guard lock(server->counters().mutex());
        return sim::dateText(sim::Market::dayAfter(server->counters().today(), n));
    }
};

TEST_F(CashProductCounterTest, TheHistoryListsEveryBusinessOfTheProductWithItsAmount) {
    Reply empty = ask(28414);
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_TRUE(empty.has("business_name"));

    const int64_t before = enable();
    Reply signedUp = ask(7475, {{"fund_company", "97"},
                                {"fund_code", "970001"},
                                {"ofcash_balance", "1000"},
                                {"ofcash_status", "0"}});
    ASSERT_TRUE(signedUp.ok()) << signedUp.get("error_info");
    const int64_t swept = money(ask(7470).get("current_share"));
    EXPECT_GT(swept, 0);
    EXPECT_EQ(enable(), before - swept) << "the product's shares are the cash it took";

    const std::string day = dayFromToday(1);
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
        ASSERT_TRUE(r.ok()) << functionId << ": " << r.get("error_info");
    }
    EXPECT_EQ(enable(), before) << "redemption and cancel gave back all the product took";
    {
        // Each movement is the money journal's.
        std::lock_guard lock(server->counters().mutex());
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
    ASSERT_EQ(history.rows(), static_cast<int32_t>(expected.size()));
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        const auto row = static_cast<int32_t>(n + 1);
        EXPECT_EQ(history.get("business_name", row), expected[n].business);
        EXPECT_EQ(history.get("business_balance", row), expected[n].amount);
        EXPECT_EQ(history.get("fund_code", row), "970001");
        EXPECT_EQ(history.get("fund_name", row), "天天现金宝");
        EXPECT_EQ(history.get("init_date", row), dayFromToday(0));
    }
    EXPECT_EQ(history.get("serial_no", 1), signedUp.get("serial_no"));
    const std::string yesterday = dayFromToday(-1);
    EXPECT_EQ(ask(28414, {{"start_date", yesterday}, {"end_date", yesterday}}).rows(), 0);
    EXPECT_EQ(ask(28414, {{"start_date", yesterday}, {"end_date", dayFromToday(0)}}).rows(), 7);
}

TEST_F(CashProductCounterTest, TheProductListsOfThePagesAndOfTheMenuNameEveryProduct) {
    // The pages ask by type "b", the menu's product list by "m"; a code asks for one product.
    for (const char* type : {"b", "m"}) {
        SCOPED_TRACE(type);
        Reply list = ask(7413, {{"ofund_type", type}});
        ASSERT_TRUE(list.ok()) << list.get("error_info");
        ASSERT_EQ(list.rows(), static_cast<int32_t>(sim::cashProducts().size()));
        EXPECT_EQ(list.get("fund_code"), sim::cashProducts().front().code);
    }
    Reply one = ask(7413, {{"ofund_type", "m"}, {"fund_code", "970001"}});
    ASSERT_EQ(one.rows(), 1);
    EXPECT_EQ(one.get("fund_code"), "970001");
}

}  // namespace
