// The level check on large levels: a tiling of many pieces, and the same piece stacked many times
// (one search and one problem per piece, a report of at most a hundred lines).

#include <benchmark/benchmark.h>

#include <string>

#include "LevelTexts.h"
#include "orvane/levels/LevelCheck.h"

namespace {

using namespace Orvane::Shardfit;

void BM_LevelCheck_Tiling(benchmark::State& state) {
    // Dominoes on a square board: side * side / 2 pieces.
    const std::string text = LevelTexts::Dominoes(state.range(0));
    for (auto _ : state) {
        auto problems = CheckLevelText(text);
        if (!problems.empty()) state.SkipWithError(problems[0].message.c_str());
        benchmark::DoNotOptimize(problems);
    }
    state.counters["pieces"] = double(state.range(0) * state.range(0) / 2);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_LevelCheck_Tiling)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LevelCheck_Stacked(benchmark::State& state) {
    const std::string text = LevelTexts::Stacked(4, std::size_t(state.range(0)));
    for (auto _ : state) {
        auto problems = CheckLevelText(text);
        if (problems.size() != LevelLimits::kMaxReportedProblems + 1) state.SkipWithError("the report is not capped");
        benchmark::DoNotOptimize(problems);
    }
    state.counters["pieces"] = double(state.range(0));
}
BENCHMARK(BM_LevelCheck_Stacked)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
