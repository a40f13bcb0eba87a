// One frame of a UI scene with nothing changing: update, layout, mesh checks and the draw list.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"

namespace {

using namespace Orvane;

// A component with a per-frame update, as most UI objects of the game have (tweens, buttons).
class Ticker : public Component {
    ORVANE_COMPONENT(Ticker)
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void BuildScene(Scene& s, int objects) {
    Object& root = s.CreateObject("root");
    root.Transform().Stretch();
    root.AddComponent<Panel>().SetColor({0.1f, 0.1f, 0.1f, 1});
    // Rows of 10 cells under a grid, like a level list: panels with buttons and text.
    int made = 1;
    int row = 0;
    while (made < objects) {
        Object& line = s.CreateObject("row", &root);
        line.Transform().sizeDelta = {1000, 80};
        line.Transform().anchoredPosition = {0, 900.f - static_cast<float>(row++ % 24) * 80};
        auto& grid = line.AddComponent<GridLayoutGroup>();
        grid.cellSize = {90, 70};
        grid.spacing = {8, 0};
        grid.constraintCount = 10;
        ++made;
        for (int i = 0; i < 10 && made < objects; ++i) {
            Object& cell = s.CreateObject("cell", &line);
            cell.AddComponent<Panel>().SetColor({0.3f, 0.5f, 0.8f, 1});
            cell.AddComponent<Button>();
            cell.AddComponent<Ticker>();
            ++made;
        }
    }
}

void BM_Frame_Update(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "shardfit-bench-frame";
    EngineOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    Engine engine(o);
    BuildScene(engine.GetScene(), static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) engine.Step();  // wake, start, first layout and meshes
    std::size_t allocations = 0;
    for (auto _ : state) {
        std::size_t before = Bench::AllocationCount();
        engine.Step();
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["vertices"] = static_cast<double>(engine.LastDrawList().vertices.size());
}
BENCHMARK(BM_Frame_Update)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
