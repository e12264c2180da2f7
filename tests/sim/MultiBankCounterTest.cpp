// The stock counter's multi-bank business and its slow bank: a main fund account with two
// secondary ones, money moved between them within what the payer has, and a balance that comes
// only through a record that is pending at its first look-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "CounterClient.h"

namespace {

using countertest::Columns;
using countertest::merged;
using countertest::money;
using countertest::Reply;

class MultiBankCounterTest : public countertest::CounterClient {
protected:
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(103, functionId, stamped(business), token);
    }
};

TEST_F(MultiBankCounterTest, TheMainAccountListsItsSecondaryAccountsAndTheirBanks) {
    ASSERT_TRUE(loginTo(103, "310003001", countertest::kPassword).ok());
    Reply funds = ask(9602, {{"money_type", ""}});
    ASSERT_TRUE(funds.ok()) << funds.get("error_info");
    ASSERT_EQ(funds.rows(), 3);
    EXPECT_EQ(funds.get("fund_account", 1), "310003001");
    EXPECT_EQ(funds.get("main_flag", 1), "1");
    EXPECT_EQ(funds.get("fund_account", 2), "310003004");
    EXPECT_EQ(funds.get("main_flag", 2), "0");
    EXPECT_EQ(money(funds.get("collect_balance", 2)), 50000 * 1000LL);

    Reply banks = ask(9601, {{"bank_no", ""}, {"money_type", ""}});
    ASSERT_TRUE(banks.ok());
    ASSERT_EQ(banks.rows(), 5);
    EXPECT_EQ(banks.get("fund_account", 3), "310003004");
    EXPECT_EQ(banks.get("money_type", 4), "1");
    EXPECT_EQ(banks.get("fund_account", 5), "310003005");

    // Another customer has no secondary accounts.
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    EXPECT_EQ(ask(9602, {{"money_type", ""}}).rows(), 1);
}

TEST_F(MultiBankCounterTest, MoneyMovesBetweenTheCustomersFundAccountsOnly) {
    ASSERT_TRUE(loginTo(103, "310003001", countertest::kPassword).ok());
    struct Case {
        const char* from;
        const char* to;
        const char* amount;
        int32_t refusal;  // 0: done
    } cases[] = {
        {"310003004", "310003001", "1000", 0},
        {"310003004", "310003004", "10", sim::kCounterBadRequest},
        {"310003005", "310001001", "10", sim::kCounterNotYourAccount},
        {"310003005", "310003001", "20000.01", sim::kCounterNotEnoughMoney},
        {"310003005", "310003001", "0", sim::kCounterBadAmount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " " + c.amount);
        Reply r = ask(9603, {{"fund_account_s", c.from},
                             {"fund_account_d", c.to},
                             {"money_type", "0"},
                             {"occur_balance", c.amount}});
        if (c.refusal == 0) {
            EXPECT_TRUE(r.ok()) << r.get("error_info");
            EXPECT_FALSE(r.get("serial_no").empty());
        } else {
            EXPECT_EQ(r.errorNo(), std::to_string(c.refusal));
        }
    }
    Reply funds = ask(9602, {{"money_type", "0"}});
    EXPECT_EQ(money(funds.get("current_balance", 1)), (1000000 + 1000) * 1000LL);
    EXPECT_EQ(money(funds.get("current_balance", 2)), (50000 - 1000) * 1000LL);

    // A secondary account is addressed through the main one's login, another customer's is not.
    Reply in = ask(500, {{"fund_account", "310003005"},
                         {"bank_no", "4"},
                         {"money_type", "0"},
                         {"transfer_direction", "1"},
                         {"occur_balance", "100"}});
    EXPECT_TRUE(in.ok()) << in.get("error_info");
    Reply foreign = ask(500, {{"fund_account", "310002001"},
                              {"bank_no", "1"},
                              {"money_type", "0"},
                              {"transfer_direction", "1"},
                              {"occur_balance", "100"}});
    EXPECT_EQ(foreign.errorNo(), std::to_string(sim::kCounterNotYourAccount));
}

// The transfer lists of the multi-bank menu: every fund account's bank transfers and the
// transfers between them, today's in one list and a date range's in the other; balance queries
// move no money and are not listed, and the ordinary bank records keep to their own account.
TEST_F(MultiBankCounterTest, TheTransferListsShowTheMoneyMovedInAndOutOfEveryFundAccount) {
    ASSERT_TRUE(loginTo(103, "310003001", countertest::kPassword).ok());
    const Columns today = {{"request_num", "50"}};
    EXPECT_EQ(ask(9604, today).rows(), 0);
    EXPECT_TRUE(ask(9604, today).has("occur_balance")) << "an empty list keeps its columns";

    ASSERT_TRUE(ask(9603, {{"fund_account_s", "310003004"},
                           {"fund_account_d", "310003001"},
                           {"money_type", "0"},
                           {"occur_balance", "1000"}})
                    .ok());
    ASSERT_TRUE(ask(500, {{"fund_account", "310003005"},
                          {"bank_no", "4"},
                          {"money_type", "0"},
                          {"transfer_direction", "1"},
                          {"occur_balance", "250.50"}})
                    .ok());
    ASSERT_TRUE(ask(502, {{"fund_account", "310003004"},
                          {"bank_no", "3"},
                          {"money_type", "0"},
                          {"bank_password", sim::kDemoBankPassword}})
                    .ok());

    struct Row {
        const char* fundAccount;
        const char* business;
        int64_t amount;
    };
    const Row expected[] = {
        {"310003004", "资金调出", 1000 * 1000LL},
        {"310003001", "资金调入", 1000 * 1000LL},
        {"310003005", "银行转证券", 250500},
    };
    Reply listed = ask(9604, today);
    ASSERT_TRUE(listed.ok()) << listed.get("error_info");
    ASSERT_EQ(listed.rows(), 3);
    for (int32_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const Row& e = expected[row - 1];
        EXPECT_EQ(listed.get("fund_account", row), e.fundAccount);
        EXPECT_EQ(listed.get("trans_name", row), e.business);
        EXPECT_EQ(money(listed.get("occur_balance", row)), e.amount);
        EXPECT_EQ(listed.get("money_name", row), "人民币");
    }
    EXPECT_EQ(listed.get("bank_name", 3), "农业银行");
    EXPECT_EQ(listed.get("serial_no", 1), listed.get("serial_no", 2)) << "one transfer, two sides";
    const std::string day = listed.get("init_date", 1);

    // The history takes the range it is given, every date without one.
    Reply history = ask(9605, {{"start_date", day}, {"end_date", day}});
    EXPECT_EQ(history.rows(), 3);
    EXPECT_EQ(ask(9605).rows(), 3);
    Reply before = ask(9605, {{"start_date", "20200101"}, {"end_date", "20200131"}});
    EXPECT_TRUE(before.ok());
    EXPECT_EQ(before.rows(), 0);

    // Each side's journal books its part of the transfer between the fund accounts.
    {
        std::lock_guard lock(server->counters().mutex());
        for (const Row& e : {expected[0], expected[1]}) {
            const sim::FundAccount* a =
                server->counters().state().byFundAccount(e.fundAccount).second;
            ASSERT_TRUE(a && !a->journal.empty());
            EXPECT_EQ(a->journal.back().business, e.business);
            EXPECT_EQ(std::abs(a->journal.back().amount), e.amount);
        }
    }

    // The main account's own bank records hold none of the secondary accounts' movements.
    EXPECT_EQ(ask(501).rows(), 0);
    EXPECT_EQ(ask(418).rows(), 0);

    // Kept in the state; on the next trading day they are history only.
    restart();
    ASSERT_TRUE(loginTo(103, "310003001", countertest::kPassword).ok());
    EXPECT_EQ(ask(9604, today).rows(), 3);
    uint32_t next = server->market().date() + 1;
    while (!sim::Market::validDate(next)) ++next;
    server->market().beginDay(next);
    EXPECT_EQ(ask(9604, today).rows(), 0);
    EXPECT_EQ(ask(9605).rows(), 3);

    // Another customer sees none of them.
    ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
    EXPECT_EQ(ask(9605).rows(), 0);
}

TEST_F(MultiBankCounterTest, ASlowBanksBalanceComesThroughARecordPendingAtFirst) {
    ASSERT_TRUE(loginTo(103, "310002001", countertest::kPassword).ok());
    Reply balance = ask(
        502, {{"bank_no", "3"}, {"money_type", "0"}, {"bank_password", sim::kDemoBankPassword}});
    ASSERT_TRUE(balance.ok()) << balance.get("error_info");
    EXPECT_FALSE(balance.has("bankbalance"));
    const std::string serial = balance.get("serial_no");
    ASSERT_FALSE(serial.empty());
    const Columns lookUp = {{"entrust_no", serial}, {"request_num", "1"}};
    EXPECT_EQ(ask(501, lookUp).get("occur_balance"), "处理中");
    EXPECT_EQ(money(ask(501, lookUp).get("occur_balance")), 80000 * 1000LL);
    // The other banks answer at once.
    Reply direct = ask(
        502, {{"bank_no", "1"}, {"money_type", "1"}, {"bank_password", sim::kDemoBankPassword}});
    EXPECT_EQ(money(direct.get("bankbalance")), 10000 * 1000LL);
}

}  // namespace
