// The counter's open-end fund business and the access service's fund list.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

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

// The setting without a level gives the broker's default; a level named is taken only at or
// below the scored one; the record tells an expired assessment apart.
TEST_F(FundTradingTest, TheRiskRecordIsTheCountersOwn) {
    neverAssessed();
    Reply none = ask(7424);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.get("client_risklevel"), "0");
    EXPECT_EQ(none.get("valid_flag"), "0");
    EXPECT_EQ(none.get("op_status"), "0");
    ASSERT_TRUE(ask(7425).ok());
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

}  // namespace
