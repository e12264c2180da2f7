// The K-line chart of a stock drawn through the view tree at 1024 x 600: candles with their marks
// and averages, volume bars, the MACD area and a cross-hair, from a made-up walk of bars. The
// pictures in docs/ are drawn from the simulator's answers (ZkKlineSimulatorPictureTest).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charts/ZkKlineView.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

// A repeatable walk of daily bars around 10.00.
std::vector<ZkStockCompdayDataex> walk(int count) {
    std::vector<ZkStockCompdayDataex> out;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    int64_t close = 10000;
    for (int k = 0; k < count; ++k) {
        int64_t open = close + static_cast<int64_t>(next() % 200) - 100;
        close = std::max<int64_t>(2000, open + static_cast<int64_t>(next() % 600) - 290);
        int64_t high = std::max(open, close) + static_cast<int64_t>(next() % 150);
        int64_t low = std::min(open, close) - static_cast<int64_t>(next() % 150);
        ZkStockCompdayDataex b;
        // 28 trading days a month, from 2013-01-01.
        b.setDate(20130000 + static_cast<uint32_t>(1 + k / 28) * 100 +
                  static_cast<uint32_t>(1 + k % 28));
        b.setOpenPrice(static_cast<uint32_t>(open));
        b.setMaxPrice(static_cast<uint32_t>(high));
        b.setMinPrice(static_cast<uint32_t>(low));
        b.setClosePrice(static_cast<uint32_t>(close));
        b.setTotal(200000 + next() * 20);
        b.setMoney(b.total() * static_cast<uint32_t>(close) / 1000000);
        out.push_back(b);
    }
    return out;
}

TEST(ZkKlineGalleryTest, StockChartWithMacd) {
    zktest::ScopedManualClock clock;
    auto window = pf::Window::create();
    window->setBackgroundColor(pf::Color::black());
    window->makeKeyAndVisible();
    pf::UiDriver driver{*window};
    auto view = ZkKlineView::init();
    view->setFrame({0, 0, 1024, 600});
    view->dataPack()->setStockInfo(
        ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101));
    view->updateWithStockCompdayDatas(walk(150));
    window->addSubview(view);
    driver.runUntilIdle();
    driver.tapAt({58 + view->dataPack()->locOffsetOfIndex(120), 200});

    auto bitmap = window->snapshot();
    // Both candle colours are in the price area, and the MACD area holds bars.
    auto count = [&](const pf::Rect& r, const pf::Color& c) {
        int n = 0;
        for (double y = r.minY() + 0.5; y < r.maxY(); y += 1) {
            for (double x = r.minX() + 0.5; x < r.maxX(); x += 1) {
                if (pf::gfxtest::near(bitmap->colorAt({x, y}), c, 0.02)) ++n;
            }
        }
        return n;
    };
    pf::Color rise = pf::Color::hex(0xd4253e), fall = pf::Color::hex(0x3ad650);
    EXPECT_GT(count(ZkKlineView::priceArea(1024), rise), 200);
    EXPECT_GT(count(ZkKlineView::priceArea(1024), fall), 200);
    EXPECT_GT(count(ZkKlineView::volumeArea(1024), fall), 100);
    EXPECT_GT(count(ZkKlineView::indicatorArea(1024), rise) +
                  count(ZkKlineView::indicatorArea(1024), fall),
              50);
    pf::Application::shared().resetForTesting();
}

}  // namespace
