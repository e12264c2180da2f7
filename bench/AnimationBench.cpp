// Cost of the animator's bookkeeping as a pushed list drives it, without drawing: views fading as
// a list's flashing prices do, a few hundred at any time, and in each frame half of them taken
// over by a new flash (a price pushed again while it still flashes), then the frame's tick on a
// manual clock moved by a sixtieth of a second. What is timed is the frame: the take-overs and
// the tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

void BM_FlashesTakenOverAndTicked(benchmark::State& state) {
    const auto flashing = static_cast<size_t>(state.range(0));
    auto clock = std::make_shared<pf::ManualClock>(pf::now());
    pf::Clock::install(clock);
    {
        auto window = pf::Window::create();
        std::vector<std::shared_ptr<pf::View>> views;
        std::vector<bool> rising(flashing, true);
        for (size_t i = 0; i < flashing; ++i) {
            views.push_back(pf::View::withFrame({0, static_cast<double>(i), 60, 1}));
            window->addSubview(views.back());
        }
        // A flash heading the other way from the last (the first to half), so that the view
        // always shows a change.
        auto flash = [&](size_t i) {
            rising[i] = !rising[i];
            pf::View& v = *views[i];
            pf::Animation::animate(1, [&] { v.setAlpha(rising[i] ? 1 : 0.5); });
        };
        for (size_t i = 0; i < flashing; ++i) flash(i);
        // Taken over in another order than they started, as pushes come.
        size_t next = 0;
        for (auto _ : state) {
            for (size_t k = 0; k < flashing / 2; ++k) {
                flash(next);
                next = (next + 7) % flashing;
            }
            clock->advance(1.0 / 60);
            while (pf::RunLoop::main().runOnce()) {
            }
        }
        state.counters["running"] = static_cast<double>(pf::Animation::runningCount());
        state.SetItemsProcessed(state.iterations());  // frames
    }
    pf::Animation::discardAll();
    pf::Clock::install(nullptr);
}
BENCHMARK(BM_FlashesTakenOverAndTicked)->Arg(64)->Arg(320)->Unit(benchmark::kMicrosecond);

}  // namespace
