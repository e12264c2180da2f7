// Memory over a long run of pushes: the home page, the stock quote page and the index list shown
// in a 1024 x 768 window at scale 2, the network controller connected to the simulator on
// loopback, the pages subscribed as they subscribe themselves, and at least 100,000 pushed frames
// (real-time 101 and capital flow 105) crossing the socket, cut and dispatched by the network
// manager and delivered to the pages by the push manager. The process's resident memory is read
// after the first 1,000 frames and after the last; the two should agree within a few per cent.
//
// The pages are the client's own, made by name from the shipped registry: the home page on the
// left stack as the main screen enters it, the quote page of a stock on the right stack with the
// split dragged open, and the index list in a pop-up box over both, so that all three are drawn.
// The simulator steps its market and pushes at each pushNow(); the main run loop takes the frames,
// the answers of the pages' own requests (trend reloads, capital-flow figures) and the timers of
// the animations, the advert and the marquee, as it does in the client. The window is drawn once
// for each batch of ten steps (twenty frames), when something in it changed: about what the
// client reads in one display frame (1/60 s) when the pushes come as fast as it takes them.
// ZK_SOAK_FRAMES in the environment sets another number of frames for a shorter run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "home/ZkHomePage.h"
#include "home/ZkSelfStockTableView.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkListener.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotepage/ZkDetailView.h"
#include "quotepage/ZkQuotePage.h"
#include "sim/fixture/Market.h"
#include "sim/server/PushSubscription.h"
#include "sim/server/Server.h"

#include "BenchSupport.h"

namespace {

constexpr int64_t kFrames = 100000;      // pushed frames of the run, unless ZK_SOAK_FRAMES says
constexpr int64_t kFirstFrames = 1000;   // the first reading after these
constexpr int kStepsPerDraw = 10;        // market steps pushed between two draws
constexpr int64_t kReportEvery = 10000;  // frames between two printed readings
constexpr double kWait = 30;             // seconds a batch may take to arrive, far beyond need
const char* const kCode = "600000";
constexpr int16_t kType = 0x1101;
// The list's name, price and change columns and a few more, over the split.
const pf::Rect kListBox{262, 150, 500, 420};

// More than the first reading's frames, or the run's default.
int64_t framesOfRun() {
    const char* text = std::getenv("ZK_SOAK_FRAMES");
    const long long n = text ? std::atoll(text) : 0;
    return n > kFirstFrames ? n : kFrames;
}

constexpr double kMiB = 1048576.0;

// Resident memory of the process, in MiB.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
}

// What the allocator has handed out and not taken back, in MiB.
double heapMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / kMiB;
}

// One reading of the memory. Each draw makes and frees surfaces of the window's size (12 MiB at
// scale 2), and the allocator keeps a varying part of what is freed, so the resident figure moves
// by several MiB from batch to batch; what the allocator has handed out shows what is really kept.
struct Memory {
    double resident = 0;  // as the system counts it
    double heap = 0;      // handed out by the allocator and not freed
};

Memory readMemory() {
    return {residentMiB(), heapMiB()};
}

double percent(double from, double to) {
    return from > 0 ? (to - from) / from * 100 : 0;
}

// A push listener beside the push manager: counts the frames the network manager dispatched.
class PushCounter : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        ++frames;
        if (event->getFunctionId() == ZkAutoPushManager::kFunctionRealtime) ++realtime;
        if (event->getFunctionId() == ZkAutoPushManager::kFunctionCapitalFlow) ++capitalFlow;
        return true;
    }
    int64_t frames = 0;
    int64_t realtime = 0;
    int64_t capitalFlow = 0;
};

// Keeps the first answer it gets.
class Answer : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        if (!event_) event_ = event;
        return true;
    }
    std::shared_ptr<ZkNetEvent> event_;
};

bool waitFor(const std::function<bool()>& done, double seconds = kWait) {
    return pf::RunLoop::main().runUntil(done, seconds);
}

// The codes of a push type that go into its subscription (those of a market with a prefix).
size_t subscribable(const ZkAutoPushManager& pushes, const std::string& pushType) {
    const auto map = pushes.pushCodesMap();
    auto type = map.find(pushType);
    if (type == map.end()) return 0;
    return static_cast<size_t>(std::count_if(type->second.begin(), type->second.end(), [](auto& c) {
        return !ZkAutoPushManager::subscriptionCode(*c.first).empty();
    }));
}

// The client against the simulator with the three pages shown.
struct Soak {
    bench::Folders folders{"zk-pushsoak-bench"};
    sim::Server server;
    std::optional<bench::ShownRoot> frame;
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<ZkHomePage> home;
    std::shared_ptr<ZkQuotePage> quote;
    std::shared_ptr<ZkMarketIndexPage> list;
    std::shared_ptr<PushCounter> counter = std::make_shared<PushCounter>();
    int framesPerStep = 0;
    sim::PushSubscription subscribed;  // what the connection asked for, once the pages settled
    std::string error;

    Soak() {
        pf::Screen::setScale(2);
        if (!folders.ok()) {
            error = "no data folder";
            return;
        }
        server.log().setSink([](const std::string&) {});
        if (!server.start(&error)) return;
        // The market played on to ten o'clock of the next day, the hour a new market starts at:
        // its stores of the day's minutes and ticks then have room for a whole day, and what
        // grows in the run is the client's.
        auto& market = server.market();
        const int32_t start = market.clockMinute();
        for (const uint32_t today = market.date(); market.date() == today;) market.step();
        while (market.clockMinute() < start) market.step();
        ZkConfigration::sharedManager()->loadConfigData();
        ZkNetworkController::setAddress(
            ZkNetworkAddr::initWithString("127.0.0.1:0:" + std::to_string(server.ports().tcp) +
                                          ":0:" + std::to_string(server.ports().tls) + ":sim"));
        if (!ZkNetworkController::connectTCP()) {
            error = "no connection to the simulator";
            return;
        }
        if (!resolveMarkets()) {
            error = "no market initialisation";
            return;
        }
        ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType(kCode, kType),
                                 ZkCodeInfo::initWithCode_AndType("600036", kType),
                                 ZkCodeInfo::initWithCode_AndType("000001", 0x1201)});

        // Messages the pages post (a list opening its first row, the home page's announcement)
        // would change what is shown: they go nowhere.
        frame.emplace();
        root = frame->root;
        window = frame->window;

        root->initAndEnterMain();
        window->layoutIfNeeded();
        home = std::dynamic_pointer_cast<ZkHomePage>(root->leftPresentedPage());
        auto stock = ZkStockBasicInfo::initWithName_code_andType("浦江银行", kCode, kType);
        quote = std::dynamic_pointer_cast<ZkQuotePage>(
            ZkComponentFactory::createAndRegComponent_withParam(
                "quotepage",
                pf::Value::Dictionary{
                    {"basicInfo", pf::Value(std::static_pointer_cast<pf::Object>(stock))}}));
        if (!home || !quote) {
            error = "no home page or no quote page";
            return;
        }
        root->addPageToRight(quote);
        // The split dragged from the right edge, as the user opens the right page.
        root->splitTouchDown(1024);
        root->splitTouchDragged(600);
        root->splitTouchUp(600);
        list = std::dynamic_pointer_cast<ZkMarketIndexPage>(
            ZkComponentFactory::createAndRegComponent_withParam("marketpage", {}));
        if (!list) {
            error = "no index list";
            return;
        }
        root->popPage_inRect_withID(list, kListBox, "soak");
        window->layoutIfNeeded();

        // Shown: each page asked for its data and subscribed once its answers came.
        auto pushes = ZkAutoPushManager::shareInstance();
        const bool ready = waitFor([&] {
            return !list->tableDataSource().empty() && quote->detailView()->count() > 0 &&
                   !home->myStockView()->tableView()->tableItemArray().empty() &&
                   pushes->modelCount("101") >= 4 && pf::Animation::runningCount() == 0;
        });
        if (!ready) {
            error = "the pages did not fill";
            return;
        }
        // The last subscriptions on the simulator: every code the push manager counts in.
        const bool subscribedAll = waitFor([&] {
            auto subscriptions = server.pushSubscriptions();
            if (subscriptions.size() != 1) return false;
            subscribed = subscriptions.begin()->second;
            return subscribed.realtime.size() == subscribable(*pushes, "101") &&
                   subscribed.capitalFlow.size() == subscribable(*pushes, "102");
        });
        if (!subscribedAll) {
            error = "the subscriptions did not reach the simulator";
            return;
        }
        const auto& s = subscribed;
        framesPerStep = (s.realtime.empty() ? 0 : 1) + (s.capitalFlow.empty() ? 0 : 1);
        if (framesPerStep == 0) {
            error = "nothing subscribed";
            return;
        }
        ZkNetworkController::addAutoPushListener(counter);
        window->snapshot();
    }
    ~Soak() {
        ZkNetworkController::removeAutoPushListener(counter);
        list.reset();
        quote.reset();
        home.reset();
        window.reset();
        root.reset();
        frame.reset();
        ZkNetworkController::resetForTesting();
        ZkAutoPushManager::resetForTesting();
        server.stop();
        pf::Animation::discardAll();
        ZkSysConfig::resetMyStock();
        pf::Screen::setScale(1);
    }

    // The market metadata, asked as the splash asks it, so that prices show their decimals.
    static bool resolveMarkets() {
        auto answer = std::make_shared<Answer>();
        return ZkNetworkController::sendRequest_Delegate(
                   ZkNetEvent::initWithPacketObject(bench::marketInitialisation().get()), answer) &&
               waitFor([&] { return answer->event_ != nullptr; }) &&
               bench::resolveMarkets(answer->event_->getMessageBody());
    }
};

void BM_PushSoak(benchmark::State& state) {
    Soak soak;
    if (!soak.error.empty()) {
        state.SkipWithError(soak.error.c_str());
        return;
    }
    auto pushes = ZkAutoPushManager::shareInstance();
    const PushCounter& counter = *soak.counter;
    // The memory after the first frames and after the last, and the band of the resident
    // figure over every batch in between.
    std::optional<Memory> first;
    Memory last;
    double low = 0, high = 0;
    double simulatorHeap = 0;  // the heap's change over the steps, from the first reading on
    int64_t steps = 0, draws = 0;
    double seconds = 0, drawing = 0;
    const int64_t frames = framesOfRun();
    for (auto _ : state) {
        const double start = pf::monotonicNow();
        int64_t expected = counter.frames;
        int64_t nextReport = kReportEvery;
        while (counter.frames < frames) {
            const double beforeSteps = first ? heapMiB() : 0;
            for (int i = 0; i < kStepsPerDraw; ++i) soak.server.pushNow();
            // The server's thread steps the market and packs the frames meanwhile.
            if (first) simulatorHeap += heapMiB() - beforeSteps;
            steps += kStepsPerDraw;
            expected += int64_t{kStepsPerDraw} * soak.framesPerStep;
            // Every frame of the batch dispatched and every delivery made to its page.
            if (!waitFor([&] {
                    return counter.frames >= expected && pushes->pendingDeliveries() == 0;
                })) {
                state.SkipWithError("the pushes stopped arriving");
                return;
            }
            if (soak.window->isDirty()) {
                const double t = pf::monotonicNow();
                auto bitmap = soak.window->snapshot();
                benchmark::DoNotOptimize(bitmap.get());
                drawing += pf::monotonicNow() - t;
                ++draws;
            }
            if (!first && counter.frames >= kFirstFrames) {
                first = readMemory();
                low = high = first->resident;
            } else if (first) {
                const double now = residentMiB();
                low = std::min(low, now);
                high = std::max(high, now);
            }
            if (counter.frames >= nextReport) {
                std::printf("  %7lld frames: resident %.1f MiB\n",
                            static_cast<long long>(counter.frames), residentMiB());
                std::fflush(stdout);
                nextReport += kReportEvery;
            }
        }
        last = readMemory();
        seconds = pf::monotonicNow() - start;
    }
    const Memory begin = first.value_or(Memory{});
    state.counters["frames"] = static_cast<double>(counter.frames);
    state.counters["realtime_frames"] = static_cast<double>(counter.realtime);
    state.counters["flow_frames"] = static_cast<double>(counter.capitalFlow);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["realtime_codes"] = static_cast<double>(soak.subscribed.realtime.size());
    state.counters["flow_codes"] = static_cast<double>(soak.subscribed.capitalFlow.size());
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["rss_first_MiB"] = begin.resident;
    state.counters["rss_last_MiB"] = last.resident;
    state.counters["rss_growth_pct"] = percent(begin.resident, last.resident);
    state.counters["rss_low_MiB"] = low;
    state.counters["rss_high_MiB"] = high;
    state.counters["heap_first_MiB"] = begin.heap;
    state.counters["heap_last_MiB"] = last.heap;
    state.counters["heap_in_steps_MiB"] = simulatorHeap;
    state.counters["run_s"] = seconds;
    state.counters["draw_ms"] = draws > 0 ? drawing / static_cast<double>(draws) * 1e3 : 0;
    // What the pages hold at the end, each bounded whatever the number of pushes.
    state.counters["ticks"] = soak.quote->detailView()->count();
    state.counters["list_rows"] = static_cast<double>(soak.list->tableDataSource().size());
    state.counters["trend_points"] = soak.quote->trendView()->dataPack()->pointCount();
    state.counters["animations"] = static_cast<double>(pf::Animation::runningCount());
    state.counters["pending_requests"] = static_cast<double>(
        ZkNetworkController::getInstance()->managerTCP()->pendingCountForTesting());
    state.counters["text_layouts"] = static_cast<double>(pf::textlayout::cacheStatistics().entries);
    std::printf(
        "%lld frames (%lld real-time, %lld capital flow) of %lld steps in %.1f s, %lld draws\n"
        "  after %lld frames: resident %.1f MiB, heap %.1f MiB\n"
        "  after the last:   resident %.1f MiB (%+.2f %%), heap %.1f MiB (%+.2f %%), "
        "of which %+.2f MiB over the simulator's steps\n"
        "  resident %.1f-%.1f MiB in between\n",
        static_cast<long long>(counter.frames), static_cast<long long>(counter.realtime),
        static_cast<long long>(counter.capitalFlow), static_cast<long long>(steps), seconds,
        static_cast<long long>(draws), static_cast<long long>(kFirstFrames), begin.resident,
        begin.heap, last.resident, percent(begin.resident, last.resident), last.heap,
        percent(begin.heap, last.heap), simulatorHeap, low, high);
}
BENCHMARK(BM_PushSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
