// The play board of the real game scene on a 28-piece shipped level: a drag event, a level set-up,
// and a whole frame of the game screen with a hint pulsing; and a level's start as a row press
// makes it, up to its first frame, with the level's own picture loaded.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "GameScene.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"

namespace {

using namespace Orvane;
using namespace Orvane::Shardfit;

// The game scene on the game screen with a level of the asked piece count started.
class GameBench {
public:
    // The piece count is the benchmark's argument; a state without such a level is skipped.
    explicit GameBench(benchmark::State& state) : GameBench(static_cast<std::size_t>(state.range(0))) {
        if (!area) state.SkipWithError("no shipped level with that many pieces");
    }
    explicit GameBench(std::size_t pieces) {
        Log::SetConsoleMinimum(LogLevel::Error);
        EngineOptions o;
        o.headless = true;
        o.dataDir = (std::filesystem::temp_directory_path() / "shardfit-bench-game").string();
        std::filesystem::remove_all(o.dataDir);
        o.assetsDir = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
        engine = std::make_unique<Engine>(o);
        BuildGameScene(engine->GetScene(), GameConfig{}, false);
        engine->Step();
        engine->Step();
        GameManager& gm = *GameManager::Instance();
        for (BundleInfo& bundle : gm.BundleInfos())
            for (auto& pack : bundle.packInfos)
                for (LevelData& l : pack->LevelDatas())
                    if (!level && l.PolygonDatas().size() == pieces) {
                        level = &l;
                        packInfo = pack.get();
                    }
        if (!level) return;
        gm.StartLevel(*packInfo, *level);
        area = engine->GetScene().FindComponent<GameArea>(true);
        for (int i = 0; i < 30; ++i) engine->Step();  // the screen's transition ends
    }
    std::unique_ptr<Engine> engine;
    LevelData* level = nullptr;
    PackInfo* packInfo = nullptr;
    GameArea* area = nullptr;
};

void BM_GameArea_Drag(benchmark::State& state) {
    GameBench b(state);
    if (!b.area) return;
    // Half the pieces on the board at their places, then one picked from the tray.
    const std::size_t n = b.level->PolygonDatas().size();
    for (std::size_t i = 0; i < n / 2; ++i) {
        const Rect& g = b.level->PolygonDatas()[i].gridBounds;
        b.area->SetupLevel(*b.level, *GameManager::Instance()->ActiveLevelSaveData());
        GameManager::Instance()->ActiveLevelSaveData()->placedPositions[static_cast<std::int32_t>(i)] =
            Vector2(g.x, g.y);
    }
    b.area->SetupLevel(*b.level, *GameManager::Instance()->ActiveLevelSaveData());
    b.engine->Step();
    const auto picked = static_cast<std::int32_t>(n - 1);
    PointerEventData e;
    e.position = b.area->MarkerScreenPoint(picked);
    b.area->OnPointerDown(e);
    // Drags sweep the board cell by cell, so the placement test and the ghost work every time.
    const Vector2 from = b.area->BoardCellScreenPoint(picked, {0, 0});
    const Vector2 to = b.area->BoardCellScreenPoint(
        picked, {static_cast<float>(b.level->GridSize() - 1), static_cast<float>(b.level->GridSize() - 1)});
    std::size_t allocations = 0, step = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(step++ % 64) / 63.f;
        e.position = from + (to - from) * t;
        const std::size_t before = Bench::AllocationCount();
        b.area->OnDrag(e);
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["allocs_per_drag"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameArea_Drag)->Arg(28)->Unit(benchmark::kMicrosecond);

void BM_GameArea_SetupLevel(benchmark::State& state) {
    GameBench b(state);
    if (!b.area) return;
    LevelSaveData empty(*b.level);
    for (auto _ : state) {
        b.area->SetupLevel(*b.level, empty);
        // The frame that follows frees the last level's tray cells, as in the game.
        state.PauseTiming();
        b.engine->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameArea_SetupLevel)->Arg(28)->Unit(benchmark::kMicrosecond);

// The set-up together with the frame that lays out the tray and builds the 28 piece meshes.
void BM_GameArea_SetupLevelAndFrame(benchmark::State& state) {
    GameBench b(state);
    if (!b.area) return;
    LevelSaveData empty(*b.level);
    for (auto _ : state) {
        b.area->SetupLevel(*b.level, empty);
        b.engine->Step();
    }
}
BENCHMARK(BM_GameArea_SetupLevelAndFrame)->Arg(28)->Unit(benchmark::kMicrosecond);

void BM_GameScreen_Frame(benchmark::State& state) {
    GameBench b(state);
    if (!b.area) return;
    b.area->DisplayHint(0);
    for (int i = 0; i < 10; ++i) b.engine->Step();
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = Bench::AllocationCount();
        b.engine->Step();
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameScreen_Frame)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace

// What a press on a level row does (the game manager starts the level; the game screen loads the
// level's picture and sets up the board) and the first frame after it. Each run starts another of
// the shipped levels, so every picture is decoded afresh (the last one was let go with its board).
void BM_GameScreen_LevelStartToFirstFrame(benchmark::State& state) {
    GameBench b(28);
    if (!b.area) {
        state.SkipWithError("no shipped level with 28 pieces");
        return;
    }
    GameManager& gm = *GameManager::Instance();
    std::vector<std::pair<PackInfo*, LevelData*>> levels;
    for (BundleInfo& bundle : gm.BundleInfos())
        for (auto& pack : bundle.packInfos)
            for (LevelData& l : pack->LevelDatas()) levels.emplace_back(pack.get(), &l);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [pack, level] = levels[next++ % levels.size()];
        gm.StartLevel(*pack, *level);
        b.engine->Step();
    }
}
BENCHMARK(BM_GameScreen_LevelStartToFirstFrame)->Unit(benchmark::kMillisecond);
