/*
 * Drives the one shared helper against the simulated counter and compares what it stores, sends
 * and tells its delegate. A test puts the counter's record and the configuration in place, makes
 * the call, pumps until the recorder, the helper's model or the server shows the effect, and only
 * then compares. Because the helper is shared, the fixture tests either reset it before each case
 * or take their recorder off it at the end.
 */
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
    // Seven titles go in, but "g" appears nowhere: titles past the sixth are dropped, and the
    // fixed "操作" column closes the row.
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({"a", "b", "c", "d", "e", "f", "g"}),
              (V{"a/b", "c/d", "e/f", "操作"}));
    // An odd count leaves the last title alone, without a slash.
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({"a", "b", "c"}), (V{"a/b", "c", "操作"}));
    EXPECT_EQ(ZkFundBusinessSupport::processTitleStyle({}), (V{"操作"}));
}

// What the helper told its delegate.
class Recorder : public pf::Object, public CallBackDateResolveFinishedDelegate {
public:
    void dictionaryDataCallBack(const std::map<std::string, std::string>& data) override {
        // Replaces the quote before, while the other callbacks add to the list, so repeated calls
        // show only there.
        quote = data;
    }
    void exceedTradeRiskAlert(const std::string& message) override {
        // The prefix tells which callback ran and the text what it was given, so one comparison of
        // the list checks both.
        said.push_back("exceed:" + message);
    }
    void confirmTradeRiskSumbit() override { said.push_back("confirm"); }
    // The text is dropped on purpose of the comparison: the cases check that failure was told, not
    // its wording.
    void tradeRiskCheckFailed(const std::string&) override { said.push_back("failed"); }
    void fundRiskTolvane(int32_t opStatus) override {
        said.push_back("status:" + std::to_string(opStatus));
    }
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
    // A copy of the counter's own handler, so that it can be put back after a case has replaced
    // it.
    auto original = *server->registry().find(103, 7423);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assess(c.level);
        // The fault and handler of the case before are undone first; otherwise the dropped answer
        // of "time-out" would also hit "no verdict".
        server->faults().clear(103, 7423);
        server->registry().on(103, 7423, original);
        if (c.fault == 1) server->faults().set(103, 7423, sim::Fault::drop());
        if (c.fault == 2)
            server->registry().on(103, 7423, [this](const sim::Request& r) {
                // The answer arrives and has a row, but no enable_flag column, which sets this
                // case apart from no answer at all.
                return server->counters().row(r, {{"risk_flag", ""}});
            });
        recorder->said.clear();
        helper->sendFundTradeRisk_businessFlag(c.fund, "36");
        if (c.fault == 1) {
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7423") > 0; }));
            // The limit is divided by 1000 to give seconds, and one second more takes the clock
            // past it.
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        }
        ASSERT_TRUE(pumpUntil([&] { return !recorder->said.empty(); }, 10));
        // The whole list is compared, so a second callback beside the expected one fails too.
        EXPECT_EQ(recorder->said, std::vector<std::string>{c.expected});
        pf::AlertView::discardAllForTesting();
    }
    server->faults().clear(103, 7423);
    helper->setDelegate({});
}

// The setting names a level: the record's, else the configured default's first part; a default
// without a "-" sends nothing.
TEST_F(FundBusinessSupportTest, TheRiskSettingNamesTheRecordsLevelOrTheConfiguredDefault) {
    // The record says 6, yet the cases below expect "2" or "5": a helper just reset has not asked
    // for the record when the setting goes.
    assess(6);
    recordColumns(103, 7425);
    struct Case {
        const char* configured;  // nullptr: not configured
        const char* sent;        // nullptr: nothing sent
        const char* name;
    } cases[] = {
        {nullptr, "2", "稳健型"},
        {"", "2", "稳健型"},
        {" 5 - 进取型 - 旧\n", "5", "进取型"},
        {"3", nullptr, nullptr},
    };
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "(unset)");
        ZkFundBusinessSupport::resetForTesting();
        auto helper = ZkFundBusinessSupport::sharedManager();
        // Removed in each case, so that the first is really unset and no value is left over from
        // the case before.
        ZkConfigration::removeRtMemoryWithKey("fundrule_clientlevel");
        if (c.configured) setConfig("fundrule_clientlevel", c.configured);
        helper->sendFundRiskSetting();
        if (c.sent) {
            // " 5 - 进取型 - 旧\n" is split at "-" and trimmed: "5" is the level, "进取型" the name, and
            // the third part is ignored.
            EXPECT_EQ(helper->fundRiskmodel()->clientRisklevelName(),
                      std::optional<std::string>(c.name));
            // The count has to grow past the earlier cases' requests; only then is the last one
            // recorded this case's.
            ASSERT_TRUE(pumpUntil([&] { return recorded(7425).size() > before; }));
            EXPECT_EQ(recorded(7425).back()["client_risklevel"], c.sent);
        } else {
            // A later request's answer shows the helper had nothing before it to send.
            const size_t queries = requestsOf("103/7424");
            helper->sendFundRiskLevelQuery();
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7424") > queries; }));
            // Checked only as "not 3", because the wait above ends when the query is sent and its
            // answer may still be on the way.
            EXPECT_FALSE(helper->fundRiskmodel()->clientRisklevel() ==
                         std::optional<std::string>("3"));
        }
        before = recorded(7425).size();
        pf::AlertView::discardAllForTesting();
    }
    // Three of the four cases send a setting; a request from the "3" case would make this 4.
    EXPECT_EQ(before, 3u);

    // A level already in the record, "0" included, goes unchanged.
    neverAssessed();
    ZkFundBusinessSupport::resetForTesting();
    auto helper = ZkFundBusinessSupport::sharedManager();
    helper->sendFundRiskLevelQuery();
    // The setting must wait for the record's answer, or the helper would still have no level and
    // fall back to the configuration.
    ASSERT_TRUE(pumpUntil([&] {
        return helper->fundRiskmodel()->clientRisklevel() == std::optional<std::string>("0");
    }));
    helper->sendFundRiskSetting();
    ASSERT_TRUE(pumpUntil([&] { return recorded(7425).size() > before; }));
    EXPECT_EQ(recorded(7425).back()["client_risklevel"], "0");
}

// Under the second rule an unassessed customer takes the configured level when it has exactly
// two parts; the delegate hears the status either way.
TEST_F(FundBusinessSupportTest, TheSecondRuleStoresAWholeConfiguredLevel) {
    neverAssessed();
    setConfig("fund_new_rule", "1");
    auto recorder = std::make_shared<Recorder>();
    struct Case {
        const char* configured;
        const char* level;
        const char* name;
    } cases[] = {
        {"3 -积极型", "3", "积极型"},
        {"3-积极型-旧", "0", "默认型"},
        {"", "0", "默认型"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        ZkFundBusinessSupport::resetForTesting();
        auto helper = ZkFundBusinessSupport::sharedManager();
        helper->setDelegate(
            std::static_pointer_cast<CallBackDateResolveFinishedDelegate>(recorder));
        // Stricter than the setting's rule above: "3 -积极型" gives level "3", but the third part in
        // "3-积极型-旧" makes the whole value unusable and the record's "0" stays.
        setConfig("fundrule_clientlevel", c.configured);
        recorder->said.clear();
        helper->sendFundRiskLevelQuery();
        ASSERT_TRUE(pumpUntil([&] { return !recorder->said.empty(); }));
        // The status is 0 even in the case where the model takes level "3", so it does not follow
        // the configured level.
        EXPECT_EQ(recorder->said, std::vector<std::string>{"status:0"});
        EXPECT_EQ(helper->fundRiskmodel()->clientRisklevel(), std::optional<std::string>(c.level));
        EXPECT_EQ(helper->fundRiskmodel()->clientRisklevelName(),
                  std::optional<std::string>(c.name));
        helper->setDelegate({});
    }
}

TEST_F(FundBusinessSupportTest, AFundLookupKeepsTheFundAndItsAccount) {
    auto helper = ZkFundBusinessSupport::sharedManager();
    auto recorder = std::make_shared<Recorder>();
    helper->setDelegate(std::static_pointer_cast<CallBackDateResolveFinishedDelegate>(recorder));
    helper->searchFundCodeInfo(kHighFund);
    // The account is awaited and the quote is then read without a wait of its own, so the test
    // relies on the quote having been told by then.
    ASSERT_TRUE(pumpUntil([&] { return !helper->stockAccount().empty(); }));
    auto fund = sim::findFund(server->market(), kHighFund);
    EXPECT_EQ(recorder->quote["fundName"], fund->name);
    EXPECT_EQ(recorder->quote["leastAmount"], "最少金额: －－－");
    EXPECT_EQ(helper->fundCompany(), fund->company);
    // Level "4" goes with the same name that the trade risk message above shows for this fund.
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
