// Cost of the K-line chart: the fifteen indicator containers over 10,000 bars, and a full redraw
// of the K-line view holding 1,000 bars with the MACD area and a cross-hair, through the view
// tree in a 1024 x 768 window at scale 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "charts/ZkKlineView.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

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
        ZkStockCompdayDataex b;
        b.setDate(19900101 + static_cast<uint32_t>(k));
        b.setOpenPrice(static_cast<uint32_t>(open));
        b.setMaxPrice(static_cast<uint32_t>(std::max(open, close) + next() % 150));
        b.setMinPrice(static_cast<uint32_t>(std::min(open, close) - next() % 150));
        b.setClosePrice(static_cast<uint32_t>(close));
        b.setTotal(200000 + next() * 20);
        out.push_back(b);
    }
    return out;
}

void BM_KlineIndicatrixes10000Bars(benchmark::State& state) {
    auto model = ZkKlineDataPacket::init();
    model->combineDataWithStockCompdayDatas(walk(10000));
    for (auto _ : state) {
        model->calculateIndicatrixesValues();
        benchmark::DoNotOptimize(model->indicatrixesArary()[0]->data().data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_KlineIndicatrixes10000Bars)->Unit(benchmark::kMillisecond);

void BM_KlineViewRedraw1000Bars(benchmark::State& state) {
    pf::Screen::setScale(2);
    auto window = pf::Window::create();
    auto view = ZkKlineView::init();
    view->setFrame({0, 0, 1024, 600});
    view->dataPack()->setStockInfo(
        ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101));
    view->updateWithStockCompdayDatas(walk(1000));
    view->activeView()->setFocusIndex(view->dataPack()->baseIndex() + 60);
    window->addSubview(view);
    for (auto _ : state) {
        view->setNeedsDisplay();
        auto bitmap = window->snapshot();
        benchmark::DoNotOptimize(bitmap.get());
    }
}
BENCHMARK(BM_KlineViewRedraw1000Bars)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same window without the chart: what a snapshot of 1024 x 768 at scale 2 costs by itself.
void BM_EmptyWindowSnapshot(benchmark::State& state) {
    pf::Screen::setScale(2);
    auto window = pf::Window::create();
    for (auto _ : state) {
        window->setNeedsDisplay();
        auto bitmap = window->snapshot();
        benchmark::DoNotOptimize(bitmap.get());
    }
}
BENCHMARK(BM_EmptyWindowSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
