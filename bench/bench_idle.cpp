// The idle decision of a real window and the frame it saves: the game scene settled on the home
// screen or in a level, where nothing moves.
//
//   BM_Idle_UnchangedFrame: a whole Step of that scene (update, routines, layout, draw list, the
//     decision); what every frame cost a window that never slept. Headless: no present.
//   BM_Idle_Decision: what the decision adds to a frame: the unchanged draw list told apart from
//     the one shown, and the scan of the routines for frames and wake-ups.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "SettledGame.h"
#include "orvane/engine/Engine.h"

namespace {

using namespace Orvane;
using BenchGame::SettledGame;
using BenchGame::Where;
using enum BenchGame::Where;

void BM_Idle_UnchangedFrame(benchmark::State& state) {
    SettledGame game(static_cast<Where>(state.range(0)));
    if (!game.Settled()) {
        state.SkipWithError("the scene never stopped asking for frames");
        return;
    }
    std::size_t allocations = 0, changed = 0;
    for (auto _ : state) {
        const std::size_t before = Bench::AllocationCount();
        game.E().Step();
        allocations += Bench::AllocationCount() - before;
        changed += game.E().LastFrameChanged() || game.E().NeedsFrame();
    }
    state.SetLabel(game.Screen());
    // Timed events of the scene (the ad SDK's reloads, a hint's pulse) may fall in the run: counted.
    state.counters["changed_frames"] = static_cast<double>(changed);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["vertices"] = static_cast<double>(game.E().LastDrawList().vertices.size());
}
BENCHMARK(BM_Idle_UnchangedFrame)->Arg(Home)->Arg(InLevel)->Unit(benchmark::kMicrosecond);

void BM_Idle_Decision(benchmark::State& state) {
    SettledGame game(static_cast<Where>(state.range(0)));
    if (!game.Settled()) {
        state.SkipWithError("the scene never stopped asking for frames");
        return;
    }
    const DrawList& list = game.E().LastDrawList();
    ShownFrame shown;
    shown.Record(list);
    Scene& scene = game.E().GetScene();
    bool changed = false, routines = false;
    for (auto _ : state) {
        double wakeAt = std::numeric_limits<double>::infinity();
        changed |= shown.Record(list);
        routines |= scene.RoutinesNeedFrame(wakeAt);
        benchmark::DoNotOptimize(wakeAt);
    }
    if (changed || routines) state.SkipWithError("the settled scene was told to need a frame");
    state.SetLabel(game.Screen());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_Idle_Decision)->Arg(Home)->Arg(InLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
