/*
 * Checks how level JSON becomes a timestamp, a grid size and pieces, and what is left of it when
 * the text is short, broken or places a piece off the grid. Most tests build a LevelData straight
 * from text; nothing is parsed until content is first asked for, and later getters answer from
 * that one result. The last test calls LevelParse::ParseGeneric directly, where being readable and
 * being on the grid are two separate answers.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {
namespace {

// Both pieces have the same triangle points although the second has its bounds at y = 1: points
// count from the piece's own corner, not from the board's.
const char* kTwoPieces =
    R"({"timestamp":1700000000000,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

LevelData FromText(std::string text, std::string pack = "p", int index = 0) {
    return LevelData(LevelFile::FromText(std::move(text)), std::move(pack), index);
}

TEST(LevelData, IdIsPackIdUnderscoreIndex) {
    EXPECT_EQ(FromText("", "classic", 2).Id(), "classic_2");
    EXPECT_EQ(FromText("", "p", 0).Id(), "p_0");
    LevelData level = FromText("", "forest", 11);
    EXPECT_EQ(level.PackId(), "forest");
    EXPECT_EQ(level.LevelIndex(), 11);
    EXPECT_FALSE(level.IsLevelFileParsed());  // construction reads nothing
}

TEST(LevelData, ParsesTheTwoPieceExample) {
    LevelData level = FromText(kTwoPieces);
    EXPECT_EQ(level.Timestamp(), "1700000000000");
    EXPECT_EQ(level.GridSize(), 2);
    const auto& pieces = level.PolygonDatas();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].gridBounds, Rect(0, 1, 2, 1));
    ASSERT_EQ(pieces[1].triangles.size(), 2u);
    // Six numbers make one triangle, so index 1 takes the last six of twelve, 0,1,2,1,2,0, paired
    // as x and y. Its Bounds come from these points alone and start at y = 0, though the piece
    // starts at y = 1.
    const TriangleData& t = pieces[1].triangles[1];
    EXPECT_EQ(t.p1, Vector2(0, 1));
    EXPECT_EQ(t.p2, Vector2(2, 1));
    EXPECT_EQ(t.p3, Vector2(2, 0));
    EXPECT_EQ(t.Bounds, Rect(0, 0, 2, 1));
}

TEST(LevelData, ShortTriangleGroupReadsMissingNumbersAsZero) {
    // Eight numbers are one full group of six and a rest of two, so the second triangle gets (7,
    // 8) and two points at the origin. The grid size is 8 because any larger number would leave
    // the level unread.
    LevelData level = FromText(R"({"grid_size":8,"polygons":[{"bounds":[1,2],"triangle_points":[1,2,3,4,5,6,7,8]}]})");
    const auto& pieces = level.PolygonDatas();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].gridBounds, Rect(1, 2, 0, 0));
    ASSERT_EQ(pieces[0].triangles.size(), 2u);
    EXPECT_EQ(pieces[0].triangles[1].p1, Vector2(7, 8));
    EXPECT_EQ(pieces[0].triangles[1].p2, Vector2(0, 0));
    EXPECT_EQ(pieces[0].triangles[1].p3, Vector2(0, 0));
}

TEST(LevelData, TriangleBoundsAndText) {
    // The box runs from the smallest to the largest coordinate, whatever the order of the points:
    // x of 2, 0, 1 spans 0 to 2.
    TriangleData t(Vector2(2, 0), Vector2(0, 3), Vector2(1, 1));
    EXPECT_EQ(t.Bounds, Rect(0, 0, 2, 3));
    EXPECT_EQ(TriangleData(Vector2(0.5f, -1), Vector2(2, 3), Vector2(1, 1)).ToString(),
              "a:(0.5, -1) - b:(2, 3) - c:(1, 1)");
}

TEST(LevelData, MissingKeysAndBadTextReadNeutral) {
    struct Case {
        const char* text;
        const char* timestamp;
        int gridSize;
        std::size_t pieces;
    };
    // A value of the wrong type reads like a missing key, a fraction is cut towards zero, and 1e30
    // stops at the largest int instead of overflowing. Text that breaks off keeps nothing from
    // before the break: timestamp 17 and grid size 2 are both lost.
    const Case cases[] = {
        {R"({"timestamp":5,"polygons":[]})", "5", 0, 0},
        {R"({"grid_size":3})", "", 3, 0},
        {R"({"grid_size":"3","polygons":{}})", "", 0, 0},
        {R"({"grid_size":1e30,"polygons":[{}]})", "", 2147483647, 1},
        {R"({"grid_size":-4})", "", -4, 0},
        {R"({"grid_size":3.9})", "", 3, 0},
        {R"({"timestamp":1,"grid_size":-3.9,"polygons":[]})", "1", -3, 0},  // the single-pass reader's shape
        {"not json", "", 0, 0},
        {R"({"timestamp":17,"grid_size":2,"polygons":[)", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        LevelData level = FromText(c.text);
        EXPECT_EQ(level.Timestamp(), c.timestamp) << c.text;
        EXPECT_EQ(level.GridSize(), c.gridSize) << c.text;
        EXPECT_EQ(level.PolygonDatas().size(), c.pieces) << c.text;
        EXPECT_TRUE(level.IsLevelFileParsed());
    }
    // Without a grid_size the grid is 0, and the zero bounds of an empty piece still lie within 0
    // .. 0, so the piece is kept.
    LevelData empty = FromText(R"({"polygons":[{}]})");
    EXPECT_EQ(empty.PolygonDatas()[0].gridBounds, Rect(0, 0, 0, 0));
    EXPECT_TRUE(empty.PolygonDatas()[0].triangles.empty());
}

// A piece outside its grid would be drawn off the board, or at an infinite place that blanks the
// whole screen: the level is not read (the game then says it cannot be read), whichever reader
// takes it, by the rule of the level check (every number within 0 .. grid size).
TEST(LevelData, APieceOutsideTheGridLeavesTheLevelUnread) {
    // B and T are replaced by numbers below. The search takes the first match, so neither capital
    // may occur earlier in the text, nor T in the bounds.
    const std::string piece = R"({"bounds":[B],"triangle_points":[T]})";
    const auto level = [&](const std::string& bounds, const std::string& points, const std::string& after = "") {
        std::string text = R"({"timestamp":1,"grid_size":4,"polygons":[)" + piece + "]" + after + "}";
        text.replace(text.find('B'), 1, bounds);
        text.replace(text.find('T'), 1, points);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    const std::string square = "0,4,4,0,0,0,0,4,4,4,4,0";
    // Each row to be refused changes a single number of the square that fits, so nothing else can
    // cause the refusal. The limits 0 and 4 themselves are allowed, but 4.0001 is already too
    // much.
    const std::vector<Case> cases = {
        {"on the grid", level("0,0,4,4", square), true},
        {"on the grid, another key order", level("0,0,4,4", square, R"(,"extra":1)"), true},
        {"x = 10 on a 4-cell grid", level("10,0,4,4", square), false},
        {"x = 10, generic reader", level("10,0,4,4", square, R"(,"extra":1)"), false},
        {"x = 1e9", level("1e9,0,4,4", square), false},
        {"x = 1e300", level("1e300,0,4,4", square), false},
        {"y = 1e300, generic reader", level("0,1e300,4,4", square, R"(,"extra":1)"), false},
        {"a width past the grid", level("0,0,5,4", square), false},
        {"a negative x", level("-1,0,4,4", square), false},
        {"just past the edge", level("0,0,4.0001,4", square), false},
        {"a point at 1e300", level("0,0,4,4", "0,4,4,0,0,1e300,0,4,4,4,4,0"), false},
        {"a point at -0.5, generic reader", level("0,0,4,4", "0,4,4,0,0,-0.5,0,4,4,4,4,0", R"(,"extra":1)"), false},
    };
    for (const Case& c : cases) {
        LevelData data = FromText(c.text);
        // A refusal takes the grid size along with the piece: it reads 0 although the text says 4,
        // the same as for broken text.
        EXPECT_EQ(data.GridSize(), c.read ? 4 : 0) << c.what;
        EXPECT_EQ(data.PolygonDatas().size(), c.read ? 1u : 0u) << c.what;
    }
}

TEST(LevelData, ReadsTheAssetOnceAndReleasesTheHandle) {
    Files::SetAssetsFolder(std::string(SHARDFIT_SOURCE_DIR) + "/tests/game/data");
    LevelData level(LevelFile::FromAsset("levels/two_pieces.json"), "p", 0);
    EXPECT_TRUE(level.HasLevelFile());
    EXPECT_EQ(level.GridSize(), 2);
    EXPECT_FALSE(level.HasLevelFile());
    EXPECT_EQ(level.PolygonDatas().size(), 2u);
    EXPECT_EQ(level.GridSize(), 2);  // second read: the stored value
    EXPECT_EQ(level.LevelFileText().substr(0, 13), "{\"timestamp\":");

    CaptureSink log;
    LevelData missing(LevelFile::FromAsset("levels/none.json"), "p", 1);
    EXPECT_EQ(missing.GridSize(), 0);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"[LevelData] Level file could not be read: \"levels/none.json\""});
    // A failed read lets go of the handle too, just as the successful one above does.
    EXPECT_FALSE(missing.HasLevelFile());
    EXPECT_EQ(missing.GridSize(), 0);
    EXPECT_EQ(log.Lines().size(), 1u);  // parsed once, so reported once
}

}  // namespace
}  // namespace Orvane::Shardfit

#include "orvane/game/LevelParse.h"

namespace Orvane::Shardfit {
namespace {

// What the level reader takes: any JSON document without a level fault, whatever its shape; the
// numbers as the document reader values them; pieces off the grid noted.
TEST(LevelParse, TheReaderTakesAnyShapeOfJsonAndNotesPiecesOffTheGrid) {
    struct Case {
        std::string text;
        bool read;
        bool onGrid;
    };
    // Size alone is no fault: 1e300 and integers beyond 64 bits are read, but 1e400 is too large
    // for a double and fails the document. So do a leading zero, a point without digits after it
    // and text behind the closing brace. Rows that fail expect onGrid to stay true.
    const std::vector<Case> cases = {
        {kTwoPieces, true, true},
        {" {\"timestamp\" : 1.5e3 ,\n\"grid_size\":\t-0,\"polygons\":[ ]} ", true, true},
        {R"({"timestamp":-0.0,"grid_size":3.99,"polygons":[{"bounds":[],"triangle_points":[]}]})", true, true},
        {R"({"timestamp":18446744073709551616,"grid_size":-9223372036854775809,"polygons":[{"bounds":[1,2,3,4,5],"triangle_points":[1,2,3,4,5,6,7]}]})",
         true, false},
        {R"({"timestamp":1,"grid_size":2,"polygons":[{"bounds":[3,0,1,1],"triangle_points":[0,0,1e300,0,0,1]}]})", true,
         false},
        {R"({"timestamp":1,"grid_size":2,"polygons":[{"triangle_points":[],"bounds":[]}]})", true, true},  // key order
        {R"({"timestamp":1,"grid_size":2,"polygons":[],"extra":1})", true, true},
        {R"({"timestamp":"1","grid_size":2,"polygons":[]})", true, true},
        {R"({"timestamp":1,"grid_size":2,"polygons":[{"bounds":[null],"triangle_points":[]}]})", true, true},
        {"\xEF\xBB\xBF{\"timestamp\":1,\"grid_size\":2,\"polygons\":[]}", true, true},  // byte order mark
        {R"({"timestamp":01,"grid_size":2,"polygons":[]})", false, true},
        {R"({"timestamp":1.,"grid_size":2,"polygons":[]})", false, true},
        {R"({"timestamp":1e400,"grid_size":2,"polygons":[]})", false, true},
        {R"({"timestamp":1,"grid_size":2,"polygons":[]} x)", false, true},
        {R"({"timestamp":1,"grid_size":2,"polygons":[)", false, true},
    };
    for (const Case& c : cases) {
        LevelParse::Parsed level;
        EXPECT_EQ(LevelParse::ParseGeneric(c.text, level), c.read) << c.text;
        EXPECT_EQ(level.onGrid, c.onGrid) << c.text;
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
