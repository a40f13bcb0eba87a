// The readers of shipped files: the level check of the tools and the game's level reader on a
// shipped level, and the JSON document reader on the shipped catalogue.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "orvane/engine/Json.h"
#include "orvane/game/LevelParse.h"
#include "orvane/levels/LevelCheck.h"

namespace {

using namespace Orvane;
using namespace Orvane::Shardfit;

std::string Shipped(const char* relative) {
    std::ifstream in(std::string(SHARDFIT_SOURCE_DIR "/") + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The largest shipped level.
const char* kLevel = "assets/levels/starfall/level_18.json";

void BM_Readers_CheckShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        auto problems = CheckLevelText(text);
        if (!problems.empty()) state.SkipWithError(problems[0].message.c_str());
        benchmark::DoNotOptimize(problems);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_CheckShippedLevel)->Unit(benchmark::kMicrosecond);

// What the level check's fuzz target asks of every input: the full check and the limits check.
void BM_Readers_CheckShippedLevelAndItsLimits(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        auto problems = CheckLevelText(text);
        auto limits = CheckLevelLimits(text);
        if (!problems.empty() || !limits.empty()) state.SkipWithError("the shipped level has problems");
        benchmark::DoNotOptimize(problems);
        benchmark::DoNotOptimize(limits);
    }
}
BENCHMARK(BM_Readers_CheckShippedLevelAndItsLimits)->Unit(benchmark::kMicrosecond);

// As LevelData reads a level: the single-pass reader, else the document reader.
void BM_Readers_GameReadsShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        LevelParse::Parsed level;
        if (!LevelParse::ParseCanonical(text, level) && !LevelParse::ParseGeneric(text, level)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(level.polygons.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_GameReadsShippedLevel)->Unit(benchmark::kMicrosecond);

// The document reader alone, as for a level the single-pass reader gives up on (a byte order mark,
// other whitespace, another key order).
void BM_Readers_GenericReaderOnShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        LevelParse::Parsed level;
        if (!LevelParse::ParseGeneric(text, level)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(level.polygons.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_GenericReaderOnShippedLevel)->Unit(benchmark::kMicrosecond);

void BM_Readers_JsonShippedCatalogue(benchmark::State& state) {
    const std::string text = Shipped("assets/catalogue.json");
    for (auto _ : state) {
        auto root = JsonNode::Parse(text);
        if (!root) state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_JsonShippedCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
