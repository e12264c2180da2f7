/*
 * Checks answers in which the sender names the fields it includes. A body holds a 16-byte head, a
 * 16-bit count of one-byte field ids, the ids, and then for each security an 8-byte code record
 * and one value per id in the same order. The id alone decides how wide a value is and how it is
 * decoded, so the width and decoding tests come first and the whole-answer tests rest on them. The
 * number of securities is not sent; reading goes on until the bytes end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldBean.h"

namespace {

using namespace std::string_literals;

// Each row must list its values in the order of ids, since the position is what ties a value to
// its field.
std::shared_ptr<ZkByteData> bodyOf(const std::vector<int32_t>& ids,
                                   const std::vector<ZkQuoteFieldAnsData::Row>& rows) {
    ZkQuoteDatahead head;
    head.setType(0x040F);
    return std::make_shared<ZkByteData>(ZkQuoteFieldAnsData::toBytes(head, ids, rows));
}

// Drops bytes from the end and leaves the count and ids unchanged, so the reader meets the cut
// while reading.
std::shared_ptr<ZkByteData> cut(const std::shared_ptr<ZkByteData>& body, int32_t drop) {
    return std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(body->view().substr(0, body->getDatalen() - drop)));
}

// A result of -1 means the id has no set width; ids 1 and 9, for example, are sent with a length
// byte in front. The table probes both sides of the width changes, such as 92 to 93 (4 to 2 bytes)
// and 107 to 108 (4 to 8), plus ids outside the range.
TEST(ZkQuoteFieldBeanTest, WidthsByFieldId) {
    struct Case {
        int32_t id;
        int32_t width;
    };
    const Case cases[] = {
        {0, -1},   {1, -1},   {2, 4},    {6, 4},   {8, 4},   {9, -1},   {13, -1},  {14, 4},
        {15, -1},  {30, -1},  {31, 4},   {32, -1}, {39, -1}, {40, 4},   {41, 4},   {42, -1},
        {45, -1},  {46, 4},   {51, 4},   {52, 4},  {72, 4},  {73, -1},  {76, -1},  {77, 4},
        {92, 4},   {93, 2},   {96, 2},   {97, -1}, {98, 4},  {101, 4},  {102, 4},  {107, 4},
        {108, 8},  {109, 8},  {110, 4},  {111, 4}, {112, 4}, {113, -1}, {114, -1}, {115, 4},
        {116, -1}, {117, -1}, {255, -1}, {-3, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ZkQuoteFieldBean::getSizeByType(c.id), c.width) << c.id;
}

TEST(ZkQuoteFieldBeanTest, DecodesByKind) {
    const uint8_t i32[] = {0x39, 0x30, 0, 0};  // 12345
    const uint8_t f32[] = {0, 0, 0xC0, 0x3F};  // 1.5
    const uint8_t i16[] = {0xFE, 0xFF};        // -2
    const uint8_t code[] = {0x01, 0x11, '6', '0', '0', '0', '0', '0'};
    const uint8_t bad[] = {0xC3};
    using V = ZkQuoteFieldValue;
    // The id picks the type: 49 gives a 32-bit integer, 51 a float and 94 a signed 16-bit integer,
    // where FE FF is -2.
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(49, i32, 4), V{int32_t{12345}});
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(51, f32, 4), V{1.5f});
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(94, i16, 2), V{int16_t{-2}});
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(113, code + 2, 3), V{"600"s});
    // 0xC3 opens a two-byte UTF-8 character that never ends, so the bytes are not text and the
    // value stays empty.
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(1, bad, 1), V{});
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(9, code, 8), V{});
    // Three bytes are too few for a 4-byte field; the result is empty, not a number made from part
    // of the bytes.
    EXPECT_EQ(ZkQuoteFieldBean::getNumberByType_ByteData_length(49, i32, 3), V{});
    // Id 108 holds a code record: the type 0x1101 low byte first, then six characters of code.
    auto decoded = ZkQuoteFieldBean::getNumberByType_ByteData_length(108, code, 8);
    auto* info = std::get_if<std::shared_ptr<ZkCodeInfo>>(&decoded);
    ASSERT_TRUE(info && *info);
    EXPECT_TRUE((*info)->isEqual(ZkCodeInfo("600000", 0x1101)));

    // The name is kept as text, every other value as data.
    auto name = ZkQuoteFieldBean::initWidthType_Data(1, "平安银行"s);
    EXPECT_EQ(name->getStringData(), "平安银行");
    EXPECT_EQ(name->getNumberData(), V{});
    auto other = ZkQuoteFieldBean::initWidthType_Data(113, "abc"s);
    EXPECT_FALSE(other->getStringData());
    EXPECT_EQ(other->getNumberData(), V{"abc"s});
}

// Each named getter looks up one field id for a code, for instance 49 for the new price and 52 for
// the first buy price. A field that was not sent reads as 0, as the hand size does here.
TEST(ZkQuoteFieldAnsDataTest, ReadsNamedFields) {
    const std::vector<int32_t> ids = {1, 49, 52, 62, 51, 94, 93, 108, 9, 113, 200};
    const std::vector<ZkQuoteFieldAnsData::Row> rows = {
        {ZkCodeInfo("000001", 0x1201),
         {"平安银行"s, int32_t{10250}, int32_t{10240}, int32_t{10260}, 1.5e8f, int16_t{-3},
          int16_t{570}, ZkCodeInfo::initWithCode_AndType("399001", 0x1200), ""s, "12.5x"s,
          "skipped"s}},
    };
    auto answer = ZkQuoteFieldAnsData::initWithStream(bodyOf(ids, rows));
    EXPECT_EQ(answer->getError(), 0);
    EXPECT_FALSE(answer->readError());
    EXPECT_EQ(answer->getFieldIds(), ids);
    ASSERT_EQ(answer->getFieldBeans().size(), 1u);
    const std::string code = "000001";
    EXPECT_EQ(answer->getStockNameWidth(code), "平安银行");
    EXPECT_EQ(answer->getNewPriceWithCode(code), 10250);
    EXPECT_EQ(answer->getBuyPrice1WithCode(code), 10240);
    EXPECT_EQ(answer->getSellPrice1WithCode(code), 10260);
    EXPECT_EQ(answer->getHandWithCode(code), 0);
    EXPECT_FLOAT_EQ(answer->getMoneyWithCode(code), 1.5e8f);
    EXPECT_EQ(answer->getRiseCountWithCode(code), -3);
    EXPECT_EQ(answer->getTimeWidth(code), 570);
    // Text is not a number, except by its leading digits; a code record is 0.
    EXPECT_EQ(answer->getIntValueByCode_type(code, 1), 0);
    EXPECT_EQ(answer->getIntValueByCode_type(code, 113), 12);
    EXPECT_FLOAT_EQ(answer->getFloatValueByCode_type(code, 113), 12.5f);
    // Id 113 is kept as data even though it holds text, so the string getter finds nothing while
    // the number getters can parse its digits.
    EXPECT_FALSE(answer->getStringValueByCode_type(code, 113));
    EXPECT_EQ(answer->getIntValueByCode_type(code, 108), 0);
    // The float 1.5e8 can be held exactly, so converting it to an integer loses nothing.
    EXPECT_EQ(answer->getIntValueByCode_type(code, 51), 150000000);
    auto bean108 = answer->getBean(code, 108);
    ASSERT_TRUE(bean108);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<ZkCodeInfo>>(bean108->getNumberData()));
    // Undecoded values are consumed and hold nothing.
    ASSERT_TRUE(answer->getBean(code, 200));
    EXPECT_EQ(answer->getBean(code, 200)->getNumberData(), ZkQuoteFieldValue{});
    ASSERT_TRUE(answer->getRecord(code));
    EXPECT_TRUE(answer->getRecord(code)->codeInfo->isEqual(ZkCodeInfo(code, 0x1201)));
    // Unknown security or field.
    EXPECT_EQ(answer->getNewPriceWithCode("600000"), 0);
    EXPECT_FALSE(answer->getStockNameWidth("600000"));
    EXPECT_FLOAT_EQ(answer->getTodayDDX(code), 0.0f);
}

// The sum is head, count, three ids, code record, then 2, 8 and 1 bytes of values, 40 in total.
// The empty value given for id 108 still fills its 8 bytes, which keeps the fields after it in
// place.
TEST(ZkQuoteFieldAnsDataTest, WireLayoutOfValues) {
    // Ids 93 to 96 take 2 bytes, id 108 takes 8, id 9 with length 0 takes only its length byte.
    auto body =
        bodyOf({93, 108, 9}, {{ZkCodeInfo("A", 0x1101), {int16_t{1}, ZkQuoteFieldValue{}, ""s}}});
    EXPECT_EQ(body->getDatalen(), 16 + 2 + 3 + 8 + 2 + 8 + 1);
    auto answer = ZkQuoteFieldAnsData::initWithStream(body);
    ASSERT_EQ(answer->getFieldBeans().size(), 1u);
    EXPECT_FALSE(answer->readError());
}

// The last byte of this body is a length of 0. The reader must accept that without asking for a
// byte behind it.
TEST(ZkQuoteFieldAnsDataTest, EmptyPrefixedValueMayEndTheBody) {
    auto answer = ZkQuoteFieldAnsData::initWithStream(
        bodyOf({49, 9}, {{ZkCodeInfo("600000", 0x1101), {int32_t{7}, ""s}}}));
    EXPECT_FALSE(answer->readError());
    EXPECT_EQ(answer->getNewPriceWithCode("600000"), 7);
}

// Securities are found by code, so a repeated code replaces the earlier entry: three records leave
// two entries, and 600000 ends with price 3.
TEST(ZkQuoteFieldAnsDataTest, LaterRecordOfSameCodeWins) {
    auto answer = ZkQuoteFieldAnsData::initWithStream(
        bodyOf({49}, {{ZkCodeInfo("600000", 0x1101), {int32_t{1}}},
                      {ZkCodeInfo("000001", 0x1201), {int32_t{2}}},
                      {ZkCodeInfo("600000", 0x1101), {int32_t{3}}}}));
    EXPECT_EQ(answer->getFieldBeans().size(), 2u);
    EXPECT_EQ(answer->getNewPriceWithCode("600000"), 3);
    EXPECT_EQ(answer->getNewPriceWithCode("000001"), 2);
}

// A security counts only when all its values were read. The second one is dropped as a whole if
// the cut falls anywhere inside it, even when its price had already arrived.
TEST(ZkQuoteFieldAnsDataTest, ShortBodiesKeepTheWholeSecurities) {
    const auto body = bodyOf({49, 1}, {{ZkCodeInfo("600000", 0x1101), {int32_t{1}, "浦发"s}},
                                       {ZkCodeInfo("000001", 0x1201), {int32_t{2}, "平安"s}}});
    // Code record 8, price 4, length byte 1, and a name of two characters with 3 UTF-8 bytes each.
    const int32_t second = 8 + 4 + 1 + 6;  // bytes of the second security
    struct Case {
        const char* name;
        int32_t drop;
        size_t securities;
        bool error;
    };
    // Dropping 7 bytes removes the name and its length byte, dropping 6 removes the name alone,
    // and dropping second - 3 = 16 leaves 3 bytes of the code record. A body that ends exactly
    // between securities is no error, because nothing announces how many should come.
    const Case cases[] = {
        {"whole", 0, 2, false},
        {"ends inside the second name", 1, 1, true},
        {"ends before the second name's length", 7, 1, true},
        {"ends after 4 bytes of the second security's second value", second - 12 - 4 + 3, 1, true},
        {"ends inside the second code record", second - 3, 1, true},
        {"only the head, count and ids", 2 * second, 0, false},
    };
    for (const auto& c : cases) {
        auto answer = ZkQuoteFieldAnsData::initWithStream(cut(body, c.drop));
        EXPECT_EQ(answer->getFieldBeans().size(), c.securities) << c.name;
        EXPECT_EQ(answer->readError().has_value(), c.error) << c.name;
        EXPECT_EQ(answer->getNewPriceWithCode("600000"), c.securities > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(answer->getNewPriceWithCode("000001"), c.securities > 1 ? 2 : 0) << c.name;
    }
}

TEST(ZkQuoteFieldAnsDataTest, DegenerateHeadsAndCounts) {
    struct Case {
        const char* name;
        std::string afterHead;
        size_t securities;
        size_t ids;
    };
    // A count of FF FF is -1 and is treated as no ids, so a security is just its 8-byte code
    // record. A count of 16 with two bytes left yields those two ids. The literals are split
    // because a hex escape would otherwise swallow the digits of the code.
    const Case cases[] = {
        {"negative count reads no ids",
         "\xFF\xFF"
         "\x01\x11"
         "600000"s,
         1, 0},
        {"count larger than the bytes", "\x10\x00\x31\x32"s, 0, 2},
        {"no count", ""s, 0, 0},
    };
    for (const auto& c : cases) {
        auto answer = ZkQuoteFieldAnsData::initWithStream(std::make_shared<ZkByteData>(
            ZkByteData::initWith_Length(std::string(16, '\0') + c.afterHead)));
        EXPECT_EQ(answer->getError(), 0) << c.name;
        EXPECT_EQ(answer->getFieldBeans().size(), c.securities) << c.name;
        EXPECT_EQ(answer->getFieldIds().size(), c.ids) << c.name;
    }
    // Two bytes cannot hold the 16-byte head. This sets the error code, unlike an absent count,
    // which leaves it at 0.
    auto noHead = ZkQuoteFieldAnsData::initWithStream(
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length("\x01\x02"s)));
    EXPECT_NE(noHead->getError(), 0);
    EXPECT_TRUE(noHead->getFieldBeans().empty());
}

// The bytes FF FF are not valid UTF-8, so the first security has no usable code. Its 4-byte value
// must still be consumed, or the second code record would be read from the wrong offset.
TEST(ZkQuoteFieldAnsDataTest, CodeThatIsNotTextIsSkipped) {
    std::string body(16, '\0');
    body += "\x01\x00\x31"s;  // one id: 49
    body +=
        "\x01\x11\xFF\xFF\x30\x30\x30\x30"
        "\x01\x00\x00\x00"s;
    body +=
        "\x01\x11"
        "600000"
        "\x02\x00\x00\x00"s;
    auto answer = ZkQuoteFieldAnsData::initWithStream(
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(body)));
    EXPECT_EQ(answer->getFieldBeans().size(), 1u);
    EXPECT_EQ(answer->getNewPriceWithCode("600000"), 2);
}

}  // namespace
