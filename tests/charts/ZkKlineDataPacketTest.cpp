/*
 * Exercises the K-line chart's data model without drawing: merging bars by date, placing the
 * window of visible bars, and converting between positions and bar indexes. Helpers build
 * synthetic bars, the tests feed them through updateWithStockCompdayDatas, which returns how many
 * new dates were added, and the getters then show the effect. A fresh model has 50 slots, so 120
 * bars put the first visible one at 70, while fewer than 50 put it at 0. Calls within a test
 * depend on their order, because merges, moves and width changes shift the base index that later
 * checks start from. Each test creates its own model, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "charts/ZkKlineDataPacket.h"
#include "config/ZkConfigration.h"

namespace {

ZkStockCompdayDataex bar(uint32_t date, uint32_t close, uint32_t volume = 100) {
    ZkStockCompdayDataex b;
    b.setDate(date);
    b.setOpenPrice(close);
    b.setMaxPrice(close + 100);
    // The subtraction is unsigned, so a close under 100 wraps to a huge low. Only bar(0, 1) below
    // does that, and its date 0 keeps it out of the model.
    b.setMinPrice(close - 100);
    b.setClosePrice(close);
    b.setTotal(volume);
    return b;
}

// count daily bars with dates first, first + 1, ...; closes 10000 + date offset.
std::vector<ZkStockCompdayDataex> days(uint32_t first, int count) {
    std::vector<ZkStockCompdayDataex> out;
    // Dates are plain integers that run past month ends: days(20130201, 120) stops at 20130320.
    // That is enough here, since the tests rely on their numeric order. Closes rise by 10 a bar,
    // so bar 59 closes at 10590.
    for (int k = 0; k < count; ++k) out.push_back(bar(first + k, 10000 + 10 * k));
    return out;
}

// Keeps the model's own order instead of sorting, so callers can check that order as well as the
// dates.
std::vector<uint32_t> datesOf(const ZkKlineDataPacket& model) {
    std::vector<uint32_t> out;
    for (const auto& b : model.klineDayDatas()) out.push_back(b.date());
    return out;
}

TEST(ZkKlineDataPacketTest, FreshModelGeometry) {
    auto model = ZkKlineDataPacket::init();
    EXPECT_EQ(model->pillarWidth(), 7);
    EXPECT_EQ(model->totalWidth(), 404);
    EXPECT_EQ(model->pillarCount(), 50);
    EXPECT_EQ(model->leftOffset(), 2);
    EXPECT_EQ(model->baseIndex(), 0);
    EXPECT_EQ(model->pointCount(), 0);
    EXPECT_EQ(model->maxIndex(), -1);
    EXPECT_EQ(model->minIndex(), -1);
    // An even width is raised to the next odd one, which gives a candle a middle column for its
    // wick.
    model->setPillarWidth(8);
    EXPECT_EQ(model->pillarWidth(), 9);
}

TEST(ZkKlineDataPacketTest, SlotsOfWidths) {
    struct Case {
        int width, total, slots, left;
    };
    // A slot is the candle plus a gap of one point, and the last slot needs no gap: (404 + 1) / 8
    // gives 50 slots, and (9 + 1) / 2 gives 5. Half of what remains becomes the left offset, (404
    // - 50 * 8) / 2 = 2. Width 8 gives the same result as 9 because it is rounded up first.
    const Case cases[] = {
        {7, 404, 50, 2},
        {9, 404, 40, 2},
        {7, 400, 50, 0},
        {8, 404, 40, 2},
        {1, 9, 5, 0},
        // Widths below 1 are one point, never a division by zero.
        {0, 9, 5, 0},
        {-4, 9, 5, 0},
    };
    for (const auto& c : cases) {
        auto model = ZkKlineDataPacket::init();
        model->setPillarWidth_withTotalWidth(c.width, c.total);
        EXPECT_EQ(model->pillarCount(), c.slots) << c.width << " in " << c.total;
        EXPECT_EQ(model->leftOffset(), c.left) << c.width << " in " << c.total;
        EXPECT_EQ(model->pillarWidth() % 2, 1);
    }
}

TEST(ZkKlineDataPacketTest, FirstAnswerThenHistoryPageKeepTheSameBarsInView) {
    auto model = ZkKlineDataPacket::init();
    EXPECT_EQ(model->updateWithStockCompdayDatas(days(20130201, 120)), 120);
    EXPECT_EQ(model->baseIndex(), 70);
    uint32_t firstInView = model->klineDayDatas()[70].date();

    // All 90 dates precede the held ones, so each held bar moves up by 90 places. The base index
    // must move with them, 70 + 90 = 160, or the view would jump to other bars.
    EXPECT_EQ(model->updateWithStockCompdayDatas(days(20120901, 90)), 90);
    EXPECT_EQ(model->pointCount(), 210);
    EXPECT_EQ(model->baseIndex(), 160);
    EXPECT_EQ(model->klineDayDatas()[160].date(), firstInView);
    auto dates = datesOf(*model);
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
}

TEST(ZkKlineDataPacketTest, SameDatesReplaceAndANewDayIsAppended) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(days(20130101, 60));
    EXPECT_EQ(model->baseIndex(), 10);

    auto again = days(20130101, 60);
    for (auto& b : again) b.setClosePrice(b.closePrice() + 1);
    // Every date is already held, so the return value is 0 although all the closes change. A
    // return of 0 therefore does not mean that the bars are unchanged.
    EXPECT_EQ(model->updateWithStockCompdayDatas(again), 0);
    EXPECT_EQ(model->pointCount(), 60);
    EXPECT_EQ(model->klineDayDatas()[0].closePrice(), 10001u);
    EXPECT_EQ(model->baseIndex(), 10);

    auto latest = days(20130159, 3);  // 59, 60 held; 61 new
    EXPECT_EQ(model->updateWithStockCompdayDatas(latest), 1);
    EXPECT_EQ(model->pointCount(), 61);
    EXPECT_EQ(model->klineDayDatas().back().date(), 20130161u);
    // The window ended at the last bar, 10 + 50 = 60, so it follows the appended day by one step.
    EXPECT_EQ(model->baseIndex(), 11);
}

TEST(ZkKlineDataPacketTest, OverlappingPageMergesByDate) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas({bar(5, 500), bar(7, 700), bar(9, 900)});
    // Older bars, one replacing a held date, a repeated date and a date 0 in between, one
    // filling a gap, then bars past the end.
    model->combineDataWithStockCompdayDatas({bar(3, 300), bar(4, 400), bar(4, 401), bar(0, 1),
                                             bar(5, 555), bar(6, 600), bar(10, 1000),
                                             bar(11, 1100)});
    EXPECT_EQ(datesOf(*model), (std::vector<uint32_t>{3, 4, 5, 6, 7, 9, 10, 11}));
    // The two kinds of duplicate are settled in opposite ways: within one page the first bar of a
    // date wins, while against a held bar the incoming one wins.
    EXPECT_EQ(model->klineDayDatas()[1].closePrice(), 400u);  // the repeat was dropped
    EXPECT_EQ(model->klineDayDatas()[2].closePrice(), 555u);  // replaced
    EXPECT_EQ(model->klineDayDatas()[4].closePrice(), 700u);  // untouched
}

TEST(ZkKlineDataPacketTest, PeriodAndSecurityEmptyTheBars) {
    auto model = ZkKlineDataPacket::init();
    model->setPeriod(ZkKlineDataPacket::kPeriodDay);
    model->updateWithStockCompdayDatas(days(20130101, 5));
    // Setting the period already in use must keep the bars; only a different period empties them.
    model->setPeriod(ZkKlineDataPacket::kPeriodDay);
    EXPECT_EQ(model->pointCount(), 5);
    model->setPeriod(ZkKlineDataPacket::kPeriodWeek);
    EXPECT_EQ(model->pointCount(), 0);
    EXPECT_EQ(model->period(), ZkKlineDataPacket::kPeriodWeek);

    auto info = std::make_shared<ZkStockBasicInfo>();
    model->updateWithStockCompdayDatas(days(20130101, 5));
    model->setStockInfo(info);
    EXPECT_EQ(model->pointCount(), 0);
    // An emptied model has base index -1, unlike a fresh one, which starts at 0. The next update
    // has to set a valid base again, as the last check here shows.
    EXPECT_EQ(model->baseIndex(), -1);
    EXPECT_EQ(model->minPrice(), FLT_MAX);
    model->updateWithStockCompdayDatas(days(20130101, 5));
    // Passing the same shared pointer again is not a change of security, so the bars survive.
    model->setStockInfo(info);  // the same object: nothing changes
    EXPECT_EQ(model->pointCount(), 5);
    EXPECT_EQ(model->baseIndex(), 0);
}

TEST(ZkKlineDataPacketTest, WindowMovesStopAtBothEnds) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(days(20130101, 60));
    ASSERT_EQ(model->baseIndex(), 10);
    model->datMoveByLength(-10);
    EXPECT_EQ(model->baseIndex(), 0);
    model->datMoveByLength(-1);  // before the oldest bar: refused
    EXPECT_EQ(model->baseIndex(), 0);
    // The limit is the last bar, not the last full window, so a move may leave one bar in view and
    // 49 slots empty.
    model->datMoveByLength(59);
    EXPECT_EQ(model->baseIndex(), 59);
    model->datMoveByLength(1);  // past the last bar: refused
    EXPECT_EQ(model->baseIndex(), 59);
    // The range follows the window: only bar 59 is in view.
    EXPECT_EQ(model->maxIndex(), 59);
    EXPECT_FLOAT_EQ(model->maxPrice(), 10000 + 590 + 100);
}

TEST(ZkKlineDataPacketTest, ResizeKeepsTheRightEdgeBar) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(days(20130101, 120));
    ASSERT_EQ(model->baseIndex(), 70);
    model->setTotalWidth(204);  // 25 slots
    EXPECT_EQ(model->pillarCount(), 25);
    // Bar 119 was at the right edge (70 + 50 - 1) and stays there: 120 - 25 = 95.
    EXPECT_EQ(model->baseIndex(), 95);
    model->setTotalWidth(0);  // ignored
    EXPECT_EQ(model->totalWidth(), 204);
    model->setTotalWidth(2000);  // more slots than bars
    // 120 bars cannot fill 250 slots, so the base stops at 0 instead of going negative.
    EXPECT_EQ(model->baseIndex(), 0);
}

TEST(ZkKlineDataPacketTest, CandleWidthChangesKeepTheWindowOnTheBars) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(days(20130101, 120));
    ASSERT_EQ(model->baseIndex(), 70);
    model->setPillarWidth(25);  // 15 slots: the first bar stays
    EXPECT_EQ(model->pillarCount(), 15);
    // Unlike a change of total width, a change of candle width holds the left edge. The base moves
    // only when the slots would pass the last bar: 120 - 101 = 19 for width 3.
    EXPECT_EQ(model->baseIndex(), 70);
    model->setPillarWidth(3);  // 101 slots would run past the bars
    EXPECT_EQ(model->pillarCount(), 101);
    EXPECT_EQ(model->baseIndex(), 19);
    model->setPillarWidth(1);
    EXPECT_EQ(model->pillarCount(), 202);
    EXPECT_EQ(model->baseIndex(), 0);
}

TEST(ZkKlineDataPacketTest, PositionsAndBars) {
    auto model = ZkKlineDataPacket::init();
    EXPECT_EQ(model->indexOfLocOffset(10), -1);
    model->updateWithStockCompdayDatas(days(20130101, 60));  // base 10, 50 slots of 8 points
    EXPECT_EQ(model->indexOfLocOffset(0), 10);
    EXPECT_EQ(model->indexOfLocOffset(-5), 10);
    EXPECT_EQ(model->indexOfLocOffset(6), 10);  // (6 - 2 + 1.5) / 8 = 0.69
    EXPECT_EQ(model->indexOfLocOffset(9), 11);  // (9 - 2 + 1.5) / 8 = 1.06
    EXPECT_EQ(model->indexOfLocOffset(1000), 59);
    model->datMoveByLength(40);  // window 50.. runs past the bars
    // Slot 37 would be index 87, so the answer is held to the last bar, 59.
    EXPECT_EQ(model->indexOfLocOffset(300), 59);

    EXPECT_FLOAT_EQ(model->locOffsetOfIndex(50), 2 + 0.5f * 8);
    // Offsets are slot centres counted from the base: index 60 is slot 10 when the base is 50. The
    // index equal to the bar count still has a position; beyond it the answer is -1.
    EXPECT_FLOAT_EQ(model->locOffsetOfIndex(60), 2 + 10.5f * 8);  // one past the last bar
    EXPECT_FLOAT_EQ(model->locOffsetOfIndex(61), -1);
    EXPECT_FLOAT_EQ(model->locOffsetOfIndex(-1), -1);

    // 77 is a marker that shows whether the call wrote to its out parameter. The first bar has no
    // predecessor and writes 0, while a failed lookup leaves the marker alone.
    uint32_t previous = 77;
    auto first = model->objectAtIndex_withPreClosePrice(0, previous);
    ASSERT_TRUE(first);
    EXPECT_EQ(previous, 0u);
    auto second = model->objectAtIndex_withPreClosePrice(1, previous);
    ASSERT_TRUE(second);
    EXPECT_EQ(previous, 10000u);
    previous = 77;
    EXPECT_FALSE(model->objectAtIndex_withPreClosePrice(60, previous));
    EXPECT_FALSE(model->objectAtIndex_withPreClosePrice(-1, previous));
    EXPECT_EQ(previous, 77u);
}

TEST(ZkKlineDataPacketTest, FlatWindowIsWidenedAndZeroVolumeHasAHeight) {
    auto model = ZkKlineDataPacket::init();
    ZkStockCompdayDataex b;
    b.setDate(20130101);
    b.setOpenPrice(10000);
    b.setMaxPrice(10000);
    b.setMinPrice(10000);
    b.setClosePrice(10000);
    b.setTotal(0);
    model->updateWithStockCompdayDatas({b});
    // With high equal to low the price range would be zero, so it is opened by 500 on each side; a
    // window without volume gets a maximum of 100.
    EXPECT_FLOAT_EQ(model->maxPrice(), 10500);
    EXPECT_FLOAT_EQ(model->minPrice(), 9500);
    EXPECT_FLOAT_EQ(model->maxVolume(), 100);
}

TEST(ZkKlineDataPacketTest, RangeCoversAveragesAndTiesGoToTheLaterBar) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas({bar(1, 20000, 1000), bar(2, 10000, 50), bar(3, 20000, 50)});
    // MA5 at bar 1 is 15000, inside the bars' range; MA10 of the volumes at bar 2 is 366.67.
    EXPECT_FLOAT_EQ(model->maxPrice(), 20100);
    EXPECT_FLOAT_EQ(model->minPrice(), 9900);
    EXPECT_FLOAT_EQ(model->maxVolume(), 1000);
    // Bars 0 and 2 share the high of 20100, and the later one is reported.
    EXPECT_EQ(model->maxIndex(), 2);
    EXPECT_EQ(model->minIndex(), 1);

    // A window of one late bar: the 5-bar average of the earlier high closes reaches above it.
    model->datMoveByLength(2);
    EXPECT_EQ(model->baseIndex(), 2);
    EXPECT_NEAR(model->maxPrice(), 20100, 0.01);
    // The average at bar 2 takes in bars left of the window: (20000 + 10000 + 20000) / 3 =
    // 16666.67. That is under the bar's own low of 19900, so it sets the minimum. With fewer than
    // five bars, the average divides by those there are.
    EXPECT_NEAR(model->minPrice(), 16666.666, 0.01);
}

TEST(ZkKlineDataPacketTest, TimesOfBars) {
    auto model = ZkKlineDataPacket::init();
    model->setPeriod(ZkKlineDataPacket::kPeriodMinute5);
    ZkStockCompdayDataex minute;
    // The value 2305141030 does not fit a signed 32-bit integer, hence the unsigned factors. In
    // the minute text the leading 23 becomes 13 and the other digits stay as they are; day dates
    // are printed unchanged.
    minute.setDate(23u * 100000000u + 5141030u);
    EXPECT_EQ(model->timeOfData(minute), "1305141030");
    model->setPeriod(ZkKlineDataPacket::kPeriodDay);
    ZkStockCompdayDataex day;
    day.setDate(20130514);
    EXPECT_EQ(model->timeOfData(day), "20130514");
    EXPECT_EQ(model->timeOfIndex(0), "");
    // The bar goes in after the last setPeriod call, since a change of period would empty the
    // model.
    model->updateWithStockCompdayDatas({day});
    EXPECT_EQ(model->timeOfIndex(0), "20130514");
    EXPECT_EQ(model->timeOfIndex(1), "");
    EXPECT_EQ(model->timeOfIndex(-1), "");
}

TEST(ZkKlineDataPacketTest, ColoursAndFonts) {
    auto model = ZkKlineDataPacket::init();
    EXPECT_EQ(model->indexColorOfNumber(0), ZkConfigration::uiColorFromString("#3ad650"));
    EXPECT_EQ(model->indexColorOfNumber(1), ZkConfigration::uiColorFromString("#7573f9"));
    EXPECT_EQ(model->indexColorOfNumber(2), ZkConfigration::uiColorFromString("#f175f9"));
    // Numbers outside 0 to 2, negative ones included, give white. Unknown colour keys do the same,
    // whereas objectForKey answers null, which its callers must check.
    EXPECT_EQ(model->indexColorOfNumber(3), pf::Color::white(1.0));
    EXPECT_EQ(model->indexColorOfNumber(-1), pf::Color::white(1.0));
    EXPECT_EQ(model->colorForKey("KeyForClrPriceRise"), pf::Color::hex(0xd4253e));
    EXPECT_EQ(model->colorForKey("KeyForClrPriceStable"), pf::Color::white(1.0));
    EXPECT_EQ(model->colorForKey("KeyForClrBounds"), pf::Color::hex(0x292929));
    EXPECT_EQ(model->colorForKey("NoSuchKey"), pf::Color::white(1.0));
    EXPECT_EQ(model->objectForKey("NoSuchKey"), nullptr);
    EXPECT_FLOAT_EQ(model->fontPointSizeForKey("KeyForFontSzPriceSide"), 12);
}

}  // namespace
