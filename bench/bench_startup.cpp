// Start-up work: decoding the pictures the first screen shows, on the spot and ahead on workers,
// and building the game scene with its first frame (headless, fresh data folder).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GameConfig.h"
#include "GameScene.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Texture.h"
#include "orvane/game/Catalogue.h"

namespace {

using namespace Orvane;

const std::string kAssets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";

// The picture of the first level, decoded whole (the largest start-up image).
void BM_Startup_DecodeFirstPicture(benchmark::State& state) {
    Files::SetAssetsFolder(kAssets);
    for (auto _ : state) {
        TexturePtr t = Texture::LoadAsset(Shardfit::LevelPicturePath("first_steps", 0));
        benchmark::DoNotOptimize(t->PixelAt(0, 0));
    }
}
BENCHMARK(BM_Startup_DecodeFirstPicture)->Unit(benchmark::kMillisecond);

// The scene's pictures prefetched on three workers: the time until every one is decoded.
void BM_Startup_PrefetchSceneImages(benchmark::State& state) {
    Files::SetAssetsFolder(kAssets);
    const auto images = Shardfit::GameSceneImages();
    for (auto _ : state) {
        Texture::PrefetchAssets(images, 3);
        for (const std::string& image : images) benchmark::DoNotOptimize(Texture::LoadAsset(image)->PixelAt(0, 0));
    }
}
BENCHMARK(BM_Startup_PrefetchSceneImages)->Unit(benchmark::kMillisecond);

// Engine, game scene and first frame on a fresh data folder, then the quit (saves included).
void BM_Startup_GameSceneFirstFrame(benchmark::State& state) {
    static const bool registered = [] {
        Shardfit::RegisterGameScene(Shardfit::GameConfig{}, false);
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    Log::SetConsole(false);  // the scene's own lines (no ad network set up) would drown the figures
    int run = 0;
    for (auto _ : state) {
        const std::string data =
            (std::filesystem::temp_directory_path() / ("shardfit_bench_start_" + std::to_string(run++))).string();
        std::filesystem::remove_all(data);
        {
            EngineOptions o;
            o.headless = true;
            o.dataDir = data;
            o.assetsDir = kAssets;
            Engine engine(o);
            engine.LoadScene(Shardfit::kGameSceneName);
            engine.Step();
        }
        std::filesystem::remove_all(data);
    }
    Log::SetConsole(true);
}
BENCHMARK(BM_Startup_GameSceneFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
