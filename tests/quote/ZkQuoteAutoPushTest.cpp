/*
 * Checks how a pushed message of type 101 is turned into real-time records. Test records are
 * serialized behind a 6-byte header, sometimes damaged, and read back through the factory or
 * through unpack on an existing object. The checks cover the return value, the records kept, the
 * size reported afterwards and whether a list exists at all.
 */
#include "quote/ZkQuoteAutoPush.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quote/ZkStockRealtimeData.h"
#include "support/Hex.h"

namespace {

using namespace std::string_literals;
using zktest::hex;

// Type 0x1101 selects the stock market record, so one record takes 8 bytes of code, 24 of other
// data and 112 of market data, 144 in total.
std::shared_ptr<ZkRealtimeData> stockRecord(const char* code, int32_t newPrice) {
    auto market = std::make_shared<ZkStockRealtimeData>();
    market->setNewPrice(newPrice);
    return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(code, 0x1101),
                                            std::make_shared<ZkStockOtherData>(), market);
}

std::shared_ptr<ZkByteData> bodyOf(const std::string& bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
}

TEST(ZkQuoteAutoPushTest, ReadsPushedRecords) {
    ZkByteData wire =
        ZkQuoteAutoPush::toBytes({stockRecord("600000", 10250), stockRecord("600001", 8800)});
    EXPECT_EQ(wire.getDatalen(), 6 + 2 * 144);
    // The type 101 is 0x65 in the first byte, and the record count 2 starts at byte 4, low byte
    // first.
    EXPECT_EQ(hex(wire.view().substr(0, 6)), "650000000200");
    auto push = ZkQuoteAutoPush::initWithStream(std::make_shared<ZkByteData>(wire));
    EXPECT_EQ(push->getType(), 101);
    EXPECT_EQ(push->getSize(), 2);
    ASSERT_TRUE(push->hasAutoPushData());
    ASSERT_EQ(push->getAutoPushData().size(), 2u);
    EXPECT_EQ(push->getAutoPushData()[1]->getCodeInfo()->getCode(), "600001");
    EXPECT_EQ(push->getAutoPushData()[1]->getData()->getNewPrice(), 8800);
    EXPECT_FALSE(push->readError());

    // Unpacking into an object that already holds a push is allowed; it gets a new body here.
    auto again = bodyOf(std::string(wire.view()));
    EXPECT_TRUE(push->unpack(again));
}

// After a short read the size is the number of records kept, not the number announced: 3 announced
// with two present gives 2. With another type the records are not read, and the announced 2 stays.
TEST(ZkQuoteAutoPushTest, ShortWrongAndEmptyPushes) {
    const std::string two(
        ZkQuoteAutoPush::toBytes({stockRecord("600000", 1), stockRecord("600001", 2)}).view());
    std::string sizeThree = two;
    sizeThree[4] = 3;
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        size_t records;
        uint16_t size;
        bool hasList;
    };
    // These literals need the s suffix, because a plain C string would end at the first zero byte.
    // Size 0 is a valid push without a list, while size 1 with nothing behind it fails.
    const Case cases[] = {
        {"size 3, two records", sizeThree, false, 2, 2, true},
        {"cut inside the second record", two.substr(0, two.size() - 1), false, 1, 1, true},
        {"size 0", "\x65\x00\x00\x00\x00\x00"s, true, 0, 0, false},
        {"another type", "\x66\x00\x00\x00\x02\x00"s + two.substr(6), false, 0, 2, false},
        {"header cut short", "\x65\x00\x00"s, false, 0, 0, false},
        {"size 1, no records", "\x65\x00\x00\x00\x01\x00"s, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        ZkQuoteAutoPush push(nullptr);
        EXPECT_EQ(push.unpack(bodyOf(c.bytes)), c.ok) << c.name;
        EXPECT_EQ(push.getAutoPushData().size(), c.records) << c.name;
        EXPECT_EQ(push.getSize(), c.size) << c.name;
        EXPECT_EQ(push.hasAutoPushData(), c.hasList) << c.name;
    }
    ZkQuoteAutoPush none(nullptr);
    EXPECT_EQ(none.getType(), 0);
    EXPECT_FALSE(none.hasAutoPushData());
    EXPECT_FALSE(none.unpack(nullptr));
}

// The length of a record depends on its market type, so after 0x3100 the reader cannot find where
// the next record starts. It keeps the odd record, stops and reports an error, which leaves 2 of
// the 3 records.
TEST(ZkQuoteAutoPushTest, UnknownMarketStopsTheRecordLoop) {
    auto odd = std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType("X", 0x3100),
                                                std::make_shared<ZkStockOtherData>(), nullptr);
    auto push = ZkQuoteAutoPush::initWithStream(std::make_shared<ZkByteData>(
        ZkQuoteAutoPush::toBytes({stockRecord("600000", 1), odd, stockRecord("600001", 2)})));
    EXPECT_EQ(push->getSize(), 2);
    EXPECT_EQ(push->getAutoPushData().size(), 2u);
    ASSERT_TRUE(push->readError());
}

}  // namespace
