/*
 * Checks the requests and answers of the agreement and contract-signing packets against tables of
 * cases. A request case stamps a packet with the logged-in stock account, adds the page's own
 * columns, and compares sub-system, function id and the full ordered column list. An answer case
 * parses a small text body and compares the getters' results, where a missing column (no value)
 * differs from an empty one. Compile-time checks also pin which members two of the classes offer.
 */
#include "trade/packets/ZkAgreementPackets.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::shown;
using zktest::textAnswer;
using zktest::textColumns;

// P has to be a template parameter here: a missing member then makes the requires expression
// false, where a concrete class would stop the build with an error.
template <class P>
constexpr bool kAnswersErrorNo = requires(P p) {
    p.getErrorNo();
};
template <class P>
constexpr bool kSetsRemark = requires(P p) {
    p.setRemark("");
};
// These hold at compile time, so adding or dropping one of the members on either class breaks the
// build before a test runs.
static_assert(kAnswersErrorNo<ZkDelistingSubscribePacket> &&
              kSetsRemark<ZkDelistingSubscribePacket>);
static_assert(!kAnswersErrorNo<ZkSecuSignRiskPacket> && !kSetsRemark<ZkSecuSignRiskPacket>);

class ZkAgreementPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkAgreementPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"delisting-board agreement",
         [&] {
             // The stamp comes first because columns travel in the order they were first set, and
             // the expected list puts the stamp's columns ahead of batch_info.
             auto p = stamped<ZkDelistingSubscribePacket>();
             p->setBatchInfo("1,A1");
             return p;
         },
         103, 262, stampColumns() + textColumns({{"batch_info", "1,A1"}})},
        {"risk-warning-board agreement, batch_info set twice",
         [&] {
             auto p = stamped<ZkSecuSignRiskPacket>();
             p->setBatchInfo("1,A1");
             // The second call must replace the value in place: one batch_info column with
             // "2,0012" is expected, not two columns.
             p->setBatchInfo("2,0012");
             return p;
         },
         103, 264, stampColumns() + textColumns({{"batch_info", "2,0012"}})},
        {"contract list: the stamp alone", [&] { return stamped<ZkTradeEContractsQuery>(); }, 103,
         7439, stampColumns()},
        {"signing a contract of fund type m",
         [&] {
             auto p = stamped<ZkTradeEContractsSignPacket>();
             p->setFundCompany("80000222");
             p->setFundCode("000700");
             p->setSignRiskNotice("1");
             // The value comes first and the column name second, the reverse of the pairs in the
             // expected list.
             p->insertValue_ColumnName("0", "ofcash_status");
             return p;
         },
         103, 7437,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"fund_code", "000700"},
                                       {"sign_risk_notice", "1"},
                                       {"ofcash_status", "0"}})},
        {"signing another contract: no ofcash_status",
         [&] {
             // The column list is compared whole, so even an empty ofcash_status would fail this
             // case.
             auto p = stamped<ZkTradeEContractsSignPacket>();
             p->setFundCompany("80000222");
             p->setFundCode("000001");
             p->setSignRiskNotice("1");
             return p;
         },
         103, 7437,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"fund_code", "000001"},
                                       {"sign_risk_notice", "1"}})},
        {"contract documents",
         [&] {
             auto p = stamped<ZkTradeContractsInfoQuery>();
             p->setFundCode("000001");
             return p;
         },
         103, 28016, stampColumns() + textColumns({{"fund_code", "000001"}})},
    });

    // Puts the numeric getErrorNO into text so that one vector can hold it beside the two optional
    // texts. The cases show it following error_code: "-5" gives -5.
    auto agreement = [](std::shared_ptr<ZkByteData> body) {
        auto a = ZkDelistingSubscribePacket::initWithStream(body);
        return std::vector<ZkText>{a->getErrorCode(), a->getErrorResult(),
                                   std::to_string(a->getErrorNO())};
    };
    checkAnswers({
        {"agreement signed",
         textAnswer({"error_code", "error_result"}, {{"0", "成功"}}),
         agreement,
         {"0", "成功", "0"}},
        {"agreement without error_code",
         textAnswer({"error_no"}, {{"0"}}),
         agreement,
         {std::nullopt, std::nullopt, "0"}},
        {"agreement refused",
         textAnswer({"error_code", "error_result"}, {{"-5", ""}}),
         agreement,
         {"-5", "", "-5"}},
        {"risk agreement refused",
         textAnswer({"error_code", "error_result"}, {{"A7", "未测评"}}),
         [](auto body) {
             // "A7" is not a number, so getErrorNO must give kErrorUnreadableAnswer while
             // getErrorCode still returns the text unchanged.
             auto a = ZkSecuSignRiskPacket::initWithStream(body);
             return std::vector<ZkText>{a->getErrorCode(), a->getErrorResult(),
                                        std::to_string(a->getErrorNO())};
         },
         {"A7", "未测评", std::to_string(ZkTradePacket::kErrorUnreadableAnswer)}},
        {"contracts: each code with its ofcash_status, empty where it is missing",
         textAnswer({"fund_code", "econtract_no", "ofcash_status"},
                    {{"000700", "E1", "1"}, {"000001", "E2", ""}}),
         [](auto body) {
             auto a = ZkTradeEContractsQuery::initWithStream(body);
             std::vector<ZkText> out;
             // Row 0 lies before the data, so the first nextRow lands on the first data row and
             // both contracts are read.
             a->locateRow(0);
             while (a->nextRow()) {
                 // The cell is kept in a local because get_if returns a pointer into it. That
                 // pointer is null when the cell holds no string, and the entry then ends after
                 // its last colon, as "000001:E2:" does.
                 ZkCell status = a->getValue("ofcash_status");
                 auto* text = std::get_if<std::string>(&status);
                 out.push_back(shown(a->getFundCode()) + ":" + shown(a->getEcontractNo()) + ":" +
                               (text ? *text : ""));
             }
             return out;
         },
         {"000700:E1:1", "000001:E2:"}},
        {"signed",
         textAnswer({"serial_no", "error_no"}, {{"Q1", "0"}}),
         [](auto body) {
             auto a = ZkTradeEContractsSignPacket::initWithStream(body);
             // getErrorNo returns the error_no column as text, unlike the numeric getErrorNO read
             // in the agreement cases.
             return std::vector<ZkText>{a->getSerialNo(), a->getErrorNo()};
         },
         {"Q1", "0"}},
        {"documents",
         textAnswer({"risk_note", "instruction", "content"}, {{"r", "", "c"}}),
         [](auto body) {
             auto a = ZkTradeContractsInfoQuery::initWithStream(body);
             // The empty instruction must come back as "", not as a missing value.
             return std::vector<ZkText>{a->getRiskNote(), a->getInstruction(), a->getContent()};
         },
         {"r", "", "c"}},
    });
}

}  // namespace
