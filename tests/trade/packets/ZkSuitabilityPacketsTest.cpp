/*
 * Checks six suitability and fund-risk packet classes in two ways. The first test hands each class
 * to checkClass with its name, a pair of numbers and lists that tie setters and getters to column
 * names. The second logs a model in through the session fixture, has setLoginInfoToPacket stamp
 * four of the classes, adds the page's own columns and compares the whole table head in order. The
 * first test therefore fixes the spelling of the columns, and the second their sequence in a
 * stamped request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkSuitabilityPackets.h"
#include "trade/session/TradeSessionFixture.h"

namespace {

using namespace zktest;

// The questionnaire requests name the account and the investor kind alike.
template <class P>
CounterSetters<P> riskTestSetters() {
    // Each entry takes the address of a member of P, so a class used here has to offer all six
    // setters or the call does not compile. Three of the classes below do.
    return {{&P::setFundAccount, "fund_account"},    {&P::setMacAddr, "mac_addr"},
            {&P::setOpEntrustWay, "op_entrust_way"}, {&P::setOpStation, "op_station"},
            {&P::setOrganFlag, "organ_flag"},        {&P::setPassword, "password"}};
}

// Each block has its own scope, so P can name another class every time and the blocks share
// nothing.
TEST(ZkSuitabilityPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkTradeSuitableQuesQuery;
        // Read one after another, the three lists run alphabetically from branch_no to session_no:
        // 4 own setters, the 6 shared ones, then 1 more, 11 in all. This is the one class here
        // whose getters include no error_no.
        checkClass<P, kNoRun>("ZkTradeSuitableQuesQuery", 103, 28339,
                              setterRuns<P>({{{&P::setBranchNo, "branch_no"},
                                              {&P::setClientId, "client_id"},
                                              {&P::setDynPwd, "dyn_pwd"},
                                              {&P::setEntrustSafety, "entrust_safety"}},
                                             riskTestSetters<P>(),
                                             {{&P::setSessionNo, "session_no"}}}),
                              {{&P::getChoiceScore, "choice_score"},
                               {&P::getChoiceText, "choice_text"},
                               {&P::getQuestionChoice, "question_choice"},
                               {&P::getQuestionKind, "question_kind"},
                               {&P::getQuestionNo, "question_no"},
                               {&P::getQuestionRemark, "question_remark"},
                               {&P::getQuestionText, "question_text"},
                               {&P::getRemark, "remark"}});
    }
    {
        using P = ZkTradeSuitableSubmitPacket;
        // The setters are written out because the shared run would also ask for fund_account,
        // op_entrust_way and organ_flag, which this table does not hold.
        checkClass<P, kNoRun>("ZkTradeSuitableSubmitPacket", 103, 28340,
                              {{&P::setBatchEntrustInfo, "batch_entrust_info"},
                               {&P::setBatchEntrustInfoHead, "batch_entrust_info_head"},
                               {&P::setBranchNo, "branch_no"},
                               {&P::setClientId, "client_id"},
                               {&P::setDynPwd, "dyn_pwd"},
                               {&P::setEntrustSafety, "entrust_safety"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"},
                               {&P::setSessionNo, "session_no"}},
                              {{&P::getCorpRiskLevel, "corp_risk_level"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getInvestAdvice, "invest_advice"},
                               {&P::getRemark, "remark"},
                               {&P::getTotalScore, "total_score"},
                               {&P::getUpdateFlag, "update_flag"}});
    }
    {
        using P = ZkTradeSuitableLevelSetPacket;
        // corp_risk_level and remark are written here, while ZkTradeSuitableSubmitPacket reads
        // columns of the same names from its answer. The only column read back is error_no.
        checkClass<P, kNoRun>("ZkTradeSuitableLevelSetPacket", 103, 240,
                              {{&P::setBranchNo, "branch_no"},
                               {&P::setClientId, "client_id"},
                               {&P::setCorpRiskLevel, "corp_risk_level"},
                               {&P::setDynPwd, "dyn_pwd"},
                               {&P::setEntrustSafety, "entrust_safety"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"},
                               {&P::setRemark, "remark"},
                               {&P::setSessionNo, "session_no"},
                               {&P::setVersion, "version"}},
                              {{&P::getErrorNo, "error_no"}});
    }
    {
        using P = ZkTradeSuitableCheckQuery;
        // The spelling differs between neighbours: corp_risk_level has two underscores, but
        // corp_risklevel_name joins "risklevel", and the getter names follow suit. The elig_
        // columns do the same, so evening them out would change the column names being checked.
        checkClass<P, kNoRun>("ZkTradeSuitableCheckQuery", 103, 311,
                              {{&P::setBranchNo, "branch_no"},
                               {&P::setExchangeType, "exchange_type"},
                               {&P::setFundAccount, "fund_account"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setOpEntrustWay, "op_entrust_way"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"},
                               {&P::setStockAccount, "stock_account"},
                               {&P::setStockCode, "stock_code"}},
                              {{&P::getCorpRiskLevel, "corp_risk_level"},
                               {&P::getCorpRisklevelName, "corp_risklevel_name"},
                               {&P::getEligRiskLevel, "elig_risk_level"},
                               {&P::getEligRisklevelName, "elig_risklevel_name"},
                               {&P::getEligRiskmatchFlag, "elig_riskmatch_flag"},
                               {&P::getEntrustNo, "entrust_no"},
                               {&P::getErrorNo, "error_no"}});
    }
    {
        using P = ZkFundRiskQuery;
        // One own setter and the shared six make 7. The getters mix two prefixes: qu_choice,
        // qu_code and qu_text stand beside question_kind, where ZkTradeSuitableQuesQuery has
        // question_choice and question_text.
        checkClass<P, kNoRun>(
            "ZkFundRiskQuery", 103, 28308,
            setterRuns<P>({{{&P::setClientType, "client_type"}}, riskTestSetters<P>()}),
            {{&P::getChoiceScore, "choice_score"},
             {&P::getChoiceText, "choice_text"},
             {&P::getErrorNo, "error_no"},
             {&P::getQuChoice, "qu_choice"},
             {&P::getQuCode, "qu_code"},
             {&P::getQuestionKind, "question_kind"},
             {&P::getQuText, "qu_text"},
             {&P::getRemark, "remark"},
             {&P::getTestName, "test_name"},
             {&P::getTestNo, "test_no"}});
    }
    {
        using P = ZkFundSetRiskPacket;
        // CommBatchEntrustInfo is the one column in this test's tables written in camel case, so
        // it must not be turned into the underscore form. fund_account is checked in both
        // directions: its setter comes from the shared run, its getter is listed here.
        checkClass<P, kNoRun>(
            "ZkFundSetRiskPacket", 103, 28307,
            setterRuns<P>({{{&P::setBranchNo, "branch_no"},
                            {&P::setCommBatchEntrustInfo, "CommBatchEntrustInfo"}},
                           riskTestSetters<P>()}),
            {{&P::getAnswerDate, "answer_date"},
             {&P::getClientRisklevel, "client_risklevel"},
             {&P::getClientRisklevelName, "client_risklevel_name"},
             {&P::getErrorNo, "error_no"},
             {&P::getFundAccount, "fund_account"},
             {&P::getRemark, "remark"},
             {&P::getTotalScore, "total_score"},
             {&P::getUpdateFlag, "update_flag"}});
    }
}

class ZkSuitabilityPacketsStampTest : public zktest::TradeSessionFixture {};

// The stamp writes the entrust way into entrust_way first where a class takes it, then the login
// columns; the page's columns come last, and no session_no appears beside SessionNo.
TEST_F(ZkSuitabilityPacketsStampTest, StampedRequestsCarryTheirColumnsInOrder) {
    // This "5" is the value that the submit packet is later expected to hold in both entrust_way
    // and op_entrust_way.
    setting("entrust_way_secu", "5");
    auto model = logIn(ZkTradeConfigration::kTradeTypeNameStock, "880001");
    // Set before any packet is stamped, since the expected stamp ends with SessionNo.
    model->setSessionNo("s-1");
    // The 12 columns common to all four requests, in the order the stamp has to write them. The
    // vectors are compared element by element, so a column that moves fails the test just as a
    // missing one does.
    const std::vector<std::string> stamped{
        "op_entrust_way", "op_station", "fund_account", "password",  "branch_no",   "client_id",
        "internal_ip",    "client_ver", "version",      "imei_code", "mobile_uuid", "SessionNo"};
    // Puts the common columns between those expected before and after them. The list is taken by
    // value, so appending leaves the shared one untouched: with({"entrust_way"},
    // {"batch_entrust_info"}) gives 1 + 12 + 1 = 14 names.
    const auto with = [&](std::vector<std::string> first, std::vector<std::string> last) {
        first.insert(first.end(), stamped.begin(), stamped.end());
        first.insert(first.end(), last.begin(), last.end());
        return first;
    };

    ZkTradeSuitableSubmitPacket submit;
    model->setLoginInfoToPacket(submit);
    // Set after the stamp, because the expected head has the page's column at the end.
    submit.setBatchEntrustInfo("1&A|2&B");
    EXPECT_EQ(submit.getTableHeadNames(), with({"entrust_way"}, {"batch_entrust_info"}));
    EXPECT_EQ(submit.getStringValue("entrust_way"), "5");
    EXPECT_EQ(submit.getStringValue("op_entrust_way"), "5");

    ZkTradeSuitableLevelSetPacket level;
    model->setLoginInfoToPacket(level);
    level.setCorpRiskLevel("3");
    EXPECT_EQ(level.getTableHeadNames(), with({"entrust_way"}, {"corp_risk_level"}));

    // The empty first list says that this class gets no entrust_way from the stamp: its head
    // starts at op_entrust_way and has 12 + 1 = 13 names.
    ZkTradeSuitableQuesQuery questions;
    model->setLoginInfoToPacket(questions);
    questions.setOrganFlag("0");
    EXPECT_EQ(questions.getTableHeadNames(), with({}, {"organ_flag"}));

    ZkFundSetRiskPacket fundAnswers;
    model->setLoginInfoToPacket(fundAnswers);
    // The two page columns are expected in the order of these calls, not in the alphabetical order
    // of the table above, so swapping the calls would break the comparison.
    fundAnswers.setOrganFlag("0");
    fundAnswers.setCommBatchEntrustInfo("1&A");
    EXPECT_EQ(fundAnswers.getTableHeadNames(), with({}, {"organ_flag", "CommBatchEntrustInfo"}));
}

}  // namespace
