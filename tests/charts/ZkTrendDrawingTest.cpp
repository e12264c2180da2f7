// The trend chart's layers at known rectangles, read back pixel by pixel at scale 1.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TrendDay.h"
#include "charts/ZkDrawToolkit.h"
#include "charts/ZkTrendDataPacket.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "support/Pixels.h"

namespace {

using pf::Bitmap;
using pf::Color;
using pf::Graphics;
using pf::Rect;
using pf::gfxtest::pixelIs;
using zktest::item;

const Rect kPriceArea{58, 21, 541, 392};
const Rect kVolumeArea{58, 433, 541, 150};

class ZkTrendDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        pack.setStockInfo(zktest::stockWithClose(10000));
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    // Draws with one layer into a clear bitmap 600 x 600.
    template <class Fn>
    std::unique_ptr<Bitmap> draw(Fn&& layer) {
        auto bitmap = std::make_unique<Bitmap>(pf::Size{600, 600}, 1);
        Graphics g(*bitmap);
        layer(g);
        return bitmap;
    }

    ZkTrendDataPacket pack;
};

TEST(ZkDrawToolkitTest, ColoursFromText) {
    struct Case {
        const char* text;
        Color expected;
    };
    const Case cases[] = {
        {"#cd2a3c", Color::rgba(205 / 255.0, 42 / 255.0, 60 / 255.0, 1)},
        {"#cd2a3c80", Color::rgba(205 / 255.0, 42 / 255.0, 60 / 255.0, 128 / 255.0)},
        {"cd2a3c", Color::black()},
        {"Clear", Color::clear()},
        {"", Color::clear()},
        {"#12345678x", Color::black()},
    };
    for (const Case& c : cases) {
        Color got = ZkDrawToolkit::uiColorFromString(c.text);
        EXPECT_TRUE(pf::gfxtest::near(got, c.expected, 1e-9)) << c.text << ": " << got;
    }
    EXPECT_TRUE(pf::gfxtest::near(ZkDrawToolkit::uiColorFromString_alpha("#00ff00", 0.5),
                                  Color::rgba(0, 1, 0, 0.5), 1e-9));
}

TEST_F(ZkTrendDrawingTest, FrameWithDashedInnerLinesOnHalfPoints) {
    auto bitmap = draw([](Graphics& g) {
        g.setStrokeColor(Color::white(1));
        ZkDrawToolkit::drawBoundsInRect_innerLine_context(kPriceArea, 3, g);
    });
    const Color white = Color::white(1);
    // Solid top and bottom lines fill exactly one pixel row.
    for (double y : {21.5, 412.5}) {
        EXPECT_TRUE(pixelIs(*bitmap, {100.5, y}, white)) << y;
        EXPECT_TRUE(pixelIs(*bitmap, {101.5, y}, white)) << y;
    }
    EXPECT_TRUE(pixelIs(*bitmap, {100.5, 22.5}, Color::clear()));
    EXPECT_TRUE(pixelIs(*bitmap, {100.5, 411.5}, Color::clear()));
    // The inner lines at 118.5, 216.5 and 314.5: one pixel on, one off, from the left edge.
    for (double y : {118.5, 216.5, 314.5}) {
        EXPECT_TRUE(pixelIs(*bitmap, {100.5, y}, white)) << y;
        EXPECT_TRUE(pixelIs(*bitmap, {101.5, y}, Color::clear())) << y;
        EXPECT_TRUE(pixelIs(*bitmap, {100.5, y + 1}, Color::clear())) << y;
    }
    // The sides at 58.5 and 598.5.
    EXPECT_TRUE(pixelIs(*bitmap, {58.5, 60.5}, white));
    EXPECT_TRUE(pixelIs(*bitmap, {598.5, 60.5}, white));
    EXPECT_TRUE(pixelIs(*bitmap, {597.5, 60.5}, Color::clear()));
}

TEST_F(ZkTrendDrawingTest, PriceCurveAtTheTopOfItsScaleIsOneCrispRow) {
    // Every minute at 10.200 against a close of 10.000: the scale is 2 %, so the curve runs
    // along the top of the area, y 22, drawn on the half point.
    pack.updateWithAnsTrendDatas(std::vector<ZkPricevolItme>(241, item(10200, 0)));
    ASSERT_NEAR(pack.dataScaleFactor(), 0.02, 1e-6);
    auto bitmap = draw([&](Graphics& g) { pack.drawNewPriceCurveInRect_context(kPriceArea, g); });
    Color curve = pack.colorForKey("KeyForClrNewPriceCurve");
    EXPECT_TRUE(pixelIs(*bitmap, {300.5, 22.5}, curve));
    EXPECT_TRUE(pixelIs(*bitmap, {300.5, 21.5}, Color::clear()));
    EXPECT_TRUE(pixelIs(*bitmap, {300.5, 23.5}, Color::clear()));
}

TEST_F(ZkTrendDrawingTest, FlatDayWithoutVolumeDrawsOnTheMiddleLine) {
    // No move and no volume: the scale falls back to 10 %, the curves lie on the middle line
    // (y 217) and the volume bars stay at the bottom.
    pack.updateWithAnsTrendDatas(std::vector<ZkPricevolItme>(241, item(10000, 0)));
    EXPECT_EQ(pack.maxVolume(), 0);
    auto bitmap = draw([&](Graphics& g) {
        pack.drawNewPriceGradientInRect_context(kPriceArea, g);
        pack.drawAvgPriceCurveInRect_context(kPriceArea, g);
        pack.drawNewPriceCurveInRect_context(kPriceArea, g);
        pack.drawVolumeChartInRect_context(kVolumeArea, g);
        pack.drawPriceCalInRect_withRowNumber_alignment_context({1, 21, 55, 392}, 4, 2, g);
        pack.drawVolumeCalInRect_withRowNumber_alignment_context({1, 433, 55, 150}, 2, 2, g);
    });
    EXPECT_TRUE(pixelIs(*bitmap, {300.5, 217.5}, pack.colorForKey("KeyForClrNewPriceCurve")));
    EXPECT_EQ(pf::gfxtest::inkedPixels(*bitmap, {59, 434, 539, 147}), 0);
}

TEST_F(ZkTrendDrawingTest, VolumeBarsOnHalfPointsInTheirColours) {
    // Minute 0 trades the most; minute 1 falls in price, minute 2 rises.
    pack.updateWithAnsTrendDatas({item(10000, 1000), item(9990, 1500), item(10010, 1750)});
    auto bitmap = draw([&](Graphics& g) { pack.drawVolumeChartInRect_context(kVolumeArea, g); });
    Color rise = pack.colorForKey("KeyForClrVolumeRise");
    Color fall = pack.colorForKey("KeyForClrVolumeFall");
    // Bar 0 at x 58.5 from the bottom (582) to the top (434); bar 1 at 60.5 half as high.
    EXPECT_TRUE(pixelIs(*bitmap, {58.5, 435.5}, rise));
    EXPECT_TRUE(pixelIs(*bitmap, {58.5, 580.5}, rise));
    EXPECT_TRUE(pixelIs(*bitmap, {59.5, 500.5}, Color::clear()));
    EXPECT_TRUE(pixelIs(*bitmap, {60.5, 530.5}, fall));
    EXPECT_TRUE(pixelIs(*bitmap, {60.5, 480.5}, Color::clear()));
    EXPECT_TRUE(pixelIs(*bitmap, {62.5, 570.5}, rise));
}

TEST_F(ZkTrendDrawingTest, SectionLinesAtTheBreaksButNotAtTheEnd) {
    auto bitmap = draw([&](Graphics& g) { pack.drawTimeLineInRect_context(kPriceArea, g); });
    Color bounds = pack.colorForKey("KeyForClrBounds");
    // Offsets 60, 120 and 180 of 241 over a width of 540.
    for (double x : {192.5, 326.5, 461.5}) {
        EXPECT_TRUE(pixelIs(*bitmap, {x, 100.5}, bounds)) << x;
    }
    EXPECT_EQ(pf::gfxtest::inkedPixels(*bitmap, {462, 21, 138, 392}), 0);
}

TEST_F(ZkTrendDrawingTest, LeadBarsRiseAndHangFromTheMiddleLineOfTheLeadIndexOnly) {
    ZkStockLeadData up;
    up.setNewprice(3030000);
    up.setTotal(100);
    up.setRiseTrend(300);
    up.setFallTrend(100);
    ZkStockLeadData down = up;
    down.setRiseTrend(0);
    down.setFallTrend(400);
    // On its own axis and on a common one whose shared price scale is far finer than the trends:
    // the bars keep their own scale and the price area, never reaching the time labels or the
    // volume pane below it.
    struct Case {
        const char* axis;
        bool common;
    };
    const Case cases[] = {{"own", false}, {"common", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        // Trends of +0.02 and -0.04 against a factor of 0.05: 78 points up, 156 down from y 217.
        ZkTrendDataPacket index;
        index.setStockInfo(zktest::stockWithClose(3000000, "上证指数", "1A0001", 0x1100));
        index.updateWithLeadTrendDatas({up, down});
        if (c.common) {
            index.setCanvasTimes(index.dataTimes());
            index.setUseCanvaseToDraw(true);
            index.setCanvasScaleFactor(0.002f);
        }
        auto bitmap = draw([&](Graphics& g) { index.drawTrendChartInRect_context(kPriceArea, g); });
        Color rise = index.colorForKey("KeyForClrPriceRise");
        Color fall = index.colorForKey("KeyForClrPriceFall");
        EXPECT_TRUE(pixelIs(*bitmap, {58.5, 140.5}, rise));
        EXPECT_TRUE(pixelIs(*bitmap, {58.5, 137.5}, Color::clear()));
        EXPECT_TRUE(pixelIs(*bitmap, {58.5, 230.5}, Color::clear()));
        EXPECT_TRUE(pixelIs(*bitmap, {60.5, 371.5}, fall));
        EXPECT_TRUE(pixelIs(*bitmap, {60.5, 375.5}, Color::clear()));
        EXPECT_EQ(pf::gfxtest::inkedPixels(*bitmap, {0, 0, 600, kPriceArea.minY() + 1}), 0);
        EXPECT_EQ(pf::gfxtest::inkedPixels(*bitmap, {0, kPriceArea.maxY(), 600, 200}), 0);
    }

    // The same data for a stock draws no bars.
    pack.updateWithLeadTrendDatas({up, down});
    auto none = draw([&](Graphics& g) { pack.drawTrendChartInRect_context(kPriceArea, g); });
    EXPECT_EQ(pf::gfxtest::inkedPixels(*none, kPriceArea), 0);
}

}  // namespace
