/*
 * Checks real-time quotes from single market records up to whole answers. A record is a code,
 * common trading data and a market part whose class and length follow from the code type. An
 * answer is a 16-byte head, a 16-bit size, two more bytes and then the records, read one after
 * another from offset 20. As lengths come from the type, one unknown type or a cut ends the read,
 * and the tests check what is kept up to that point. Most single-record tests write fields with
 * known values, move the cursor back to the start and read them again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkForexRealTimeData.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "support/Hex.h"

namespace {

using zktest::hex;

std::shared_ptr<ZkRealtimeData> recordOf(const std::string& code, int32_t type) {
    auto other = std::make_shared<ZkStockOtherData>();
    other->setTime(90);
    other->setSecond(30);
    other->setCurrent(500);
    auto market = ZkBaseRealtimeData::createWithType(type);
    // Some types have no market part, such as 0x110E, and the factory returns null for them. The
    // record is then built from the code and the common data alone.
    if (market) {
        market->setOpen(10000);
        market->setNewPrice(10250);
        market->setHand(100);
    }
    return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(code, type), other,
                                            market);
}

std::shared_ptr<ZkByteData> answerOf(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    ZkQuoteDatahead head;
    head.setType(0x0201);
    return std::make_shared<ZkByteData>(ZkAnswerRealtime::toBytes(head, records));
}

// Every record starts with 8 bytes of code and 24 of common data. The market part adds 80 for an
// index, 112 for a stock, 96 for futures, 88 for Hong Kong and 28 for foreign exchange, so a stock
// takes 144 and an index 112.
TEST(ZkRealtimeDataTest, MarketRecordChosenByCodeType) {
    struct Case {
        int32_t type;
        int32_t recordLength;  // code record + other data + market record
    };
    const Case cases[] = {
        {0x1100, 112}, {0x1200, 112}, {0x1101, 144}, {0x1203, 144}, {0x110E, 32},
        {0x4101, 128}, {0x4504, 128}, {0x5000, 128}, {0x5301, 128}, {0x2101, 120},
        {0x2300, 120}, {0x8000, 60},  {0x8101, 60},
    };
    for (const auto& c : cases) {
        auto written = recordOf("ABC", c.type);
        ZkByteData wire = ZkByteData::initWithSize(0);
        written->writeTo(wire);
        ASSERT_EQ(wire.getDatalen(), c.recordLength) << std::hex << c.type;
        wire.seek();
        std::optional<ZkReadError> error;
        auto read = ZkRealtimeData::read(wire, error);
        ASSERT_TRUE(read) << std::hex << c.type;
        EXPECT_FALSE(error);
        // The bytes consumed must match the declared length, since the next record in an answer
        // starts where this one stopped.
        EXPECT_EQ(wire.getReadCount(), c.recordLength);
        EXPECT_EQ(read->getLength(), c.recordLength);
        EXPECT_TRUE(read->getCodeInfo()->isEqual(ZkCodeInfo("ABC", c.type)));
        EXPECT_EQ(read->getOtherData()->getTime(), 90);
        EXPECT_EQ(read->getOtherData()->getSecond(), 30);
        EXPECT_EQ(read->getOtherData()->currentHand(), 500);
        // Type 0x110E is known to have no market part. Unlike an unknown type, it reads without an
        // error.
        if (c.recordLength == 32) {
            EXPECT_FALSE(read->getData());
        } else {
            ASSERT_TRUE(read->getData());
            EXPECT_EQ(read->getData()->openPrice(), 10000);
            EXPECT_EQ(read->getData()->newPrice(), 10250);
            // The foreign-exchange record carries no hand size.
            EXPECT_EQ(read->getData()->hand(), c.recordLength == 60 ? 0 : 100);
        }
    }
}

// The expected numbers are field positions, so the byte offset is four times as much: the hand
// size at 26 starts at byte 104. Buy levels take price and count pairs from 6 and sell levels from
// 16, which puts the third sell price at 16 + 2 * 2 = 20.
TEST(ZkRealtimeDataTest, StockRecordFieldOffsets) {
    // Every 4-byte field holds its own index, so each getter shows where it was read from.
    ZkByteData wire = ZkByteData::initWithSize(0);
    // 28 fields of 4 bytes make the 112-byte record. Field 5 is written as zero and has no entry
    // in the table below.
    for (int32_t i = 0; i < 28; ++i) ZkQuoteCodec::putI32(wire, i == 5 ? 0 : i);
    wire.seek();
    auto r = ZkStockRealtimeData::initWithStream(wire);
    ASSERT_TRUE(r);
    const std::pair<int32_t, int32_t> fields[] = {
        {r->getOpen(), 0},
        {r->getMaxPrice(), 1},
        {r->getMinPrice(), 2},
        {r->getNewPrice(), 3},
        {r->getTotal(), 4},
        {r->getBuyPrice1(), 6},
        {r->getBuyCount1(), 7},
        {r->getBuyPrice2(), 8},
        {r->getBuyCount2(), 9},
        {r->getBuyPrice5(), 14},
        {r->getBuyCount5(), 15},
        {r->getSellPrice1(), 16},
        {r->getSellCount1(), 17},
        {r->getSellPrice3(), 20},
        {r->getSellCount5(), 25},
        {r->getHand(), 26},
        {r->getNationDebtratio(), 27},
    };
    for (const auto& [got, want] : fields) EXPECT_EQ(got, want);
    EXPECT_EQ(r->getLength(), 112);
    // The stock record is the longest market record, so its length is also the general maximum.
    EXPECT_EQ(ZkBaseRealtimeData::getMaxLength(), 112);
}

// The rise and fall counts are 16-bit values at 24, where 600 = 0x0258 becomes 5802. The second
// total is also 16 bits, at 58, and is followed directly by the 32-bit ADL value at 60.
TEST(ZkRealtimeDataTest, IndexRecordLayoutAndMembers) {
    ZkIndexRealtimeData index;
    index.setNewPrice(3000000);
    index.setTotalAmount(1.5e9f);
    index.setRiseCount(600);
    index.setFallCount(300);
    index.setTotalStock(55);
    index.setType(0);
    index.setTotalStock2(1000);
    index.setADL(-7);
    index.setNo3({1, 2, 3});
    index.setHand(100);
    ZkByteData wire = ZkByteData::initWithSize(0);
    index.writeTo(wire);
    ASSERT_EQ(wire.getDatalen(), 80);
    EXPECT_EQ(hex(wire.view().substr(24, 4)), "58022C01");  // rise, fall counts
    EXPECT_EQ(hex(wire.view().substr(58, 6)), "E803F9FFFFFF");
    EXPECT_EQ(hex(wire.view().substr(76, 4)), "64000000");

    wire.seek();
    auto back = ZkIndexRealtimeData::initWithStream(wire);
    ASSERT_TRUE(back);
    // Type 0 takes the total from the second stock total, and the stable count is what remains:
    // 1000 - 600 - 300 = 100.
    EXPECT_EQ(back->totalStock(), 1000);
    EXPECT_EQ(back->stableCount(), 100);
    EXPECT_EQ(back->getADL(), -7);
    EXPECT_EQ(back->getNo3()[2], 3);
    EXPECT_EQ(back->getTotalAmount(), 1.5e9f);
    // Any total used here is chosen when asked for, so changing the type on a read record switches
    // to 55. The stable count is not held at zero and becomes -845.
    back->setType(1);
    EXPECT_EQ(back->totalStock(), 55);
    EXPECT_EQ(back->stableCount(), 55 - 900);
}

// Just the first price and the spread are set on each side; the other levels are computed. Buy
// prices step down and sell prices step up: the third buy price is 10000 - 2 * 20 = 9960, the
// fifth sell price 10000 + 4 * 50 = 10200.
TEST(ZkRealtimeDataTest, HongKongLevelPricesFromSpreads) {
    ZkHongKongRealtimeData hk;
    hk.setBuyPrice1(10000);
    hk.setBuySpread(20);
    hk.setSellPrice1(10000);
    hk.setSellSpread(50);
    hk.setBuyCount3(7);
    hk.setIEV(9);
    ZkByteData wire = ZkByteData::initWithSize(0);
    hk.writeTo(wire);
    ASSERT_EQ(wire.getDatalen(), 88);
    wire.seek();
    auto back = ZkHongKongRealtimeData::initWithStream(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(
        (std::vector<int32_t>{back->getBuyPrice1(), back->getBuyPrice2(), back->getBuyPrice3(),
                              back->getBuyPrice4(), back->getBuyPrice5()}),
        (std::vector<int32_t>{10000, 9980, 9960, 9940, 9920}));
    EXPECT_EQ(
        (std::vector<int32_t>{back->getSellPrice1(), back->getSellPrice2(), back->getSellPrice3(),
                              back->getSellPrice4(), back->getSellPrice5()}),
        (std::vector<int32_t>{10000, 10050, 10100, 10150, 10200}));
    EXPECT_EQ(back->getBuyCount3(), 7);
    EXPECT_EQ(back->getIEV(), 9);
}

// Each field holds 100 plus its position, so a value of 110 was read from byte 40. The futures
// record uses all 24 fields, 96 bytes.
TEST(ZkRealtimeDataTest, FuturesAndForexFieldOrder) {
    ZkByteData wire = ZkByteData::initWithSize(0);
    for (int32_t i = 0; i < 24; ++i) ZkQuoteCodec::putI32(wire, 100 + i);
    wire.seek();
    auto f = ZkFuturesRealtimeData::initWithStream(wire);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getOpenInterest(), 105);
    EXPECT_EQ(f->getSellCount1(), 109);
    EXPECT_EQ(f->getPreSettlingPrice(), 110);
    EXPECT_EQ(f->getLimitDown(), 116);
    EXPECT_EQ(f->getHand(), 117);
    EXPECT_EQ(f->getPreCloseingPrice(), 123);
    // The futures record has no total amount on the wire, so the shared getter answers 0.
    EXPECT_EQ(f->getTotalAmount(), 0.0f);

    // Reading the same bytes again as foreign exchange takes the first 7 fields and stops at 28,
    // leaving the rest.
    wire.seek();
    auto fx = ZkForexRealTimeData::initWithStream(wire);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->getBuyPrice1(), 104);
    EXPECT_EQ(fx->getSellPrice1(), 105);
    EXPECT_EQ(fx->mCount(), 106);
    EXPECT_EQ(wire.getReadCount(), 28);
}

// weicha is the buy sum minus the sell sum, and weibi is that difference divided by the sum of
// both. With 200 bought and 800 sold this gives -600 and -600 / 1000 = -0.6.
TEST(ZkRealtimeDataTest, OrderImbalanceAndDifference) {
    struct Case {
        std::vector<int32_t> buys;
        std::vector<int32_t> sells;
        float weibi;
        int32_t weicha;
        float getWeibi;
    };
    // With no orders on either side the ratio would divide by zero, so weibi and weicha return
    // marker constants while getWeibi returns 0. In the last case the buy sum 4294967294 becomes
    // -2 in 32 bits, and the ratio is still 1.
    const Case cases[] = {
        {{0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         ZkBaseRealtimeData::kNoWeibi,
         ZkBaseRealtimeData::kNoWeicha,
         0.0f},
        {{300, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, 0.5f, 200, 0.5f},
        {{100, 100, 0, 0, 0}, {100, 100, 200, 200, 200}, -0.6f, -600, -0.6f},
        {{2147483647, 2147483647, 0, 0, 0}, {0, 0, 0, 0, 0}, 1.0f, -2, 1.0f},  // wraps
    };
    for (const auto& c : cases) {
        ZkStockRealtimeData s;
        s.setBuyCount1(c.buys[0]);
        s.setBuyCount2(c.buys[1]);
        s.setBuyCount3(c.buys[2]);
        s.setBuyCount4(c.buys[3]);
        s.setBuyCount5(c.buys[4]);
        s.setSellCount1(c.sells[0]);
        s.setSellCount2(c.sells[1]);
        s.setSellCount3(c.sells[2]);
        s.setSellCount4(c.sells[3]);
        s.setSellCount5(c.sells[4]);
        EXPECT_FLOAT_EQ(s.weibi(), c.weibi);
        EXPECT_EQ(s.weicha(), c.weicha);
        EXPECT_FLOAT_EQ(s.getWeibi(), c.getWeibi);
    }
    // The index record uses its total bid and ask volumes, the others level 1.
    ZkIndexRealtimeData index;
    index.setBuyCount(30);
    index.setSellCount(10);
    // The level 1 count is set to 1 to show that it has no influence: the result is (30 - 10) /
    // (30 + 10) = 0.5.
    index.setBuyCount1(1);
    EXPECT_FLOAT_EQ(index.weibi(), 0.5f);
    EXPECT_EQ(index.weicha(), 20);
    ZkFuturesRealtimeData futures;
    futures.setBuyCount1(5);
    futures.setSellCount1(15);
    EXPECT_EQ(futures.weicha(), -10);
}

// The records have different lengths, so reading the sixth correctly proves that the five before
// it were consumed exactly. The third has no market part and must not stop the loop.
TEST(ZkAnswerRealtimeTest, ReadsEveryRecordOfMixedMarkets) {
    const std::vector<std::shared_ptr<ZkRealtimeData>> records = {
        recordOf("000001", 0x1100), recordOf("600000", 0x1101), recordOf("000002", 0x120E),
        recordOf("IF1501", 0x4504), recordOf("00700", 0x2101),  recordOf("EURUSD", 0x8101),
    };
    auto answer = ZkAnswerRealtime::initWithStream(answerOf(records));
    EXPECT_EQ(answer->getError(), 0);
    EXPECT_EQ(answer->getDataHead()->getType(), 0x0201);
    ASSERT_EQ(answer->getSize(), 6);
    ASSERT_EQ(answer->getRealTimeDatas().size(), 6u);
    EXPECT_FALSE(answer->readError());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZkIndexRealtimeData>(answer->getRealTimeDatas()[0]->getData()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZkStockRealtimeData>(answer->getRealTimeDatas()[1]->getData()));
    EXPECT_FALSE(answer->getRealTimeDatas()[2]->getData());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZkFuturesRealtimeData>(answer->getRealTimeDatas()[3]->getData()));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkHongKongRealtimeData>(
        answer->getRealTimeDatas()[4]->getData()));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZkForexRealTimeData>(answer->getRealTimeDatas()[5]->getData()));

    auto byCode = answer->getRealTimeDataWithCode("IF1501");
    ASSERT_TRUE(byCode);
    // Lookup by code info compares the object itself, not its content. The info taken from a
    // record finds that record; a new one with the same code and type does not. Use the lookup by
    // code text when the info comes from elsewhere.
    EXPECT_EQ(answer->getRealTimeDataWithCodeInfo(byCode->getCodeInfo()), byCode);
    EXPECT_FALSE(
        answer->getRealTimeDataWithCodeInfo(ZkCodeInfo::initWithCode_AndType("IF1501", 0x4504)));
    EXPECT_FALSE(answer->getRealTimeDataWithCode("999999"));
}

// The reported size is the number of complete records, whatever the body announced. A size of
// 60000 with nothing behind it must end as an empty list with an error.
TEST(ZkAnswerRealtimeTest, ShortOrLyingAnswersKeepTheWholeRecords) {
    const auto full = answerOf({recordOf("600000", 0x1101), recordOf("600001", 0x1101)});
    struct Case {
        const char* name;
        int32_t cut;        // bytes dropped from the end
        uint16_t declared;  // size written over the real one (0: keep)
        size_t records;
        bool error;
    };
    // The full body is 20 + 2 * 144 = 308 bytes. Cutting 124 leaves 20 bytes of the second record:
    // its code and 12 of the 24 bytes of common data.
    const Case cases[] = {
        {"whole", 0, 0, 2, false},
        {"ends inside the second market record", 1, 0, 1, true},
        {"ends inside the second other data", 144 - 20, 0, 1, true},
        {"size larger than the records", 0, 5, 2, true},
        {"size 60000 with no records behind it", 288, 60000, 0, true},
        {"size 0", 0, 0xFFFF, 0, false},
    };
    for (const auto& c : cases) {
        std::string bytes(full->view().substr(0, full->getDatalen() - c.cut));
        // A declared value of 0 already means keep, so 0xFFFF stands for writing a size of 0.
        if (c.declared == 0xFFFF) {
            bytes[16] = bytes[17] = 0;
        } else if (c.declared != 0) {
            bytes[16] = static_cast<char>(c.declared & 0xFF);
            bytes[17] = static_cast<char>(c.declared >> 8);
        }
        auto answer = ZkAnswerRealtime::initWithStream(
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes)));
        EXPECT_EQ(answer->getRealTimeDatas().size(), c.records) << c.name;
        EXPECT_EQ(answer->getSize(), c.records) << c.name;
        EXPECT_EQ(answer->readError().has_value(), c.error) << c.name;
    }
}

// The record with the unknown type is kept with its code but no market data, and the one behind it
// is lost. The error offset is 20 + 144 = 164, the start of the unknown record.
TEST(ZkAnswerRealtimeTest, UnknownMarketEndsTheRead) {
    auto answer = ZkAnswerRealtime::initWithStream(
        answerOf({recordOf("600000", 0x1101), recordOf("X", 0x3101), recordOf("600001", 0x1101)}));
    ASSERT_EQ(answer->getRealTimeDatas().size(), 2u);
    EXPECT_EQ(answer->getRealTimeDatas()[1]->getCodeInfo()->getCode(), "X");
    EXPECT_FALSE(answer->getRealTimeDatas()[1]->getData());
    ASSERT_TRUE(answer->readError());
    EXPECT_EQ(answer->readError()->offset, 20 + 144);
}

// An empty or null body has no head and sets the error code. A body with the 16-byte head alone
// counts as an answer without records.
TEST(ZkAnswerRealtimeTest, HeadOnlyAndEmptyBodies) {
    auto empty = ZkAnswerRealtime::initWithStream(std::make_shared<ZkByteData>());
    EXPECT_NE(empty->getError(), 0);
    EXPECT_TRUE(empty->getRealTimeDatas().empty());
    auto none = ZkAnswerRealtime::initWithStream(nullptr);
    EXPECT_NE(none->getError(), 0);
    auto headOnly = ZkAnswerRealtime::initWithStream(
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(std::string(16, '\0'))));
    EXPECT_EQ(headOnly->getError(), 0);
    EXPECT_EQ(headOnly->getSize(), 0);
}

// Three filler bytes stand before the head, so record positions must be taken from where the head
// starts. Offset 200 lies beyond the 164-byte body and gives an error.
TEST(ZkAnswerRealtimeTest, HeadAtAnOffset) {
    auto body = answerOf({recordOf("600000", 0x1101)});
    auto shifted = std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(std::string("\x7F\x7F\x7F") + std::string(body->view())));
    auto answer = ZkAnswerRealtime::initWithStream_inOffset(shifted, 3);
    EXPECT_EQ(answer->getError(), 0);
    EXPECT_EQ(answer->getDataHead()->getType(), 0x0201);
    ASSERT_EQ(answer->getRealTimeDatas().size(), 1u);
    EXPECT_EQ(answer->getStream(), shifted);
    EXPECT_NE(ZkAnswerRealtime::initWithStream_inOffset(body, 200)->getError(), 0);
}

// The current form takes 2 + 2 + 5 * 4 = 24 bytes, low byte first. toByteStream gives 22 bytes,
// high byte first, so the two forms cannot be exchanged.
TEST(ZkStockOtherDataTest, WireFormsBothWays) {
    ZkStockOtherData other;
    other.setTime(-2);
    other.setSecond(59);
    other.setCurrent(0x01020304);
    other.setOutside(5);
    other.setInside(6);
    other.setData1(7);
    other.setData2(8);
    ZkByteData wire = ZkByteData::initWithSize(0);
    other.writeTo(wire);
    EXPECT_EQ(hex(wire.view()),
              "FEFF3B00040302010500000006000000"
              "0700000008000000");
    // The older form: big-endian and without the second.
    EXPECT_EQ(hex(other.toByteStream().view()),
              "FFFE01020304000000050000000600000007"
              "00000008");
    // With 23 of the 24 bytes nothing is read and the cursor does not move.
    ZkByteData cut = ZkByteData::initWith_Length(wire.view().substr(0, 23));
    EXPECT_FALSE(ZkStockOtherData::initWithStream(cut));
    EXPECT_EQ(cut.getReadCount(), 0);
}

}  // namespace
