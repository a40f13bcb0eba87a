// Triangles too large for the software rasteriser's 32-bit products (twice the area in half pixels
// times the texel coordinates of the last vertex): they used to crash it or come out in wrong
// colours, and must now draw their picture, covering exactly the pixels they cover when small
// enough, while everything else in the list draws exactly as before.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "AllocationCounter.h"
#include "platform/sdl/SdlRender.h"
#include "render_test_util.h"

namespace Orvane {
namespace {

using TestRender::ColorNear;
using TestRender::Draw;
using TestRender::Image;

constexpr int kPicture = 1024;
constexpr Color32 kBlack{0, 0, 0, 255};

// Texel (x, y) tells where it is: red x / 4, green y / 4, blue always 128.
TexturePtr Gradient() {
    std::vector<std::uint32_t> px(std::size_t{kPicture} * kPicture);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x)
            px[std::size_t(y) * std::size_t(kPicture) + std::size_t(x)] =
                PackRgba(std::uint8_t(x / 4), std::uint8_t(y / 4), 128, 255);
    return Texture::FromPixels(kPicture, kPicture, px.data());
}

// The gradient at texture coordinates u, v, drawn with alpha a over black.
Color32 GradientAt(double u, double v, std::uint8_t a) {
    auto texel = [](double t) { return std::clamp(static_cast<int>(t * kPicture), 0, kPicture - 1) / 4; };
    auto over = [a](int c) { return std::uint8_t(std::lround(c * a / 255.0)); };
    return {over(texel(u)), over(texel(v)), over(128), 255};
}

struct Corner {
    float x, y, u, v;
};

DrawVertex At(Corner c, Color32 colour) { return {c.x, c.y, colour.r, colour.g, colour.b, colour.a, c.u, c.v}; }

// Appends the triangles (three indices each) of the given corners as one command.
void AddMesh(DrawList& list, const std::vector<Corner>& corners, const std::vector<int>& indices, Color32 colour,
             Texture* texture) {
    const int base = static_cast<int>(list.vertices.size());
    for (const Corner& c : corners) list.vertices.push_back(At(c, colour));
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    cmd.indexCount = static_cast<std::uint32_t>(indices.size());
    for (int i : indices) list.indices.push_back(base + i);
    list.commands.push_back(cmd);
}

DrawList Black() {
    DrawList list;
    list.clearColor = Color::Black();
    return list;
}

// Signed distance from p to the edge a-b, positive on the inner side of the triangle a, b, c.
double Inside(Corner a, Corner b, Corner c, double px, double py) {
    const double orientation = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0 ? 1 : -1;
    return orientation * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// Pixels whose centre lies more than two pixels inside the triangle must show expected(u, v),
// those more than two pixels outside stay black. Returns the number of wrong pixels (reporting a few).
int WrongPixels(const Image& img, Corner a, Corner b, Corner c, const std::function<Color32(double, double)>& expected,
                int tolerance) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::min({Inside(a, b, c, px, py), Inside(b, c, a, px, py), Inside(c, a, b, px, py)});
            if (std::abs(d) < 2) continue;
            Color32 want = kBlack;
            if (d > 0) {
                const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const double wc = 1 - wa - wb;
                want = expected(wa * a.u + wb * b.u + wc * c.u, wa * a.v + wb * b.v + wc * c.v);
            }
            if (auto r = ColorNear(img.At(x, y), want, d > 0 ? tolerance : 0); !r && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << r.message();
        }
    return wrong;
}

// Which pixels are not black.
std::vector<bool> Coverage(const Image& img) {
    std::vector<bool> covered;
    for (std::uint32_t p : img.pixels) covered.push_back(p != PackRgba(0, 0, 0, 255));
    return covered;
}

struct TriangleCase {
    const char* name;
    int size;  // of the square target
    Corner a, b, c;
    bool textured;
    bool sameCoverageUntextured;  // small enough untextured to compare pixel coverage with
};

class HugeTriangle : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(HugeTriangle, DrawsItsPictureOnExactlyItsPixels) {
    const TriangleCase& t = GetParam();
    const TexturePtr picture = Gradient();
    ASSERT_TRUE(picture);
    const Color32 tint{255, 255, 255, 160};  // translucent, so pieces drawn twice would show
    DrawList list = Black();
    AddMesh(list, {t.a, t.b, t.c}, {0, 1, 2}, t.textured ? tint : Color32{200, 100, 50, 255},
            t.textured ? picture.get() : nullptr);
    const Image img = Draw(list, t.size, t.size);
    ASSERT_EQ(img.pixels.size(), std::size_t(t.size) * std::size_t(t.size));
    auto expected = [&](double u, double v) {
        return t.textured ? GradientAt(u, v, tint.a) : Color32{200, 100, 50, 255};
    };
    EXPECT_EQ(WrongPixels(img, t.a, t.b, t.c, expected, 3), 0);
    if (t.sameCoverageUntextured) {
        DrawList plain = Black();
        AddMesh(plain, {t.a, t.b, t.c}, {0, 1, 2}, {255, 255, 255, 255}, nullptr);
        EXPECT_TRUE(Coverage(Draw(plain, t.size, t.size)) == Coverage(img));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, HugeTriangle,
    ::testing::Values(
        // Legs of 725 pixels with texel 1024 at the last corner: the first size that overflowed.
        TriangleCase{"JustPastTheLimit", 760, {0, 0, 0, 0}, {725, 0, 1, 0}, {0, 725, 0, 1}, true, true},
        // No corner near texel 0, so no order of the corners fits: the triangle must be cut.
        TriangleCase{"FillingTheTarget", 2048, {3, 5, 0.5f, 0.5f}, {2045, 5, 1, 0.5f}, {3, 2040, 0.5f, 1}, true, true},
        TriangleCase{"OtherWindingAndFractions",
                     2048,
                     {2040.5f, 2040.25f, 1, 1},
                     {10.75f, 2000.5f, 0.25f, 1},
                     {2030.25f, 7.5f, 1, 0.25f},
                     true,
                     true},
        // Corners far outside a small target.
        TriangleCase{"MostlyOffTheTarget",
                     256,
                     {-3000, -3000, 0.5f, 0.5f},
                     {5000, -3000, 1, 0.5f},
                     {-3000, 5000, 0.5f, 1},
                     true,
                     false},
        // Untextured, the doubled area alone passes 2^31 from legs of 23171 pixels.
        TriangleCase{"UntexturedAndHuge", 64, {0, 0, 0, 0}, {30000, 0, 0, 0}, {0, 30000, 0, 0}, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct QuadCase {
    const char* name;
    std::vector<Corner> corners;
    std::vector<int> indices;
};

// SDL draws some pairs of triangles as one scaled rectangle, which cannot overflow; those must stay
// pairs. The rest are cut. Either way the picture must come out whole.
class HugeQuad : public ::testing::TestWithParam<QuadCase> {};

TEST_P(HugeQuad, DrawsTheWholePicture) {
    const QuadCase& q = GetParam();
    const TexturePtr picture = Gradient();
    DrawList list = Black();
    AddMesh(list, q.corners, q.indices, {255, 255, 255, 255}, picture.get());
    const Image img = Draw(list, 2048, 2048);
    ASSERT_FALSE(img.pixels.empty());
    // The quad spans (0, 0) to (2040, 2040); u follows x unless flipped, v follows y.
    const bool flipped = q.corners[0].u == 1;
    int wrong = 0;
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x) {
            if (x >= 2038 && x <= 2042) continue;
            if (y >= 2038 && y <= 2042) continue;
            Color32 want = kBlack;
            if (x < 2040 && y < 2040) {
                const double u = (x + 0.5) / 2040, v = (y + 0.5) / 2040;
                want = GradientAt(flipped ? 1 - u : u, v, 255);
            }
            if (auto r = ColorNear(img.At(x, y), want, 2); !r && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << r.message();
        }
    EXPECT_EQ(wrong, 0);
}

const Corner kTL{0, 0, 0, 0}, kTR{2040, 0, 1, 0}, kBL{0, 2040, 0, 1}, kBR{2040, 2040, 1, 1};
const Corner kFlippedTL{0, 0, 1, 0}, kFlippedTR{2040, 0, 0, 0}, kFlippedBL{0, 2040, 1, 1}, kFlippedBR{2040, 2040, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Quads, HugeQuad,
    ::testing::Values(
        // Split along the top-left to bottom-right diagonal, shared by index: SDL's rectangle.
        QuadCase{"SharedDiagonal", {kTL, kTR, kBR, kBL}, {0, 1, 2, 0, 2, 3}},
        QuadCase{"SharedDiagonalOtherOrder", {kTL, kBL, kBR, kTR}, {1, 2, 0, 3, 0, 2}},
        QuadCase{"SharedDiagonalMirrored", {kFlippedTL, kFlippedTR, kFlippedBR, kFlippedBL}, {0, 1, 2, 0, 2, 3}},
        // The engine's own quads: split along the other diagonal, drawn as triangles.
        QuadCase{"OtherDiagonal", {kBL, kTL, kTR, kBR}, {0, 1, 2, 2, 3, 0}},
        // The right diagonal, but the corners repeated instead of shared.
        QuadCase{"DiagonalNotShared", {kTL, kTR, kBR, kTL, kBR, kBL}, {0, 1, 2, 3, 4, 5}}),
    [](const auto& p) { return std::string(p.param.name); });

// Small pieces of a list in the far corner, in the huge triangle's command and in others.
void AddSmallThings(DrawList& list, Texture* picture) {
    TestRender::AddQuad(list, 1500, 1500, 1600, 1560, {20, 200, 40, 255});
    TestRender::AddQuad(list, 1700, 1600, 1900, 1800, {255, 255, 255, 200}, picture,
                        ClipRect{1650, 1650, 200, 300, true}, {0.25f, 0.5f, 0.75f, 0.9f});
    TestRender::AddQuad(list, 1550, 1850, 1650, 1950, {90, 80, 250, 128});
}

// Everything that fits is handed to SDL as it was, even in the command of a triangle that is cut:
// outside that triangle the picture is exactly the one drawn without it.
TEST(LargeTriangles, EverythingElseInTheListDrawsExactlyAsBefore) {
    const TexturePtr picture = Gradient();
    auto make = [&](bool huge) {
        DrawList list = Black();
        AddSmallThings(list, picture.get());
        // One command: a small triangle, an SDL rectangle, the huge triangle (collapsed to a point when
        // left out), another small triangle.
        const Corner far = huge ? Corner{1400, 0, 1, 0.5f} : Corner{0, 0, 0.5f, 0.5f};
        const Corner low = huge ? Corner{0, 1400, 0.5f, 1} : Corner{0, 0, 0.5f, 0.5f};
        AddMesh(list,
                {{1500, 1700, 0.1f, 0.1f},
                 {1600, 1700, 0.3f, 0.1f},
                 {1500, 1800, 0.1f, 0.3f},
                 {1800, 1500, 0.5f, 0.5f},
                 {1900, 1500, 0.7f, 0.5f},
                 {1900, 1550, 0.7f, 0.6f},
                 {1800, 1550, 0.5f, 0.6f},
                 {0, 0, 0.5f, 0.5f},
                 far,
                 low,
                 {1950, 1900, 0.9f, 0.9f},
                 {2000, 1950, 1, 0.95f},
                 {1950, 2000, 0.9f, 1}},
                {0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 10, 11, 12}, {255, 255, 255, 230}, picture.get());
        AddSmallThings(list, picture.get());
        return list;
    };
    const Image with = Draw(make(true), 2048, 2048), without = Draw(make(false), 2048, 2048);
    ASSERT_FALSE(with.pixels.empty());
    ASSERT_FALSE(without.pixels.empty());
    int differ = 0;
    for (int y = 1450; y < 2048; ++y)
        for (std::size_t x = 1450; x < 2048; ++x)
            differ += with.pixels[std::size_t(y) * 2048 + x] != without.pixels[std::size_t(y) * 2048 + x];
    EXPECT_EQ(differ, 0);
    // The small things were drawn at all, and the huge triangle too.
    EXPECT_TRUE(ColorNear(with.At(1550, 1530), {20, 200, 40, 255}, 0));
    EXPECT_TRUE(ColorNear(without.At(1960, 1950), GradientAt(0.921, 0.9505, 230), 2));
    const double t = 0.5 + 0.5 * 300.5 / 1400;
    EXPECT_TRUE(ColorNear(with.At(300, 300), GradientAt(t, t, 230), 2));
}

// SDL cannot draw a triangle with a texture coordinate that is not a number (it crashed on one);
// such a triangle is left out and the rest of its command still draws.
TEST(LargeTriangles, ATriangleWithNoTextureCoordinateIsLeftOut) {
    const TexturePtr picture = Gradient();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawList list = Black();
    AddMesh(list,
            {{0, 0, nan, 0},
             {60, 0, 1, 0},
             {0, 60, 0, 1},
             {40, 40, 0.5f, 0.5f},
             {64, 40, 0.5f, 0.5f},
             {40, 64, 0.5f, 0.5f}},
            {0, 1, 2, 3, 4, 5}, {255, 255, 255, 255}, picture.get());
    const Image img = Draw(list, 64, 64);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(10, 10), kBlack, 0));
    EXPECT_TRUE(ColorNear(img.At(45, 45), GradientAt(0.5, 0.5, 255), 0));
}

// The pieces live in storage kept across frames: drawing the same list again allocates nothing.
TEST(LargeTriangles, RedrawingAListWithCutTrianglesAllocatesNothing) {
    SHARDFIT_SKIP_UNLESS_ALLOCATIONS_COUNTED();
    const TexturePtr picture = Gradient();
    DrawList list = Black();
    AddMesh(list, {{0, 0, 0.5f, 0.5f}, {1000, 0, 1, 0.5f}, {0, 1000, 0.5f, 1}}, {0, 1, 2}, {255, 255, 255, 255},
            picture.get());
    AddMesh(list, {{-30000, -30000, 0, 0}, {30000, -30000, 0, 0}, {-30000, 30000, 0, 0}}, {0, 1, 2}, {10, 20, 30, 100},
            nullptr);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    RenderDrawList(renderer, list);  // uploads the texture, sizes the pieces' storage
    SDL_RenderPresent(renderer);
    const std::size_t before = Bench::AllocationCount();
    for (int i = 0; i < 3; ++i) {
        RenderDrawList(renderer, list);
        SDL_RenderPresent(renderer);
    }
    EXPECT_EQ(Bench::AllocationCount() - before, 0u);
    ReleaseRendererTextures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace Orvane
