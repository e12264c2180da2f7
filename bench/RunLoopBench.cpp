// Cost of handing work to a run loop and of timer firings driven by the manual clock.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"

namespace {

void BM_PostAndRun(benchmark::State& state) {
    auto& loop = pf::RunLoop::main();
    const int batch = static_cast<int>(state.range(0));
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) loop.post([&ran] { ++ran; });
        // Empties the loop until runOnce() returns false, so an iteration pays for running its own
        // batch as well as posting it. No task is carried over, which matters because the tasks
        // hold a reference to the local `ran`.
        while (loop.runOnce()) {
        }
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndRun)->Arg(1)->Arg(100);

void BM_TimerTicksOnManualClock(benchmark::State& state) {
    auto clock = std::make_shared<pf::ManualClock>();
    // Installed before the timer is scheduled, so that its firings follow this clock and not real
    // time.
    pf::Clock::install(clock);
    int fired = 0;
    auto timer = pf::Timer::scheduled(0.1, true, [&](pf::Timer&) { ++fired; });
    for (auto _ : state) {
        // One step is exactly the timer's interval.
        clock->advance(0.1);
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    // The callback refers to the local `fired`, so the timer is stopped before the function
    // returns.
    timer->invalidate();
    pf::Clock::install(nullptr);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TimerTicksOnManualClock);

}  // namespace
