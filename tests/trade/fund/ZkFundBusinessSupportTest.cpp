#include "trade/fund/ZkFundBusinessSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "trade/fund/FundPageFixture.h"

namespace {

using namespace zkfundtest;

TEST(FundBusinessHelperTest, HeaderTextsPairTheFirstSixTitles) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({"a", "b", "c", "d", "e", "f", "g"}),
              (V{"a/b", "c/d", "e/f", "操作"}));
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({"a", "b", "c"}), (V{"a/b", "c", "操作"}));
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({}), (V{"操作"}));
}

// What the helper told its delegate.
class Recorder : public pf::Object, public CallBackDateResolveFinishedDelegate {
public:
    void dictionaryDataCallBack(const std::map<std::string, std::string>& data) override {
        quote = data;
    }
    void exceedTradeRiskAlert(const std::string& message) override {
        said.push_back("exceed:" + message);
    }
    void confirmTradeRiskSumbit() override { said.push_back("confirm"); }
    void tradeRiskCheckFailed(const std::string&) override { said.push_back("failed"); }
    std::map<std::string, std::string> quote;
    std::vector<std::string> said;
};

class FundBusinessSupportTest : public FundPageFixture {};

// The business may go only on an answer that says so; no answer, or one without the verdict,
// is no match.
TEST_F(FundBusinessSupportTest, TheTradeRiskCheckGoesOnlyOnAClearYes) {
    auto helper = ZkFundBusinessSupport::sharedManager();
    auto recorder = std::make_shared<Recorder>();
    helper->setDelegate(std::static_pointer_cast<CallBackDateResolveFinishedDelegate>(recorder));
    struct Case {
        const char* name;
        int32_t level;
        const char* fund;
        int fault;  // 0 none, 1 drop, 2 an answer without enable_flag
        std::string expected;
    } cases[] = {
        {"within the level", 6, kHighFund, 0, "confirm"},
        {"above the level", 2, kHighFund, 0,
         "exceed:该基金风险等级(中高风险)高于您的风险承受能力(稳健型)，是否继续?"},
        {"time-out", 6, kLowFund, 1, "failed"},
        {"no verdict", 6, kLowFund, 2, "failed"},
    };
    auto original = *server->registry().find(103, 7423);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assess(c.level);
        server->faults().clear(103, 7423);
        server->registry().on(103, 7423, original);
        if (c.fault == 1) server->faults().set(103, 7423, sim::Fault::drop());
        if (c.fault == 2)
            server->registry().on(103, 7423, [this](const sim::Request& r) {
                return server->counters().row(r, {{"risk_flag", ""}});
            });
        recorder->said.clear();
        helper->sendFundTradeRisk_businessFlag(c.fund, "36");
        if (c.fault == 1) {
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7423") > 0; }));
            driver->advance(ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        }
        ASSERT_TRUE(pumpUntil([&] { return !recorder->said.empty(); }, 10));
        EXPECT_EQ(recorder->said, std::vector<std::string>{c.expected});
        pf::AlertView::discardAllForTesting();
    }
    server->faults().clear(103, 7423);
    helper->setDelegate({});
}

TEST_F(FundBusinessSupportTest, AFundLookupKeepsTheFundAndItsAccount) {
    auto helper = ZkFundBusinessSupport::sharedManager();
    auto recorder = std::make_shared<Recorder>();
    helper->setDelegate(std::static_pointer_cast<CallBackDateResolveFinishedDelegate>(recorder));
    helper->searchFundCodeInfo(kHighFund);
    ASSERT_TRUE(pumpUntil([&] { return !helper->stockAccount().empty(); }));
    auto fund = sim::findFund(server->market(), kHighFund);
    EXPECT_EQ(recorder->quote["fundName"], fund->name);
    EXPECT_EQ(recorder->quote["leastAmount"], "最少金额: －－－");
    EXPECT_EQ(helper->fundCompany(), fund->company);
    EXPECT_EQ(helper->fundRiskLevel(), "4");
    EXPECT_EQ(helper->riskName(), "中高风险");
    helper->searchFundCodeInfo("999999");
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundBusinessSupport::kNoFundRecord);
    EXPECT_EQ(helper->fundCompany(), fund->company) << "an unknown code keeps the fund before";
    helper->setDelegate({});
}

}  // namespace
