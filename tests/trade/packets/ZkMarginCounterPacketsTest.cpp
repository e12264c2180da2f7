/*
 * Checks counter packets of the credit account in both directions with literal values. Request
 * cases build a packet, set its fields and state the columns expected after the stamp; answer
 * cases wrap a small text table, read it through a packet class and compare the values as a list.
 * The agreement packets get the closest look, because their error text, error number and envelope
 * have to agree.
 */
#include "trade/packets/ZkMarginCounterPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::shown;
using zktest::textAnswer;
using zktest::textColumns;

// Adds nothing to the base fixture; googletest uses the class name as the suite name, so these
// cases are reported on their own.
class ZkMarginCounterPacketsTest : public zktest::CounterPacketTest {};

// Requests and answers are separate case lists, and each case builds its own packet, so no answer
// depends on a request above it.
TEST_F(ZkMarginCounterPacketsTest, RequestsAndAnswers) {
    // A request case gives a label, a builder, two numbers and the expected columns, which are the
    // stamp's columns followed by the ones the builder set.
    checkRequests({
        {"sellable amount of the credit account",
         [&] {
             // The expected columns are listed in the same order as these four calls, so keep the
             // two in step.
             auto p = stamped<ZkMarginSellAmountQuery>(kMargin);
             p->setExchangeType("1");
             p->setStockAccount("E001");
             p->setStockCode("600000");
             p->setEntrustProp("0");
             return p;
         },
         112, 300,
         stampColumns(kMargin) + textColumns({{"exchange_type", "1"},
                                              {"stock_account", "E001"},
                                              {"stock_code", "600000"},
                                              {"entrust_prop", "0"}})},
        {"delisting-board agreement",
         [&] {
             // The value holds a comma but is expected back as one column, "1,E001", not split in
             // two.
             auto p = stamped<ZkMarginDelistingSubscribePacket>(kMargin);
             p->setBatchInfo("1,E001");
             return p;
         },
         112, 262, stampColumns(kMargin) + textColumns({{"batch_info", "1,E001"}})},
        {"risk-warning-board agreement, batch_info set twice",
         [&] {
             // The second call must replace the first: only "2,0099" is expected, so a setter that
             // kept the old value or added a second batch_info column would fail.
             auto p = stamped<ZkMarginRiskSignPacket>(kMargin);
             p->setBatchInfo("1,E001");
             p->setBatchInfo("2,0099");
             return p;
         },
         112, 264, stampColumns(kMargin) + textColumns({{"batch_info", "2,0099"}})},
        {"collateral cancel from the cancel service",
         [&] {
             // The class name covers both submitting and withdrawing; setting entrust_no is what
             // names the entrust to cancel here.
             auto p = stamped<ZkMarginCollateralSubmitOrBackWithDrawPacket>(kMargin);
             p->setStockAccount("E001");
             p->setExchangeType("1");
             p->setEntrustNo("719001");
             p->setBatchFlag("0");
             return p;
         },
         112, 719,
         stampColumns(kMargin) + textColumns({{"stock_account", "E001"},
                                              {"exchange_type", "1"},
                                              {"entrust_no", "719001"},
                                              {"batch_flag", "0"}})},
        {"ordinary seats of the other system",
         [&] {
             // One filter is enough for this query, so the stamp is followed by exchange_type
             // alone.
             auto p = stamped<ZkMarginCorssSysSeatInfoPacket>(kMargin);
             p->setExchangeType("2");
             return p;
         },
         112, 28035, stampColumns(kMargin) + textColumns({{"exchange_type", "2"}})},
        {"ordinary holdings of the other system",
         [&] {
             // Codes stay text, so the leading zeros of "0012" and "000001" have to survive.
             auto p = stamped<ZkMarginCorssSysStocksQuery>(kMargin);
             p->setExchangeType("2");
             p->setStockAccount("0012");
             p->setStockCode("000001");
             return p;
         },
         112, 28036,
         stampColumns(kMargin) +
             textColumns(
                 {{"exchange_type", "2"}, {"stock_account", "0012"}, {"stock_code", "000001"}})},
    });

    // Returns a reader for either agreement class. It captures make by copy because the reader
    // outlives this call. The four values are the two text columns, which may be absent, then the
    // integer error turned into text and its message.
    auto agreement = [](auto make) {
        return [make](std::shared_ptr<ZkByteData> body) {
            auto a = make(body);
            return std::vector<ZkText>{a->getErrorCode(), a->getErrorResult(),
                                       std::to_string(a->getErrorNO()), a->getErrorInfo()};
        };
    };
    // Wraps the static factory so that it can be passed to agreement as a value.
    auto delisting = [](auto body) {
        return ZkMarginDelistingSubscribePacket::initWithStream(body);
    };
    auto risk = [](auto body) { return ZkMarginRiskSignPacket::initWithStream(body); };
    // An answer case gives a label, a body, a reader and the expected texts. For agreements, code
    // "0" leaves the message empty even though error_result has text, a missing code counts as 0,
    // "-12" becomes -12, and "E9", which is no number, becomes kErrorUnreadableAnswer while its
    // text is kept.
    checkAnswers({
        {"agreement signed: its text is not an error",
         textAnswer({"error_code", "error_result"}, {{"0", "签署成功"}}),
         agreement(delisting),
         {"0", "签署成功", "0", ""}},
        {"agreement answer without error_code is a success",
         textAnswer({"remark"}, {{"x"}}),
         agreement(risk),
         {std::nullopt, std::nullopt, "0", ""}},
        {"agreement refused: a failure for the integer error too",
         textAnswer({"error_code", "error_result"}, {{"-12", "未开通权限"}}),
         agreement(risk),
         {"-12", "未开通权限", "-12", "未开通权限"}},
        {"agreement whose envelope failed over a body of success",
         nullptr,
         [](auto) {
             // The body says "0" but the envelope failed with -102, and the envelope wins in both
             // the text and the integer error. The reader ignores its argument, hence the nullptr
             // body.
             auto a = ZkMarginRiskSignPacket::initWithEvent(zktest::answerEnvelope(
                 textAnswer({"error_code", "error_result"}, {{"0", ""}}), -102, 0, "网络超时"));
             return std::vector<ZkText>{a->getErrorCode(), a->getErrorResult(),
                                        std::to_string(a->getErrorNO()), a->getErrorInfo()};
         },
         {"-102", "网络超时", "-102", "网络超时"}},
        {"agreement code that is not a number",
         textAnswer({"error_code", "error_result"}, {{"E9", "拒绝"}}),
         agreement(delisting),
         {"E9", "拒绝", std::to_string(ZkTradePacket::kErrorUnreadableAnswer), "拒绝"}},
        {"sellable amount",
         textAnswer({"enable_amount", "stock_name", "error_no"}, {{"1500", "浦发银行", "0"}}),
         [](auto body) {
             // getErrorNo reads the text column error_no, while getErrorNO, differing only in
             // case, gives the integer that needs to_string.
             auto a = ZkMarginSellAmountQuery::initWithStream(body);
             return std::vector<ZkText>{a->getEnableAmount(), a->getStockName(), a->getErrorNo()};
         },
         {"1500", "浦发银行", "0"}},
        {"collateral cancel accepted",
         textAnswer({"entrust_no", "batch_no", "init_date", "error_no"},
                    {{"719002", "", "20261215", "0"}}),
         [](auto body) {
             auto a = ZkMarginCollateralSubmitOrBackWithDrawPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getInitDate(),
                                        std::to_string(a->getErrorNO())};
         },
         {"719002", "20261215", "0"}},
        {"seats of the other system, one row each",
         textAnswer({"exchange_type", "stock_account", "seat_no", "exchange_name", "fund_account",
                     "branch_no"},
                    {{"1", "A1", "S1", "沪A", "1001", "8"}, {"2", "B2", "S2", "深A", "1001", "8"}}),
         [](auto body) {
             // After locateRow(0) the first nextRow lands on the first row, so the loop sees both
             // rows. The three texts are joined per row: "沪A", "A1" and "S1" give "沪AA1S1".
             auto a = ZkMarginCorssSysSeatInfoPacket::initWithStream(body);
             std::vector<ZkText> out;
             a->locateRow(0);
             while (a->nextRow())
                 out.push_back(shown(a->getExchangeName()) + shown(a->getStockAccount()) +
                               shown(a->getSeatNo()));
             return out;
         },
         {"沪AA1S1", "深AB2S2"}},
        {"no seats in the other system",
         textAnswer({"exchange_type", "stock_account"}, {}),
         [](auto body) {
             // With no rows, a column read gives nullopt and nextRow is false, which to_string
             // prints as "0". Braced lists evaluate left to right, so the column is read before
             // the cursor is moved.
             auto a = ZkMarginCorssSysSeatInfoPacket::initWithStream(body);
             return std::vector<ZkText>{a->getStockAccount(), std::to_string(a->nextRow())};
         },
         {std::nullopt, "0"}},
        {"not held in that account",
         textAnswer({"stock_code", "enable_amount", "enroute_amount"}, {{"000001", "0", "100"}}),
         [](auto body) {
             // A zero holding is still a row: "0" must come back as text, not as a missing value.
             auto a = ZkMarginCorssSysStocksQuery::initWithStream(body);
             return std::vector<ZkText>{a->getStockCode(), a->getEnableAmount(),
                                        a->getEnrouteAmount()};
         },
         {"000001", "0", "100"}},
    });
}

}  // namespace
