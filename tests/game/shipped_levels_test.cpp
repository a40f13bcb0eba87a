// The shipped catalogue and level files, read the way the game reads them.

#include <string>

#include <gtest/gtest.h>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/LevelParse.h"

namespace Orvane::Shardfit {
namespace {

TEST(ShippedLevels, CatalogueLoadsAndEveryLevelIsReadOnItsGrid) {
    const std::string assets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
    if (!Files::Exists(assets + "/catalogue.json")) GTEST_SKIP() << "no shipped catalogue in " << assets;
    Files::SetAssetsFolder(assets);
    CaptureSink log;
    auto bundles = LoadCatalogueAsset();
    ASSERT_TRUE(bundles) << (log.Lines().empty() ? "" : log.Lines().front().text);
    std::size_t levels = 0;
    for (BundleInfo& bundle : *bundles) {
        for (auto& pack : bundle.packInfos) {
            for (LevelData& level : pack->LevelDatas()) {
                ++levels;
                const std::string text = level.LevelFileText();
                LevelParse::Parsed parsed;
                ASSERT_TRUE(LevelParse::ParseGeneric(text, parsed)) << level.Id();
                EXPECT_TRUE(parsed.onGrid) << level.Id();
                EXPECT_GT(level.GridSize(), 0) << level.Id();
                EXPECT_FALSE(level.PolygonDatas().empty()) << level.Id();
                EXPECT_FALSE(level.Timestamp().empty()) << level.Id();
            }
        }
    }
    EXPECT_GT(levels, 0u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace Orvane::Shardfit
