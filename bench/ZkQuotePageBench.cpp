// Cost of the stock quote page as the frame shows it, in a 1024 x 768 window at scale 2: the
// page opened by the root controller for a stock, filled from the simulator's answers to its
// field, trend, K-line and tick requests; then pushed quotes of that stock applied to the shown
// page (price, trend minute, pane and tick list), in pushes per second; and full redraws of the
// window with the page on it, in redraws per second.
//
// No connection: the page's requests get their event ids and sender ids and go nowhere; the
// simulator's quote handlers answer in process, once before the timing, and the bench hands the
// answers to the page under the page's own sender ids.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteKLine.h"
#include "quote/ZkQuoteLimitTick.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkQuoteTrend.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quotepage/ZkQuotePage.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

#include "BenchSupport.h"

namespace {

constexpr int kPushes = 1000;
const char* const kCode = "600000";
constexpr int16_t kType = 0x1101;

using bench::answerFor;
using bench::Folders;
using bench::SimQuotes;

// The quote page of one stock, shown by the root controller and filled from the answers.
struct ShownPage {
    Folders folders{"zk-quotepage-bench"};
    SimQuotes quotes;
    std::optional<bench::ShownRoot> frame;
    std::shared_ptr<ZkQuotePage> page;
    std::string error;

    ShownPage() {
        pf::Screen::setScale(2);
        quotes.service().market().advance(200);
        if (!folders.ok() || !quotes.initialise()) {
            error = "no data folder or no market initialisation";
            return;
        }
        ZkConfigration::sharedManager()->loadConfigData();
        frame.emplace();
        const auto& root = frame->root;
        const auto& window = frame->window;
        auto message = ZkMessage::create(2015);
        message->params()["basicInfo"] = pf::Value(std::static_pointer_cast<pf::Object>(
            ZkStockBasicInfo::initWithName_code_andType("浦江银行", kCode, kType)));
        root->handleMessage(message);
        window->layoutIfNeeded();
        page = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
        if (!page) {
            error = "no quote page";
            return;
        }
        auto code = ZkCodeInfo::initWithCode_AndType(kCode, kType);
        auto field = ZkQuoteFieldPacket::init();
        field->addReqData(code);
        for (int32_t id : {77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41}) field->addReqField(id);
        auto trend = ZkQuoteTrend::init();
        trend->addReqCodeInfo(code);
        auto kline = ZkQuoteKLine::init();
        kline->setReqCodeInfo(code);
        kline->setReqDay(ZkQuotePage::kFirstKlineBars);
        kline->setReqPeriod(0x10);
        auto ticks = ZkQuoteLimitTick::init();
        ticks->setReqCodeInfo(code);
        ticks->setReqQuantity(ZkQuotePage::kTickCount);
        auto fieldBody = quotes.ask(*field);
        auto trendBody = quotes.ask(*trend);
        auto klineBody = quotes.ask(*kline);
        auto tickBody = quotes.ask(*ticks);
        if (!fieldBody || !trendBody || !klineBody || !tickBody) {
            error = "the simulator did not answer";
            return;
        }
        page->onNetResponse(
            answerFor(1, ZkQuoteFieldPacket::kFunctionId, *fieldBody, ZkQuotePage::kSenderField));
        page->onNetResponse(
            answerFor(2, ZkQuoteTrend::kFunctionId, *trendBody, ZkQuotePage::kSenderTrend));
        page->onNetResponse(answerFor(page->klineEventId(), ZkQuoteKLine::kFunctionId, *klineBody,
                                      ZkQuotePage::kSenderKline));
        page->onNetResponse(
            answerFor(4, ZkQuoteLimitTick::kFunctionId, *tickBody, ZkQuotePage::kSenderDetail));
        // The page settled as a user sees it: the transition that brought it in has ended (a
        // transition left running would be drawn at every redraw instead of the page).
        if (!pf::RunLoop::main().runUntil([] { return pf::Animation::runningCount() == 0; }, 30)) {
            error = "the page's animations did not end";
            return;
        }
        window->snapshot();
    }
    ~ShownPage() {
        page.reset();
        frame.reset();
        pf::Animation::discardAll();
        pf::Screen::setScale(1);
    }
};

// Pushed quotes of the shown stock, one per market step, applied to the page.
void BM_QuotePagePush(benchmark::State& state) {
    ShownPage shown;
    if (!shown.error.empty()) {
        state.SkipWithError(shown.error.c_str());
        return;
    }
    std::vector<ZkAutoPushRecords> pushes;
    for (int i = 0; i < kPushes; ++i) {
        shown.quotes.service().step();
        if (auto r = shown.quotes.service().market().realtime(kType, kCode)) pushes.push_back({r});
    }
    for (auto _ : state) {
        for (const auto& push : pushes) shown.page->onAutoPushDataArrived(push);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pushes.size()));
    state.counters["ticks"] = shown.page->detailView()->count();
}
BENCHMARK(BM_QuotePagePush)->Unit(benchmark::kMillisecond);

// The whole window drawn again with the page on it, its charts, pane and ticks filled.
void BM_QuotePageRedraw(benchmark::State& state) {
    ShownPage shown;
    if (!shown.error.empty()) {
        state.SkipWithError(shown.error.c_str());
        return;
    }
    // Into pictures handed back, as a screen hands back the one it shows, two in turn so that
    // each is drawn whole: a picture other than the last one holds none of the changes since.
    std::unique_ptr<pf::Bitmap> pictures[2];
    size_t turn = 0;
    for (auto _ : state) {
        auto& picture = pictures[turn++ % 2];
        picture = shown.frame->window->snapshot(std::move(picture));
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuotePageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
