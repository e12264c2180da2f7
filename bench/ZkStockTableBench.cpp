// Cost of the two-part stock table as the quote list pages drive it, in a 1024 x 768 window at
// scale 2: the ranking page (16 rows and all its columns) filled from the simulator's answers
// (the general sort of the Shanghai A shares, then the basic data and the real-time records of
// its rows) and drawn, in pages per second; and real-time pushes merged by the index list page,
// each reloading the rows so that the cells of the pushed ones take the new texts and start
// flashing, in pushes per second, with and without drawing the window once after the 1,000.
//
// The pages are the client's own, made by name and shown by the root controller without a
// connection: their requests get event ids and go nowhere, and the simulator's quote handlers
// answer in process, once before the timing, what the pages ask. What is timed is the client's
// side: the pages reading the answers, building the row models, asking for the next step of the
// chain, and laying out and drawing the window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotelist/ZkRankingPage.h"
#include "quotelist/ZkStockTableView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

#include "BenchSupport.h"

namespace {

constexpr size_t kShowCount = 16;  // rows a ranking page shows
constexpr int kPushes = 1000;      // pushes merged in one iteration
using bench::kConnection;

using bench::answerFor;
using bench::Folders;
using bench::Sink;

// The simulator's quote service with the requests of the list pages.
class SimQuotes : public bench::SimQuotes {
public:
    std::optional<ZkByteData> generalSort(int16_t marketType, int16_t column, int16_t begin,
                                          int16_t count, int8_t order) {
        auto packet = ZkQuoteGeneralSort::init();
        packet->setMarketType(marketType);
        packet->setSortType(column);
        packet->setBegin(begin);
        packet->setCount(count);
        packet->setSortOrder(order);
        return ask(*packet);
    }
    std::optional<ZkByteData> basicData(const std::vector<std::shared_ptr<ZkCodeInfo>>& codes) {
        auto packet = ZkQuoteFieldPacket::init();
        for (const auto& c : codes) packet->addReqData(c);
        for (int32_t id : ZkQuoteListPage::basicDataFields()) packet->addReqField(id);
        return ask(*packet);
    }
    std::optional<ZkByteData> realtime(const std::vector<std::shared_ptr<ZkCodeInfo>>& codes) {
        auto packet = ZkQuoteRealTime::init();
        for (const auto& c : codes) packet->addReqCodeInfo(c);
        packet->setReqType(ZkQuoteRealTime::kFunctionId);
        return ask(*packet);
    }
};

// The frame around a list page, as the client runs it: the shipped component registry, the root
// controller in a window. No connection: a page's requests get their event ids and go nowhere,
// and the bench hands the simulator's answers to the page under those ids.
class Frame {
public:
    Frame() {
        // The shipped settings, read as the client reads them at start.
        ZkConfigration::sharedManager()->loadConfigData();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkComponentFactory::registerComponentsWithXml(ZkComponentFactory::kRegistryFile);
        ZkComponentFactory::mapRequirementsWithXml(ZkComponentFactory::kRequirementMapFile);
        root_ = ZkViewController::sharedManager();
        window_ = pf::Window::create();
        window_->setBackgroundColor(pf::Color::hex(0x101014));
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        // The quote page is not part of the measure: the messages pages post go nowhere.
        ZkMessageCenter::setDefaultReceiver(sink_);
    }
    ~Frame() {
        window_.reset();
        root_.reset();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
    }
    // Made by component name and shown on the left page stack, in full screen.
    template <class Page>
    std::shared_ptr<Page> show(const std::string& name, const pf::Value& params = {}) {
        auto page = std::dynamic_pointer_cast<Page>(
            ZkComponentFactory::createAndRegComponent_withParam(name, params));
        if (!page) return nullptr;
        root_->addPageToTop(page);
        window_->layoutIfNeeded();
        page->stockTableView()->setFoldType(ZkFoldTypeFull);
        window_->layoutIfNeeded();
        return page;
    }
    pf::Window& window() { return *window_; }

private:
    std::shared_ptr<ZkViewController> root_;
    std::shared_ptr<pf::Window> window_;
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

// A ranking page of the Shanghai A shares by change, filled from the three answers and drawn.
void BM_RankingPageFillAndDraw(benchmark::State& state) {
    Folders folders{"zk-stocktable-bench"};
    pf::Screen::setScale(2);
    SimQuotes quotes;
    quotes.service().market().advance(200);
    if (!folders.ok() || !quotes.initialise()) {
        state.SkipWithError("no data folder or no market initialisation");
        return;
    }
    Frame frame;
    auto page =
        frame.show<ZkRankingPage>("rankingpage", pf::Value::Dictionary{{"sortmartkettype", "61"}});
    if (!page || page->generalSortNetID() == 0) {
        state.SkipWithError("no ranking page asking for its ranking");
        return;
    }

    // The answers, asked once for what the page asks: the ranking, then the basic data and the
    // real-time records of the securities it gives.
    auto sortBody = quotes.generalSort(page->marketType(), static_cast<int16_t>(page->sortType()),
                                       static_cast<int16_t>(page->requestBegin()),
                                       static_cast<int16_t>(page->requestCount()),
                                       page->orderType() != 1 ? 1 : 0);
    if (!sortBody) {
        state.SkipWithError("no general sort answer");
        return;
    }
    page->onNetResponse(
        answerFor(page->generalSortNetID(), ZkQuoteGeneralSort::kFunctionId, *sortBody));
    auto basicBody = quotes.basicData(page->codeInfoArray());
    auto realtimeBody = quotes.realtime(page->codeInfoArray());
    if (page->codeInfoArray().size() != kShowCount || !basicBody || !realtimeBody) {
        state.SkipWithError("the simulator gave no full page");
        return;
    }

    // Filling is the page's own chain: each answer taken, the next request packed and sent.
    double fill = 0, draw = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const double t0 = pf::monotonicNow();
        page->onNetResponse(
            answerFor(page->generalSortNetID(), ZkQuoteGeneralSort::kFunctionId, *sortBody));
        page->onNetResponse(
            answerFor(page->basicDataNetID(), ZkQuoteFieldPacket::kFunctionId, *basicBody));
        page->onNetResponse(
            answerFor(page->realTimeDataNetID(), ZkQuoteRealTime::kFunctionId, *realtimeBody));
        const double t1 = pf::monotonicNow();
        auto bitmap = frame.window().snapshot();
        const double t2 = pf::monotonicNow();
        benchmark::DoNotOptimize(bitmap.get());
        fill += t1 - t0;
        draw += t2 - t1;
        rows = page->tableDataSource().size();
    }
    if (rows != kShowCount) state.SkipWithError("a page of fewer than 16 rows");
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());  // pages
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["columns"] = static_cast<double>(page->tableHeadDataSource().size() - 3);
    state.counters["fill_ms"] = n > 0 ? fill / n * 1e3 : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n * 1e3 : 0;
    pf::Animation::discardAll();
    pf::Screen::setScale(1);
}
BENCHMARK(BM_RankingPageFillAndDraw)->Unit(benchmark::kMillisecond);

// The index list page shown with its indexes, and pushes for its rows as the push reader gives
// them: one per market step in which an index moved.
struct IndexList {
    Folders folders{"zk-stocktable-bench"};
    SimQuotes quotes;
    std::unique_ptr<Frame> frame;
    std::shared_ptr<ZkMarketIndexPage> page;
    std::vector<ZkAutoPushRecords> pushes;
    size_t rowsPushed = 0;  // rows named by the pushes, over all of them
    std::string error;

    IndexList() {
        pf::Screen::setScale(2);
        if (!folders.ok() || !quotes.initialise()) {
            error = "no data folder or no market initialisation";
            return;
        }
        frame = std::make_unique<Frame>();
        page = frame->show<ZkMarketIndexPage>("marketpage");
        if (!page || page->basicDataNetID() == 0) {
            error = "no index list asking for its indexes";
            return;
        }
        const auto codes = page->codeInfoArray();
        auto basicBody = quotes.basicData(codes);
        auto realtimeBody = quotes.realtime(codes);
        if (codes.empty() || !basicBody || !realtimeBody) {
            error = "no indexes";
            return;
        }
        page->onNetResponse(
            answerFor(page->basicDataNetID(), ZkQuoteFieldPacket::kFunctionId, *basicBody));
        page->onNetResponse(
            answerFor(page->realTimeDataNetID(), ZkQuoteRealTime::kFunctionId, *realtimeBody));
        if (page->tableDataSource().size() != codes.size()) {
            error = "an index without a row";
            return;
        }
        frame->window().snapshot();  // shown once, so that the cells are on screen with their texts

        std::string subscription;
        for (const auto& c : codes) {
            const std::string_view prefix = ZkCodeInfo::getPushPrefixWithType(c->getCodeType());
            if (prefix.empty()) continue;
            subscription += (subscription.empty() ? "" : ",") + std::string(prefix) + c->getCode();
        }
        quotes.service().subscribe(kConnection, "101-" + subscription + "#");
        std::unordered_map<std::string, int32_t> last;
        for (int step = 0; step < 40 * kPushes && pushes.size() < kPushes; ++step) {
            quotes.service().step();
            for (const auto& [connection, frameBytes] : quotes.service().pushFrames()) {
                auto event = ZkNetEvent::initWithDataStream_WithHead(
                    ZkByteData::initWith_Length(frameBytes), true);
                if (!event || event->getFunctionId() != ZkQuoteAutoPush::kFunctionId) continue;
                auto push = ZkQuoteAutoPush::initWithStream(event->getMessageBody());
                bool moved = false;
                ZkAutoPushRecords records;
                std::unordered_map<std::string, bool> named;
                for (const auto& r : push->getAutoPushData()) {
                    records.push_back(r);
                    if (!r->codeInfo() || !r->realTimeData()) continue;
                    named[r->codeInfo()->getCode()] = true;
                    int32_t& price = last[r->codeInfo()->getCode()];
                    moved = moved || price != r->realTimeData()->newPrice();
                    price = r->realTimeData()->newPrice();
                }
                if (!moved) continue;
                pushes.push_back(std::move(records));
                rowsPushed += named.size();
            }
        }
        if (pushes.size() != kPushes) error = "the simulator moved no index";
    }
    ~IndexList() {
        page.reset();
        frame.reset();
        pf::Animation::discardAll();
        pf::Screen::setScale(1);
    }

    void mergeAll() {
        for (const auto& push : pushes) page->onAutoPushDataArrived(push);
    }
};

void runPushes(benchmark::State& state, bool drawAfter) {
    IndexList list;
    if (!list.error.empty()) {
        state.SkipWithError(list.error.c_str());
        return;
    }
    size_t running = 0;
    for (auto _ : state) {
        list.mergeAll();
        running = pf::Animation::runningCount();
        if (drawAfter) {
            auto bitmap = list.frame->window().snapshot();
            benchmark::DoNotOptimize(bitmap.get());
        }
        // The flashes of this round end here, as the run loop's ticks would have ended them.
        state.PauseTiming();
        pf::Animation::discardAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPushes);  // pushes
    state.counters["rows"] = static_cast<double>(list.page->tableDataSource().size());
    state.counters["rows_per_push"] = static_cast<double>(list.rowsPushed) / kPushes;
    // Flash animations still running after the last push: at most the pushed cells' labels.
    state.counters["flashes"] = static_cast<double>(running);
}

void BM_PushesMergedIntoShownList(benchmark::State& state) {
    runPushes(state, false);
}
BENCHMARK(BM_PushesMergedIntoShownList)->Unit(benchmark::kMillisecond);

void BM_PushesMergedIntoShownListThenDrawn(benchmark::State& state) {
    runPushes(state, true);
}
BENCHMARK(BM_PushesMergedIntoShownListThenDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
