// Cost of one generated level: dissection, triangulation and level text.

#include <benchmark/benchmark.h>

#include "orvane/generator/PuzzleCreator.h"
#include "orvane/generator/PuzzleCreatorWorker.h"

namespace {

void BM_Generator_Level(benchmark::State& state) {
    const auto pieces = static_cast<std::int32_t>(state.range(0));
    SeededPuzzleRandom random(20240611);
    std::size_t bytes = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        // A few boards cannot be closed (no border path); they cost as much as the others and count.
        try {
            Puzzle puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
            const auto triangles = Orvane::Shardfit::PuzzleCreatorWorker::GetTriangles(puzzle.polygons);
            const std::string text =
                Orvane::Shardfit::PuzzleCreatorWorker::CreateLevelFileContents(puzzle, triangles, 1700000000000.0);
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
        } catch (const std::exception&) {
            ++failed;
        }
    }
    state.counters["bytes/level"] = benchmark::Counter(double(bytes) / double(state.iterations()));
    state.counters["failed"] = benchmark::Counter(double(failed) / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_Generator_Level)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
