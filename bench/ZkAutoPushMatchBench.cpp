// One pushed record matched to the page that follows its security, the page following few or
// many securities: the push manager's cost of finding whom a push is for, and its hand-over to
// the main loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ZkAutoPushManager.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;

class CountingPage : public pf::Object, public ZkAutoPushDelegate, public ZkAutoPushDataSource {
public:
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t) override {
        return codes;
    }
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override {
        arrived += static_cast<int64_t>(records.size());
    }
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    int64_t arrived = 0;
};

// The argument is the number of securities the page follows; each push is one record of one.
void BM_OnePushedRecordToAPageFollowing(benchmark::State& state) {
    ZkAutoPushManager::resetForTesting();
    auto manager = ZkAutoPushManager::shareInstance();
    manager->setSenderForTesting([](const std::shared_ptr<ZkNetEvent>&) { return true; });
    auto page = std::make_shared<CountingPage>();
    const int followed = static_cast<int>(state.range(0));
    for (int i = 0; i < followed; ++i)
        page->codes.push_back(
            ZkCodeInfo::initWithCode_AndType(std::to_string(600000 + i), kShanghaiA));
    manager->registerWithDelegate(page);
    auto record = std::make_shared<ZkRealtimeData>(
        ZkCodeInfo::initWithCode_AndType(std::to_string(600000 + followed / 2), kShanghaiA),
        std::make_shared<ZkStockOtherData>(), std::make_shared<ZkStockRealtimeData>());
    const ZkAutoPushRecords push{record};
    for (auto _ : state) {
        manager->dealAutoPushData_pushType(push, ZkAutoPushManager::kPushTypeRealtime);
        manager->waitUntilHandedOverForTesting();
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    if (page->arrived != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a push did not reach the page");
    state.SetItemsProcessed(state.iterations());
    manager->unregisterWithDelegate(page);
    ZkAutoPushManager::resetForTesting();
}
BENCHMARK(BM_OnePushedRecordToAPageFollowing)->Arg(10)->Arg(1000)->UseRealTime();

}  // namespace
