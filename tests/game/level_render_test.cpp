#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "Harness.h"
#include "LevelRender.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Texture.h"
#include "orvane/game/LevelData.h"
#include "orvane/ui/ColorUtils.h"

namespace Orvane::Shardfit::LevelTools {
namespace {

using Testing::TempFolder;

const std::string kTwoPieces =
    R"({"timestamp":1,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

Color32 Pixel(const TexturePtr& s, int x, int y) { return s->PixelAt(x, y); }

TEST(LevelRender, BadArgumentsAreRefusedWithUsageErrors) {
    TempFolder dir;
    const std::string level = dir.Path() + "/two.json";
    ASSERT_TRUE(Files::WriteAllText(level, kTwoPieces));
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"render"}, 2},
        {{"render", level}, 2},
        {{"render", level, "--out"}, 2},
        {{"render", level, "--out", "x.png", "--size", "big"}, 2},
        {{"render", level, "--out", "x.png", "--size", "8"}, 2},
        {{"render", level, "--out", "x.png", "--size", "300px"}, 2},
        {{"render", level, "--out", "x.png", "--colour"}, 2},
        {{"render", level, level, "--out", "x.png"}, 2},
        {{"render", dir.Path() + "/missing.json", "--out", dir.Path() + "/x.png"}, 1},
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(RunRenderCommand(c.args), c.code) << joined;
    }
    EXPECT_FALSE(Files::Exists(dir.Path() + "/x.png"));
}

TEST(LevelRender, ATextThatIsNoLevelIsRefused) {
    TempFolder dir;
    for (const char* text : {"not json", R"({"grid_size":0,"polygons":[]})", R"({"grid_size":3})"}) {
        ASSERT_TRUE(Files::WriteAllText(dir.Path() + "/bad.json", text));
        EXPECT_EQ(RunRenderCommand({dir.Path() + "/bad.json", "--out", dir.Path() + "/bad.png"}), 1) << text;
    }
    EXPECT_FALSE(Files::Exists(dir.Path() + "/bad.png"));
}

TEST(LevelRender, TheSolvedBoardIsDrawnTintedPieceByPieceWithGridLines) {
    TempFolder dir;
    const std::string level = dir.Path() + "/two.json", png = dir.Path() + "/two.png";
    ASSERT_TRUE(Files::WriteAllText(level, kTwoPieces));
    ASSERT_EQ(RunRenderCommand({"render", level, "--out", png, "--size", "200"}), 0);
    const TexturePtr s = Texture::Load(png);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 200);
    EXPECT_EQ(s->Height(), 200);
    auto sum = [](Color32 c) { return c.r + c.g + c.b; };
    auto distance = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // The margin is the dark background; both halves of the board are covered by pieces.
    Color32 margin = Pixel(s, 2, 2), boardTop = Pixel(s, 60, 60), boardBottom = Pixel(s, 140, 140);
    EXPECT_LT(sum(margin), 150);
    EXPECT_GT(distance(boardTop, margin), 100);
    EXPECT_GT(distance(boardBottom, margin), 100);
    // The one inner grid line runs across the middle, darker on average than the picture beside it.
    auto row = [&](int y) {
        int total = 0;
        for (int x = 20; x < 180; ++x) total += sum(Pixel(s, x, y));
        return total;
    };
    auto column = [&](int x) {
        int total = 0;
        for (int y = 20; y < 180; ++y) total += sum(Pixel(s, x, y));
        return total;
    };
    EXPECT_LT(row(100) * 3, row(94) * 2);
    EXPECT_LT(row(100) * 3, row(106) * 2);
    EXPECT_LT(column(100) * 3, column(94) * 2);
    EXPECT_LT(column(100) * 3, column(106) * 2);
}

TEST(LevelRender, ShippedLevelsRender) {
    const std::string level = std::string(SHARDFIT_SOURCE_DIR) + "/assets/levels/broken_mirrors/level_2.json";
    if (!std::filesystem::exists(level)) GTEST_SKIP() << "no shipped levels in this tree";
    // Kept beside the test binary so that a person can look at it.
    const std::string png = (std::filesystem::current_path() / "render_broken_mirrors_2.png").string();
    EXPECT_EQ(RunRenderCommand({"render", level, "--out", png, "--size", "512"}), 0);
    EXPECT_TRUE(Files::Exists(png));
}

std::filesystem::path LevelsFolder() { return std::filesystem::path(SHARDFIT_SOURCE_DIR) / "assets" / "levels"; }

// The packs' folders under assets/levels, in a fixed order.
std::vector<std::string> ShippedPacks() {
    std::vector<std::string> packs;
    if (!std::filesystem::exists(LevelsFolder())) return packs;
    for (const auto& entry : std::filesystem::directory_iterator(LevelsFolder()))
        if (entry.is_directory()) packs.push_back(entry.path().filename().string());
    std::sort(packs.begin(), packs.end());
    return packs;
}

struct ShippedLevel {
    std::string path;
    int gridSize = 0, pieces = 0, triangles = 0;
};

// The level files of one pack (all packs when empty), in a fixed order.
std::vector<ShippedLevel> ShippedLevels(const std::string& pack = {}) {
    std::vector<ShippedLevel> levels;
    const std::filesystem::path root = pack.empty() ? LevelsFolder() : LevelsFolder() / pack;
    if (!std::filesystem::exists(root)) return levels;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        ShippedLevel level{entry.path().string()};
        std::optional<std::string> text = Files::ReadAllText(level.path);
        if (!text) continue;
        LevelData data(LevelFile::FromText(*text), "test", 0);
        level.gridSize = data.GridSize();
        level.pieces = static_cast<int>(data.PolygonDatas().size());
        for (const PolygonData& piece : data.PolygonDatas())
            level.triangles += static_cast<int>(piece.triangles.size());
        levels.push_back(std::move(level));
    }
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return levels;
}

// The mean colour of the middle of each grid cell of a drawn board (the board spans 4% to 96% of
// the image), away from the grid lines: the same at every size when the pieces are drawn right.
// Sampled on a grid of about 512 points across, so that every size weighs the cells alike.
std::vector<double> CellMeans(int size, int gridSize, auto&& pixelAt) {
    std::vector<double> means;
    const int step = std::max(1, size / 512);
    const double b0 = 0.04 * size, cell = 0.92 * size / gridSize;
    for (int cy = 0; cy < gridSize; ++cy)
        for (int cx = 0; cx < gridSize; ++cx) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            const int x0 = static_cast<int>(std::ceil(b0 + cell * (cx + 0.15))),
                      x1 = static_cast<int>(b0 + cell * (cx + 0.85));
            const int y0 = static_cast<int>(std::ceil(b0 + cell * (cy + 0.15))),
                      y1 = static_cast<int>(b0 + cell * (cy + 0.85));
            for (int y = y0 + (step - y0 % step) % step; y < y1; y += step)
                for (int x = x0 + (step - x0 % step) % step; x < x1; x += step) {
                    const Color32 c = pixelAt(x, y);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    ++n;
                }
            for (double v : sum) means.push_back(n > 0 ? v / n : 0);
        }
    return means;
}

std::vector<double> CellMeans(const std::vector<std::uint32_t>& rgba, int size, int gridSize) {
    return CellMeans(size, gridSize, [&](int x, int y) {
        return UnpackRgba(
            rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)]);
    });
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double most = a.size() == b.size() ? 0 : 1e9;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Big boards drew large triangles that overflowed the software rasteriser: a crash, or parts of
// pieces filled from the wrong place of the picture. Every level must draw, and its cells must look
// the same at 1024 as at 2048 pixels. One test per pack, so that they can run side by side.
class ShippedPack : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedPack, EveryLevelDrawsAtEverySize) {
    const std::vector<ShippedLevel> levels = ShippedLevels(GetParam());
    ASSERT_FALSE(levels.empty());
    const TexturePtr picture = MakeBoardPicture(1024);
    std::vector<std::uint32_t> small, medium, large;  // one per size, so each keeps its storage
    for (const ShippedLevel& level : levels) {
        SCOPED_TRACE(level.path);
        ASSERT_EQ(RenderLevelPixels(level.path, 256, small, picture), 0);
        ASSERT_EQ(small.size(), 256u * 256u);
        ASSERT_EQ(RenderLevelPixels(level.path, 1024, medium, picture), 0);
        ASSERT_EQ(medium.size(), 1024u * 1024u);
        ASSERT_EQ(RenderLevelPixels(level.path, 2048, large, picture), 0);
        ASSERT_EQ(large.size(), 2048u * 2048u);
        EXPECT_LT(LargestDifference(CellMeans(medium, 1024, level.gridSize), CellMeans(large, 2048, level.gridSize)),
                  12);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedPack, ::testing::ValuesIn(ShippedPacks()),
                         [](const auto& p) { return p.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedPack);

// The game's own path for a kept frame: the headless backend draws the frame's draw list and
// writes it as PNG. The largest boards at 2048 pixels must come out as they do at 512.
TEST(LevelRender, TheLargestLevelsMakeAFullScreenshotAt2048) {
    std::vector<ShippedLevel> levels = ShippedLevels();
    if (levels.empty()) GTEST_SKIP() << "no shipped levels in this tree";
    auto key = [](const ShippedLevel& l) { return std::tuple(l.pieces, l.triangles); };
    const auto largest = key(
        *std::max_element(levels.begin(), levels.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); }));
    std::erase_if(levels, [&](const ShippedLevel& l) { return key(l) != largest; });
    TempFolder dir;
    std::vector<std::uint32_t> small;
    for (const ShippedLevel& level : levels) {
        SCOPED_TRACE(level.path);
        const std::string png = dir.Path() + "/largest.png";
        ASSERT_EQ(RunRenderCommand({"render", level.path, "--out", png, "--size", "2048"}), 0);
        const TexturePtr s = Texture::Load(png);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Width(), 2048);
        EXPECT_EQ(s->Height(), 2048);
        const std::vector<double> big = CellMeans(2048, level.gridSize, [&](int x, int y) { return Pixel(s, x, y); });
        ASSERT_EQ(RenderLevelPixels(level.path, 512, small), 0);
        EXPECT_LT(LargestDifference(CellMeans(small, 512, level.gridSize), big), 24);
    }
}

}  // namespace
}  // namespace Orvane::Shardfit::LevelTools
