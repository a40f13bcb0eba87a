#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Harness.h"
#include "LevelRender.h"
#include "orvane/engine/Files.h"

namespace Orvane::Shardfit::LevelTools {
namespace {

using Testing::TempFolder;

const std::string kTwoPieces =
    R"({"timestamp":1,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

Color32 Pixel(SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&p, row, s->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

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
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 200);
    auto sum = [](Color32 c) { return c.r + c.g + c.b; };
    auto distance = [](Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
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
    SDL_FreeSurface(s);
}

TEST(LevelRender, ShippedLevelsRender) {
    const std::string level = std::string(SHARDFIT_SOURCE_DIR) + "/assets/levels/broken_mirrors/level_2.json";
    if (!std::filesystem::exists(level)) GTEST_SKIP() << "no shipped levels in this tree";
    // Kept beside the test binary so that a person can look at it.
    const std::string png = (std::filesystem::current_path() / "render_broken_mirrors_2.png").string();
    EXPECT_EQ(RunRenderCommand({"render", level, "--out", png, "--size", "512"}), 0);
    EXPECT_TRUE(Files::Exists(png));
}

}  // namespace
}  // namespace Orvane::Shardfit::LevelTools
