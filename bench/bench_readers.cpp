// The readers of shipped files: the level check of the tools and the game's level reader on a
// shipped level, the JSON document reader on the shipped catalogue and level (beside nlohmann and
// simdjson), and the readers on hostile texts of many keys.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#ifdef SHARDFIT_BENCH_SIMDJSON
#include <simdjson.h>
#endif

#include "LevelTexts.h"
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

// As LevelData reads a level: the document reader and the level's rules over it.
void BM_Readers_GameReadsShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        LevelParse::Parsed level;
        if (!LevelParse::ParseGeneric(text, level)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(level.polygons.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_GameReadsShippedLevel)->Unit(benchmark::kMicrosecond);

// The JSON reader alone on the largest level, and the two libraries it was weighed against: the
// document of each (a tree the level reader could walk), nothing read from it.
void BM_Readers_JsonShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        auto root = JsonNode::ParseNotingRepeatedKeys(text);
        if (!root.root) state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_JsonShippedLevel)->Unit(benchmark::kMicrosecond);

void BM_Readers_NlohmannShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    for (auto _ : state) {
        auto root = nlohmann::ordered_json::parse(text, nullptr, false);
        if (root.is_discarded()) state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_NlohmannShippedLevel)->Unit(benchmark::kMicrosecond);

#ifdef SHARDFIT_BENCH_SIMDJSON
void BM_Readers_SimdjsonShippedLevel(benchmark::State& state) {
    const std::string text = Shipped(kLevel);
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_SimdjsonShippedLevel)->Unit(benchmark::kMicrosecond);
#endif

// Hostile texts: the two-piece level with N more root keys, none repeated. Every key is looked up
// among the earlier ones of its object.
void BM_Readers_CheckManyRootKeys(benchmark::State& state) {
    const std::string text = LevelTexts::WithExtraRootKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto problems = CheckLevelText(text);
        benchmark::DoNotOptimize(problems);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_CheckManyRootKeys)->Arg(40000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_Readers_GameReadsManyRootKeys(benchmark::State& state) {
    const std::string text = LevelTexts::WithExtraRootKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        LevelParse::Parsed level;
        if (!LevelParse::ParseGeneric(text, level)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(level.polygons.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Readers_GameReadsManyRootKeys)->Arg(40000)->Arg(500000)->Unit(benchmark::kMillisecond);

// nlohmann's reader keeping key order (what the level check's canonical form needs) on the same.
void BM_Readers_NlohmannManyRootKeys(benchmark::State& state) {
    const std::string text = LevelTexts::WithExtraRootKeys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto root = nlohmann::ordered_json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_Readers_NlohmannManyRootKeys)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond);

// An object of 80,000 keys, the size of a hostile save or rewards answer.
void BM_Readers_JsonObjectOfManyKeys(benchmark::State& state) {
    std::string text = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (auto _ : state) {
        auto root = JsonNode::Parse(text);
        if (!root) state.SkipWithError("not read");
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_Readers_JsonObjectOfManyKeys)->Arg(80000)->Unit(benchmark::kMillisecond);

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
