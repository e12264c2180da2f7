/*
 * Checks that quote requests and answers keep their byte layout and that the readers cope with cut
 * or lying input. The tests mostly build a body with a class's own writer or by hand, pass it
 * through received() as if it had come from the server, and compare the decoded fields with what
 * went in. Layout is pinned separately by hex strings, since a writer and reader that were wrong
 * in the same way would still agree with each other. Tables of cases then alter the count or the
 * length and state how many records survive and whether readError() is set. The tick tests also
 * cover values worked out from the previous tick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuoteBodies.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkAnsTrendData.h"
#include "quote/ZkForexRealTimeData.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkReqDayData.h"
#include "quote/ZkReqLimitTickData.h"
#include "quote/ZkStockRealtimeData.h"
#include "support/Hex.h"

namespace {

using C = ZkQuoteCodec;
using zktest::hex;
using zktest::received;

// The private key matters beyond identification: the trend reader picks the kind of realtime
// record from its code type, so tests steer decoding through codeType. The code text may be a
// dummy such as "X".
ZkQuoteDatahead headFor(uint16_t type, const char* code, int32_t codeType) {
    ZkQuoteDatahead head;
    head.setType(type);
    head.setPrivateKey(ZkCodeInfo::initWithCode_AndType(code, codeType));
    return head;
}

// Derives the whole bar from its date and close, so bars with different closes differ in several
// fields and a mix-up shows. The close must be at least 130, because the subtraction is unsigned
// and would wrap below zero.
ZkStockCompdayDataex bar(uint32_t date, uint32_t close) {
    ZkStockCompdayDataex b;
    b.setDate(date);
    b.setOpenPrice(close - 50);
    b.setMaxPrice(close + 120);
    b.setMinPrice(close - 130);
    b.setClosePrice(close);
    b.setMoney(4000000000u);  // above the signed range: the field is unsigned
    b.setTotal(123456);
    // A negative value proves that this field is signed, next to an amount that must be unsigned.
    b.setNationalDebtRatio(-7);
    return b;
}

// ---- request records ----

TEST(ZkKLineAnswerTest, DailyRequestOf120BarsEncodes) {
    ZkReqDayData req;
    req.setDay(120);
    req.setPeriod(ZkReqDayData::kPeriodDay);
    req.setCodeInfo(ZkCodeInfo::initWithCode_AndType("000001", 0x1101));
    // Numbers are little-endian: 120 is 0x78 and goes out as 7800, and code type 0x1101 as 0111,
    // followed by the six ASCII characters of the code. The whole request is 20 bytes.
    EXPECT_EQ(hex(req.toByteStream().view()),
              "0000"
              "0000"
              "00000000"
              "7800"
              "1000"
              "0111303030303031");

    req.setBeginPosition(240);  // asking for older bars
    ZkByteData wire = req.toByteStream();
    // Puts the stream back at its start so that the request is read from its first byte.
    wire.seek();
    auto back = ZkReqDayData::initWithStream(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getBeginPosition(), 240);
    EXPECT_EQ(back->getDay(), 120);
    EXPECT_EQ(back->getPeriod(), 0x10);
    ASSERT_TRUE(back->getCodeInfo());
    EXPECT_TRUE(back->getCodeInfo()->isEqual(*req.getCodeInfo()));

    // One byte less than the 20 of a whole request. The reader must refuse it and leave the read
    // count at 0, so a failed attempt consumes nothing.
    ZkByteData shortAsk = ZkByteData::initWith_Length(wire.data(), 19);
    EXPECT_FALSE(ZkReqDayData::initWithStream(shortAsk));
    EXPECT_EQ(shortAsk.getReadCount(), 0);
}

TEST(ZkTickAnswerTest, TickRequestAsksForOneMore) {
    ZkReqLimitTickData req;
    req.setCodeInfo(ZkCodeInfo::initWithCode_AndType("600519", 0x1101));
    req.setQuantity(37);
    // The writer adds one to the quantity: 37 goes out as 38, which is 0x26. Here the code comes
    // first, unlike in the daily request, where it comes last.
    EXPECT_EQ(hex(req.toByteStream().view()),
              "0111363030353139"
              "2600"
              "0000");

    // With no code set, eight zero bytes hold its place so that the quantity stays at the same
    // offset. A quantity of 0 still goes out as 1.
    ZkReqLimitTickData noCode;
    noCode.setQuantity(0);
    EXPECT_EQ(hex(noCode.toByteStream().view()),
              "0000000000000000"
              "0100"
              "0000");
}

// ---- K-line answer ----

TEST(ZkKLineAnswerTest, BarFieldsInWireOrder) {
    ZkByteData body =
        ZkAnsDayData::toBytes(headFor(0x0402, "000001", 0x1101), {bar(20240611, 12340)});
    // Two hex digits stand for a byte, so 32 digits skip the 16-byte head. Comparing through to
    // the end also proves that nothing follows the single 32-byte bar.
    EXPECT_EQ(hex(body.view()).substr(32),
              "01000000"    // size
              "E3D83401"    // date 20240611
              "02300000"    // open 12290
              "AC300000"    // high 12460
              "B22F0000"    // low 12210
              "34300000"    // close 12340
              "00286BEE"    // amount 4000000000
              "40E20100"    // volume 123456
              "F9FFFFFF");  // national debt ratio -7

    ZkAnsDayData ans(received(body));
    EXPECT_FALSE(ans.readError());
    ASSERT_EQ(ans.getSize(), 1);
    // Compares whole bars, so a field that is swapped or lost in reading fails here even when it
    // has no check of its own.
    EXPECT_EQ(ans.getData()[0], bar(20240611, 12340));
    EXPECT_EQ(ans.getData()[0].getMoney(), 4000000000u);
    EXPECT_EQ(ans.getDataHead()->getType(), 0x0402);
}

TEST(ZkKLineAnswerTest, CountsAreBoundedByTheBytesThatCame) {
    // Distinct dates and closes let the loop below tell which bars were kept, not just how many.
    const std::vector<ZkStockCompdayDataex> three = {bar(1, 1000), bar(2, 1100), bar(3, 1200)};
    const ZkByteData full = ZkAnsDayData::toBytes(ZkQuoteDatahead(), three);

    // The count word overwritten, the body cut: what is held, and whether an error is told.
    struct Case {
        const char* what;
        int32_t count;
        // Number of bytes to let through; -1 delivers the whole body, as the first row shows by
        // getting all three bars.
        int32_t keep;
        int32_t held;
        bool error;
    };
    // The full body is 16 + 4 + 3 * 32 = 116 bytes. Cut to 115, it holds two whole bars and 31
    // bytes of the third, so two are kept and an error is told. A count below what was sent is no
    // error; the extra bytes are ignored. A huge count yields the bars that are really there, plus
    // an error, and must not be used to size anything unchecked.
    const Case cases[] = {
        {"whole", 3, -1, 3, false},
        {"count says fewer than sent", 2, -1, 2, false},
        {"last bar cut by one byte", 3, 20 + 96 - 1, 2, true},
        {"count lies high", 0x7FFFFFFF, -1, 3, true},
        {"negative count", -1, -1, 0, true},
        {"zero bars", 0, 20, 0, false},
        {"no count", 3, 18, 0, true},
        {"no whole head", 3, 15, 0, true},
    };
    for (const auto& c : cases) {
        ZkByteData bytes = ZkByteData::initWith_Length(full.data(), full.getDatalen());
        const uint32_t n = static_cast<uint32_t>(c.count);
        // Writes the count low byte first at offset 16, right behind the head. Going through the
        // unsigned copy makes -1 come out as four FF bytes.
        for (int i = 0; i < 4; ++i) bytes.data()[16 + i] = static_cast<uint8_t>(n >> (8 * i));
        ZkAnsDayData ans(received(bytes, c.keep));
        EXPECT_EQ(ans.getSize(), c.held) << c.what;
        EXPECT_EQ(ans.readError().has_value(), c.error) << c.what;
        // The bars kept must be the leading ones, in order and undamaged, even when a later one is
        // cut.
        for (int32_t i = 0; i < ans.getSize(); ++i) EXPECT_EQ(ans.getData()[i], three[i]) << c.what;
        if (ans.readError()) {
            // The error offset has to point into the body or at its end, whatever the count
            // claimed.
            EXPECT_LE(ans.readError()->offset, full.getDatalen()) << c.what;
        }
    }
}

// ---- trend answer ----

TEST(ZkTrendAnswerTest, RealtimeBlockChosenByThePrivateKey) {
    struct Case {
        int32_t codeType;
        int32_t recordLength;  // 0: no record
    };
    // The length depends on more than the high byte: 0x1100 gives an 80-byte record while 0x110E
    // gives 112, and 0x5100 gives 80 while 0x5301 gives 96.
    const Case cases[] = {
        {0x1100, 80}, {0x1201, 112}, {0x110E, 112}, {0x2101, 88}, {0x2300, 88}, {0x4101, 96},
        {0x4500, 96}, {0x8001, 28},  {0x5100, 80},  {0x5301, 96}, {0x5402, 96},
    };
    // Each point has its own price and total, so a reader starting at a wrong offset cannot
    // produce an equal list by chance.
    const std::vector<ZkPricevolItme> points = [] {
        std::vector<ZkPricevolItme> v(3);
        for (int i = 0; i < 3; ++i) {
            v[i].setNewPrice(10000 + i);
            v[i].setTotal(500 * (i + 1));
        }
        return v;
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.codeType);
        auto record = ZkAnsTrendData::createRecordWithType(c.codeType);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getLength(), c.recordLength);
        record->setOpen(9876);
        record->setNewPrice(10002);
        ZkStockOtherData other;
        other.setTime(125);
        other.setCurrent(77);

        // Built by hand so that the skipped bytes are not zero: they must not be read.
        ZkByteData body = ZkByteData::initWithSize(0);
        headFor(0x0301, "X", c.codeType).writeTo(body);
        C::putU16(body, 3);
        // The word after the count is filler to the reader; a nonzero value would show up if it
        // were taken as part of the count.
        C::putU16(body, 0xEEEE);
        other.writeTo(body);
        record->writeTo(body);
        // The record sits in a block of fixed length and the points start after the block, not
        // after the record. For the 28-byte record of 0x8001, a reader that skipped only the
        // record would take EE bytes for prices.
        for (int32_t i = c.recordLength; i < ZkAnsTrendData::kRealtimeBlockLength; ++i) {
            C::putU8(body, 0xEE);
        }
        for (const auto& p : points) p.writeTo(body);

        ZkAnsTrendData ans(received(body));
        EXPECT_FALSE(ans.readError());
        ASSERT_TRUE(ans.getRealTimeData());
        EXPECT_EQ(ans.getRealTimeData()->getLength(), c.recordLength);
        EXPECT_EQ(ans.getRealTimeData()->getOpen(), 9876);
        EXPECT_EQ(ans.getRealTimeData()->getNewPrice(), 10002);
        ASSERT_TRUE(ans.getOtherData());
        EXPECT_EQ(ans.getOtherData()->getTime(), 125);
        EXPECT_EQ(ans.getOtherData()->getCurrent(), 77);
        EXPECT_EQ(ans.getSize(), 3);
        EXPECT_EQ(ans.getPriceVolItems(), points);

        // The writer puts the same answer on the wire (zeros in the skipped bytes).
        ZkAnsTrendData again(received(ZkAnsTrendData::toBytes(headFor(0x0301, "X", c.codeType),
                                                              other, record.get(), points)));
        EXPECT_EQ(again.getPriceVolItems(), points);
        ASSERT_TRUE(again.getRealTimeData());
        EXPECT_EQ(again.getRealTimeData()->getOpen(), 9876);
    }
}

// The previous test sees records through their common interface; this one casts to the concrete
// class to prove that the right kind was built and that fields peculiar to it survive.
TEST(ZkTrendAnswerTest, KindsOfTheBlockCarryTheirOwnFields) {
    ZkIndexRealtimeData index;
    index.setRiseCount(600);
    ZkHongKongRealtimeData hk;
    hk.setBuyPrice1(10000);
    hk.setBuySpread(20);
    auto body =
        ZkAnsTrendData::toBytes(headFor(0x0301, "1A0001", 0x1100), ZkStockOtherData(), &index, {});
    auto ans = ZkAnsTrendData::initWithStream(received(body));
    auto* i = dynamic_cast<ZkIndexRealtimeData*>(ans->getRealTimeData().get());
    ASSERT_TRUE(i);
    EXPECT_EQ(i->getRiseCount(), 600);

    body = ZkAnsTrendData::toBytes(headFor(0x0301, "00700", 0x2100), ZkStockOtherData(), &hk, {});
    ans = ZkAnsTrendData::initWithStream(received(body));
    auto* h = dynamic_cast<ZkHongKongRealtimeData*>(ans->getRealTimeData().get());
    ASSERT_TRUE(h);
    // The third bid lies two spreads below the first: 10000 - 2 * 20 = 9960.
    EXPECT_EQ(h->getBuyPrice3(), 9960);  // levels derived as for any Hong Kong record
}

TEST(ZkTrendAnswerTest, UnknownMarketsAndShortAnswers) {
    std::vector<ZkPricevolItme> two(2);
    two[0].setNewPrice(5);
    two[1].setNewPrice(6);
    // Declared count and points sent are separate arguments so that they can disagree, and the
    // block is any number of zero bytes, so it can be absent, whole or cut.
    auto bodyWith = [&](int32_t codeType, int32_t blockBytes, int32_t pointCount,
                        const std::vector<ZkPricevolItme>& points) {
        ZkByteData body = ZkByteData::initWithSize(0);
        headFor(0x0301, "A", codeType).writeTo(body);
        C::putU16(body, static_cast<uint16_t>(pointCount));
        C::putU16(body, 0);
        ZkStockOtherData().writeTo(body);
        C::putZeros(body, blockBytes);
        for (const auto& p : points) p.writeTo(body);
        return body;
    };
    struct Case {
        const char* what;
        int32_t codeType;
        int32_t blockBytes;
        int32_t declared;
        int32_t pointsSent;
        int32_t held;
        bool error;
        bool record;
    };
    // For an unknown market the reader cannot know whether a block is there, so the bytes left
    // must match the declared points either alone or behind a 112-byte block. With 50 stray bytes,
    // or 3 points declared and 2 sent, neither fits and nothing is kept. For a known market the
    // place of the points is certain, so the 2 whole points of 5 declared are kept along with an
    // error. A block cut to 100 bytes gives no record.
    const Case cases[] = {
        {"unknown market, points right after the other data", 0x9001, 0, 2, 2, 2, false, false},
        {"unknown market, a block before the points", 0x9001, 112, 2, 2, 2, false, false},
        {"unknown exchange of the second futures family", 0x5201, 112, 2, 2, 2, false, false},
        {"unknown market, bytes that fit neither", 0x0001, 50, 2, 2, 0, true, false},
        {"unknown market, count lies", 0x9001, 0, 3, 2, 0, true, false},
        {"known market, count lies high", 0x1101, 112, 5, 2, 2, true, true},
        {"known market, block cut", 0x1101, 100, 0, 0, 0, true, false},
        {"known market, no points", 0x1101, 112, 0, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        std::vector<ZkPricevolItme> sent(two.begin(), two.begin() + c.pointsSent);
        ZkAnsTrendData ans(received(bodyWith(c.codeType, c.blockBytes, c.declared, sent)));
        EXPECT_EQ(ans.getSize(), c.held) << c.what;
        EXPECT_EQ(ans.readError().has_value(), c.error) << c.what;
        EXPECT_EQ(ans.getRealTimeData() != nullptr, c.record) << c.what;
        // Rows that hold anything hold two points, so index 1 exists. Its price of 6 shows that
        // reading began at the right offset and not inside the block.
        if (c.held > 0) {
            EXPECT_EQ(ans.getPriceVolItems()[1].getNewPrice(), 6) << c.what;
        }
    }

    // Head and count word take 20 bytes, which leaves 16 for the other data. That is too few, so
    // the object is absent rather than half filled.
    ZkAnsTrendData cut(received(bodyWith(0x1101, 112, 0, {}), 16 + 20));
    EXPECT_TRUE(cut.readError());
    EXPECT_FALSE(cut.getOtherData());
    ZkAnsTrendData noHead(received(ZkByteData::initWith_Length("short", 5)));
    EXPECT_TRUE(noHead.readError());
    EXPECT_EQ(noHead.getSize(), 0);
}

TEST(ZkTrendAnswerTest, ClearDataLeavesAnEmptyHead) {
    // Written without a realtime record, yet the reader still finds all four points, so the writer
    // must keep the room of the block even for a null record.
    auto body = ZkAnsTrendData::toBytes(headFor(0x0301, "000001", 0x1101), ZkStockOtherData(),
                                        nullptr, std::vector<ZkPricevolItme>(4));
    ZkAnsTrendData ans(received(body));
    ASSERT_EQ(ans.getSize(), 4);
    ans.clearData();
    EXPECT_EQ(ans.getSize(), 0);
    EXPECT_TRUE(ans.getPriceVolItems().empty());
    EXPECT_FALSE(ans.getOtherData());
    EXPECT_FALSE(ans.getRealTimeData());
    // The head is replaced by a fresh one of type 0, not dropped, so it can still be read after
    // clearing, while the other data and the record become null.
    ASSERT_TRUE(ans.getDataHead());
    EXPECT_EQ(ans.getDataHead()->getType(), 0);
}

// ---- lead answer ----

TEST(ZkLeadAnswerTest, PointsAfterTheIndexRecord) {
    ZkIndexRealtimeData index;
    index.setNewPrice(3012345);
    ZkStockLeadData point;
    point.setNewprice(3012000);
    point.setTotal(88);
    point.setLead(-12);
    point.setRiseTrend(65535);
    point.setFallTrend(40000);
    ZkByteData body =
        ZkAnsLeadData::toBytes(headFor(0x0702, "1A0001", 0x1100), &index, {point, point});
    // Head of 16, index record of 80, count word with its filler of 4, then two points of 16 bytes
    // each. Unlike in the trend answer, the 80-byte record is followed directly by the count.
    EXPECT_EQ(body.getDatalen(), 16 + 80 + 4 + 32);
    // Skips to the first point and takes its 16 bytes. The lead of -12 is signed (F4FF), the two
    // trends are unsigned 16-bit values, and two zero bytes fill up the point.
    EXPECT_EQ(hex(body.view()).substr(2 * (16 + 80 + 4), 32),
              "A0F52D00"
              "58000000"
              "F4FF"
              "FFFF"
              "409C"
              "0000");

    ZkAnsLeadData ans(received(body));
    EXPECT_FALSE(ans.readError());
    ASSERT_TRUE(ans.getRealData());
    EXPECT_EQ(ans.getRealData()->getNewPrice(), 3012345);
    ASSERT_EQ(ans.getSize(), 2);
    EXPECT_EQ(ans.getDatas()[1].getRiseTrend(), 65535);  // unsigned on the wire, not -1
    EXPECT_EQ(ans.getDatas()[1].getFallTrend(), 40000);
    EXPECT_EQ(ans.getDatas()[1], point);

    struct Case {
        const char* what;
        int32_t keep;
        int16_t count;
        int32_t held;
        bool index;
    };
    // Losing the points does not cost the index record, which is kept as soon as its 80 bytes are
    // complete. In the last row the two count bytes did arrive but the filler behind them is cut,
    // and that already counts as an error.
    const Case cases[] = {
        {"second point cut", 16 + 80 + 4 + 31, 2, 1, true},
        {"negative count", -1, -1, 0, true},
        {"index record cut", 16 + 79, 2, 0, false},
        {"no count", 16 + 80 + 3, 2, 0, true},
    };
    for (const auto& c : cases) {
        ZkByteData bytes = ZkByteData::initWith_Length(body.data(), body.getDatalen());
        // Offset 96 is 16 + 80, where the 16-bit count begins, low byte first.
        bytes.data()[96] = static_cast<uint8_t>(c.count);
        bytes.data()[97] = static_cast<uint8_t>(static_cast<uint16_t>(c.count) >> 8);
        ZkAnsLeadData cut(received(bytes, c.keep));
        EXPECT_TRUE(cut.readError()) << c.what;
        EXPECT_EQ(cut.getSize(), c.held) << c.what;
        EXPECT_EQ(cut.getRealData() != nullptr, c.index) << c.what;
    }
}

// ---- tick answer ----

ZkStockTickData tick(int32_t price, int32_t bid, int32_t ask, int32_t cumulative) {
    ZkStockTickData t;
    t.setPrice(price);
    t.setBuyPrice(bid);
    t.setSellPrice(ask);
    t.setVolume2(cumulative);
    return t;
}

TEST(ZkTickAnswerTest, BuyOrSellAgainstThePreviousTick) {
    struct Case {
        const char* what;
        int32_t prevBid, prevAsk;
        int32_t price, ownAsk;
        uint8_t expected;
    };
    // A price at or above the previous ask is a buy, at or below the previous bid a sell. In
    // between, the tick's own ask decides: 10020 against 10020 or 10010 is a buy, against 10030 a
    // sell. An ask of 0 means no ask and must not be compared, or else any price would pass as a
    // buy.
    const Case cases[] = {
        {"at the previous ask", 10000, 10050, 10050, 10100, ZkStockTickData::kBuy},
        {"above the previous ask", 10000, 10050, 10080, 10100, ZkStockTickData::kBuy},
        {"at the previous bid", 10000, 10050, 10000, 10050, ZkStockTickData::kSell},
        {"inside the spread, at its own ask", 10000, 10050, 10020, 10020, ZkStockTickData::kBuy},
        {"inside the spread, above its own ask", 10000, 10050, 10020, 10010, ZkStockTickData::kBuy},
        {"inside the spread, below its own ask", 10000, 10050, 10020, 10030,
         ZkStockTickData::kSell},
        {"inside the spread, own ask 0", 10000, 10050, 10020, 0, ZkStockTickData::kSell},
        {"previous ask 0", 10000, 0, 10050, 10060, ZkStockTickData::kSell},
    };
    for (const auto& c : cases) {
        const ZkStockTickData previous = tick(10000, c.prevBid, c.prevAsk, 0);
        ZkStockTickData current = tick(c.price, c.prevBid, c.ownAsk, 0);
        ZkStockTickData::SetBuyOrSellUsePreTickdata_ForCurTickdata(&previous, current);
        EXPECT_EQ(current.getBuyOrSell(), c.expected) << c.what;
    }
    // With no previous tick the result is a sell, even though the price equals its own ask, which
    // would make it a buy inside a previous spread.
    ZkStockTickData alone = tick(10050, 10000, 10050, 0);
    ZkStockTickData::SetBuyOrSellUsePreTickdata_ForCurTickdata(nullptr, alone);
    EXPECT_EQ(alone.getBuyOrSell(), ZkStockTickData::kSell);
}

TEST(ZkTickAnswerTest, VolumesAndMarksWorkedOutWhileReading) {
    std::vector<ZkStockTickData> ticks = {tick(10000, 9990, 10010, 1000),
                                          tick(10010, 9990, 10010, 1500),
                                          tick(10000, 9990, 10010, 1500)};
    ticks[0].setBuyOrSell(ZkStockTickData::kBuy);   // the first keeps the mark the server gave
    ticks[1].setBuyOrSell(ZkStockTickData::kSell);  // later ones are worked out
    ticks[2].setBuyOrSell(ZkStockTickData::kBuy);
    ticks[2].setTime(239);
    ticks[2].setSecond(59);
    ticks[2].setChicang(-3);
    ZkByteData body = ZkAnsTickData::toBytes(headFor(0x0603, "600519", 0x1101), ticks);
    // Covers the 4-byte count word and the first 24-byte tick. The mark goes out as the single
    // byte 42, and the total of 1000 as E8030000; the volume of the tick itself is not sent.
    EXPECT_EQ(hex(body.view()).substr(32, 8 + 48),
              "0300"
              "0000"
              "0000"
              "42"
              "00"
              "10270000"
              "E8030000"
              "06270000"
              "1A270000"
              "00000000");

    ZkAnsTickData ans(received(body));
    EXPECT_FALSE(ans.readError());
    ASSERT_TRUE(ans.getData());
    ASSERT_EQ(ans.getSize(), 3);
    const auto& got = *ans.getData();
    // The first volume is its whole running total, and later ones are differences: 1500 - 1000 =
    // 500, then 1500 - 1500 = 0.
    EXPECT_EQ(got[0].getVolume(), 1000);
    EXPECT_EQ(got[1].getVolume(), 500);
    EXPECT_EQ(got[2].getVolume(), 0);
    EXPECT_EQ(got[0].getBuyOrSell(), ZkStockTickData::kBuy);
    // The marks sent for the later ticks are overruled. 10010 reaches the previous ask of 10010,
    // so it is a buy; 10000 lies between 9990 and 10010 and below its own ask, so it is a sell.
    EXPECT_EQ(got[1].getBuyOrSell(), ZkStockTickData::kBuy);
    EXPECT_EQ(got[2].getBuyOrSell(), ZkStockTickData::kSell);
    EXPECT_EQ(got[2].getTime(), 239);
    EXPECT_EQ(got[2].getSecond(), 59);
    EXPECT_EQ(got[2].getChicang(), -3);
}

TEST(ZkTickAnswerTest, EmptyAndShortAnswers) {
    std::vector<ZkStockTickData> two = {tick(1, 0, 0, 5), tick(2, 0, 0, 9)};
    ZkByteData full = ZkAnsTickData::toBytes(ZkQuoteDatahead(), two);
    struct Case {
        const char* what;
        ZkByteData body;
        // Whether the list exists at all, as distinct from being empty: it is missing only when
        // the head could not be read.
        bool list;
        int32_t held;
        bool error;
    };
    // A missing count gives an empty list with an error, whereas a count of 0 gives an empty list
    // without one. Cutting the second tick at 23 of its 24 bytes keeps the first.
    const Case cases[] = {
        {"no head", ZkByteData::initWith_Length(full.data(), 15), false, 0, true},
        {"count 0, no reserved word", ZkAnsTickData::toBytes(ZkQuoteDatahead(), {}), true, 0,
         false},
        {"no count", ZkByteData::initWith_Length(full.data(), 17), true, 0, true},
        {"second tick cut", ZkByteData::initWith_Length(full.data(), 20 + 24 + 23), true, 1, true},
        {"whole", ZkByteData::initWith_Length(full.data(), full.getDatalen()), true, 2, false},
    };
    for (const auto& c : cases) {
        ZkAnsTickData ans(received(c.body));
        EXPECT_EQ(ans.getData().has_value(), c.list) << c.what;
        EXPECT_EQ(ans.getSize(), c.held) << c.what;
        EXPECT_EQ(ans.readError().has_value(), c.error) << c.what;
    }
    // An empty answer ends right after the count, 16 + 2 bytes, so a reader must not demand the
    // filler word before it has looked at the count.
    EXPECT_EQ(ZkAnsTickData::toBytes(ZkQuoteDatahead(), {}).getDatalen(), 18);
}

TEST(ZkTickAnswerTest, TicksFromPushedRecords) {
    // Builds a record as it would be pushed, with time in the other data and prices in the market
    // record, since a tick has to be put together from both.
    auto pushed = [](int32_t price, int32_t bid, int32_t ask, int32_t total) {
        auto other = std::make_shared<ZkStockOtherData>();
        other->setTime(61);
        other->setSecond(300);  // only the low 8 bits are kept
        auto market = std::make_shared<ZkFuturesRealtimeData>();
        market->setNewPrice(price);
        market->setBuyPrice1(bid);
        market->setSellPrice1(ask);
        market->setTotal(total);
        market->setOpenInterest(4400);
        return ZkRealtimeData(ZkCodeInfo::initWithCode_AndType("IF2406", 0x4501), other, market);
    };

    const ZkStockTickData plain =
        ZkStockTickData::initWithRealtimeData(pushed(3500, 3499, 3501, 90));
    EXPECT_EQ(plain.getTime(), 61);
    // 300 - 256 = 44.
    EXPECT_EQ(plain.getSecond(), 44);
    EXPECT_EQ(plain.getPrice(), 3500);
    EXPECT_EQ(plain.getBuyPrice(), 3499);
    EXPECT_EQ(plain.getSellPrice(), 3501);
    EXPECT_EQ(plain.getVolume2(), 90);
    // Made without regard to a previous tick, the result leaves volume, chicang and mark at 0,
    // even though the record carries an open interest of 4400.
    EXPECT_EQ(plain.getVolume(), 0);
    EXPECT_EQ(plain.getChicang(), 0);
    EXPECT_EQ(plain.getBuyOrSell(), 0);

    // Null stands for the first tick of a series: the volume becomes the full total of 100, and
    // the mark falls back to a sell although the price equals the ask.
    const ZkStockTickData first = ZkStockTickData::initWithRealtimeData_andPreTickData(
        pushed(3501, 3500, 3501, 100), nullptr);
    EXPECT_EQ(first.getVolume(), 100);
    EXPECT_EQ(first.getChicang(), 4400);
    EXPECT_EQ(first.getBuyOrSell(), ZkStockTickData::kSell);

    const ZkStockTickData next =
        ZkStockTickData::initWithRealtimeData_andPreTickData(pushed(3501, 3500, 3502, 130), &first);
    // 130 - 100 = 30. The price of 3501 reaches the first tick's ask of 3501, so it is a buy,
    // although it lies below its own ask of 3502.
    EXPECT_EQ(next.getVolume(), 30);
    EXPECT_EQ(next.getBuyOrSell(), ZkStockTickData::kBuy);

    // A record without a market record or other data still makes a tick, of zeros.
    ZkRealtimeData bare(ZkCodeInfo::initWithCode_AndType("X", 0x110E), nullptr, nullptr);
    const ZkStockTickData empty = ZkStockTickData::initWithRealtimeData_andPreTickData(bare, &next);
    EXPECT_EQ(empty.getPrice(), 0);
    // The difference is not clamped: a total of 0 after 130 gives -130, so code that sums volumes
    // has to expect negative values.
    EXPECT_EQ(empty.getVolume(), -130);
    EXPECT_EQ(empty.getBuyOrSell(), ZkStockTickData::kSell);
}

}  // namespace
