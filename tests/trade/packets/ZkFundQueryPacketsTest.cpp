/*
 * Checks two fund queries in both directions: the columns a stamped request carries, and the texts
 * its getters read back from an answer body. One test walks two tables. A request row pairs a
 * builder with the two numbers and the columns expected of it; an answer row pairs a body with a
 * reader and the expected texts. The readers return optional texts, so a column the answer lacks
 * appears as std::nullopt, distinct from an empty text.
 */
#include "trade/packets/ZkFundQueryPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::answer;
using zktest::textAnswer;
using zktest::textColumns;

class ZkFundQueryPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkFundQueryPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"fund information: the stamp and the code only",
         [&] {
             // The session's columns are in the packet before the code is set, so fund_code is
             // expected after them.
             auto p = stamped<ZkFundQuoteQuery>();
             p->setFundCode("000001");
             return p;
         },
         103, 7413, stampColumns() + textColumns({{"fund_code", "000001"}})},
        {"holdings of the fund converted out",
         [&] {
             auto p = stamped<ZkFundQuotaQuery>();
             p->setFundCode("000002");
             return p;
         },
         103, 7411, stampColumns() + textColumns({{"fund_code", "000002"}})},
    });

    checkAnswers({
        {"fund information, its value as a double read without rounding",
         answer({{"fund_code", zkcol::T, "000001"},
                 {"fund_name", zkcol::T, "华夏成长"},
                 {"nav", zkcol::D, "1.2345"},
                 {"fund_company", zkcol::T, "80000222"},
                 {"charge_type", zkcol::T, "A"},
                 {"fund_risklevel", zkcol::T, "3"},
                 {"bonus_type", zkcol::T, "1"},
                 {"person_invest", zkcol::D, "1000.01"},
                 {"min_timer_balance", zkcol::T, "100"}}),
         [](auto body) {
             // The answer holds nine columns but ten getters are read: type_name was not sent,
             // hence the std::nullopt at the end.
             auto a = ZkFundQuoteQuery::initWithStream(body);
             return std::vector<ZkText>{
                 a->getFundCode(),    a->getFundName(),     a->getNav(),
                 a->getFundCompany(), a->getChargeType(),   a->getFundRisklevel(),
                 a->getBonusType(),   a->getPersonInvest(), a->getMinTimerBalance(),
                 a->getTypeName()};
         },
         {"000001", "华夏成长", "1.2345", "80000222", "A", "3", "1", "1000.01", "100",
          std::nullopt}},
        {"an unknown code: no rows",
         textAnswer({"fund_name"}, {}),
         [](auto body) {
             return std::vector<ZkText>{ZkFundQuoteQuery::initWithStream(body)->getFundName()};
         },
         {std::nullopt}},
        {"holdings: the first row, and the two allotment dates apart",
         textAnswer({"fund_code", "enable_shares", "allot_date", "allotdate"},
                    {{"000002", "1200.50", "20261201", "20261202"}, {"000002", "10", "", ""}}),
         [](auto body) {
             // No row is selected before reading, so the getters must deliver the first row:
             // 1200.50, not the 10 of the second. The two dates differ by a day, so a getter
             // reading the other's column would fail.
             auto a = ZkFundQuotaQuery::initWithStream(body);
             return std::vector<ZkText>{a->getEnableShares(), a->getAllotDate(), a->getAllotdate()};
         },
         {"1200.50", "20261201", "20261202"}},
    });
}

}  // namespace
