// The trend chart drawn from the simulator's answers for a stock, the lead index and a futures
// contract, late in the trading day: each chart must draw its curve over the price area, and the
// index its lead line and rise and fall bars. With ZK_GALLERY_OUT naming a folder, the pictures
// are kept there as trend-stock.png, trend-index.png and trend-futures.png (docs/ is made so).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "charts/ZkTrendView.h"
#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/QuoteAnswers.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using pf::Color;

constexpr double kWidth = 800;
constexpr double kHeight = 600;
const Color kBackground = Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0);
// The price area of a chart kWidth wide, inside its bounds.
const pf::Rect kPriceArea{59, 22, kWidth - 61, 390};

class ZkTrendSimGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        quotes.initialise();
        // To 14:45 of the simulated day, so that the charts hold most of a day.
        while (quotes.market().clockMinute() < 885) quotes.market().advance(20);
        pf::Screen::setScale(2);
    }
    void TearDown() override {
        pf::Screen::setScale(1);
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

    const sim::Security& security(int16_t type, const std::string& code) {
        auto s = quotes.market().find(type, code);
        EXPECT_TRUE(s) << code;
        found = s.value_or(sim::Security{});
        return found;
    }

    // The security as the quote page knows it from the field answer: name, code, type, lot, the
    // open and the price the day's changes are measured against (the previous settlement for
    // futures).
    std::shared_ptr<ZkStockBasicInfo> infoOf(const sim::Security& s) {
        auto info = ZkStockBasicInfo::initWithName_code_andType(s.name, s.code, s.codeType);
        auto f = quotes.fields({s}, {77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41});
        EXPECT_TRUE(f) << s.code;
        if (!f) return info;
        const bool future = info->future();
        info->setPreviousPrice(future ? f->getPrevSettlementPrice(s.code)
                                      : f->getLastClosePriceWidth(s.code));
        info->setOpenPrice(f->getOpenPriceWithCode(s.code));
        info->setHand(f->getHandWithCode(s.code));
        EXPECT_GT(info->previousPrice(), 0) << s.code;
        return info;
    }

    // The chart of one security from its trend answer (the lead answer for a lead index), laid in
    // a window and drawn.
    std::unique_ptr<pf::Bitmap> draw(const sim::Security& s) {
        auto window = pf::Window::create();
        window->setBackgroundColor(kBackground);
        window->makeKeyAndVisible();
        pf::UiDriver driver{*window};
        auto chart = ZkTrendView::initWithFrame({0, 0, kWidth, kHeight});
        window->addSubview(chart);
        auto info = infoOf(s);
        chart->dataPack()->setStockInfo(info);
        if (info->isTrendLead()) {
            auto lead = quotes.lead(s)->getAnsLeadData();
            EXPECT_GT(lead.size(), 200u) << s.code;
            chart->updateWithLeadTrendDatas(lead);
        } else {
            auto trend = quotes.trend(s)->getAnsTrendData();
            EXPECT_GT(trend.size(), 200u) << s.code;
            chart->updateWithAnsTrendDatas(trend);
        }
        chart->dataPack()->refreshData();
        chart->calcScaleFator();
        chart->setNeedsDisplay();
        driver.runUntilIdle();
        auto picture = std::make_unique<pf::Bitmap>(pf::Size{kWidth, kHeight}, 2);
        {
            pf::Graphics g(*picture);
            g.setFillColor(kBackground);
            g.fillRect({0, 0, kWidth, kHeight});
            chart->renderInto(g);
        }
        lastChart = chart;
        return picture;
    }

    // Columns of the price area that hold a pixel of the colour, one per point.
    static int columnsWithColour(const pf::Bitmap& bitmap, const Color& colour) {
        int columns = 0;
        for (double x = kPriceArea.minX() + 0.25; x < kPriceArea.maxX(); x += 1) {
            for (double y = kPriceArea.minY() + 0.25; y < kPriceArea.maxY(); y += 0.5) {
                if (pf::gfxtest::near(bitmap.colorAt({x, y}), colour, 0.08)) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }

    void keep(const pf::Bitmap& bitmap, const char* name) {
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(bitmap.writePng((std::filesystem::path(out) / name).string()));
        }
    }

    zktest::TempDir data;
    simtest::QuoteAnswers quotes{21};
    sim::Security found;
    std::shared_ptr<ZkTrendView> lastChart;
};

TEST_F(ZkTrendSimGalleryTest, StockDrawsItsDayAcrossThePriceArea) {
    const sim::Security& s = security(0x1101, "600000");
    auto bitmap = draw(s);
    const auto& pack = lastChart->dataPack();
    EXPECT_EQ(pack->dataTotalTime(), 241);
    // The latest-price curve runs over most of the minutes traded so far (the chart is 739 points
    // wide for 241 minutes, of which about 225 have passed at 14:45).
    int curve = columnsWithColour(*bitmap, pack->colorForKey("KeyForClrNewPriceCurve"));
    EXPECT_GT(curve, 600) << curve;
    EXPECT_GT(columnsWithColour(*bitmap, pack->colorForKey("KeyForClrAvgPriceCurve")), 400);
    keep(*bitmap, "trend-stock.png");
}

TEST_F(ZkTrendSimGalleryTest, LeadIndexDrawsItsLeadLineAndBreadth) {
    const sim::Security& s = security(0x1100, "1A0001");
    auto bitmap = draw(s);
    const auto& pack = lastChart->dataPack();
    ASSERT_TRUE(pack->stockInfo()->isTrendLead());
    // The lead line keeps near the index (ten-thousandths of the base), so that the price range
    // stays that of a day of an index that moves about 1 % a day.
    EXPECT_LT(pack->dataScaleFactor(), 0.05f);
    EXPECT_GT(pack->dataScaleFactor2(), 0.0f);
    int curve = columnsWithColour(*bitmap, pack->colorForKey("KeyForClrNewPriceCurve"));
    EXPECT_GT(curve, 600) << curve;
    // The lead line, and rise or fall bars standing on the middle line.
    EXPECT_GT(columnsWithColour(*bitmap, pack->colorForKey("KeyForClrAvgPriceCurve")), 400);
    int bars = columnsWithColour(*bitmap, pack->colorForKey("KeyForClrPriceRise")) +
               columnsWithColour(*bitmap, pack->colorForKey("KeyForClrPriceFall"));
    EXPECT_GT(bars, 100) << bars;
    keep(*bitmap, "trend-index.png");
}

TEST_F(ZkTrendSimGalleryTest, FuturesContractDrawsItsOwnSessions) {
    const sim::Security& s = security(0x4101, "m2505");
    auto bitmap = draw(s);
    const auto& pack = lastChart->dataPack();
    // 09:00-10:15, 10:30-11:30 and 13:30-15:00 as the market initialisation gives them.
    EXPECT_EQ(pack->dataTotalTime(), 226);
    ASSERT_FALSE(pack->dataTimes().empty());
    EXPECT_EQ(pack->dataTimes().front().start(), 540);
    EXPECT_EQ(pack->dataTimes().back().end(), 900);
    int curve = columnsWithColour(*bitmap, pack->colorForKey("KeyForClrNewPriceCurve"));
    EXPECT_GT(curve, 600) << curve;
    keep(*bitmap, "trend-futures.png");
}

}  // namespace
