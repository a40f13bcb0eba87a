// A whole frame of the game drawn on the CPU: the engine's rasteriser, which draws a window where
// there is no GPU, against SDL's software renderer, which draws the screenshots.
//
//   BM_Raster_Engine/{0 home, 1 level}: the settled scene's draw list into 540 x 960 pixels.
//   BM_Raster_Banded/{0, 1}/4: the same in four bands on four threads, as a window draws it.
//   BM_Raster_SdlSoftware/{0, 1}: the same list through SDL's software renderer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "SettledGame.h"
#include "backend/Raster.h"
#include "orvane/engine/Backend.h"

namespace {

using namespace Orvane;
using BenchGame::SettledGame;

constexpr int kWidth = 540, kHeight = 960;

void BM_Raster_Engine(benchmark::State& state) {
    SettledGame game(static_cast<BenchGame::Where>(state.range(0)));
    const DrawList& list = game.E().LastDrawList();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    const RasterTarget target{pixels.data(), kWidth, kHeight, kWidth, true};
    for (auto _ : state) {
        Rasterize(list, target, &TextureTexels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(game.Screen());
    state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
}
BENCHMARK(BM_Raster_Engine)->Arg(BenchGame::Home)->Arg(BenchGame::InLevel)->Unit(benchmark::kMicrosecond);

// The window's way: bands on up to four threads (wall time is what a frame waits).
void BM_Raster_Banded(benchmark::State& state) {
    SettledGame game(static_cast<BenchGame::Where>(state.range(0)));
    const DrawList& list = game.E().LastDrawList();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    const RasterTarget target{pixels.data(), kWidth, kHeight, kWidth, true};
    BandedRaster raster(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        raster.Draw(list, target, &TextureTexels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(game.Screen());
}
BENCHMARK(BM_Raster_Banded)
    ->Args({BenchGame::Home, 4})
    ->Args({BenchGame::InLevel, 4})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_Raster_SdlSoftware(benchmark::State& state) {
    SettledGame game(static_cast<BenchGame::Where>(state.range(0)));
    const DrawList& list = game.E().LastDrawList();
    std::vector<std::uint32_t> pixels;
    for (auto _ : state) {
        if (!RenderToPixels(list, kWidth, kHeight, pixels)) state.SkipWithError("SDL's software renderer failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(game.Screen());
}
BENCHMARK(BM_Raster_SdlSoftware)->Arg(BenchGame::Home)->Arg(BenchGame::InLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
