// A window without a GPU draws the game with the engine's CPU rasteriser, the screenshots with
// SDL's software renderer: on the game's own screens the two must show the same picture, but for
// shape edges (SDL truncates positions to whole pixels) and texel choices at their borders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameRun.h"
#include "TempPath.h"
#include "backend/Raster.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Files.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"

namespace Orvane::Shardfit {
namespace {

using Testing::GameRun;
using TestSupport::TempFolder;

// The share of pixels whose colours differ by more than `levels` in a channel.
double ShareDiffering(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int levels) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Color32 p = UnpackRgba(a[i]), q = UnpackRgba(b[i]);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        differing += d > levels;
    }
    return static_cast<double>(differing) / static_cast<double>(a.size());
}

TEST(CpuWindow, ShowsWhatTheScreenshotsShowOnEveryKindOfScreen) {
    if (!Files::Exists(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json"))
        GTEST_SKIP() << "no shipped catalogue";
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{1536, 2048}}) {
        TempFolder data;
        GameConfig config;
        config.ads = JsonNode::Parse(R"({"adsEnabled": false})");
        GameRun run(data.Path(), false, config, size.w, size.h);
        auto compare = [&](const char* screen) {
            SCOPED_TRACE(std::string(screen) + " at " + std::to_string(size.w) + " x " + std::to_string(size.h));
            const DrawList& list = run.E().LastDrawList();
            std::vector<std::uint32_t> cpu(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h)), sdl;
            BandedRaster(3).Draw(list, {cpu.data(), size.w, size.h, size.w, false}, &TextureTexels);
            ASSERT_TRUE(RenderToPixels(list, size.w, size.h, sdl));
            // Measured: 0.5 to 2.1 % of the pixels differ by more than 24 levels, 0.1 to 0.5 % by
            // more than 128, all along edges; textures sampled 3 texels off already reach 4 to 5 %.
            EXPECT_LT(ShareDiffering(cpu, sdl, 24), 0.03);
            EXPECT_LT(ShareDiffering(cpu, sdl, 128), 0.01);
        };
        run.Frames(30);
        compare("home");
        ScreenManager::Instance()->Show("bundles");
        run.Frames(40);
        compare("bundles");
        PackInfo& pack = *run.Gm().FindPack("first_steps");
        ASSERT_TRUE(run.Gm().StartLevel(pack, pack.LevelDatas().front()));
        run.Frames(40);
        GameArea& area = *run.Find<GameArea>();
        run.E().PointerDown(area.MarkerScreenPoint(0));
        run.Frames(12);
        compare("a level with a piece lifted");
        run.E().PointerUp(area.MarkerScreenPoint(0));
        run.Frames(20);
        for (std::size_t i = 0; i < area.PolygonObjects().size(); ++i)
            run.Drag(area.MarkerScreenPoint(static_cast<std::int32_t>(i)),
                     area.SolutionScreenPoint(static_cast<std::int32_t>(i)));
        run.Frames(90);
        compare("the level-complete card");
        PopupManager::Instance()->Show("settings");
        run.Frames(40);
        compare("settings");
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
