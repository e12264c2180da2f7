// The intraday trend chart: a full redraw of the chart with a full day of a stock and an index
// overlaid on it, through the view tree of a 1024 × 768 window at scale 2; and a day of pushes
// (one every 15 seconds) merged into the model one by one, as the quote page receives them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "quote/ZkAnsTrendData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

constexpr int kMinutes = 241;
constexpr int kPushesPerMinute = 4;

std::shared_ptr<ZkStockBasicInfo> security(const char* name, const char* code, int32_t type,
                                           int32_t close, int32_t hand) {
    auto info = ZkStockBasicInfo::initWithName_code_andType(name, code, type);
    info->setPreviousPrice(close);
    info->setOpenPrice(close);
    info->setHand(hand);
    return info;
}

// A day of minutes around a previous close: the same random walk on every run, with whole lots.
std::vector<ZkPricevolItme> day(uint32_t seed, int32_t close, int32_t lot) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> step(-0.002, 0.002);
    std::uniform_int_distribution<int32_t> lots(1, 60);
    std::vector<ZkPricevolItme> items(kMinutes);
    double price = close;
    int32_t total = 0;
    for (auto& item : items) {
        price *= 1 + step(gen);
        total += lots(gen) * lot;
        item.setNewPrice(static_cast<int32_t>(price));
        item.setTotal(total);
    }
    return items;
}

// A stock's chart with an index overlaid, laid into a window as the quote page does.
struct TrendScreen {
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<ZkTrendView> chart =
        ZkTrendView::initWithFrame({0, pf::Screen::kStatusBarHeight, pf::Screen::kWidth, 600});

    TrendScreen() {
        window->setBackgroundColor(pf::Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0));
        window->addSubview(chart);
        chart->dataPack()->setStockInfo(security("浦江银行", "600000", 0x1101, 8120, 100));
        chart->updateWithAnsTrendDatas(day(600000, 8120, 100));
        auto overlay = std::make_shared<ZkTrendDataPacket>();
        overlay->setStockInfo(security("上证A股指数", "1A0002", 0x1100, 3370120, 1));
        overlay->updateWithAnsTrendDatas(day(10002, 3370120, 1));
        chart->setOverlayPack(overlay);
        chart->calcScaleFator();
    }
};

void BM_TrendFullRedraw(benchmark::State& state) {
    pf::Screen::setScale(2);
    TrendScreen screen;
    for (auto _ : state) {
        // Both the chart and its cross-hair layer drawn again, as after a new minute.
        screen.chart->setNeedsDisplay();
        auto bitmap = screen.window->snapshot();
        benchmark::DoNotOptimize(bitmap.get());
    }
    pf::Screen::setScale(1);
}
BENCHMARK(BM_TrendFullRedraw)->Unit(benchmark::kMillisecond);

// The chart's own share of a redraw: its views drawn into a picture that is kept, without the
// window's new bitmap and background.
void BM_TrendChartOnly(benchmark::State& state) {
    pf::Screen::setScale(2);
    TrendScreen screen;
    pf::Bitmap bitmap(pf::Screen::main().bounds().size, 2);
    for (auto _ : state) {
        pf::Graphics g(bitmap);
        screen.chart->renderInto(g);
        benchmark::DoNotOptimize(&bitmap);
    }
    pf::Screen::setScale(1);
}
BENCHMARK(BM_TrendChartOnly)->Unit(benchmark::kMillisecond);

// The pushes of a day: four a minute, each carrying the day's running total and the minute.
struct Push {
    std::shared_ptr<ZkStockRealtimeData> record;
    ZkStockOtherData other;
};

std::vector<Push> pushes() {
    std::mt19937 gen(600004);
    std::uniform_real_distribution<double> step(-0.001, 0.001);
    std::uniform_int_distribution<int32_t> lots(1, 15);
    std::vector<Push> out;
    out.reserve(kMinutes * kPushesPerMinute);
    double price = 8120;
    int32_t total = 0;
    for (int m = 0; m < kMinutes; ++m) {
        for (int k = 0; k < kPushesPerMinute; ++k) {
            price *= 1 + step(gen);
            total += lots(gen) * 100;
            Push p;
            p.record = std::make_shared<ZkStockRealtimeData>();
            p.record->setNewPrice(static_cast<int32_t>(price));
            p.record->setTotal(total);
            p.other.setTime(static_cast<int16_t>(m));
            p.other.setSecond(static_cast<uint16_t>(k * 15));
            out.push_back(std::move(p));
        }
    }
    return out;
}

void BM_TrendMergeDayOfPushes(benchmark::State& state) {
    const std::vector<Push> day = pushes();
    auto info = security("浦江银行", "600000", 0x1101, 8120, 100);
    for (auto _ : state) {
        ZkTrendDataPacket pack;
        pack.setStockInfo(info);
        for (const Push& p : day) {
            bool merged = pack.updateWithRealTimeData_andOtherData(p.record.get(), &p.other);
            benchmark::DoNotOptimize(merged);
        }
        if (pack.pointCount() != kMinutes) state.SkipWithError("a push was not merged");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(day.size()));
}
BENCHMARK(BM_TrendMergeDayOfPushes)->Unit(benchmark::kMicrosecond);

}  // namespace
