// Model hot paths: the drag test, reading a level file and writing the save file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "orvane/core/Json.h"
#include "orvane/core/JsonWriter.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"
#include "orvane/game/LevelData.h"
#include "orvane/game/Placement.h"
#include "orvane/game/SavedProgress.h"

namespace {

using namespace Orvane;
using namespace Orvane::Shardfit;

// Triangles of a w x h rectangle with a vertex at every whole boundary point, fanned from its
// lower-left corner: many small triangles per piece, like snapped generator pieces.
WriteList FanTriangles(int w, int h) {
    std::vector<std::pair<int, int>> ring;
    for (int x = 0; x < w; ++x) ring.emplace_back(x, 0);
    for (int y = 0; y < h; ++y) ring.emplace_back(w, y);
    for (int x = w; x > 0; --x) ring.emplace_back(x, h);
    for (int y = h; y > 0; --y) ring.emplace_back(0, y);
    WriteList points;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
        // Skip triangles that lie along the fan corner's own edges (zero area).
        auto a = ring[0], b = ring[i], c = ring[i + 1];
        if ((b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first) == 0) continue;
        for (auto p : {a, c, b}) {  // clockwise with y up
            points.emplace_back(static_cast<float>(p.first));
            points.emplace_back(static_cast<float>(p.second));
        }
    }
    return points;
}

// A 10 x 10 board tiled by `pieces` pieces: 2 x 2 squares first, then 1 x 1 squares.
std::string LevelText(int pieces) {
    WriteList polygons;
    int big = 0;
    // 20 squares of 2 x 2 and 20 of 1 x 1 fill 100 cells for 40 pieces.
    int bigCount = pieces == 40 ? 20 : pieces / 2;
    bool used[10][10] = {};
    for (int y = 0; y + 1 < 10 && big < bigCount; y += 2)
        for (int x = 0; x + 1 < 10 && big < bigCount; x += 2) {
            polygons.emplace_back(
                WriteMap{{"bounds", WriteList{float(x), float(y), 2.f, 2.f}}, {"triangle_points", FanTriangles(2, 2)}});
            used[y][x] = used[y][x + 1] = used[y + 1][x] = used[y + 1][x + 1] = true;
            ++big;
        }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (!used[y][x] && static_cast<int>(polygons.size()) < pieces)
                polygons.emplace_back(WriteMap{{"bounds", WriteList{float(x), float(y), 1.f, 1.f}},
                                               {"triangle_points", FanTriangles(1, 1)}});
    return Utilities::ConvertToJsonString(
        WriteMap{{"timestamp", std::uint64_t{1700000000000}}, {"grid_size", 10}, {"polygons", std::move(polygons)}});
}

struct Piece {
    int index = 0;
    bool isOnBoard = false;
    Vector2 gridPosition;
};

void BM_Placement_TryGetValidGridPosition(benchmark::State& state) {
    const int placed = static_cast<int>(state.range(0));
    LevelData level(LevelFile::FromText(LevelText(placed)), "bench", 0);
    std::vector<PolygonData> datas = level.PolygonDatas();
    // The dragged piece is a copy of piece 0 and is dropped right onto it, with piece 0 last in the
    // list: every other placed piece is walked (its neighbours' boxes touch), then the coincident
    // one runs the edge pairs and the area test of its triangles and refuses the drop.
    datas.push_back(datas[0]);
    std::vector<Piece> pieces;
    for (int i = 1; i < placed; ++i)
        pieces.push_back(Piece{i, true, datas[static_cast<std::size_t>(i)].gridBounds.min()});
    pieces.push_back(Piece{0, true, datas[0].gridBounds.min()});
    pieces.push_back(Piece{placed, false, {}});
    const Piece& active = pieces.back();
    // Board 1000 layout units, 100 per cell; the 2 x 2 piece's centre over cell (0, 0).
    Placement::DragLayout layout{{-400.f, -400.f}, {1000.f, 1000.f}, {200.f, 200.f}, 100.f};
    Vector2 cell;
    Vector2 candidate;
    if (!Placement::CandidateGridPosition(layout, candidate) || !(candidate == Vector2(0, 0)) ||
        Placement::TryGetValidGridPosition(layout, datas, pieces, active, cell))
        state.SkipWithError("fixture does not refuse cell (0, 0)");
    std::size_t allocations = Bench::AllocationCount();
    for (auto _ : state) {
        bool ok = Placement::TryGetValidGridPosition(layout, datas, pieces, active, cell);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(cell);
    }
    state.counters["allocs_per_test"] = benchmark::Counter(static_cast<double>(Bench::AllocationCount() - allocations) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Placement_TryGetValidGridPosition)->Arg(40);

// Every piece of the shipped level with the most triangles lifted in turn and dropped back on its
// solution place among all the others: accepted drops, where the irregular neighbours' boxes
// overlap and their triangles run the edge pairs and the area test. The time is per drop.
void BM_Placement_ShippedDropsThatFit(benchmark::State& state) {
    const std::string path = std::string(SHARDFIT_SOURCE_DIR) + "/assets/levels/starfall/level.json";
    std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) {
        state.SkipWithError("no shipped level");
        return;
    }
    LevelData level(LevelFile::FromText(*text), "bench", 0);
    const std::vector<PolygonData>& datas = level.PolygonDatas();
    const float scale = 1000.f / static_cast<float>(level.GridSize());
    std::vector<Piece> pieces;
    std::vector<Placement::DragLayout> layouts;
    for (std::size_t i = 0; i < datas.size(); ++i) {
        const Rect& b = datas[i].gridBounds;
        pieces.push_back(Piece{static_cast<int>(i), true, b.min()});
        const Vector2 size = b.size() * scale;
        layouts.push_back(
            {{b.x * scale + size.x / 2 - 500.f, b.y * scale + size.y / 2 - 500.f}, {1000.f, 1000.f}, size, scale});
    }
    Vector2 cell;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].isOnBoard = false;
        if (!Placement::TryGetValidGridPosition(layouts[i], datas, pieces, pieces[i], cell) ||
            !(cell == pieces[i].gridPosition))
            state.SkipWithError("a shipped piece does not fit on its solution place");
        pieces[i].isOnBoard = true;
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            pieces[i].isOnBoard = false;
            bool ok = Placement::TryGetValidGridPosition(layouts[i], datas, pieces, pieces[i], cell);
            benchmark::DoNotOptimize(ok);
            pieces[i].isOnBoard = true;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pieces.size()));
}
BENCHMARK(BM_Placement_ShippedDropsThatFit);

void BM_Level_Parse(benchmark::State& state) {
    const std::string text = LevelText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LevelData level(LevelFile::FromText(text), "bench", 0);
        benchmark::DoNotOptimize(level.PolygonDatas().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Level_Parse)->Arg(40);

class ProgressKeeper : public Component, public ISaveable {
    ORVANE_COMPONENT(ProgressKeeper)
public:
    GameProgress progress;
    std::string SaveId() const override { return GameProgress::kSaveId; }
    WriteMap Save() override { return progress.Save(); }
    void WriteSave(JsonTextWriter& out) override { progress.Write(out); }
};

// Levels in progress: a few pieces placed and a hint or two each, in 20 unlocked packs.
void FillProgress(GameProgress& p, int records) {
    for (int i = 0; i < 20; ++i) {
        p.unlockedPacks.insert("pack" + std::to_string(i));
        p.packLastCompletedLevel["pack" + std::to_string(i)] = 40 + i;
    }
    for (int i = 0; i < records; ++i) {
        LevelSaveData& r = p.levelSaveDatas["pack" + std::to_string(i % 20) + "_" + std::to_string(i)];
        r.timestamp = std::to_string(1700000000000LL + i);
        for (int k = 0; k < 6; ++k) r.placedPositions[k * 3] = Vector2(float(k), float(i % 10));
        r.hintsDisplayed = {1, 4};
    }
    p.NumLevelsTillAd = 2;
    p.LastAdTimestamp = 1702900000000.25;
}

// A fresh data folder for one benchmark, removed afterwards.
class BenchFolder {
public:
    BenchFolder() : path_((std::filesystem::temp_directory_path() / "shardfit-bench-XXXXXX").string()) {
        ok_ = ::mkdtemp(path_.data()) != nullptr;
        if (ok_) Files::SetDataFolder(path_);
        Log::SetConsole(false);
    }
    ~BenchFolder() {
        Log::SetConsole(true);
        std::error_code ec;
        if (ok_) std::filesystem::remove_all(path_, ec);
    }
    bool Ok() const { return ok_; }

private:
    std::string path_;
    bool ok_ = false;
};

// The whole save: every part's state, the text, the scramble and the durable replace. The replaced
// file is deleted on a background thread; settled:1 waits for that between saves (untimed), as in
// play, where saves are seconds apart; settled:0 saves back to back, so that each save's file
// creation meets the previous one's deletion in the folder.
// A save manager with the game's part of `records` levels in progress, on a fresh data folder.
struct SaveBench {
    BenchFolder folder;
    Scene scene;
    SaveManager& saves = scene.CreateObject("managers").AddComponent<SaveManager>();
    ProgressKeeper& keeper = saves.GetObject().AddComponent<ProgressKeeper>();
    explicit SaveBench(int records) {
        saves.Register(keeper);
        FillProgress(keeper.progress, records);
    }
    ~SaveBench() { scene.DestroyAll(); }
};

void BM_Save_Write(benchmark::State& state) {
    SaveBench bench(static_cast<int>(state.range(0)));
    if (!bench.folder.Ok()) return state.SkipWithError("no temporary folder");
    const bool settled = state.range(1) != 0;
    for (auto _ : state) {
        if (!bench.saves.Save()) state.SkipWithError("save failed");
        if (settled) {
            state.PauseTiming();
            Files::WaitForReleasedFiles();
            state.ResumeTiming();
        }
    }
    state.counters["file_bytes"] =
        static_cast<double>(Files::ReadAllText(SaveManager::SaveFilePath()).value_or("").size());
}
BENCHMARK(BM_Save_Write)
    ->ArgNames({"records", "settled"})
    ->Args({1, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

// What a frame pays for a deferred save (pieces moved): collecting the text and handing it to the
// writing thread, whose scramble and durable replace are waited for outside the timing.
void BM_Save_Deferred_Frame(benchmark::State& state) {
    SaveBench bench(static_cast<int>(state.range(0)));
    if (!bench.folder.Ok()) return state.SkipWithError("no temporary folder");
    bench.scene.RunStarts();
    for (auto _ : state) {
        bench.saves.RequestSaveWithin(0);
        bench.scene.RunLateUpdates();
        state.PauseTiming();
        bench.saves.WaitForWrites();
        Files::WaitForReleasedFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save_Deferred_Frame)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(200);

// A start on a save whose root holds many keys besides the participants' parts (a damaged or
// tampered file): the whole read, and the document reader's share of it alone (parse:1).
std::string SaveWithExtraKeys(int keys) {
    GameProgress progress;
    FillProgress(progress, 1);
    std::string text = "{\"game\":" + Utilities::ConvertToJsonString(progress.Save());
    for (int i = 0; i < keys; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

void BM_Save_Read_ExtraKeys(benchmark::State& state) {
    BenchFolder folder;
    const std::string text = SaveWithExtraKeys(static_cast<int>(state.range(0)));
    const bool parseOnly = state.range(1) != 0;
    const std::string scrambled = SaveManager::EncryptDecrypt(text, SaveManager::kDefaultKey);
    for (auto _ : state) {
        if (parseOnly) {
            benchmark::DoNotOptimize(JsonNode::Parse(text));
            continue;
        }
        state.PauseTiming();
        Files::WriteAllText(SaveManager::SaveFilePath(), scrambled);
        auto scene = std::make_unique<Scene>();
        auto& saves = scene->CreateObject("managers").AddComponent<SaveManager>();
        state.ResumeTiming();
        if (!saves.LoadSave("game")) state.SkipWithError("not read");
        state.PauseTiming();
        scene.reset();  // (writes the save: untimed)
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save_Read_ExtraKeys)
    ->ArgNames({"keys", "parse"})
    ->Args({8000, 0})
    ->Args({8000, 1})
    ->Args({80000, 0})
    ->Args({80000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The parts of BM_Save_Write one by one. Text: the participant writes its part as text.
void BM_Save_Part_Text(benchmark::State& state) {
    GameProgress progress;
    FillProgress(progress, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        {
            JsonTextWriter writer(text);
            progress.Write(writer);
        }
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Save_Part_Text)->Arg(1000)->Unit(benchmark::kMillisecond);

// Not on the save's path: the same state built as a map (Save()) and that map written as text.
void BM_Save_Map(benchmark::State& state) {
    GameProgress progress;
    FillProgress(progress, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        WriteMap part = progress.Save();
        benchmark::DoNotOptimize(part);
    }
}
BENCHMARK(BM_Save_Map)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Save_Map_Text(benchmark::State& state) {
    GameProgress progress;
    FillProgress(progress, static_cast<int>(state.range(0)));
    const WriteMap part = progress.Save();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Utilities::ConvertToJsonString(part);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Save_Map_Text)->Arg(1000)->Unit(benchmark::kMillisecond);

// Scramble: over the save text.
void BM_Save_Part_Scramble(benchmark::State& state) {
    GameProgress progress;
    FillProgress(progress, static_cast<int>(state.range(0)));
    const std::string text = Utilities::ConvertToJsonString(progress.Save());
    for (auto _ : state) {
        std::string scrambled = SaveManager::EncryptDecrypt(text, SaveManager::kDefaultKey);
        benchmark::DoNotOptimize(scrambled);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Save_Part_Scramble)->Arg(1000)->Unit(benchmark::kMillisecond);

// The file: durable:0 writes the bytes without syncing (the page cache takes them); durable:1 is
// the durable replace (write, sync, rename, sync the folder), so the sync is the difference. Both
// settled, as BM_Save_Write/settled:1.
void BM_Save_Part_File(benchmark::State& state) {
    BenchFolder folder;
    GameProgress progress;
    FillProgress(progress, static_cast<int>(state.range(0)));
    const bool durable = state.range(1) != 0;
    const std::string bytes =
        SaveManager::EncryptDecrypt(Utilities::ConvertToJsonString(progress.Save()), SaveManager::kDefaultKey);
    const std::string path = SaveManager::SaveFilePath();
    for (auto _ : state) {
        if (!(durable ? Files::ReplaceAtomically(path, bytes) : Files::WriteAllText(path, bytes)))
            state.SkipWithError("write failed");
        state.PauseTiming();
        Files::WaitForReleasedFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save_Part_File)
    ->ArgNames({"records", "durable"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
