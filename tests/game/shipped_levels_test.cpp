// The shipped catalogue and level files, read the way the game reads them.

#include <gtest/gtest.h>

#include <string>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/LevelParse.h"
#include "orvane/game/Placement.h"

namespace Orvane::Shardfit {
namespace {

// A piece as the placement check sees it: its position in PolygonDatas, whether it lies on the
// board, and its grid place. The check accepts this test-only type, so it must be generic over the
// piece type and depend on member names; keep these names when editing.
struct BoardPiece {
    int index = 0;
    bool isOnBoard = true;
    Vector2 gridPosition;
};

// Every piece may be dropped at its solution place with all the others there: the board test
// refuses no piece of the shipped solutions.
void ExpectSolvable(LevelData& level) {
    const std::vector<PolygonData>& datas = level.PolygonDatas();
    std::vector<BoardPiece> pieces;
    // The smallest corner of a piece's grid bounds is taken as its solution place. The braces fill
    // the members in declaration order, so reordering BoardPiece would break this line.
    for (std::size_t i = 0; i < datas.size(); ++i)
        pieces.push_back({static_cast<int>(i), true, datas[i].gridBounds.min()});
    for (BoardPiece& piece : pieces) {
        // Only the tested piece is lifted, and it goes back before the next turn, so piece 2 is
        // tried with 0, 1 and 3 onward in place. EXPECT rather than ASSERT lets the loop go on to
        // the remaining pieces.
        piece.isOnBoard = false;
        EXPECT_TRUE(Placement::CanPlaceActivePolygonOnGridAt(datas, pieces, piece, piece.gridPosition))
            << level.Id() << " piece " << piece.index;
        piece.isOnBoard = true;
    }
}

TEST(ShippedLevels, CatalogueLoadsAndEveryLevelIsReadOnItsGrid) {
    const std::string assets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
    // The skip leaves the test body at once, so a tree without the catalogue counts as skipped,
    // not failed.
    if (!Files::Exists(assets + "/catalogue.json")) GTEST_SKIP() << "no shipped catalogue in " << assets;
    Files::SetAssetsFolder(assets);
    // The sink must exist before loading starts: the failure message quotes its first line, and
    // the last check looks for errors logged at any point in the walk.
    CaptureSink log;
    auto bundles = LoadCatalogueAsset();
    ASSERT_TRUE(bundles) << (log.Lines().empty() ? "" : log.Lines().front().text);
    std::size_t levels = 0;
    for (BundleInfo& bundle : *bundles) {
        for (auto& pack : bundle.packInfos) {
            for (LevelData& level : pack->LevelDatas()) {
                // Without this count, a catalogue with no levels would pass, because none of the
                // checks inside the loops would run.
                ++levels;
                const std::string text = level.LevelFileText();
                LevelParse::Parsed parsed;
                // A failed parse ends the whole test here, since the fields of parsed are read
                // next.
                ASSERT_TRUE(LevelParse::ParseGeneric(text, parsed)) << level.Id();
                EXPECT_TRUE(parsed.onGrid) << level.Id();
                EXPECT_GT(level.GridSize(), 0) << level.Id();
                EXPECT_FALSE(level.PolygonDatas().empty()) << level.Id();
                EXPECT_FALSE(level.Timestamp().empty()) << level.Id();
                ExpectSolvable(level);
            }
        }
    }
    EXPECT_GT(levels, 0u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Every level of the shipped catalogue has its picture among the assets, and every pack its cover.
TEST(ShippedLevels, EveryLevelHasItsPictureAndEveryPackItsCover) {
    const std::string assets = std::string(SHARDFIT_SOURCE_DIR) + "/assets";
    if (!Files::Exists(assets + "/catalogue.json")) GTEST_SKIP() << "no shipped catalogue in " << assets;
    Files::SetAssetsFolder(assets);
    auto bundles = LoadCatalogueAsset();
    ASSERT_TRUE(bundles);
    for (BundleInfo& bundle : *bundles) {
        for (auto& pack : bundle.packInfos) {
            EXPECT_TRUE(Files::AssetExists(PackCoverPath(pack->packId))) << PackCoverPath(pack->packId);
            for (std::size_t i = 0; i < pack->levelFiles.size(); ++i) {
                // The index counts from 0 but the file number from 1, padded to two digits: index
                // 0 gives 01.png and index 29 gives 30.png.
                const std::string picture = LevelPicturePath(pack->packId, static_cast<std::int32_t>(i));
                EXPECT_TRUE(Files::AssetExists(picture)) << picture;
            }
        }
    }
    // Literal paths pin the naming scheme itself; the loop above would still pass if the function
    // and the files were renamed together.
    EXPECT_EQ(LevelPicturePath("starfall", 0), "textures/starfall/01.png");
    EXPECT_EQ(LevelPicturePath("starfall", 29), "textures/starfall/30.png");
    EXPECT_EQ(PackCoverPath("starfall"), "textures/covers/starfall.png");
}

}  // namespace
}  // namespace Orvane::Shardfit
