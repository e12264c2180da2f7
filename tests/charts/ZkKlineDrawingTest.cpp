#include <gtest/gtest.h>

#include "charts/ZkKlineDataPacket.h"
#include "charts/ZkKlineView.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "support/Pixels.h"

namespace {

using pf::gfxtest::inkedColumns;
using pf::gfxtest::inkedPixels;
using pf::gfxtest::pixelIs;

ZkStockCompdayDataex bar(uint32_t date, uint32_t o, uint32_t h, uint32_t l, uint32_t c,
                         uint32_t v = 100) {
    ZkStockCompdayDataex b;
    b.setDate(date);
    b.setOpenPrice(o);
    b.setMaxPrice(h);
    b.setMinPrice(l);
    b.setClosePrice(c);
    b.setTotal(v);
    return b;
}

// Ten slots of 8 points from x 0; a rising and a falling bar over 9.00 to 12.00, so that in a
// rectangle 63 points high one price unit is 20 points.
std::shared_ptr<ZkKlineDataPacket> twoBars() {
    auto model = ZkKlineDataPacket::init();
    model->setPillarWidth_withTotalWidth(7, 79);
    model->updateWithStockCompdayDatas(
        {bar(20130101, 10000, 12000, 9000, 11000), bar(20130102, 11000, 11500, 9500, 10000)});
    return model;
}

const pf::Color kRise = pf::Color::hex(0xd4253e);
const pf::Color kFall = pf::Color::hex(0x3ad650);
const pf::Color kClear = pf::Color::clear();

TEST(ZkKlineDrawingTest, CandleBodiesAndWicks) {
    auto model = twoBars();
    ASSERT_EQ(model->pillarCount(), 10);
    ASSERT_EQ(model->leftOffset(), 0);
    ASSERT_FLOAT_EQ(model->maxPrice(), 12000);
    ASSERT_FLOAT_EQ(model->minPrice(), 9000);
    pf::Bitmap bitmap({80, 63});
    pf::Graphics g(bitmap);
    model->drawDayDatasInRect_context(pf::Rect(0, 0, 80, 63), g);

    // Rising bar: hollow body from y 21.5 to 41.5 between x 0.5 and 6.5, wicks on column 3.
    EXPECT_TRUE(pixelIs(bitmap, {0.5, 30.5}, kRise));
    EXPECT_TRUE(pixelIs(bitmap, {6.5, 30.5}, kRise));
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 21.5}, kRise));
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 41.5}, kRise));
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 30.5}, kClear));
    EXPECT_TRUE(pixelIs(bitmap, {2.5, 30.5}, kClear));
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 10.5}, kRise));  // upper wick from the high
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 55.5}, kRise));  // lower wick to the low
    EXPECT_TRUE(pixelIs(bitmap, {2.5, 10.5}, kClear));
    // Falling bar: filled body at the same rows, wick from 10.75 (row 11) on column 11.
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 30.5}, kFall));
    EXPECT_TRUE(pixelIs(bitmap, {10.5, 30.5}, kFall));
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 15.5}, kFall));
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 9.5}, kClear));
    // The highest bar stands in the left half: its mark points at it from the right, white.
    EXPECT_TRUE(pixelIs(bitmap, {15.5, 1.5}, pf::Color::hex(0xffffff)));
}

TEST(ZkKlineDrawingTest, CrossHairLineSitsOnOnePixelColumn) {
    auto model = twoBars();
    pf::Bitmap bitmap({80, 63});
    pf::Graphics g(bitmap);
    model->drawLineOfIndex_InRect_context(1, pf::Rect(0, 0, 80, 63), g);
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 30.5}, pf::Color::hex(0x949494)));
    EXPECT_TRUE(pixelIs(bitmap, {10.5, 30.5}, kClear));
    EXPECT_TRUE(pixelIs(bitmap, {12.5, 30.5}, kClear));
    EXPECT_EQ(inkedPixels(bitmap, pf::Rect(0, 0, 80, 63)), 60);  // rows 1 to 60
    // Outside the window nothing is drawn.
    pf::Bitmap other({80, 63});
    pf::Graphics g2(other);
    model->drawLineOfIndex_InRect_context(2, pf::Rect(0, 0, 80, 63), g2);
    model->drawLineOfIndex_InRect_context(-1, pf::Rect(0, 0, 80, 63), g2);
    model->drawPriceLineOfIndex_InRect_context(5, pf::Rect(0, 0, 80, 63), g2);
    EXPECT_EQ(inkedPixels(other, pf::Rect(0, 0, 80, 63)), 0);
}

TEST(ZkKlineDrawingTest, VolumeBarsInTheirColours) {
    auto model = ZkKlineDataPacket::init();
    model->setPillarWidth_withTotalWidth(7, 79);
    model->updateWithStockCompdayDatas({bar(20130101, 10000, 10000, 10000, 10000, 300),
                                        bar(20130102, 11000, 11000, 10000, 10000, 150)});
    ASSERT_FLOAT_EQ(model->maxVolume(), 300);
    pf::Bitmap bitmap({80, 63});
    pf::Graphics g(bitmap);
    model->drawVolumeChartInRect_context(pf::Rect(0, 0, 80, 63), g);
    // Bar 0: 60 points high up from row 61 (y 1.5 to 61.5), hollow; bar 1: 30 points, filled.
    EXPECT_TRUE(pixelIs(bitmap, {0.5, 30.5}, kRise));
    EXPECT_TRUE(pixelIs(bitmap, {3.5, 30.5}, kClear));
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 45.5}, kFall));
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 25.5}, kClear));
}

// A model without bars, a cleared one and one whose bars carry no volume and one price draw
// nothing they cannot place.
TEST(ZkKlineDrawingTest, EmptyAndFlatModelsDrawSafely) {
    pf::Rect r(0, 0, 80, 63);
    auto empty = ZkKlineDataPacket::init();
    auto cleared = twoBars();
    cleared->clear();
    auto flat = ZkKlineDataPacket::init();
    flat->setPillarWidth_withTotalWidth(7, 79);
    flat->updateWithStockCompdayDatas({bar(20130101, 0, 0, 0, 0, 0)});
    for (auto* model : {empty.get(), cleared.get()}) {
        pf::Bitmap bitmap({80, 63});
        pf::Graphics g(bitmap);
        model->drawDayDatasInRect_context(r, g);
        model->drawVolumeChartInRect_context(r, g);
        model->drawPriceMACurvesInRect_context(r, g);
        model->drawVolumeMACurvesInRect_context(r, g);
        for (int type = 0; type < 13; ++type) model->drawIndicatrix_InRect_context(type, r, g);
        model->drawTimeCalInRect_context(r, g);
        model->drawLineOfIndex_InRect_context(0, r, g);
        model->drawPriceOfIndex_InRect_context(0, r, g);
        EXPECT_EQ(inkedPixels(bitmap, r), 0);
    }
    pf::Bitmap bitmap({80, 63});
    pf::Graphics g(bitmap);
    flat->drawDayDatasInRect_context(r, g);
    flat->drawVolumeChartInRect_context(r, g);
    for (int type = 0; type < 13; ++type) flat->drawIndicatrix_InRect_context(type, r, g);
    flat->drawIndicatrixCalInRect_withRowNumber_alignment_context(r, 2, 2, g);
    EXPECT_GT(inkedPixels(bitmap, r), 0);
    EXPECT_TRUE(std::isfinite(flat->upLimit()));
    EXPECT_GT(flat->upLimit(), flat->downLimit());
}

TEST(ZkKlineDrawingTest, MacdBarsAboveAndAtZero) {
    auto model = ZkKlineDataPacket::init();
    model->setPillarWidth_withTotalWidth(7, 79);
    // Bar 0's MACD is 0 (fall colour), bar 1 rises (MACD above 0, rise colour).
    model->updateWithStockCompdayDatas(
        {bar(20130101, 10000, 10000, 10000, 10000), bar(20130102, 10000, 11000, 10000, 11000)});
    pf::Bitmap bitmap({80, 63});
    pf::Graphics g(bitmap);
    model->drawMACDDataInRect_context(pf::Rect(0, 0, 80, 63), g);
    EXPECT_FLOAT_EQ(model->downLimit(), 0);
    EXPECT_NEAR(model->upLimit(), 0.127635, 0.0001);
    // Bar 1's bar runs from the zero row (61) up to the top row (1) on column 11.
    EXPECT_TRUE(pixelIs(bitmap, {11.5, 30.5}, kRise));
}

}  // namespace

namespace {

// A futures contract trades 1,662,800 lots a day: "166.28万" is wider than the volume's 45 points
// at 12 points, and wrapped its unit would go to a second line the row has no room for. The whole
// figure stays on its line, right-aligned, and so reaches further left than its digits alone.
TEST(ZkKlineDrawingTest, VolumeFigureKeepsItsUnitOnItsLine) {
    auto model = ZkKlineDataPacket::init();
    model->setStockInfo(ZkStockBasicInfo::initWithName_code_andType("螺纹2505", "rb2505", 0x4201));
    auto active = ZkKlineActiveView::initWithFrame({0, 0, 1024, 600});
    active->setDataPack(model);
    ZkStockCompdayDataex b = bar(20130101, 3592000, 3621000, 3517000, 3554000, 1662800);
    b.setMoney(59413000);  // 594.13亿 in thousands
    pf::Bitmap bitmap({600, 400});
    pf::Graphics g(bitmap);
    active->drawPillarInfo_withPreClose_InContext(b, 3567000, g);

    const pf::Rect volume(330, 349, 53, 22);
    auto [left, right] = inkedColumns(bitmap, volume);
    EXPECT_LT(
        left,
        383 - pf::textmetrics::sizeWithFont("166.28", pf::Font::systemFontOfSize(12)).width - 3);
    EXPECT_GE(left, 338);
    EXPECT_GT(right, 378);
    // The amount, narrow enough, is drawn whole in its 60 points.
    auto [amountLeft, amountRight] = inkedColumns(bitmap, pf::Rect(410, 349, 70, 22));
    EXPECT_GE(amountLeft, 420);
    EXPECT_GT(amountRight, 475);
    EXPECT_EQ(inkedPixels(bitmap, pf::Rect(330, 371, 160, 20)), 0);
}

}  // namespace
