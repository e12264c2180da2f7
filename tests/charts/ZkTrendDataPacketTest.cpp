/*
 * Checks how the intraday trend chart turns a trading day into minutes and quote answers into
 * points. The section tests map clock minutes to offsets on an axis without breaks, and back. The
 * packet tests feed whole answers or single pushes with running totals, then read back each
 * minute's price, volume and average and the scale factors derived from them. An answer needs a
 * base price before it shows, and a push only goes into the last minute or the one after it, so
 * the order of calls matters. The market metadata and configuration are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "charts/ZkTrendDataPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TrendDay.h"
#include "config/ZkConfigration.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "support/TimeSections.h"

namespace {

using zktest::item;
using zktest::sections;
using zktest::stockWithClose;

// Clock times are minutes since midnight: 570 is 9:30 and 900 is 15:00. Four hours of trading give
// 4 x 60 + 1 = 241 points, as both the first and the last minute count.
const ZkTimeSectionList kStockDay = sections({{570, 630}, {630, 690}, {780, 840}, {840, 900}});

// Keeps each test independent of the order in which tests run: metadata resolved in one would
// otherwise choose the sections of a packet in another.
class ZkTrendDataPacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    // A packet for a stock with a previous close of 10.000 and a lot of 100.
    std::shared_ptr<ZkTrendDataPacket> stockPacket(int32_t close = 10000) {
        auto pack = std::make_shared<ZkTrendDataPacket>();
        pack->setStockInfo(stockWithClose(close));
        return pack;
    }

    // Sends one push. The minute is an offset on the day's axis, not a clock time: 2 on a day that
    // opens at 570 gives the point at 572. The total is the running total of the day, not the
    // minute's volume. Returns whether the packet took the push.
    static bool push(ZkTrendDataPacket& pack, int minute, int32_t price, int32_t total) {
        ZkStockRealtimeData record;
        record.setNewPrice(price);
        record.setTotal(total);
        ZkStockOtherData other;
        other.setTime(static_cast<int16_t>(minute));
        return pack.updateWithRealTimeData_andOtherData(&record, &other);
    }
};

TEST(ZkTimeSectionTest, OffsetsAndMinutesOfTheDefaultStockDay) {
    EXPECT_EQ(ZkTimeSection::totalTimeOfSections(kStockDay), 241);
    EXPECT_EQ(ZkTimeSection::totalTimeOfSections({}), 0);
    struct Case {
        int offset;
        int minute;
    };
    // Lunch takes no room on the axis: offset 120 is the morning's end, 690, and 121 is already
    // 781. Offsets past the last one, 240, stay at the close.
    for (Case c :
         {Case{0, 570}, {60, 630}, {120, 690}, {121, 781}, {240, 900}, {241, 900}, {500, 900}}) {
        EXPECT_EQ(ZkTimeSection::timeOfOffset_inTimeSections(c.offset, kStockDay), c.minute)
            << c.offset;
    }
    struct Back {
        int minute;
        int offset;
    };
    // The inverse is not one to one: 690, a minute within lunch such as 700, and 780 share offset
    // 120. A time before the open gives 0, but one after the close gives 241, one past the last
    // valid offset, so a caller can tell it from the close itself.
    for (Back c : {Back{560, 0},
                   {570, 0},
                   {631, 61},
                   {700, 120},
                   {780, 120},
                   {781, 121},
                   {900, 240},
                   {905, 241}}) {
        EXPECT_EQ(ZkTimeSection::offsetOfTime_inTimeSections(c.minute, kStockDay), c.offset)
            << c.minute;
    }
    // A start after the end is swapped, so start() <= end() holds even for reversed arguments. A
    // session past midnight must therefore have its end raised by a day before it becomes a
    // section.
    ZkTimeSection s = ZkTimeSection::initWithStart_andEnd(630, 570);
    EXPECT_EQ(s.start(), 570);
    EXPECT_EQ(s.end(), 630);
}

TEST(ZkTimeSectionTest, SessionsWithALunchBreakAndAcrossMidnight) {
    // Two sessions of a stock are cut an hour after each open.
    ZkTimeSectionList lunch = ZkTrendDataPacket::sectionsOfSessions(
        {ZkSecuTimeType(570, 690), ZkSecuTimeType(780, 900)}, false);
    EXPECT_EQ(lunch, kStockDay);
    // One long session stays whole.
    ZkTimeSectionList whole =
        ZkTrendDataPacket::sectionsOfSessions({ZkSecuTimeType(555, 915)}, false);
    EXPECT_EQ(whole, sections({{555, 915}}));
    EXPECT_EQ(ZkTimeSection::totalTimeOfSections(whole), 361);

    // A night session from 21:00 to 02:30, then the morning and afternoon of the next day: the
    // axis runs on in time order past midnight, and the labels read the clock again.
    ZkTimeSectionList night = ZkTrendDataPacket::sectionsOfSessions(
        {ZkSecuTimeType(1260, 150), ZkSecuTimeType(540, 690), ZkSecuTimeType(810, 900)}, true);
    // Times after midnight gain 1440: the end at 150 becomes 1590, and the next morning's 540
    // becomes 1980. Only so do the sections stay in rising order; timeText takes the day off
    // again.
    EXPECT_EQ(night, sections({{1260, 1590}, {1980, 2130}, {2250, 2340}}));
    int total = ZkTimeSection::totalTimeOfSections(night);
    EXPECT_EQ(total, 330 + 150 + 90 + 1);
    EXPECT_EQ(ZkTrendDataPacket::timeText(ZkTimeSection::timeOfOffset_inTimeSections(0, night)),
              "21:00");
    EXPECT_EQ(ZkTrendDataPacket::timeText(ZkTimeSection::timeOfOffset_inTimeSections(180, night)),
              "0:00");
    EXPECT_EQ(ZkTrendDataPacket::timeText(ZkTimeSection::timeOfOffset_inTimeSections(330, night)),
              "2:30");
    // The night session fills offsets 0 to 330. Offset 331 is one minute into the next section,
    // 1981, which reads 541 or 9:01; the opening minute 1980 shares offset 330 with 2:30.
    EXPECT_EQ(ZkTrendDataPacket::timeText(ZkTimeSection::timeOfOffset_inTimeSections(331, night)),
              "9:01");
    EXPECT_EQ(ZkTimeSection::offsetOfTime_inTimeSections(1981, night), 331);
    // The last offset must survive the trip to a clock time and back, here 570 to 2340 and back to
    // 570.
    EXPECT_EQ(ZkTimeSection::offsetOfTime_inTimeSections(
                  ZkTimeSection::timeOfOffset_inTimeSections(total - 1, night), night),
              total - 1);
}

TEST_F(ZkTrendDataPacketTest, SectionsComeFromTheMarketMetadataOrTheDefaults) {
    // The metadata has to be in place before setStockInfo, which settles the sections for the
    // security's type.
    ZkStockInfoDataImpl::sharedManager()->resolveMarketList({ZkSimpleSecuMarketData::make(
        "market", 0x1100,
        {ZkSimpleSecuType::make("A", 0x1101, 1000, {{570, 690}, {780, 900}}, 800)})});
    ZkTrendDataPacket pack;
    // Without a security the length falls back to 241 although the list of sections is empty; it
    // is not the total of that list, which would be 0.
    EXPECT_EQ(pack.dataTotalTime(), 241);
    EXPECT_TRUE(pack.dataTimes().empty());
    pack.setStockInfo(stockWithClose(10000));
    EXPECT_EQ(pack.dataTimes(), kStockDay);
    EXPECT_EQ(pack.basePrice(), 10000);

    // A future without metadata opens at 09:15.
    pack.setStockInfo(stockWithClose(3500, "豆粕", "m2409", 0x4301));
    EXPECT_EQ(pack.dataTimes(), sections({{555, 630}, {630, 690}, {780, 840}, {840, 900}}));
    // 75 + 60 + 60 + 60 + 1: the first section is a quarter of an hour longer than a stock's.
    EXPECT_EQ(pack.dataTotalTime(), 256);
}

TEST_F(ZkTrendDataPacketTest, TrendAnswerBecomesMinutesWithVolumesAndAverages) {
    auto pack = stockPacket();
    pack->updateWithAnsTrendDatas({item(10000, 300), item(10100, 500), item(0, 480)});
    ASSERT_EQ(pack->pointCount(), 3);
    auto p0 = pack->pointCopyOfIndex(0), p1 = pack->pointCopyOfIndex(1),
         p2 = pack->pointCopyOfIndex(2);
    EXPECT_EQ(p0->time(), 570);
    EXPECT_EQ(p1->time(), 571);
    EXPECT_EQ(p0->volume(), 300);
    // Totals run through the day, so a minute's volume is the difference to the one before: 500 -
    // 300.
    EXPECT_EQ(p1->volume(), 200);
    // Weighted by volume: (300 x 10000 + 200 x 10100) / 500 = 10040.
    EXPECT_DOUBLE_EQ(p1->avgPrice(), 10040);
    // A price of 0 takes the minute before; a total that falls gives no volume.
    EXPECT_EQ(p2->newPrice(), 10100);
    EXPECT_EQ(p2->volume(), 0);
    EXPECT_DOUBLE_EQ(p2->avgPrice(), 10040);
    EXPECT_EQ(pack->maxVolume(), 300);
    // The largest distance from the base price as a share of it: (10100 - 10000) / 10000.
    EXPECT_NEAR(pack->dataScaleFactor(), 0.01, 1e-6);
    EXPECT_EQ(pack->lastPointCopy()->newPrice(), 10100);
    EXPECT_EQ(pack->pointCopyOfIndex(3), nullptr);
    EXPECT_EQ(pack->pointCopyOfIndex(-1), nullptr);
}

TEST_F(ZkTrendDataPacketTest, FirstMinuteWithoutPriceTakesTheOpenOrTheClose) {
    auto pack = std::make_shared<ZkTrendDataPacket>();
    auto info = stockWithClose(10000);
    info->setOpenPrice(0);
    pack->setStockInfo(info);
    pack->updateWithAnsTrendDatas({item(0, 0)});
    EXPECT_EQ(pack->lastPointCopy()->newPrice(), 10000);
    // The packet reads the open from the shared info when an answer arrives, so this change takes
    // effect without another setStockInfo. An open of 0 counts as none, and the previous close
    // stands in.
    info->setOpenPrice(10050);
    pack->updateWithAnsTrendDatas({item(0, 0)});
    EXPECT_EQ(pack->lastPointCopy()->newPrice(), 10050);
}

TEST_F(ZkTrendDataPacketTest, AverageBeforeOneWholeLotStaysFinite) {
    auto pack = stockPacket();
    // 50 shares traded with a lot of 100: no whole lot yet, so no quotient by zero.
    pack->updateWithAnsTrendDatas({item(10200, 50), item(10300, 80), item(10100, 180)});
    for (int i = 0; i < pack->pointCount(); ++i) {
        EXPECT_TRUE(std::isfinite(pack->pointCopyOfIndex(i)->avgPrice())) << i;
    }
    EXPECT_DOUBLE_EQ(pack->pointCopyOfIndex(0)->avgPrice(), 10200);
    // 80 shares are still less than a lot, so minute 1 keeps the average of the minute before
    // instead of taking its own price of 10300.
    EXPECT_DOUBLE_EQ(pack->pointCopyOfIndex(1)->avgPrice(), 10200);
    EXPECT_TRUE(std::isfinite(pack->dataScaleFactor()));
    // A push before a whole lot as well.
    EXPECT_TRUE(push(*pack, 2, 10150, 190));
    EXPECT_TRUE(std::isfinite(pack->lastPointCopy()->avgPrice()));
}

TEST_F(ZkTrendDataPacketTest, AnswersParkedWithoutBaseAreShownWhenItArrives) {
    auto pack = std::make_shared<ZkTrendDataPacket>();
    auto info = stockWithClose(0);
    pack->setStockInfo(info);
    pack->updateWithAnsTrendDatas({item(10000, 300), item(10100, 500)});
    EXPECT_EQ(pack->pointCount(), 0);
    // The field answer gives the previous close and the page hands the same security again.
    info->setPreviousPrice(9900);
    // Handing over the same security again must not drop the parked answer; it picks up the new
    // base price and builds the points.
    pack->setStockInfo(info);
    EXPECT_EQ(pack->basePrice(), 9900);
    EXPECT_EQ(pack->pointCount(), 2);

    // An overlay packet gets its base price set directly.
    ZkTrendDataPacket overlay;
    overlay.setStockInfo(stockWithClose(0, "上证指数", "1A0001", 0x1100));
    ZkStockLeadData lead;
    lead.setNewprice(3000000);
    lead.setTotal(100);
    overlay.updateWithLeadTrendDatas({lead, lead});
    EXPECT_EQ(overlay.pointCount(), 0);
    overlay.setBasePrice(2990000);
    EXPECT_EQ(overlay.pointCount(), 2);

    // A kept answer does not survive a change of security.
    auto other = std::make_shared<ZkTrendDataPacket>();
    other->setStockInfo(stockWithClose(0));
    other->updateWithAnsTrendDatas({item(10000, 300)});
    other->setStockInfo(stockWithClose(10000, "白云机场", "600004"));
    EXPECT_EQ(other->pointCount(), 0);
    // A refresh with a valid base price would bring back an answer that was still parked, so this
    // shows it is really gone.
    other->refreshData();
    EXPECT_EQ(other->pointCount(), 0);
}

TEST_F(ZkTrendDataPacketTest, LeadAnswerGivesTheLeadLineAndTrends) {
    ZkTrendDataPacket pack;
    pack.setStockInfo(stockWithClose(3000000, "上证指数", "1A0001", 0x1100));
    ZkStockLeadData a;
    a.setNewprice(3030000);
    a.setTotal(1000);
    a.setLead(50);
    a.setRiseTrend(300);
    a.setFallTrend(100);
    ZkStockLeadData b = a;
    b.setTotal(900);
    b.setLead(-100);
    b.setRiseTrend(0);
    b.setFallTrend(400);
    pack.updateWithLeadTrendDatas({a, b});
    ASSERT_EQ(pack.pointCount(), 2);
    // The lead is in ten-thousandths of the base price: 50 puts the line at 3015000.
    EXPECT_DOUBLE_EQ(pack.pointCopyOfIndex(0)->avgPrice(), 50 / 10000.0 * 3000000 + 3000000);
    // Rise less fall, in ten-thousandths: (300 - 100) / 10000. The second point gives (0 - 400) /
    // 10000, and a negative trend is kept as such.
    EXPECT_DOUBLE_EQ(pack.pointCopyOfIndex(0)->trend(), 0.02);
    EXPECT_DOUBLE_EQ(pack.pointCopyOfIndex(1)->trend(), -0.04);
    EXPECT_EQ(pack.pointCopyOfIndex(1)->volume(), 0);
    // Trends have a scale of their own, wider than the largest of them, 0.04, and apart from the
    // price scale.
    EXPECT_NEAR(pack.dataScaleFactor2(), 0.05, 1e-6);
    EXPECT_NEAR(pack.dataScaleFactor(), 0.01, 1e-6);
}

TEST_F(ZkTrendDataPacketTest, PushesUpdateTheLastMinuteOrOpenTheNext) {
    auto pack = stockPacket();
    pack->updateWithAnsTrendDatas({item(10000, 300), item(10100, 500)});
    struct Case {
        int minute;
        int32_t price;
        int32_t total;
        bool merged;
        int count;
        int32_t lastVolume;
    };
    // The rows build on each other in one packet, so their order matters. A push for the last
    // minute measures its volume from the minute before, not from the earlier push: 600 - 300 =
    // 300 in the first row, 900 - 600 = 300 in the third. Refused pushes leave the points as they
    // were.
    const Case cases[] = {
        {1, 10200, 600, true, 2, 300},    // the last minute again, from the minute before
        {2, 10300, 700, true, 3, 100},    // a new minute
        {2, 10400, 900, true, 3, 300},    // the same new minute, recomputed
        {4, 10400, 1000, false, 3, 300},  // skips a minute
        {3, 0, 1000, false, 3, 300},      // no price
        {3, 10400, 0, false, 3, 300},     // no total
    };
    for (const Case& c : cases) {
        EXPECT_EQ(push(*pack, c.minute, c.price, c.total), c.merged) << c.minute;
        EXPECT_EQ(pack->pointCount(), c.count) << c.minute;
        EXPECT_EQ(pack->lastPointCopy()->volume(), c.lastVolume) << c.minute;
    }
    auto last = pack->lastPointCopy();
    EXPECT_EQ(last->time(), 572);
    EXPECT_EQ(last->newPrice(), 10400);
    // The first push re-priced minute 1: (300 x 10000 + 300 x 10200 + 300 x 10400) / 900.
    EXPECT_DOUBLE_EQ(last->avgPrice(), (3000000.0 + 3060000.0 + 3120000.0) / 900);
    // The push at 10400 widened the scale from 0.01 to 0.04 without a new answer.
    EXPECT_NEAR(pack->dataScaleFactor(), 0.04, 1e-6);
}

TEST_F(ZkTrendDataPacketTest, PushOfALeadIndexCarriesTheLeadLineAndTrend) {
    ZkTrendDataPacket pack;
    pack.setStockInfo(stockWithClose(3000000, "上证指数", "1A0001", 0x1100));
    ZkStockLeadData a;
    a.setNewprice(3000000);
    a.setTotal(1000);
    pack.updateWithLeadTrendDatas({a});
    ZkIndexRealtimeData record;
    record.setNewPrice(3060000);
    record.setTotal(1500);
    record.setLead(300);
    record.setRiseTrend(500);
    record.setFallTrend(100);
    ZkStockOtherData other;
    other.setTime(1);
    ASSERT_TRUE(pack.updateWithRealTimeData_andOtherData(&record, &other));
    auto last = pack.lastPointCopy();
    EXPECT_EQ(pack.pointCount(), 2);
    EXPECT_EQ(last->volume(), 500);
    EXPECT_DOUBLE_EQ(last->avgPrice(), 300 / 10000.0 * 3000000 + 3000000);
    EXPECT_DOUBLE_EQ(last->trend(), 0.04);
    // The lead line sets this scale: at 3090000 it is 3 % from the base, while the price of
    // 3060000 is only 2 % away.
    EXPECT_NEAR(pack.dataScaleFactor(), 0.03, 1e-6);
    EXPECT_NEAR(pack.dataScaleFactor2(), 0.05, 1e-6);
}

TEST_F(ZkTrendDataPacketTest, PushWithoutBasePriceWidensNothingToInfinity) {
    ZkTrendDataPacket pack;
    // Gives the packet an axis without a security, so the push has a minute to land in while there
    // is no base price to divide by.
    pack.generateDefautlTimeSection();
    EXPECT_TRUE(push(pack, 0, 10000, 100));
    EXPECT_TRUE(std::isfinite(pack.dataScaleFactor()));
    EXPECT_TRUE(std::isfinite(pack.lastPointCopy()->avgPrice()));
}

TEST_F(ZkTrendDataPacketTest, PositionsAndPoints) {
    auto pack = stockPacket();
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(0, 541), -1);
    pack->updateWithAnsTrendDatas(zktest::madeUpDay());
    ASSERT_EQ(pack->pointCount(), 241);
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(0, 541), 0);
    // 270.5 / 541 x 241 = 120.5, cut down to 120. Positions beyond the right edge give the last
    // point, and a width of 0 gives index 0 rather than a division by zero.
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(270.5f, 541), 120);
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(5000, 541), 240);
    EXPECT_FLOAT_EQ(pack->locOffsetOfIndex_inWidth(240, 541), 541.0f * 240 / 241);
    EXPECT_FLOAT_EQ(pack->locOffsetOfIndex_inWidth(241, 541), 541);
    EXPECT_FLOAT_EQ(pack->locOffsetOfIndex_inWidth(-1, 541), 0);
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(100, 0), 0);

    // On a common axis that opens 15 minutes earlier, the first minute stands at offset 15.
    pack->setCanvasTimes(sections({{555, 630}, {630, 690}, {780, 840}, {840, 900}}));
    pack->setUseCanvaseToDraw(true);
    EXPECT_EQ(pack->canvasTotalTime(), 256);
    // At a width of 256 each minute takes one point, so 570 - 555 = 15. Going back, position 20 is
    // index 20 - 15 = 5, and position 5, before this security opens, is held at its first minute.
    EXPECT_FLOAT_EQ(pack->locOffsetOfIndex_inWidth(0, 256), 15);
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(5, 256), 0);
    EXPECT_EQ(pack->indexOfLocOffset_inWidth(20, 256), 5);
}

}  // namespace
