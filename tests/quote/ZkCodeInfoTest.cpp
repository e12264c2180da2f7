/*
 * Checks how a security code and its type are stored in 8 wire bytes and what is derived from the
 * type. The type comes first as 16 bits, low byte first, and the code follows in 6 bytes. The
 * type's high bits give the market and exchange and its low byte the kind; the push prefix and
 * default price decimals are looked up from these. The top bit is in use, so a type can be
 * negative as int16_t.
 */
#include "quote/ZkCodeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "quote/ZkQuoteDatahead.h"
#include "support/Hex.h"

namespace {

using namespace std::string_literals;
using zktest::hex;

ZkByteData bytesOf(const std::string& s) {
    return ZkByteData::initWith_Length(s);
}

TEST(ZkCodeInfoTest, EncodesTypeThenZeroFilledCode) {
    struct Case {
        std::string code;
        int32_t type;
        std::string wire;
    };
    const Case cases[] = {
        {"000001", 0x1101, "0111303030303031"},
        {"ABC", 0x2101, "0121414243000000"},
        {"", 0, "0000000000000000"},
        {"12345678", 0x4501, "0145313233343536"},  // cut to 6 bytes
        {"EURUSD", 0x8100, "0081455552555344"},
    };
    for (const auto& c : cases) {
        ZkCodeInfo info(c.code, c.type);
        ZkByteData wire = info.toByteStream();
        EXPECT_EQ(hex(wire.view()), c.wire) << c.code;
        EXPECT_EQ(info.getLength(), 8);
    }
}

TEST(ZkCodeInfoTest, ReadsCodeUpToFirstZeroOrWidth) {
    struct Case {
        std::string wire;
        std::string code;
        int16_t type;
        bool hasCode;
    };
    // The type bytes have their own literal because a hex escape swallows the hex digits that
    // follow it, and the s suffix keeps embedded zeros. Reading stops at the first zero, so CD is
    // dropped. Bytes that are not UTF-8 leave the type readable but no code, and the cursor still
    // moves past 8 bytes.
    const Case cases[] = {
        {"\x01\x11"
         "000001"s,
         "000001", 0x1101, true},
        {"\x00\x00\x00\x00\x00\x00\x00\x00"s, "", 0, true},
        {"\x01\x12"
         "AB\0CD\0"s,
         "AB", 0x1201, true},
        {"\x00\x80"
         "\xFF\xFE"
         "1234"s,
         "", static_cast<int16_t>(0x8000), false},  // not UTF-8
    };
    for (const auto& c : cases) {
        ZkByteData in = bytesOf(c.wire);
        auto info = ZkCodeInfo::initWithStream(in);
        EXPECT_EQ(info->getCode(), c.code);
        EXPECT_EQ(info->getCodeType(), c.type);
        EXPECT_EQ(info->hasCode(), c.hasCode);
        EXPECT_EQ(in.getReadCount(), 8);
    }
}

// The stream is one byte short of the 8 needed, so the cursor stays at 0 and no partial code is
// consumed.
TEST(ZkCodeInfoTest, ShortStreamReadsNothing) {
    ZkByteData in = bytesOf(
        "\x01\x11"
        "00000"s);
    auto info = ZkCodeInfo::initWithStream(in);
    EXPECT_FALSE(info->hasCode());
    EXPECT_EQ(info->getCodeType(), 0);
    EXPECT_EQ(in.getReadCount(), 0);

    // The offset form tests the data's size against offset + 8.
    ZkByteData in2 = bytesOf(
        "\x01\x11"
        "000001"s);
    // Offset 1 would need 1 + 8 = 9 bytes, and only 8 are there.
    EXPECT_FALSE(ZkCodeInfo::initWithStream_inOffset(in2, 1)->hasCode());
    EXPECT_EQ(ZkCodeInfo::initWithStream_inOffset(in2, 0)->getCode(), "000001");
}

TEST(ZkCodeInfoTest, MarketHelpersCompareAsSixteenBitPatterns) {
    // 0x8101 is held as -32511 in 16 bits, yet the market must come out as the positive 0x8000, so
    // the sign must not spread when the value is widened.
    ZkCodeInfo forex("EURUSD", 0x8101);
    EXPECT_LT(forex.getCodeType(), 0);
    EXPECT_EQ(forex.getMarket(), ZkCodeInfo::kMarketForex);
    EXPECT_EQ(forex.getMarket(), 0x8000);
    EXPECT_EQ(ZkCodeInfo::getMarketWithType(forex.getCodeType()), 0x8000);
    EXPECT_EQ(ZkCodeInfo::getMarketWithType(static_cast<int16_t>(0x9100)), 0x9000);

    ZkCodeInfo stock("600000", 0x1101);
    EXPECT_EQ(stock.getMarket(), 0x1000);
    EXPECT_EQ(stock.getMarketWP(), 0x1100);
    EXPECT_EQ(stock.getBourseTyp(), 0x1100);
    EXPECT_EQ(stock.getKind(), 0x01);
    EXPECT_EQ(ZkCodeInfo::getDetailKindWithType(0x120E), 0x0E);
}

TEST(ZkCodeInfoTest, PushPrefixesByExchange) {
    struct Case {
        int32_t type;
        const char* prefix;
    };
    // The prefix follows the high byte: 0x1200 gives SZ even with a zero kind, while 0x4401 gives
    // an empty text.
    const Case cases[] = {
        {0x1101, "SH"}, {0x1200, "SZ"}, {0x2101, "HM"}, {0x2201, "HE"}, {0x2300, "HI"},
        {0x4101, "F1"}, {0x4205, "F2"}, {0x4301, "F3"}, {0x4504, "F4"}, {0x4401, ""},
        {0x5101, ""},   {0x8101, ""},   {0x1000, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCodeInfo::getPushPrefixWithType(c.type), c.prefix) << std::hex << c.type;
    }
}

TEST(ZkCodeInfoTest, DefaultPriceDecimalsByType) {
    struct Case {
        int32_t type;
        int32_t decimals;
    };
    // One kind byte can mean different decimals on different exchanges: 02 gives 3 in 0x1102 but 2
    // in 0x1202.
    const Case cases[] = {
        {0x1101, 2}, {0x1102, 3}, {0x1202, 2}, {0x1203, 3}, {0x1103, 2}, {0x1104, 3}, {0x1108, 3},
        {0x1109, 3}, {0x1100, 2}, {0x4205, 2}, {0x4105, 0}, {0x4101, 0}, {0x4301, 0}, {0x4501, 1},
        {0x4504, 2}, {0x8101, 4}, {0x2101, 3}, {0x2300, 3}, {0x5101, 2}, {0x9000, 2}, {0x0000, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCodeInfo::getFloatNumberWithType(c.type), c.decimals) << std::hex << c.type;
    }
}

TEST(ZkCodeInfoTest, DefaultPriceDecimalsByCodeAndType) {
    struct Case {
        std::string code;
        int32_t type;
        int32_t decimals;
    };
    // The code can override the type: 500001 gives 3 where 0x1101 alone gives 2. The type still
    // counts, since 204001 gives 3 with 0x1103 but 2 with 0x1101. For 0x4504 this lookup gives 3
    // and the type-only one 2, so the two are not interchangeable.
    const Case cases[] = {
        {"510050", 0x1101, 2}, {"500001", 0x1101, 3}, {"131810", 0x1201, 3}, {"180001", 0x1101, 3},
        {"580001", 0x1101, 3}, {"030001", 0x1201, 3}, {"150001", 0x1201, 3}, {"420001", 0x1101, 3},
        {"204001", 0x1103, 3}, {"204001", 0x1101, 2}, {"123", 0x1101, 2},    {"", 0x1101, 2},
        {"900901", 0x1102, 3}, {"IF1501", 0x4504, 3}, {"IF1501", 0x4501, 1}, {"cu1501", 0x4201, 0},
        {"EURUSD", 0x8101, 4}, {"00700", 0x2101, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCodeInfo::getFloatNumberWithCodeInfo_type(c.code, c.type), c.decimals)
            << c.code << " " << std::hex << c.type;
    }
}

TEST(ZkCodeInfoTest, EqualityHashAndCopy) {
    auto a = ZkCodeInfo::initWithCode_AndType("600000", 0x1101);
    auto b = ZkCodeInfo::codeInfoWithCode_type("600000", 0x1101);
    auto otherType = ZkCodeInfo::initWithCode_AndType("600000", 0x1201);
    auto otherCode = ZkCodeInfo::initWithCode_AndType("600001", 0x1101);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*otherType));
    EXPECT_FALSE(a->isEqual(*otherCode));
    // The hash is taken from the code, a dash and the type in decimal: 0x1101 is 4353.
    EXPECT_EQ(a->hash(), std::hash<std::string>{}("600000-4353"));

    // b is another object than a and is found because the set hashes and compares the pointed-to
    // values, not the addresses.
    std::unordered_set<std::shared_ptr<ZkCodeInfo>, ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual> set{a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_FALSE(set.contains(otherType));

    // An object owned by a shared_ptr gives itself back, so this compares addresses. One on the
    // stack has no owner to share and gives an equal object instead.
    EXPECT_EQ(a->copyWithZone(), a);
    ZkCodeInfo onStack("000001", 0x1201);
    EXPECT_TRUE(onStack.copyWithZone()->isEqual(onStack));
}

}  // namespace
