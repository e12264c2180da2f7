/*
 * Tests the behaviour packet classes have in common, using a few margin packets as examples.
 * Requests are followed from the setters to the wire and into an envelope: columns keep the place
 * where they were first set, and the envelope holds the bytes of the moment it was made. Answers
 * are followed from the body to the getters: how rows are stepped, how numbers stay exact and how
 * a failure in body or envelope reaches the error getters. Row 0 is the header in every table, so
 * data starts at row 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CounterPacketCheck.h"
#include "net/ZkNetEvent.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"

namespace {

using zkcol::D;
using zkcol::I;
using zkcol::T;
using zktest::answer;
using zktest::Col;
using zktest::textWire;
using Wire = std::vector<std::pair<std::string, std::string>>;

// What a stamped request looks like: the base's login operations in the session's order.
void stamp(ZkTradePacket& p) {
    // The wire list in the first test repeats this order, so moving a line here means moving one
    // there.
    p.setBaseOpEntrustWay("7");
    p.setBaseStation("13800000000");
    p.setBaseFundAccount("880001");
    p.setBasePassword("111111");
    p.setBaseBranchNo("1001");
    p.setBaseClientId("c1");
    p.setBaseInternalIp("000000000000");
    p.setBaseClientVer("2.0");
    p.setBaseVersion("");
    p.setBaseImeiCode("");
    p.setBaseMobileUuid("dev-1");
    p.setBaseSessionNo("s-9");
}

TEST(ZkCounterPacketPatternTest, RequestColumnsStandInTheOrderFirstSet) {
    auto p = ZkMarginCancelEntrustPacket::init();
    // This has to come before stamping, while the table is still empty. Asking must not create the
    // column either: entrust_no later stands behind the stamped ones, where its setter put it.
    EXPECT_EQ(p->getEntrustNo(), std::nullopt) << "a getter before any setter";
    stamp(*p);
    p->setEntrustNo("77");
    // The cancel sets the account's columns again: they keep their stamped places.
    p->setFundAccount("880002");
    // The base setter and the class's own setters write to the same columns, so both kinds can
    // replace a stamped value.
    p->setBasePassword("222222");
    p->setBranchNo("1002");
    p->setEntrustNo("78");
    // Setting nothing still adds the column, with an empty text, as the last wire entry shows.
    p->setCpuid(std::nullopt);
    EXPECT_EQ(textWire(*p), (Wire{{"op_entrust_way", "7"},
                                  {"op_station", "13800000000"},
                                  {"fund_account", "880002"},
                                  {"password", "222222"},
                                  {"branch_no", "1002"},
                                  {"client_id", "c1"},
                                  {"internal_ip", "000000000000"},
                                  {"client_ver", "2.0"},
                                  {"version", ""},
                                  {"imei_code", ""},
                                  {"mobile_uuid", "dev-1"},
                                  {"SessionNo", "s-9"},
                                  {"entrust_no", "78"},
                                  {"cpuid", ""}}));
    EXPECT_EQ(p->getEntrustNo(), "78") << "read back from row 1";
    EXPECT_EQ(p->getCurrentRow(), 1);
    // SessionNo and session_no are different columns.
    EXPECT_FALSE(p->isExistsColumn("session_no"));
}

TEST(ZkCounterPacketPatternTest, TheEnvelopeTakesTheBytesOfItsMoment) {
    auto p = ZkMarginBankTransferPacket::init();
    p->setBankNo("1");
    // bank_no is 1 when the envelope is built. The two setters after it change the packet but must
    // not reach bytes already taken.
    auto event = ZkNetEvent::initWithPacketObject(p.get());
    p->setBankNo("2");
    p->setOccurBalance("100");
    // The body is parsed again as a plain table, so the check looks at what would be sent and not
    // at the packet's own memory.
    ZkTablePacket sent(event->getMessageBody());
    EXPECT_EQ(sent.getStringValue("bank_no"), "1");
    EXPECT_FALSE(sent.isExistsColumn("occur_balance"));
    EXPECT_EQ(event->getSubSystemNo(), 112);
    EXPECT_EQ(event->getFunctionId(), 500);
}

TEST(ZkCounterPacketPatternTest, AnswersAreReadRowByRow) {
    // A header without data rows is a sound, empty answer: the getter gives nothing, the error
    // number is 0 and the row count is 1 for the header alone.
    auto none = ZkMarginStockQuery::initWithStream(answer({{"stock_code", T}}, {}));
    EXPECT_EQ(none->getStockCode(), std::nullopt);
    EXPECT_EQ(none->getErrorNO(), 0);
    EXPECT_EQ(none->getRowCount(), 1);

    // The same body feeds two packets below. Each keeps its own position, so stepping one to its
    // end leaves the other fresh.
    auto body = answer({{"stock_code", T}, {"enable_amount", D}},
                       {{"600000", "100"}, {"600036", "200"}, {"000001", "300"}});
    auto rows = ZkMarginStockQuery::initWithStream(body);
    EXPECT_EQ(rows->getRowCount(), 4);
    std::vector<std::string> seen;
    rows->locateRow(0);
    while (rows->nextRow()) seen.push_back(rows->getStockCode().value_or("?"));
    EXPECT_EQ(seen, (std::vector<std::string>{"600000", "600036", "000001"}));
    EXPECT_FALSE(rows->nextRow());
    EXPECT_EQ(rows->getCurrentRow(), 3) << "nextRow on the last row stays there";

    // A first getter moves a fresh answer to row 1, so a loop without locateRow(0) starts at 2.
    auto fresh = ZkMarginStockQuery::initWithStream(body);
    EXPECT_EQ(fresh->getStockCode(), "600000");
    ASSERT_TRUE(fresh->nextRow());
    EXPECT_EQ(fresh->getStockCode(), "600036");
    EXPECT_EQ(fresh->getEnableAmount(), "200") << "a number column reads as its decimal text";
    EXPECT_EQ(fresh->getExchangeType(), std::nullopt) << "a column the answer lacks";
}

// Money goes through the readers as exact decimal text, never rounded on the way.
TEST(ZkCounterPacketPatternTest, NumbersReadAsTheirExactText) {
    // A float would turn 12345678.91 into 12345679 and 10.23 into 10.2299995.
    const char* amounts[] = {"0.1",   "12345678901.23",   "1234567890123.456", "16777217.01",
                             "-0.07", "99999999999999.5", "12345678.91",       "10.23"};
    // Each amount is sent once as a number column and once as text, and both must come back digit
    // for digit.
    for (const char* amount : amounts) {
        SCOPED_TRACE(amount);
        auto balance = ZkMarginBalanceQuery::initWithStream(
            answer({{"enable_balance", D, amount}, {"interest", T, amount}}));
        EXPECT_EQ(balance->getEnableBalance(), amount);
        EXPECT_EQ(balance->getInterest(), amount);
    }
    auto integer = ZkMarginBalanceQuery::initWithStream(answer({{"fund_balance", I, "-42"}}));
    EXPECT_EQ(integer->getFundBalance(), "-42");
}

// A failure never reads as success, through either error getter.
TEST(ZkCounterPacketPatternTest, AFailedAnswerNeverReadsAsSuccess) {
    auto good = answer({{"error_no", T, "0"}, {"error_info", T, ""}, {"serial_no", T, "9"}});
    // Cutting the last 3 bytes leaves a body that begins well but ends too early. It must count as
    // unreadable, although the full one says error_no 0.
    auto truncated = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(
        std::string_view(reinterpret_cast<const char*>(good->data()), good->getDatalen() - 3)));
    struct Case {
        const char* label;
        std::shared_ptr<ZkMarginBankTransferPacket> packet;
        int32_t errorNO;  // 0: success; 1: any failure
        std::optional<std::string> errorInfo;
    };
    const auto stream = [](std::shared_ptr<ZkByteData> b) {
        return ZkMarginBankTransferPacket::initWithStream(std::move(b));
    };
    // The same error value can arrive as text, integer or number, so the column type is a
    // parameter. The fixed text shows that error_info is still read when the number is not usable.
    const auto withError = [&](uint8_t type, const char* no) {
        return stream(answer({{"error_no", type, no}, {"error_info", T, "拒绝"}}));
    };
    const auto event = [](const ZkNetEvent& e) {
        return ZkMarginBankTransferPacket::initWithEvent(e);
    };
    const int32_t unreadable = ZkTradePacket::kErrorUnreadableAnswer;
    // The cases cover errors in the body first, then missing or broken bodies, then envelopes.
    // 4294967296 is 2^32: cut down to 32 bits it would be 0 and read as success. An envelope that
    // fails without a text gets kFailedAnswerInfo, while a body that cannot be read gets
    // kUnreadableAnswerInfo.
    Case cases[] = {
        {"zero", withError(T, "0"), 0, "拒绝"},
        {"empty", withError(T, ""), 0, "拒绝"},
        {"no error column", stream(answer({{"serial_no", T, "9"}})), 0, ""},
        {"a number", withError(T, "-61"), -61, "拒绝"},
        {"an integer column", withError(I, "-61"), -61, "拒绝"},
        {"not a number", withError(T, "E1001"), unreadable, "拒绝"},
        {"a fraction", withError(T, "0.5"), unreadable, "拒绝"},
        {"a fraction in a number column", withError(D, "0.5"), unreadable, "拒绝"},
        {"trailing text", withError(T, "0 (rejected)"), unreadable, "拒绝"},
        {"beyond 32 bits", withError(T, "4294967296"), 1, "拒绝"},
        {"no body", stream(nullptr), unreadable, ZkTradePacket::kUnreadableAnswerInfo},
        {"a body that does not read whole", stream(truncated), unreadable,
         ZkTradePacket::kUnreadableAnswerInfo},
        {"the envelope's error number", event(zktest::answerEnvelope(good, -102, 0, "网络超时")),
         -102, "网络超时"},
        {"the envelope's return code", event(zktest::answerEnvelope(good, 0, 1, std::nullopt)), 1,
         ZkTradePacket::kFailedAnswerInfo},
        {"a sound envelope", event(zktest::answerEnvelope(good, 0, 0, std::nullopt)), 0, ""},
        {"the envelope's error number without a body",
         event(zktest::answerEnvelope(nullptr, -102, 0, "超时")), -102, "超时"},
        {"the envelope's return code with its text",
         event(zktest::answerEnvelope(good, 0, 1, "网络超时")), 1, "网络超时"},
        {"an empty body under a sound envelope",
         event(zktest::answerEnvelope(std::make_shared<ZkByteData>(), 0, 0, std::nullopt)),
         unreadable, ZkTradePacket::kUnreadableAnswerInfo},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An expected 1 asks only for something other than 0, so it cannot be used to demand
        // exactly 1.
        if (c.errorNO == 1)
            EXPECT_NE(c.packet->getErrorNO(), 0);
        else
            EXPECT_EQ(c.packet->getErrorNO(), c.errorNO);
        EXPECT_EQ(c.packet->getErrorInfo(), c.errorInfo.value_or(""));
        // The text getter agrees: pages take anything but nothing, "" and "0" for a failure.
        auto text = c.packet->getErrorNo();
        // With no body there is no error_no cell to read, yet the text getter must still give
        // something that counts as a failure.
        const bool textFails = text && !text->empty() && *text != "0";
        EXPECT_EQ(textFails, c.errorNO != 0) << text.value_or("(nothing)");
        EXPECT_EQ(c.packet->isFailure(), c.errorNO != 0);
    }
}

// What one "error_no" cell stands for: only nothing, an empty text or a zero is success.
TEST(ZkCounterPacketPatternTest, ErrorNumbersReadAsSuccessOnlyWhenTheyAreZero) {
    const int32_t unreadable = ZkTradePacket::kErrorUnreadableAnswer;
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Spaces around a number, a plus sign and leading zeros are accepted; a lone sign, a fraction
    // or letters make the cell unreadable. 99999999999 does not fit 32 bits and stops at INT32_MAX
    // instead of wrapping, while the long run of zeros before a 1 is no overflow and gives 1.
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {" 0 ", 0},
        {"000", 0},
        {"-51", -51},
        {"1001", 1001},
        {"+7", 7},
        {"E1001", unreadable},
        {"12abc", unreadable},
        {"-", unreadable},
        {"0.5", unreadable},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"00000000000000000000001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZkTradePacket::errorNumberOfCell(ZkCell{std::string(c.text)}), c.expected);
    }
    // A cell holding nothing is a different thing from one holding an empty text, the first case
    // above; both count as success.
    EXPECT_EQ(ZkTradePacket::errorNumberOfCell(ZkCell{}), 0);
}

}  // namespace
