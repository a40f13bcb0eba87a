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
#include "GameConfig.h"
#include "GameScene.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GameManager.h"

namespace {

using namespace Orvane;

const std::string kAssets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";

enum Where { Home = 0, InLevel = 1 };

// The game scene on a fresh data folder, settled (nothing asks for frames) where asked.
class SettledGame {
public:
    explicit SettledGame(Where where) {
        static const bool registered = [] {
            Shardfit::RegisterGameScene(Shardfit::GameConfig{}, false);
            return true;
        }();
        benchmark::DoNotOptimize(registered);
        Log::SetConsole(false);
        data_ = (std::filesystem::temp_directory_path() / "shardfit_bench_idle").string();
        std::filesystem::remove_all(data_);
        EngineOptions o;
        o.headless = true;
        o.dataDir = data_;
        o.assetsDir = kAssets;
        engine_ = std::make_unique<Engine>(o);
        engine_->LoadScene(Shardfit::kGameSceneName);
        Settle();
        if (where == InLevel) {
            auto* gm = Shardfit::GameManager::Instance();
            Shardfit::PackInfo& pack = *gm->BundleInfos().front().packInfos.front();
            gm->StartLevel(pack, pack.LevelDatas().front());
            Settle();
        }
    }
    ~SettledGame() {
        engine_.reset();
        std::filesystem::remove_all(data_);
        Log::SetConsole(true);
    }
    Engine& E() { return *engine_; }
    // False when the scene never came to rest.
    bool Settled() const { return settled_; }
    const char* Screen() const {
        return ScreenManager::Instance() ? ScreenManager::Instance()->CurrentScreenId().c_str() : "";
    }

private:
    void Settle() {
        settled_ = false;
        for (int i = 0; i < 1200 && !settled_; ++i) {
            engine_->Step();
            settled_ = !engine_->NeedsFrame();
        }
    }
    std::string data_;
    std::unique_ptr<Engine> engine_;
    bool settled_ = false;
};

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
