// The trend chart worked through the UI driver on the manual clock, its common time axis with an
// overlay, and a picture of a day (docs/trend-chart.png when ZK_GALLERY_OUT names a folder).
#include "charts/ZkTrendView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TrendDay.h"
#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "platform/backend/HeadlessScreen.h"
#include "platform/base/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "support/TimeSections.h"

namespace {

using pf::Color;
using zktest::sections;

class SwipeRecorder : public ZkChartDelegate {
public:
    bool respondsToFastSlideToLeft() const override { return true; }
    void fastSlideToLeft(pf::View& chart) override { lefts.push_back(&chart); }
    bool respondsToFastSlideToRight() const override { return true; }
    void fastSlideToRight(pf::View& chart) override { rights.push_back(&chart); }
    std::vector<pf::View*> lefts;
    std::vector<pf::View*> rights;
};

class ZkTrendViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        window->setBackgroundColor(Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0));
        window->makeKeyAndVisible();
        chart->setFrame({0, 0, 600, 600});
        chart->setDelegate(delegate);
        window->addSubview(chart);
        driver.runUntilIdle();
    }
    void TearDown() override {
        pf::Application::shared().resetForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }
    // A full day for a stock closing at 10.000 yesterday, as the page hands it over.
    void loadDay() {
        chart->dataPack()->setStockInfo(zktest::stockWithClose(10000));
        chart->updateWithAnsTrendDatas(zktest::madeUpDay());
        chart->dataPack()->refreshData();
        chart->clearFocus();
        chart->calcScaleFator();
        chart->setNeedsDisplay();
        driver.runUntilIdle();
    }
    ZkTrendActiveView& active() { return *chart->activeView(); }

    zktest::ScopedManualClock clock;
    zktest::TempDir data;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<ZkTrendView> chart = ZkTrendView::initWithFrame();
    std::shared_ptr<SwipeRecorder> delegate = std::make_shared<SwipeRecorder>();
};

TEST_F(ZkTrendViewTest, TapTogglesTheCrossHairAtTheMinuteUnderIt) {
    loadDay();
    driver.tapAt({58 + 270.5, 200});
    EXPECT_EQ(active().focusIndex(), 120);
    EXPECT_EQ(chart->dataPack()->pointCopyOfIndex(120)->time(), 690);
    driver.tapAt({300, 500});
    EXPECT_EQ(active().focusIndex(), -1);
    // A tap that begins outside the touch area does nothing.
    driver.tapAt({30, 200});
    EXPECT_EQ(active().focusIndex(), -1);
}

TEST_F(ZkTrendViewTest, DragMovesTheCrossHairAndShowsTheMinutesFigures) {
    loadDay();
    // One second for 300 points, too slow for a swipe: after 0.15 s the finger shows the
    // cross-hair and it follows.
    driver.drag({100, 200}, {400, 200}, 60);
    int k = active().focusIndex();
    EXPECT_EQ(k, 152);  // (400 - 58 + 0.5) / 541 x 241
    auto point = chart->dataPack()->pointCopyOfIndex(k);
    const auto& info = chart->dataPack()->stockInfo();
    auto texts = active().accessibleTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], info->stringOfPrice(point->newPrice()));
    EXPECT_FALSE(driver.findByText(texts[0]).empty());
    EXPECT_EQ(texts[3], info->stringOfPurePrice(point->newPrice() - 10000));

    // The vertical line of the cross-hair stands on its half point in the price area.
    auto bitmap = window->snapshot();
    double x = std::trunc(58 + 540.0 * 152 / 241 + 0.1) + 0.5;
    Color line = chart->dataPack()->colorForKey("KeyForClrFocusLine");
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {x, 380.5}, line, 0.05));
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {x, 500.5}, line, 0.05));

    // A second drag moves the shown cross-hair at once.
    driver.drag({400, 200}, {200, 200}, 40);
    EXPECT_EQ(active().focusIndex(), 63);
}

TEST_F(ZkTrendViewTest, QuickStrokeIsASwipeForTheDelegate) {
    loadDay();
    driver.tapAt({300, 200});
    ASSERT_GE(active().focusIndex(), 0);
    // 150 points in 0.1 s.
    driver.swipe(*chart, pf::SwipeDirectionLeft);
    ASSERT_EQ(delegate->lefts.size(), 1u);
    EXPECT_EQ(delegate->lefts[0], chart.get());
    EXPECT_EQ(active().focusIndex(), -1);
    driver.swipe(*chart, pf::SwipeDirectionRight);
    EXPECT_EQ(delegate->rights.size(), 1u);
    // A slow drag of 100 points in 0.25 s is no swipe.
    driver.drag({200, 200}, {300, 200}, 15);
    EXPECT_EQ(delegate->rights.size(), 1u);
    EXPECT_GE(active().focusIndex(), 0);
}

TEST_F(ZkTrendViewTest, FlatDayWithoutCloseOrVolumeShowsDashesNotNumbers) {
    auto info = zktest::stockWithClose(0);
    chart->dataPack()->setStockInfo(info);
    chart->dataPack()->setBasePrice(10000);
    chart->updateWithAnsTrendDatas(std::vector<ZkPricevolItme>(30, zktest::item(10000, 0)));
    chart->setNeedsDisplay();
    driver.runUntilIdle();
    auto texts = active().accessibleTexts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "--");
    EXPECT_EQ(texts[3], "--");
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
    }
    window->snapshot();  // draws every layer on the flat day
}

// The strip's figures of an index of three decimals ("17713.237") are wider than their 40-point
// boxes even at 8 points: they take the free room up to the next caption and are drawn larger
// than that, on one line, clear of the next caption.
TEST_F(ZkTrendViewTest, AFigureOfThreeDecimalsTakesTheRoomBeforeTheNextCaption) {
    chart->dataPack()->setStockInfo(zktest::stockWithClose(17665337, "恒生指数", "HSI", 0x2300));
    chart->updateWithAnsTrendDatas(std::vector<ZkPricevolItme>(30, zktest::item(17713237, 0)));
    chart->dataPack()->refreshData();
    chart->setNeedsDisplay();
    driver.runUntilIdle();
    auto texts = active().accessibleTexts();
    ASSERT_EQ(texts.size(), 5u);
    ASSERT_EQ(texts[0], "17713.237");
    auto shot = window->snapshot();
    // The latest price's ink, in the rise colour (red): between its caption "现价:" (at 25) and
    // the next, "涨幅:" (at 110), whose grey is no part of it, and above the price scale's top
    // figure (red too, left of the chart at 58).
    double first = -1, last = -1, top = -1, bottom = -1;
    for (double x = 58.5; x < 130; x += 1) {
        for (double y = 0.5; y < 20; y += 1) {
            const Color c = shot->colorAt({x, y});
            if (c.red - c.green < 0.25) continue;
            if (first < 0) first = x;
            last = x;
            if (top < 0 || y < top) top = y;
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(last, 95);          // past the 40-point box
    EXPECT_LT(last, 108);         // and a gap before the next caption
    EXPECT_GE(bottom - top, 7);   // digits taller than those of 8 points
    EXPECT_LT(bottom - top, 12);  // one line
}

// The answer's volumes are shares; the minute's figure and the scale show hands (a lot of 100),
// Hong Kong's shares, as the information pane shows the day's volume.
TEST_F(ZkTrendViewTest, VolumesShowInHandsAsThePaneShowsThem) {
    struct Case {
        int32_t type;
        const char* minute;
    };
    for (const Case& c : {Case{0x1101, "300"}, Case{0x2100, "3.00万"}}) {
        SCOPED_TRACE(c.type);
        auto info = zktest::stockWithClose(10000, "浦发银行", "600000", c.type);
        chart->dataPack()->setStockInfo(info);
        chart->dataPack()->setBasePrice(10000);
        // 30,000 shares traded in the second minute.
        chart->updateWithAnsTrendDatas({zktest::item(10000, 10000), zktest::item(10100, 40000)});
        chart->setNeedsDisplay();
        driver.runUntilIdle();
        auto texts = active().accessibleTexts();
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[4], c.minute);
    }
}

// A push that leaves the scales alone draws again only the minutes it changed and the minute's
// figures above the chart, pixel for pixel what the whole chart drawn again shows; one that moves
// the scale draws it all.
TEST_F(ZkTrendViewTest, APushDrawsAgainOnlyTheMinutesItChangedUntilTheScaleMoves) {
    chart->dataPack()->setStockInfo(zktest::stockWithClose(10000));
    const auto day = zktest::madeUpDay(120);
    chart->updateWithAnsTrendDatas(day);
    chart->dataPack()->refreshData();
    chart->calcScaleFator();
    chart->setNeedsDisplay();
    pf::HeadlessScreen screen(window);
    driver.runUntilIdle();
    screen.render();
    const int32_t last = day.back().getNewPrice();
    int32_t total = day.back().getTotal();
    struct Case {
        const char* what;
        int minute;
        int32_t price;
        double mostShare;  // of the chart's area drawn again
    };
    const Case cases[] = {
        {"the last minute again", 119, last + 3, 0.12},
        {"the next minute", 120, last - 2, 0.12},
        {"the same minute again", 120, last + 1, 0.12},
        {"a price off the scale", 121, 13000, 1.0},
        {"then a price inside it", 121, 12000, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZkStockRealtimeData record;
        record.setNewPrice(c.price);
        record.setTotal(total += 500);
        ZkStockOtherData other;
        other.setTime(static_cast<int16_t>(c.minute));
        ASSERT_TRUE(chart->updateWithRealTimeData_andOtherData(&record, &other));
        ASSERT_TRUE(screen.render());
        double drawn = 0;
        for (const pf::Rect& r : window->drawnRects()) drawn += r.width() * r.height();
        EXPECT_LE(drawn, c.mostShare * 600 * 600);
        if (c.mostShare < 1) {
            EXPECT_GT(drawn, 0);
        }
        // The same pixels as the whole chart drawn again; a line crossing the edge of a piece
        // drawn again may be smoothed there by a few levels otherwise (the rasteriser cuts
        // strokes at the clip), so only there a pixel may differ, and only by that.
        auto whole = window->picture();
        auto nearAnEdge = [&](double x) {
            for (const pf::Rect& r : window->drawnRects()) {
                if (std::abs(x - r.minX()) < 3 || std::abs(x - r.maxX()) < 3) return true;
            }
            return false;
        };
        int differing = 0;
        for (double y = 0.5; y < 600; y += 1) {
            for (double x = 0.5; x < 600; x += 1) {
                const Color a = screen.bitmap()->colorAt({x, y}), b = whole->colorAt({x, y});
                if (a == b || (nearAnEdge(x) && pf::gfxtest::near(a, b, 16 / 255.0))) continue;
                if (differing++ < 3)
                    ADD_FAILURE() << "at " << pf::Point{x, y} << ": " << a << ", whole " << b;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(ZkTrendViewAxisTest, CommonAxisOfTwoSecurities) {
    struct Case {
        ZkTimeSectionList main;
        ZkTimeSectionList overlay;
        ZkTimeSectionList common;
        int total;
    };
    const ZkTimeSectionList stock = sections({{570, 630}, {630, 690}, {780, 840}, {840, 900}});
    const ZkTimeSectionList futures = sections({{555, 630}, {630, 690}, {780, 840}, {840, 900}});
    const Case cases[] = {
        {stock, stock, stock, 241},
        {sections({{555, 615}, {615, 690}}), sections({{570, 630}, {630, 690}}),
         sections({{555, 690}}), 136},
        {stock, futures, futures, 256},
    };
    for (const Case& c : cases) {
        ZkTimeSectionList common = ZkTrendView::unionOfSections(c.main, c.overlay);
        EXPECT_EQ(common, c.common);
        EXPECT_EQ(ZkTimeSection::totalTimeOfSections(common), c.total);
    }
}

TEST_F(ZkTrendViewTest, OverlaySharesTheAxisAndTheScale) {
    loadDay();
    auto overlay = std::make_shared<ZkTrendDataPacket>();
    overlay->setStockInfo(zktest::stockWithClose(3500, "豆粕", "m2409", 0x4301));
    chart->setOverlayPack(overlay);
    EXPECT_EQ(chart->dataPack()->canvasTotalTime(), 256);
    EXPECT_EQ(overlay->canvasTotalTime(), 256);
    EXPECT_TRUE(chart->dataPack()->commonAxisInUse());
    // The stock's first minute stands 15 minutes into the common axis.
    EXPECT_FLOAT_EQ(chart->dataPack()->locOffsetOfIndex_inWidth(0, 256), 15);

    overlay->updateWithAnsTrendDatas(
        {zktest::item(3500, 10), zktest::item(3675, 20), zktest::item(3600, 30)});
    chart->calcScaleFator();
    EXPECT_NEAR(chart->dataPack()->canvasScaleFactor(), 0.05, 1e-6);
    EXPECT_NEAR(overlay->canvasScaleFactor(), 0.05, 1e-6);

    chart->setOverlayPack(nullptr);
    EXPECT_FALSE(chart->dataPack()->commonAxisInUse());
    EXPECT_EQ(chart->dataPack()->indexOfLocOffset_inWidth(270.5f, 541), 120);
}

// The shown security changes under an overlay: the common axis is the union of the new
// security's sessions and the overlay's, built again each time, so that every minute of either
// day stands at its own place; without an overlay the chart keeps its own sessions.
TEST_F(ZkTrendViewTest, TheCommonAxisIsBuiltAgainWheneverTheShownSecurityChanges) {
    auto type = [](const char* name, int16_t code, std::vector<ZkSimpleSecuType::Session> s) {
        return ZkSimpleSecuType::make(name, code, 1000, s, 800);
    };
    ZkStockInfoDataImpl::sharedManager()->resolveMarketList({
        ZkSimpleSecuMarketData::make("上证", 0x1100,
                                     {type("指数", 0x1100, {{570, 690}, {780, 900}}),
                                      type("A股", 0x1101, {{570, 690}, {780, 900}})}),
        ZkSimpleSecuMarketData::make("港股", 0x2100,
                                     {type("主板", 0x2101, {{570, 720}, {780, 960}})}),
        ZkSimpleSecuMarketData::make("大商所", 0x4100,
                                     {type("期货", 0x4101, {{540, 615}, {630, 690}, {810, 900}})}),
    });
    const ZkTimeSectionList aShare = sections({{570, 630}, {630, 690}, {780, 840}, {840, 900}});
    const ZkTimeSectionList hongKong = sections({{570, 630}, {630, 720}, {780, 840}, {840, 960}});
    struct Case {
        const char* code;
        int32_t type;
        ZkTimeSectionList own;
        ZkTimeSectionList common;
        int total;
    };
    const Case cases[] = {
        // Past the A-share lunch and close: 11:30 to 12:00 and 15:00 to 16:00 on the axis too.
        {"00700", 0x2101, hongKong, hongKong, 331},
        // 09:00 to 09:30 before the A-share open, the 11:30 stop, the 13:30 start.
        {"m2505", 0x4101, sections({{540, 615}, {630, 690}, {810, 900}}),
         sections({{540, 630}, {630, 690}, {780, 900}}), 271},
        {"1A0001", 0x1100, aShare, aShare, 241},
        {"600519", 0x1101, aShare, aShare, 241},
    };
    auto overlay = std::make_shared<ZkTrendDataPacket>();
    overlay->setStockInfo(zktest::stockWithClose(3000000, "上证指数", "1A0001", 0x1100));
    loadDay();
    chart->setOverlayPack(overlay);
    auto expectEveryMinuteApart = [](const ZkTrendDataPacket& pack, int total) {
        float previous = -1;
        for (int i = 0; i < pack.pointCount(); ++i) {
            const float x = pack.locOffsetOfIndex_inWidth(i, static_cast<float>(total));
            EXPECT_GT(x, previous) << "minute " << i;
            EXPECT_LT(x, total) << "minute " << i;
            previous = x;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        chart->setStockInfo(zktest::stockWithClose(10000, c.code, c.code, c.type));
        chart->updateWithAnsTrendDatas(
            zktest::madeUpDay(ZkTimeSection::totalTimeOfSections(c.own)));
        const auto& pack = *chart->dataPack();
        EXPECT_EQ(pack.dataTimes(), c.own);
        EXPECT_EQ(pack.canvasTimes(), c.common);
        EXPECT_EQ(overlay->canvasTimes(), c.common);
        EXPECT_EQ(pack.canvasTotalTime(), c.total);
        EXPECT_TRUE(pack.commonAxisInUse());
        expectEveryMinuteApart(pack, c.total);
    }

    // Without an overlay a new security is drawn on its own day.
    chart->setOverlayPack(nullptr);
    chart->setStockInfo(zktest::stockWithClose(10000, "腾达控股", "00700", 0x2101));
    chart->updateWithAnsTrendDatas(zktest::madeUpDay(331));
    EXPECT_EQ(chart->dataPack()->dataTimes(), hongKong);
    EXPECT_FALSE(chart->dataPack()->commonAxisInUse());
    expectEveryMinuteApart(*chart->dataPack(), 331);
    // A packet handed to the chart under an overlay takes the common axis as well.
    chart->setOverlayPack(overlay);
    auto fresh = std::make_shared<ZkTrendDataPacket>();
    fresh->setStockInfo(zktest::stockWithClose(3150, "豆粕2505", "m2505", 0x4101));
    chart->setDataPack(fresh);
    EXPECT_TRUE(fresh->commonAxisInUse());
    EXPECT_EQ(fresh->canvasTotalTime(), 271);
    EXPECT_EQ(overlay->canvasTotalTime(), 271);
}

TEST_F(ZkTrendViewTest, PictureOfATradingDay) {
    pf::Screen::setScale(2);
    window = pf::Window::create();
    window->setBackgroundColor(Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0));
    window->makeKeyAndVisible();
    pf::UiDriver big{*window};
    chart = ZkTrendView::initWithFrame({0, 0, 720, 600});
    window->addSubview(chart);
    chart->dataPack()->setStockInfo(zktest::stockWithClose(10000));
    chart->updateWithAnsTrendDatas(zktest::madeUpDay(200));
    chart->dataPack()->refreshData();
    chart->calcScaleFator();
    chart->setNeedsDisplay();
    big.runUntilIdle();
    big.tapAt({58 + 180.5, 150});
    EXPECT_GE(chart->activeView()->focusIndex(), 0);
    window->snapshot();
    pf::Bitmap picture({720, 600}, 2);
    {
        pf::Graphics g(picture);
        g.setFillColor(Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0));
        g.fillRect({0, 0, 720, 600});
        chart->renderInto(g);
    }
    auto* bitmap = &picture;
    // The shaded area and the curve are there under the cross-hair's minute.
    EXPECT_GT(pf::gfxtest::inkedPixels(*bitmap, {60, 22, 600, 390}), 10000);
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / "trend-chart.png").string()));
    }
    pf::Screen::setScale(1);
}

}  // namespace
