/*
 * Checks the requests and answers of three risk packets: the customer's level, the setting of a
 * level, and the match of a fund against that level. Requests are compared column by column after
 * the session stamp. The answers centre on what the getters report when a column is absent, empty
 * or contradicted by an error, because a failed match must come out as "0" and not as blank or as
 * agreement.
 */
#include "trade/packets/ZkFundRiskPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::textAnswer;
using zktest::textColumns;

class ZkFundRiskPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkFundRiskPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"customer risk level: the stamp alone",
         [&] { return stamped<ZkFundCustomerRiskLevelQuery>(); }, 103, 7424, stampColumns()},
        {"default risk level",
         [&] {
             // A single setter follows the stamp, so one column is appended after the session's
             // own.
             auto p = stamped<ZkFundRiskLevelPacket>();
             p->setClientRisklevel("2");
             return p;
         },
         103, 7425, stampColumns() + textColumns({{"client_risklevel", "2"}})},
        {"risk match before a purchase",
         [&] {
             auto p = stamped<ZkFundTradeRiskPacket>();
             p->setBusinessFlag("22");
             p->setFundCode("000001");
             p->setFundCompany("80000222");
             return p;
         },
         103, 7423,
         stampColumns() +
             textColumns(
                 {{"business_flag", "22"}, {"fund_code", "000001"}, {"fund_company", "80000222"}})},
    });

    // Wraps a one-row answer in an envelope that carries its own error number 1 and text. The last
    // case expects these two from getErrorNo() and getErrorInfo(), while R1 still comes from the
    // row inside. The reader below captures this lambda by reference, so it has to be declared
    // before the table and outlive it.
    auto refused = [] {
        return zktest::answerEnvelope(textAnswer({"risk_flag"}, {{"R1"}}), 0, 1, "超风险委托");
    };
    checkAnswers({
        {"two rows of risk levels: the second stays",
         textAnswer({"client_risklevel", "client_risklevel_name", "valid_date", "valid_flag",
                     "op_status", "error_no"},
                    {{"1", "保守型", "20261231", "1", "0", "0"},
                     {"3", "稳健型", "20271231", "2", "1", "0"}}),
         [](auto body) {
             auto a = ZkFundCustomerRiskLevelQuery::initWithStream(body);
             std::vector<ZkText> last;
             // Row 0 lies before the data: nextRow() moves first and is read afterwards, so
             // starting at row 1 would skip a row. Each pass overwrites last, which leaves the
             // values of the second row.
             a->locateRow(0);
             while (a->nextRow())
                 last = {a->getClientRisklevel(), a->getClientRisklevelName(),
                         a->getValidDate(),       a->getValidFlag(),
                         a->getOpStatus(),        a->getErrorNo()};
             return last;
         },
         {"3", "稳健型", "20271231", "2", "1", "0"}},
        {"risk levels without error_no: not the text \"0\"",
         textAnswer({"client_risklevel"}, {{"2"}}),
         [](auto body) {
             // An absent error_no has to stay distinguishable from a reported "0".
             return std::vector<ZkText>{
                 ZkFundCustomerRiskLevelQuery::initWithStream(body)->getErrorNo()};
         },
         {std::nullopt}},
        {"level set",
         textAnswer({"serial_no", "error_no"}, {{"R9", "0"}}),
         [](auto body) {
             auto a = ZkFundRiskLevelPacket::initWithStream(body);
             // This packet's getErrorNO() yields a number, hence the conversion to text for the
             // comparison.
             return std::vector<ZkText>{a->getSerialNo(), std::to_string(a->getErrorNO())};
         },
         {"R9", "0"}},
        {"beyond the customer's level, without a text",
         textAnswer({"enable_flag", "risk_flag", "error_no", "error_info"}, {{"0", "R2", "0", ""}}),
         [](auto body) {
             // The refusal shows in enable_flag, not in error_no, which is "0" here; the empty
             // error_info stays an empty text since its column was sent.
             auto a = ZkFundTradeRiskPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEnableFlag(), a->getRiskFlag(), a->getErrorInfo()};
         },
         {"0", "R2", ""}},
        {"a match without risk_flag",
         textAnswer({"enable_flag"}, {{"1"}}),
         [](auto body) {
             auto a = ZkFundTradeRiskPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEnableFlag(), a->getRiskFlag()};
         },
         {"1", std::nullopt}},
        {"a refused match never reads as a match",
         textAnswer({"enable_flag", "error_no", "error_info"}, {{"", "-3", "风险不匹配"}}),
         [](auto body) {
             // enable_flag arrives empty, yet the getter must answer "0" when error_no is -3.
             auto a = ZkFundTradeRiskPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEnableFlag(), a->getErrorNo()};
         },
         {"0", "-3"}},
        {"a match refused by its envelope",
         nullptr,
         [&](auto) {
             // The reader ignores its body, which is nullptr in this row, and enters through
             // initWithEvent() so that the envelope's error is seen too.
             auto a = ZkFundTradeRiskPacket::initWithEvent(refused());
             return std::vector<ZkText>{a->getEnableFlag(), a->getRiskFlag(), a->getErrorNo(),
                                        a->getErrorInfo()};
         },
         {"0", "R1", "1", "超风险委托"}},
    });
}

}  // namespace
