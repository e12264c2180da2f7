// Cost of the two-part stock table as the quote list pages drive it, in a 1024 x 768 window at
// scale 2: the ranking page (16 rows and all its columns) filled from the simulator's answers
// (the general sort of the Shanghai A shares, then the basic data and the real-time records of
// its rows) and drawn, in pages per second; and real-time pushes of one row each reaching that
// page through the client's push path, the window drawn once a frame, in pushes per second.
//
// The pages are the client's own, made by name and shown by the root controller without a
// connection: their requests get event ids and go nowhere, and the simulator's quote handlers
// answer in process, once before the timing, what the pages ask, and make the pushes. What is
// timed is the client's side: the pages reading the answers and the pushes, building and
// updating the row models, asking for the next step of the chain, and laying out and drawing
// the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/backend/HeadlessScreen.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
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
#include "quotelist/ZkQuoteListPage.h"
#include "quotelist/ZkRankingPage.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "quotelist/ZkStockTableView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

#include "BenchSupport.h"

namespace {

constexpr size_t kShowCount = 16;  // rows a ranking page shows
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
    const std::shared_ptr<pf::Window>& windowPointer() const { return window_; }

private:
    std::shared_ptr<ZkViewController> root_;
    std::shared_ptr<pf::Window> window_;
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

// A ranking page of the Shanghai A shares by change, shown in full screen and filled from the
// simulator's three answers (the ranking, then the basic data and the real-time records of the
// securities it gives).
struct ShownRanking {
    Folders folders{"zk-stocktable-bench"};
    SimQuotes quotes;
    std::unique_ptr<Frame> frame;
    std::shared_ptr<ZkRankingPage> page;
    std::optional<ZkByteData> sortBody, basicBody, realtimeBody;
    std::string error;

    ShownRanking() {
        pf::Screen::setScale(2);
        quotes.service().market().advance(200);
        if (!folders.ok() || !quotes.initialise()) {
            error = "no data folder or no market initialisation";
            return;
        }
        frame = std::make_unique<Frame>();
        page = frame->show<ZkRankingPage>("rankingpage",
                                          pf::Value::Dictionary{{"sortmartkettype", "61"}});
        if (!page || page->generalSortNetID() == 0) {
            error = "no ranking page asking for its ranking";
            return;
        }
        // The answers, asked once for what the page asks.
        sortBody = quotes.generalSort(page->marketType(), static_cast<int16_t>(page->sortType()),
                                      static_cast<int16_t>(page->requestBegin()),
                                      static_cast<int16_t>(page->requestCount()),
                                      page->orderType() != 1 ? 1 : 0);
        if (!sortBody) {
            error = "no general sort answer";
            return;
        }
        page->onNetResponse(
            answerFor(page->generalSortNetID(), ZkQuoteGeneralSort::kFunctionId, *sortBody));
        basicBody = quotes.basicData(page->codeInfoArray());
        realtimeBody = quotes.realtime(page->codeInfoArray());
        if (page->codeInfoArray().size() != kShowCount || !basicBody || !realtimeBody) {
            error = "the simulator gave no full page";
            return;
        }
        fill();
        if (page->tableDataSource().size() != kShowCount) error = "a page of fewer than 16 rows";
    }
    ~ShownRanking() {
        page.reset();
        frame.reset();
        pf::Animation::discardAll();
        pf::Screen::setScale(1);
    }

    // The page's own chain: each answer taken, the next request packed and sent.
    void fill() {
        page->onNetResponse(
            answerFor(page->generalSortNetID(), ZkQuoteGeneralSort::kFunctionId, *sortBody));
        page->onNetResponse(
            answerFor(page->basicDataNetID(), ZkQuoteFieldPacket::kFunctionId, *basicBody));
        page->onNetResponse(
            answerFor(page->realTimeDataNetID(), ZkQuoteRealTime::kFunctionId, *realtimeBody));
    }
};

void BM_RankingPageFillAndDraw(benchmark::State& state) {
    ShownRanking ranking;
    if (!ranking.error.empty()) {
        state.SkipWithError(ranking.error.c_str());
        return;
    }
    double fill = 0, draw = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const double t0 = pf::monotonicNow();
        ranking.fill();
        const double t1 = pf::monotonicNow();
        auto bitmap = ranking.frame->window().snapshot();
        const double t2 = pf::monotonicNow();
        benchmark::DoNotOptimize(bitmap.get());
        fill += t1 - t0;
        draw += t2 - t1;
        rows = ranking.page->tableDataSource().size();
    }
    if (rows != kShowCount) state.SkipWithError("a page of fewer than 16 rows");
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());  // pages
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["columns"] = static_cast<double>(ranking.page->tableHeadDataSource().size() - 3);
    state.counters["fill_ms"] = n > 0 ? fill / n * 1e3 : 0;
    state.counters["draw_ms"] = n > 0 ? draw / n * 1e3 : 0;
}
BENCHMARK(BM_RankingPageFillAndDraw)->Unit(benchmark::kMillisecond);

// One pushed 101 frame as the simulator sends it for one subscribed security, and the row it
// names.
struct Push {
    pf::Bytes frame;
    size_t row = 0;
};

// The texts a row shows in the page's columns once it has taken the record.
std::vector<std::string> shownTexts(const ZkQuoteListPage& page, size_t row,
                                    const std::shared_ptr<ZkRealtimeData>& record) {
    auto scratch = ZkStockTableDataModel::init();
    scratch->setNewPrice(record->realTimeData()->newPrice());
    scratch->setStaticData_realTimeData(page.tableDataSource()[row]->staticData(), record);
    std::vector<std::string> texts;
    const auto& header = *page.stockTableView()->headerView();
    for (const ZkTableHeaderView* part :
         {static_cast<const ZkTableHeaderView*>(header.leftHeaderView().get()),
          static_cast<const ZkTableHeaderView*>(header.rightHeaderView().get())}) {
        for (const auto& [column, name] : part->colNameForcolDic())
            texts.push_back(scratch->getColumnValueByName(name).value_or(""));
    }
    return texts;
}

// Pushes for the rows of a shown list, each of one security, in turns over the rows, each
// changing some text its row shows (also across the end of the list, which the bench goes
// through again and again), so that every push starts a flash of its row.
std::vector<Push> pushesForRows(SimQuotes& quotes, const ZkQuoteListPage& page, size_t perRow) {
    const auto& codes = page.codeInfoArray();
    std::vector<std::vector<Push>> byRow(codes.size());
    std::vector<std::vector<std::string>> first(codes.size()), last(codes.size());
    std::vector<std::string> subscriptions;
    for (const auto& c : codes) {
        subscriptions.push_back("101-" +
                                std::string(ZkCodeInfo::getPushPrefixWithType(c->getCodeType())) +
                                c->getCode() + "#");
    }
    auto full = [&] {
        for (const auto& pushes : byRow)
            if (pushes.size() < perRow) return false;
        return true;
    };
    for (int step = 0; step < 1000 * static_cast<int>(perRow) && !full(); ++step) {
        quotes.service().step();
        for (size_t row = 0; row < codes.size(); ++row) {
            auto& pushes = byRow[row];
            if (pushes.size() >= perRow) continue;
            // The simulator pushes what a connection subscribed: this row's security alone.
            quotes.service().subscribe(kConnection, subscriptions[row]);
            for (auto& [connection, bytes] : quotes.service().pushFrames()) {
                auto event = ZkNetEvent::initWithDataStream_WithHead(
                    ZkByteData::initWith_Length(bytes), true);
                if (!event || event->getFunctionId() != ZkQuoteAutoPush::kFunctionId) continue;
                auto push = ZkQuoteAutoPush::initWithStream(event->getMessageBody());
                const auto& records = push->getAutoPushData();
                if (records.size() != 1 || !records[0]->realTimeData()) continue;
                auto texts = shownTexts(page, row, records[0]);
                if (texts == last[row]) continue;
                // The last of the row's pushes leads back to its first.
                if (pushes.size() + 1 == perRow && texts == first[row]) continue;
                if (pushes.empty()) first[row] = texts;
                last[row] = std::move(texts);
                pushes.push_back({pf::Bytes(bytes.begin(), bytes.end()), row});
            }
        }
    }
    quotes.service().forget(kConnection);
    std::vector<Push> pushes;
    if (!full()) return pushes;
    for (size_t i = 0; i < perRow; ++i)
        for (auto& row : byRow) pushes.push_back(std::move(row[i]));
    return pushes;
}

// Whether a label of the row's cells, in either half, flashes.
bool rowFlashes(const ZkStockTableView& table, size_t row) {
    const pf::IndexPath path{0, static_cast<int>(row)};
    std::vector<std::shared_ptr<ZkValueLabel>> labels;
    if (auto left = std::dynamic_pointer_cast<ZkLeftStockTableCell>(
            table.leftTableView()->cellForRowAtIndexPath(path))) {
        labels = {left->newPriceLabel(), left->zhangdiefuLabel()};
    }
    if (auto right = std::dynamic_pointer_cast<ZkRightStockTableCell>(
            table.rightTableView()->cellForRowAtIndexPath(path))) {
        for (uint32_t i = 0; i < right->column(); ++i)
            if (!right->columnWaits(i)) labels.push_back(right->labelOfColumn(i));
    }
    for (const auto& label : labels)
        if (label && pf::Animation::isAnimating(*label->highImageView())) return true;
    return false;
}

// Whether both cells of the row show the texts of its row model.
bool showsItsRow(const ZkQuoteListPage& page, size_t row) {
    const auto& table = *page.stockTableView();
    const auto& model = *page.tableDataSource()[row];
    const pf::IndexPath path{0, static_cast<int>(row)};
    auto left = std::dynamic_pointer_cast<ZkLeftStockTableCell>(
        table.leftTableView()->cellForRowAtIndexPath(path));
    auto right = std::dynamic_pointer_cast<ZkRightStockTableCell>(
        table.rightTableView()->cellForRowAtIndexPath(path));
    if (!left || !right) return false;
    if (left->newPriceLabel()->text() != model.getColumnValueByName("现价").value_or("") ||
        left->zhangdiefuLabel()->text() != model.getColumnValueByName("涨跌幅").value_or(""))
        return false;
    // The columns out of view take the row's texts when they come into view.
    for (const auto& [column, name] : right->colNameForColDic()) {
        if (right->columnWaits(column)) continue;
        auto label = right->labelOfColumn(column);
        if (label && label->text() != model.getColumnValueByName(name).value_or("")) return false;
    }
    return true;
}

// Pushes of one row each reaching the shown 16-row ranking the way the client takes them: the
// frames handed to the network controller's TCP manager as its connection reads them, cut and
// given to the quote push manager, which finds the registered page and hands the deliveries over
// to the main loop through its queue, one operation a read; the page merges them into its rows.
// Then the window is drawn once, as the screen draws at its next frame, however many pushes came
// in that frame. The argument is the number of pushes in a frame; at 60 frames a second, 167 of
// them are 10,000 pushes a second. The ranking subscribed the rows it shows itself, after its
// realtime answer, as a user sees it.
//
// The connection reads all the bytes that wait when the loop comes to it, so a frame's pushes
// come in one read (BM_PushesIntoShownRanking), or, on a loop that reads after each push, one
// read each (BM_PushesReadOneByOneIntoShownRanking).
void pushesIntoShownRanking(benchmark::State& state, bool oneReadAFrame) {
    constexpr size_t kPushesPerRow = 64;
    const int perFrame = static_cast<int>(state.range(0));
    ShownRanking ranking;
    if (!ranking.error.empty()) {
        state.SkipWithError(ranking.error.c_str());
        return;
    }
    const auto& page = ranking.page;
    const auto pushes = pushesForRows(ranking.quotes, *page, kPushesPerRow);
    if (pushes.empty()) {
        state.SkipWithError("the simulator changed some rows too seldom");
        return;
    }
    auto pushManager = ZkAutoPushManager::shareInstance();
    if (pushManager->modelCount(std::to_string(ZkAutoPushManager::kPushTypeRealtime)) == 0) {
        state.SkipWithError("the ranking did not subscribe the rows it shows");
        return;
    }
    const auto tcp = ZkNetworkController::getInstance()->managerTCP();
    // The screen draws the window when it changed, into the picture it drew before.
    pf::HeadlessScreen screen(ranking.frame->windowPointer());
    screen.render();  // shown once, so that the cells are on screen with their texts

    pf::Bytes read;
    size_t next = 0;
    int64_t draws = 0, rowsPushed = 0, rowsFlashing = 0;
    double taking = 0, merging = 0, drawing = 0;
    std::string wrong;
    for (auto _ : state) {
        std::vector<bool> pushed(kShowCount, false);
        const double t0 = pf::monotonicNow();
        read.clear();
        for (int k = 0; k < perFrame; ++k) {
            const Push& push = pushes[next];
            next = (next + 1) % pushes.size();
            if (oneReadAFrame) {
                read.insert(read.end(), push.frame.begin(), push.frame.end());
            } else {
                tcp->onNetRecv_withHead(push.frame, 1);
            }
            pushed[push.row] = true;
        }
        if (oneReadAFrame) tcp->onNetRecv_withHead(read, 1);
        const double t1 = pf::monotonicNow();
        // Every delivery is on its way to this loop once the queue has handed it over; the loop
        // makes them in the order of the pushes.
        pushManager->waitUntilHandedOverForTesting();
        while (pf::RunLoop::main().runOnce()) {
        }
        const double t2 = pf::monotonicNow();
        if (screen.render()) ++draws;
        taking += t1 - t0;
        merging += t2 - t1;
        drawing += pf::monotonicNow() - t2;
        state.PauseTiming();
        // Each row pushed in this frame shows its row model's texts and flashes.
        for (size_t row = 0; row < kShowCount; ++row) {
            if (!pushed[row]) continue;
            ++rowsPushed;
            if (!showsItsRow(*page, row)) {
                wrong = "a pushed row shows other texts than its row model";
            } else if (rowFlashes(*page->stockTableView(), row)) {
                ++rowsFlashing;
            }
        }
        state.ResumeTiming();
    }
    if (!wrong.empty()) state.SkipWithError(wrong.c_str());
    const double frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * perFrame);  // pushes
    state.counters["draws_per_frame"] = frames > 0 ? static_cast<double>(draws) / frames : 0;
    state.counters["rows_pushed_per_frame"] =
        frames > 0 ? static_cast<double>(rowsPushed) / frames : 0;
    // Where a frame's time goes: the TCP manager cutting the frames and the push manager reading
    // and queueing them; the deliveries reaching the page and its rows; laying out and drawing.
    const double pushCount = frames * perFrame;
    state.counters["take_us_per_push"] = pushCount > 0 ? taking / pushCount * 1e6 : 0;
    state.counters["merge_us_per_push"] = pushCount > 0 ? merging / pushCount * 1e6 : 0;
    state.counters["draw_ms"] = frames > 0 ? drawing / frames * 1e3 : 0;
    // Of the rows pushed in a frame, those whose price flashes at its draw: 1 when all do.
    state.counters["flashing_share"] =
        rowsPushed > 0 ? static_cast<double>(rowsFlashing) / static_cast<double>(rowsPushed) : 0;
}
void BM_PushesIntoShownRanking(benchmark::State& state) {
    pushesIntoShownRanking(state, true);
}
BENCHMARK(BM_PushesIntoShownRanking)
    ->Arg(1)
    ->Arg(16)
    ->Arg(167)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PushesReadOneByOneIntoShownRanking(benchmark::State& state) {
    pushesIntoShownRanking(state, false);
}
BENCHMARK(BM_PushesReadOneByOneIntoShownRanking)
    ->Arg(16)
    ->Arg(167)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The shown ranking's window drawn whole at scale 2 into a new picture, as when a page opens:
// the ceiling of any frame.
void BM_RankingPageDrawnWhole(benchmark::State& state) {
    ShownRanking ranking;
    if (!ranking.error.empty()) {
        state.SkipWithError(ranking.error.c_str());
        return;
    }
    auto& window = ranking.frame->window();
    window.snapshot();
    for (auto _ : state) {
        auto bitmap = window.snapshot();
        benchmark::DoNotOptimize(bitmap.get());
    }
    state.SetItemsProcessed(state.iterations());  // pictures
}
BENCHMARK(BM_RankingPageDrawnWhole)->Unit(benchmark::kMillisecond);

// A push for every row of the shown ranking, as a push a second brings, then the frames of the
// flashes it starts, on a manual clock moved a frame (1/60 s) at a time until no row flashes,
// each drawn where it changed as the screen draws it. What is timed is a fade frame: the
// animations' tick, the layout and the drawing; the counters give the frames a push brings and
// the share of the window a fade frame draws.
void BM_RankingFadeFrames(benchmark::State& state) {
    auto clock = std::make_shared<pf::ManualClock>(pf::now());
    pf::Clock::install(clock);
    {
        constexpr size_t kPushesPerRow = 8;
        ShownRanking ranking;
        if (!ranking.error.empty()) {
            state.SkipWithError(ranking.error.c_str());
            pf::Clock::install(nullptr);
            return;
        }
        const auto& page = ranking.page;
        const auto pushes = pushesForRows(ranking.quotes, *page, kPushesPerRow);
        if (pushes.empty()) {
            state.SkipWithError("the simulator changed some rows too seldom");
            pf::Clock::install(nullptr);
            return;
        }
        auto pushManager = ZkAutoPushManager::shareInstance();
        const auto tcp = ZkNetworkController::getInstance()->managerTCP();
        auto window = ranking.frame->windowPointer();
        pf::HeadlessScreen screen(window);
        screen.render();
        auto runLoop = [] {
            while (pf::RunLoop::main().runOnce()) {
            }
        };
        auto anyFlashes = [&] {
            for (size_t row = 0; row < kShowCount; ++row)
                if (rowFlashes(*page->stockTableView(), row)) return true;
            return false;
        };
        size_t next = 0;
        int64_t bursts = 0, frames = 0;
        double frameTime = 0, drawn = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (size_t row = 0; row < kShowCount; ++row) {
                tcp->onNetRecv_withHead(pushes[next].frame, 1);
                next = (next + 1) % pushes.size();
            }
            pushManager->waitUntilHandedOverForTesting();
            runLoop();
            screen.render();
            ++bursts;
            state.ResumeTiming();
            for (int tick = 0; tick < 120 && anyFlashes(); ++tick) {
                // Real time: the client's clock is the manual one here.
                const auto t0 = std::chrono::steady_clock::now();
                clock->advance(1.0 / 60);
                runLoop();
                const bool drew = screen.render();
                frameTime +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                if (!drew) continue;
                ++frames;
                for (const pf::Rect& r : window->drawnRects()) drawn += r.width() * r.height();
            }
        }
        const double n = static_cast<double>(frames);
        state.counters["frames_per_push"] = bursts > 0 ? n / static_cast<double>(bursts) : 0;
        state.counters["frame_ms"] = n > 0 ? frameTime / n * 1e3 : 0;
        state.counters["drawn_share"] =
            n > 0 ? drawn / n / (pf::Screen::kWidth * pf::Screen::kHeight) : 0;
    }
    pf::Clock::install(nullptr);
}
BENCHMARK(BM_RankingFadeFrames)->Unit(benchmark::kMillisecond);

}  // namespace
