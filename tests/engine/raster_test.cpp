// The CPU rasteriser that draws a window without a GPU: pixel-centre coverage, seams drawn once,
// colours and textures as SDL's renderers give them, and input that must not crash it.

#include "backend/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "orvane/engine/Files.h"
#include "orvane/engine/Texture.h"
#include "render_test_util.h"

namespace Orvane {
namespace {

using TestRender::AddQuad;
using TestRender::ColorNear;
using TestRender::Image;

constexpr Color32 kBlack{0, 0, 0, 255};

DrawList Cleared(Color32 c = kBlack) {
    DrawList list;
    list.clearColor = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    return list;
}

Image Raster(const DrawList& list, int width, int height, bool swapped = false, int firstRow = 0,
             int endRow = std::numeric_limits<int>::max(), Image into = {}) {
    if (into.pixels.empty())
        into = {width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u)};
    Rasterize(list, {into.pixels.data(), width, height, width, swapped}, &TextureTexels, firstRow, endRow);
    return into;
}

void AddTriangle(DrawList& list, DrawVertex a, DrawVertex b, DrawVertex c, Texture* texture = nullptr) {
    const int base = static_cast<int>(list.vertices.size());
    list.vertices.insert(list.vertices.end(), {a, b, c});
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    cmd.indexCount = 3;
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2});
    list.commands.push_back(cmd);
}

DrawVertex At(float x, float y, Color32 c = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return {x, y, c.r, c.g, c.b, c.a, u, v};
}

int CountColour(const Image& img, Color32 c) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.At(x, y) == c;
    return n;
}

// A pixel is covered when its centre lies in the shape, the left and top edges in, the right and
// bottom ones out.
TEST(Raster, CoversThePixelsWhoseCentresLieInTheShape) {
    struct Case {
        float x0, y0, x1, y1;
        int left, top, right, bottom;  // the covered pixels, [left, right) x [top, bottom)
    } cases[] = {
        {0, 0, 4, 4, 0, 0, 4, 4},              // whole pixels
        {0.4f, 0.4f, 2.6f, 2.6f, 0, 0, 3, 3},  // centres 0.5 and 2.5 inside
        {0.6f, 0.6f, 2.4f, 2.4f, 1, 1, 2, 2},  // only the centre 1.5
        {0.5f, 0.5f, 2.5f, 2.5f, 0, 0, 2, 2},  // centre on the left/top edge in, right/bottom out
        {1.2f, 1.2f, 1.4f, 1.4f, 0, 0, 0, 0},  // no centre at all
        {-100, -100, 100, 100, 0, 0, 8, 8},    // past every side of the target
    };
    for (const Case& c : cases) {
        DrawList list = Cleared();
        AddQuad(list, c.x0, c.y0, c.x1, c.y1, {255, 0, 0, 255});
        const Image img = Raster(list, 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(img.At(x, y), (inside ? Color32{255, 0, 0, 255} : kBlack))
                    << "quad " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " at pixel " << x << "," << y;
            }
    }
}

// Triangles that share edges at odd positions (a fan around an off-grid centre) cover every pixel
// of their polygon exactly once: a half-transparent colour shows no darker seam and no gap.
TEST(Raster, TrianglesSharingEdgesBlendEachPixelOnce) {
    DrawList list = Cleared();
    const Color32 half{255, 255, 255, 128};
    const float cx = 31.37f, cy = 29.81f, radius = 25.3f;
    constexpr int kSides = 23;
    for (int i = 0; i < kSides; ++i) {
        const double a0 = 2 * M_PI * i / kSides, a1 = 2 * M_PI * (i + 1) / kSides;
        AddTriangle(
            list, At(cx, cy, half),
            At(cx + radius * static_cast<float>(std::cos(a0)), cy + radius * static_cast<float>(std::sin(a0)), half),
            At(cx + radius * static_cast<float>(std::cos(a1)), cy + radius * static_cast<float>(std::sin(a1)), half));
    }
    const Image img = Raster(list, 64, 64);
    const Color32 once{128, 128, 128, 255};
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Color32 p = img.At(x, y);
            ASSERT_TRUE(p == kBlack || p == once) << "pixel " << x << "," << y << " blended " << int(p.r);
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Well inside the polygon (its inner radius is radius * cos(pi / sides)): covered.
            if (std::sqrt(dx * dx + dy * dy) < radius * 0.98) {
                ASSERT_EQ(p, once) << "gap at " << x << "," << y;
            }
            covered += p == once;
        }
    const double area = 0.5 * kSides * radius * radius * std::sin(2 * M_PI / kSides);
    EXPECT_NEAR(covered, area, 2 * M_PI * radius * 0.5);
}

TEST(Raster, BlendsStraightAlphaOverWhatIsThere) {
    DrawList list = Cleared({0, 0, 255, 255});
    AddQuad(list, 0, 0, 4, 4, {255, 0, 0, 255});
    AddQuad(list, 0, 0, 2, 4, {0, 255, 0, 128});  // half over red
    AddQuad(list, 2, 0, 4, 4, {0, 255, 0, 0});    // invisible
    const Image img = Raster(list, 4, 4);
    EXPECT_TRUE(ColorNear(img.At(0, 0), {127, 128, 0, 255}, 1));
    EXPECT_EQ(img.At(3, 3), (Color32{255, 0, 0, 255}));

    // Alpha over a transparent target: a + dst * (1 - a), colours straight.
    DrawList clearList = Cleared({0, 0, 0, 0});
    AddQuad(clearList, 0, 0, 4, 4, {200, 100, 50, 64});
    EXPECT_TRUE(ColorNear(Raster(clearList, 4, 4).At(1, 1), {50, 25, 13, 64}, 1));
}

// Colours are interpolated linearly, along rows as well as across them, opaque or not.
TEST(Raster, InterpolatesVertexColours) {
    DrawList list = Cleared();
    const int base = 0;
    const Color32 black{0, 0, 0, 255}, white{255, 255, 255, 255};
    list.vertices = {At(0, 0, black), At(256, 0, white), At(256, 4, white), At(0, 4, black)};
    list.indices = {base, base + 1, base + 2, base, base + 2, base + 3};
    list.commands.push_back({nullptr, {}, 0, 6});
    const Image across = Raster(list, 256, 4);
    for (int x = 0; x < 256; ++x)
        ASSERT_TRUE(ColorNear(across.At(x, 2), {uint8_t(x), uint8_t(x), uint8_t(x), 255}, 1)) << x;

    // Top to bottom, fading out over a red background.
    DrawList fade = Cleared({255, 0, 0, 255});
    const Color32 solid{0, 0, 255, 255}, clear{0, 0, 255, 0};
    fade.vertices = {At(0, 0, solid), At(4, 0, solid), At(4, 255, clear), At(0, 255, clear)};
    fade.indices = {0, 1, 2, 0, 2, 3};
    fade.commands.push_back({nullptr, {}, 0, 6});
    const Image down = Raster(fade, 4, 255);
    for (int y = 0; y < 255; ++y) {
        const int a = static_cast<int>(std::lround(255.0 * (255.0 - (y + 0.5)) / 255.0));
        ASSERT_TRUE(ColorNear(down.At(1, y), {uint8_t(255 - a), 0, uint8_t(a), 255}, 2)) << y;
    }
}

TEST(Raster, SamplesTexturesNearestClampedAndTinted) {
    // 2 x 2: red, green / blue, half-transparent white.
    const std::uint32_t texels[] = {PackRgba(255, 0, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 0, 255, 255),
                                    PackRgba(255, 255, 255, 128)};
    auto texture = Texture::FromPixels(2, 2, texels);
    ASSERT_TRUE(texture);

    DrawList list = Cleared();
    AddQuad(list, 0, 0, 4, 4, {255, 255, 255, 255}, texture.get());
    Image img = Raster(list, 4, 4);
    EXPECT_EQ(img.At(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(3, 0), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(img.At(0, 3), (Color32{0, 0, 255, 255}));
    EXPECT_TRUE(ColorNear(img.At(3, 3), {128, 128, 128, 255}, 1));

    // Coordinates past the texture repeat its edge; a tint multiplies every channel.
    DrawList outside = Cleared();
    AddQuad(outside, 0, 0, 4, 4, {255, 128, 255, 255}, texture.get(), {}, {-1, -1, 0.25f, 2});
    img = Raster(outside, 4, 4);
    EXPECT_EQ(img.At(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(3, 3), (Color32{0, 0, 255, 255}));
    DrawList tinted = Cleared();
    AddQuad(tinted, 0, 0, 4, 4, {255, 128, 255, 255}, texture.get());
    EXPECT_TRUE(ColorNear(Raster(tinted, 4, 4).At(3, 0), {0, 128, 0, 255}, 1));
}

// What SDL's software renderer (the screenshots) draws for whole-pixel shapes, this draws too.
TEST(Raster, AgreesWithSdlsSoftwareRendererOnWholePixelShapes) {
    const std::uint32_t texels[] = {PackRgba(10, 200, 30, 255), PackRgba(250, 20, 90, 100), PackRgba(0, 0, 0, 0),
                                    PackRgba(90, 90, 255, 255)};
    auto texture = Texture::FromPixels(2, 2, texels);
    ASSERT_TRUE(texture);
    DrawList list = Cleared({30, 40, 50, 255});
    AddQuad(list, 2, 3, 30, 20, {200, 60, 10, 255});
    AddQuad(list, 10, 8, 40, 40, {20, 160, 240, 140});
    AddQuad(list, 0, 20, 16, 36, {255, 255, 255, 255}, texture.get());
    AddQuad(list, 20, 0, 36, 16, {128, 255, 64, 200}, texture.get());
    AddQuad(list, 0, 0, 48, 48, {255, 255, 0, 100}, nullptr, {5, 6, 7, 8, true});
    const Image ours = Raster(list, 48, 48);
    const Image sdl = TestRender::Draw(list, 48, 48);
    ASSERT_FALSE(sdl.pixels.empty());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_TRUE(ColorNear(ours.At(x, y), sdl.At(x, y), 2)) << "pixel " << x << "," << y;
}

TEST(Raster, KeepsToTheClipAndTheRowsAsked) {
    DrawList list = Cleared();
    AddQuad(list, 0, 0, 16, 16, {255, 0, 0, 255}, nullptr, {4, 5, 6, 7, true});
    AddQuad(list, 0, 0, 16, 16, {0, 255, 0, 255}, nullptr, {3, 3, 0, 5, true});                     // empty clip
    AddQuad(list, 0, 0, 16, 16, {0, 0, 255, 255}, nullptr, {2000000000, 0, 2000000000, 16, true});  // far right
    const Image img = Raster(list, 16, 16);
    EXPECT_EQ(CountColour(img, {255, 0, 0, 255}), 6 * 7);
    EXPECT_EQ(img.At(4, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(9, 11), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(10, 11), kBlack);
    EXPECT_EQ(CountColour(img, {0, 0, 255, 255}), 0);

    // Bands drawn one by one (as threads would) give the whole picture; rows outside a band stay.
    DrawList fan = Cleared({9, 9, 9, 255});
    AddTriangle(fan, At(1.3f, 0.2f, {255, 0, 0, 200}), At(15.1f, 7.7f, {0, 255, 0, 255}),
                At(3.9f, 15.6f, {0, 0, 255, 90}));
    const Image whole = Raster(fan, 16, 16);
    Image banded{16, 16, std::vector<std::uint32_t>(256, 0x12345678u)};
    banded = Raster(fan, 16, 16, false, 0, 5, banded);
    EXPECT_EQ(banded.pixels[15 * 16], 0x12345678u);
    banded = Raster(fan, 16, 16, false, 5, 11, banded);
    banded = Raster(fan, 16, 16, false, 11, 16, banded);
    EXPECT_EQ(banded.pixels, whole.pixels);
}

// A window's XRGB8888 keeps blue in the low byte: the same picture with red and blue swapped.
TEST(Raster, WritesTheWindowsByteOrderWhenAsked) {
    const std::uint32_t texels[] = {PackRgba(250, 20, 90, 180)};
    auto texture = Texture::FromPixels(1, 1, texels);
    DrawList list = Cleared({10, 20, 30, 255});
    AddQuad(list, 0, 0, 8, 8, {200, 100, 50, 150});
    AddTriangle(list, At(0, 0, {255, 0, 0, 255}), At(8, 0, {0, 255, 0, 128}), At(0, 8, {0, 0, 255, 255}));
    AddQuad(list, 2, 2, 6, 6, {255, 128, 64, 255}, texture.get());
    const Image plain = Raster(list, 8, 8), swapped = Raster(list, 8, 8, true);
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const std::uint32_t p = plain.pixels[i];
        ASSERT_EQ(swapped.pixels[i], (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16) << i;
    }
}

// Positions that are not numbers or far beyond any screen, indices outside the vertices, commands
// past the index list: skipped or clipped, and what is sound around them still drawn.
TEST(Raster, SurvivesHostileGeometry) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    DrawList list = Cleared();
    AddTriangle(list, At(nan, 0), At(4, 0), At(0, 4));
    AddTriangle(list, At(0, 0), At(inf, 0), At(0, 4));
    AddTriangle(list, At(-1e30f, -1e30f, {0, 0, 255, 255}), At(1e30f, -1e30f, {0, 0, 255, 255}),
                At(0, 1e30f, {0, 0, 255, 255}));
    AddTriangle(list, At(1, 1, {9, 9, 9, 255}, nan, 0), At(3, 1, {9, 9, 9, 255}, inf, 0), At(1, 3, {9, 9, 9, 255}),
                Texture::White().get());
    // Thin as a hair with colours far apart: steps stay within the channels.
    AddTriangle(list, At(0, 0, {255, 0, 0, 255}), At(16, 0.001f, {0, 0, 0, 0}), At(0, 16.f, {0, 255, 255, 255}));
    list.indices.push_back(-5);
    list.indices.push_back(1 << 30);
    list.indices.push_back(0);
    list.commands.push_back({nullptr, {}, static_cast<std::uint32_t>(list.indices.size() - 3), 3});
    list.commands.push_back({nullptr, {}, 0, 1u << 31});
    const Image img = Raster(list, 16, 16);
    // The huge triangle covers the target; the thin one drew over part of it.
    EXPECT_EQ(img.At(15, 15), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(CountColour(img, kBlack), 0);

    // A target with no pixels, or bands outside it, draw nothing and do not crash.
    Rasterize(list, {nullptr, 16, 16, 16, false}, &TextureTexels);
    std::vector<std::uint32_t> one(1, 7u);
    Rasterize(list, {one.data(), 1, 1, 1, false}, &TextureTexels, 5, 2);
    EXPECT_EQ(one[0], 7u);
}

// Random triangles with random colours and coordinates: every channel of every pixel in range
// (a fixed-point step that ran past 0..255 would spill into the next channel).
TEST(Raster, RandomTrianglesKeepChannelsApart) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 84);
    std::uniform_int_distribution<int> byte(0, 255);
    DrawList list = Cleared({0, 0, 0, 0});
    auto colour = [&] { return Color32{uint8_t(byte(rng)), 0, uint8_t(byte(rng)), uint8_t(byte(rng))}; };
    for (int i = 0; i < 300; ++i)
        AddTriangle(list, At(pos(rng), pos(rng), colour()), At(pos(rng), pos(rng), colour()),
                    At(pos(rng), pos(rng), colour()));
    const Image img = Raster(list, 64, 64);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) ASSERT_EQ(UnpackRgba(img.pixels[i]).g, 0) << "pixel " << i;
}

// Bands on helper threads give the single thread's picture, for any count, including a picture
// still being decoded when the frame starts (the caller waits for it, not the helpers).
TEST(BandedRaster, DrawsWhatOneThreadDraws) {
    const std::string oldAssets = Files::AssetsFolder();
    Files::SetAssetsFolder(std::string(SHARDFIT_SOURCE_DIR) + "/assets");
    std::string cover;
    for (const auto& entry : std::filesystem::directory_iterator(Files::AssetPath("textures/covers")))
        if (entry.path().extension() == ".png") cover = "textures/covers/" + entry.path().filename().string();
    ASSERT_FALSE(cover.empty());
    Texture::PrefetchAssets({cover}, 1);
    auto picture = Texture::LoadAsset(cover);
    Files::SetAssetsFolder(oldAssets);
    ASSERT_TRUE(picture);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-10, 110);
    std::uniform_int_distribution<int> byte(0, 255);
    DrawList list = Cleared({20, 30, 40, 255});
    AddQuad(list, 3.5f, 7.25f, 96.5f, 90, {255, 255, 255, 255}, picture.get());
    for (int i = 0; i < 200; ++i) {
        auto c = [&] {
            return Color32{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
        };
        AddTriangle(list, At(pos(rng), pos(rng), c(), 0.1f, 0.2f), At(pos(rng), pos(rng), c(), 0.9f, 0.3f),
                    At(pos(rng), pos(rng), c(), 0.5f, 0.95f), i % 3 == 0 ? picture.get() : nullptr);
    }
    std::vector<Image> drawn;
    for (int threads : {4, 1, 2, 3, 7}) {
        BandedRaster raster(threads);
        Image img{100, 100, std::vector<std::uint32_t>(100 * 100, 0u)};
        for (int frame = 0; frame < 3; ++frame)
            raster.Draw(list, {img.pixels.data(), 100, 100, 100, true}, &TextureTexels);
        drawn.push_back(std::move(img));
    }
    const Image one = Raster(list, 100, 100, true);
    for (const Image& img : drawn) EXPECT_EQ(img.pixels, one.pixels);
    EXPECT_EQ(BandedRaster::BandStart(100, 3, 3), 100);
    EXPECT_EQ(BandedRaster::BandStart(7, 1, 3), 2);
}

}  // namespace
}  // namespace Orvane
