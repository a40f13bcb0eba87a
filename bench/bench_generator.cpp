// Cost of one generated level (dissection, triangulation and level text) against the Voronoi step
// alone on the same sites.
//
// Every iteration is one level from its own seed, timed by hand, so that the counters can show the
// spread over many different boards: the median, the mean and the slowest 1 % per level, in
// milliseconds. BM_Generator_Level also times the diagram alone on each level's sites and reports
// the ratio of the medians. SHARDFIT_BENCH_LEVELS caps the levels per size for a quick run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "orvane/generator/PuzzleCreator.h"
#include "orvane/generator/PuzzleCreatorWorker.h"

using namespace Orvane::Generator;

namespace {

constexpr std::uint64_t kFirstSeed = 20240611;

// Enough boards for the slowest 1 % to mean something, within a few seconds per size.
std::int64_t LevelsFor(std::int64_t pieces) {
    std::int64_t levels = pieces <= 40 ? 1000 : pieces <= 100 ? 400 : pieces <= 200 ? 200 : 40;
    if (const char* cap = std::getenv("SHARDFIT_BENCH_LEVELS")) {
        levels = std::max<std::int64_t>(1, std::min<std::int64_t>(levels, std::atoll(cap)));
    }
    return levels;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double median = 0;
    double mean = 0;
    double p99 = 0;
};

Spread SpreadOf(std::vector<double> times) {
    Spread s;
    if (times.empty()) return s;
    std::sort(times.begin(), times.end());
    s.median = times[times.size() / 2];
    s.mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    // The smallest time that at least 99 % of the levels do not exceed.
    const std::size_t rank = (times.size() * 99 + 99) / 100;
    s.p99 = times[std::min(times.size(), std::max<std::size_t>(rank, 1)) - 1];
    return s;
}

void Report(benchmark::State& state, const std::string& prefix, const Spread& s) {
    state.counters[prefix + "median_ms"] = s.median;
    state.counters[prefix + "mean_ms"] = s.mean;
    state.counters[prefix + "p99_ms"] = s.p99;
}

double TimeVoronoi(const std::vector<VoronoiSite>& sites, double size) {
    const auto start = std::chrono::steady_clock::now();
    const auto edges = BuildClippedVoronoi(sites, 0.0, 0.0, size, size);
    benchmark::DoNotOptimize(edges.data());
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

void BM_Generator_Level(benchmark::State& state, std::int32_t pieces) {
    std::uint64_t seed = kFirstSeed;
    std::vector<double> levelTimes, voronoiTimes;
    std::size_t bytes = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        SeededPuzzleRandom random(seed++);
        const auto start = std::chrono::steady_clock::now();
        std::vector<VoronoiSite> sites;
        // A board that cannot be closed costs as much as the others and counts.
        try {
            Puzzle puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
            const auto triangles = Orvane::Generator::PuzzleCreatorWorker::GetTriangles(puzzle.polygons);
            const std::string text =
                Orvane::Generator::PuzzleCreatorWorker::CreateLevelFileContents(puzzle, triangles, 1700000000000.0);
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
            sites = puzzle.fortuneSites;
        } catch (const std::exception&) {
            ++failed;
        }
        const double elapsed = Milliseconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(elapsed / 1000.0);
        levelTimes.push_back(elapsed);
        if (!sites.empty()) {
            // Warm, as in BM_Voronoi: the best of three.
            double best = TimeVoronoi(sites, double(pieces + 1));
            for (int k = 0; k < 2; ++k) best = std::min(best, TimeVoronoi(sites, double(pieces + 1)));
            voronoiTimes.push_back(best);
        }
    }
    const Spread level = SpreadOf(levelTimes);
    const Spread voronoi = SpreadOf(voronoiTimes);
    Report(state, "", level);
    state.counters["voronoi_median_ms"] = voronoi.median;
    state.counters["ratio"] = voronoi.median > 0 ? level.median / voronoi.median : 0.0;
    state.counters["bytes/level"] = double(bytes) / double(state.iterations());
    state.counters["failed"] = double(failed);
}

// The diagram alone, on the sites that the level of the same seed draws first.
void BM_Voronoi(benchmark::State& state, std::int32_t pieces) {
    std::uint64_t seed = kFirstSeed;
    std::vector<double> times;
    for (auto _ : state) {
        SeededPuzzleRandom random(seed++);
        Puzzle puzzle;
        PuzzleCreator::DrawDiagram(puzzle, pieces, random);
        const double elapsed = TimeVoronoi(puzzle.fortuneSites, double(puzzle.gridSize));
        state.SetIterationTime(elapsed / 1000.0);
        times.push_back(elapsed);
    }
    Report(state, "", SpreadOf(times));
}

// Registered per size, because the number of levels differs by size.
const bool kRegistered = [] {
    for (std::int64_t pieces : {5, 10, 20, 30, 40, 60, 100, 200, 1000}) {
        const std::string size = "/" + std::to_string(pieces);
        benchmark::RegisterBenchmark(("BM_Generator_Level" + size).c_str(), BM_Generator_Level, std::int32_t(pieces))
            ->Iterations(LevelsFor(pieces))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Voronoi" + size).c_str(), BM_Voronoi, std::int32_t(pieces))
            ->Iterations(LevelsFor(pieces))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
