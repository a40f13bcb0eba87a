// Draw lists rendered by the software renderer into memory: placement, clipping, textures, blending.

#include <gtest/gtest.h>

#include "orvane/engine/Log.h"
#include "render_test_util.h"

namespace Orvane {
namespace {

using TestRender::AddQuad;
using TestRender::ColorNear;
using TestRender::Draw;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Opaque black behind the quads, so a pixel that nothing covered compares equal to kBlack with no
// tolerance.
DrawList Empty() {
    DrawList list;
    list.clearColor = Color::Black();
    return list;
}

TEST(RenderDrawList, ClearColourFillsTheImage) {
    DrawList list;
    // Each channel is a whole byte once scaled by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives
    // 153, so the comparison below can ask for an exact match.
    list.clearColor = Color(0.2f, 0.4f, 0.6f, 1);
    auto img = Draw(list, 7, 5);
    ASSERT_EQ(img.pixels.size(), 35u);
    // The four corners and the centre of the 7 x 5 image. The first element spells out std::pair
    // so that the bare braces after it have a type to take.
    for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 4}, {6, 4}, {3, 2}})
        EXPECT_TRUE(ColorNear(img.At(x, y), {51, 102, 153, 255}, 0)) << x << "," << y;
}

// Corners in pixels, with x1 and y1 exclusive: {5, 3, 6, 4} covers the single pixel (5, 3).
struct QuadCase {
    const char* name;
    int x0, y0, x1, y1;
};

class QuadPlacement : public ::testing::TestWithParam<QuadCase> {};

// Rows are counted from the top of the image and vertex y grows downward, so a quad near y = 0
// must land in the first rows: this is the convention the scene converts its y-up positions to.
TEST_P(QuadPlacement, CoversExactlyItsPixels) {
    const QuadCase& c = GetParam();
    const int w = 40, h = 30;
    DrawList list = Empty();
    AddQuad(list, float(c.x0), float(c.y0), float(c.x1), float(c.y1), kRed);
    auto img = Draw(list, w, h);
    // Must stop the test on failure, since the loop below reads w * h pixels.
    ASSERT_EQ(img.pixels.size(), std::size_t(w * h));
    // Every wrong pixel is counted, but only the first five are reported, so a misplaced quad
    // doesn't flood the log with up to 1200 messages.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            if (!ColorNear(img.At(x, y), inside ? kRed : kBlack, 0)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " should" : " should not") << " be covered";
            }
        }
    EXPECT_EQ(wrong, 0);
}

// PastTheEdge reaches beyond the 40 x 30 image, so only x 35 to 39 and y 20 to 29 can show, 50
// pixels. The lambda turns the case name into part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Quads, QuadPlacement,
                         ::testing::Values(QuadCase{"TopLeft", 0, 0, 10, 5}, QuadCase{"BottomRight", 30, 25, 40, 30},
                                           QuadCase{"Middle", 12, 7, 21, 19}, QuadCase{"OnePixel", 5, 3, 6, 4},
                                           QuadCase{"Whole", 0, 0, 40, 30}, QuadCase{"PastTheEdge", 35, 20, 60, 50}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RenderDrawList, ClipRectCutsTheQuad) {
    DrawList list = Empty();
    // The clip is given as position and size, not as two corners: x runs from 10 up to 10 + 8 = 18
    // and y from 5 up to 5 + 12 = 17, both ends exclusive.
    AddQuad(list, 0, 0, 40, 30, kRed, nullptr, ClipRect{10, 5, 8, 12, true});
    auto img = Draw(list, 40, 30);
    ASSERT_FALSE(img.pixels.empty());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 18 && y >= 5 && y < 17;
            ASSERT_TRUE(ColorNear(img.At(x, y), inside ? kRed : kBlack, 0)) << x << "," << y;
        }
}

// A collapsed viewport (zero or negative size) must show nothing, not everything.
TEST(RenderDrawList, EmptyClipRectDrawsNothing) {
    // Zero width, zero height and negative width. Each starts at (5, 5), inside the quad, so a
    // clip that was ignored would leave red pixels.
    for (ClipRect clip : {ClipRect{5, 5, 0, 10, true}, ClipRect{5, 5, 10, 0, true}, ClipRect{5, 5, -3, 4, true}}) {
        DrawList list = Empty();
        AddQuad(list, 0, 0, 20, 20, kRed, nullptr, clip);
        auto img = Draw(list, 20, 20);
        ASSERT_FALSE(img.pixels.empty());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_TRUE(ColorNear(img.At(x, y), kBlack, 0)) << x << "," << y;
    }
}

TEST(RenderDrawList, ClipDoesNotLeakIntoLaterUnclippedCommands) {
    DrawList list = Empty();
    AddQuad(list, 0, 0, 20, 20, {0, 255, 0, 255}, nullptr, ClipRect{0, 0, 2, 2, true});
    // Covers pixels wholly outside the 2 x 2 clip of the command before it, so if that clip stayed
    // in force none of this quad would appear.
    AddQuad(list, 10, 10, 20, 20, kRed);
    auto img = Draw(list, 20, 20);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(1, 1), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(ColorNear(img.At(5, 5), kBlack, 0));
    EXPECT_TRUE(ColorNear(img.At(15, 15), kRed, 0));
    EXPECT_TRUE(ColorNear(img.At(19, 19), kRed, 0));
}

TEST(RenderDrawList, LaterCommandsDrawOverEarlierOnes) {
    DrawList list = Empty();
    AddQuad(list, 0, 0, 10, 10, kRed);
    // Overlaps the right half of the red quad: x = 7 lies in both and must be blue, x = 2 lies
    // only in the first and stays red.
    AddQuad(list, 5, 0, 10, 10, {0, 0, 255, 255});
    auto img = Draw(list, 10, 10);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(2, 5), kRed, 0));
    EXPECT_TRUE(ColorNear(img.At(7, 5), {0, 0, 255, 255}, 0));
}

TEST(RenderDrawList, CommandsDrawOnlyTheirIndexRange) {
    DrawList list = Empty();
    AddQuad(list, 0, 0, 5, 5, kRed);
    AddQuad(list, 5, 5, 10, 10, {0, 255, 0, 255});
    // The remaining command starts at the second quad's indices. Drawing the index list from its
    // start instead would paint (2, 2) red.
    list.commands.erase(list.commands.begin());  // the first quad's triangles stay in the lists
    auto img = Draw(list, 10, 10);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(2, 2), kBlack, 0));
    EXPECT_TRUE(ColorNear(img.At(7, 7), {0, 255, 0, 255}, 0));
}

TEST(RenderDrawList, CommandPastTheIndexListIsSkippedAndReported) {
    CaptureSink log;
    DrawList list = Empty();
    AddQuad(list, 0, 0, 5, 5, kRed);
    DrawCommand bad = list.commands[0];
    bad.firstIndex = 3;  // 3 + 6 > 6 indices
    // The bad command goes in front of the good one, so the red pixel below shows that skipping it
    // doesn't end the rest of the list.
    list.commands.insert(list.commands.begin(), bad);
    auto img = Draw(list, 10, 10);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(2, 2), kRed, 0));
    // Reported once per run, so only the first such frame of the process logs.
    static bool first = true;
    // The static lives as long as the process, so when the tests are repeated within one run,
    // later rounds check only the picture and not the log.
    if (first) {
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
    first = false;
}

TEST(RenderDrawList, TexturedQuadSamplesTheTexture) {
    // 2 x 2 texture: red, green / blue, white (top row first).
    const std::uint32_t px[4] = {PackRgba(255, 0, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 0, 255, 255),
                                 PackRgba(255, 255, 255, 255)};
    auto tex = Texture::FromPixels(2, 2, px);
    ASSERT_TRUE(tex);
    DrawList list = Empty();
    AddQuad(list, 0, 0, 20, 20, {255, 255, 255, 255}, tex.get());
    auto img = Draw(list, 20, 20);
    ASSERT_FALSE(img.pixels.empty());
    // Each texel spans 10 x 10 pixels. The samples at 3 and 16 keep away from the border at 10,
    // where neighbouring texels could mix.
    EXPECT_TRUE(ColorNear(img.At(3, 3), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(ColorNear(img.At(16, 3), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(ColorNear(img.At(3, 16), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(ColorNear(img.At(16, 16), {255, 255, 255, 255}, 8));
}

TEST(RenderDrawList, UvRectSelectsPartOfTheTexture) {
    const std::uint32_t px[2] = {PackRgba(255, 0, 0, 255), PackRgba(0, 0, 255, 255)};
    auto tex = Texture::FromPixels(2, 1, px);
    ASSERT_TRUE(tex);
    DrawList list = Empty();
    // u runs from 0.5 to 1 across the quad, so pixel 5 samples u = 0.5 + 0.5 * 5.5 / 10 = 0.775,
    // in the blue texel. With the whole texture mapped, the left half of the quad would be red.
    AddQuad(list, 0, 0, 10, 10, {255, 255, 255, 255}, tex.get(), {}, {0.5f, 0, 1, 1});
    auto img = Draw(list, 10, 10);
    ASSERT_FALSE(img.pixels.empty());
    EXPECT_TRUE(ColorNear(img.At(5, 5), {0, 0, 255, 255}, 8));
}

// texel is used only when textured is true; the untextured cases leave it empty.
struct BlendCase {
    const char* name;
    bool textured;
    Color32 texel;
    Color32 vertex;
    Color32 expected;  // over an opaque black background
};

class Blending : public ::testing::TestWithParam<BlendCase> {};

// Drawn as an axis-aligned quad and as a lone triangle: the software renderer draws the first as
// a rectangle and the second through its triangle rasteriser, each with its own blending code.
TEST_P(Blending, VertexColourTimesTextureOverBackground) {
    const BlendCase& c = GetParam();
    const std::uint32_t px = PackRgba(c.texel.r, c.texel.g, c.texel.b, c.texel.a);
    // With no texture, tex.get() is null and the quad is drawn in its vertex colour alone.
    auto tex = c.textured ? Texture::FromPixels(1, 1, &px) : nullptr;
    for (bool triangle : {false, true}) {
        DrawList list = Empty();
        AddQuad(list, 0, 0, 16, 16, c.vertex, tex.get());
        if (triangle) {
            // Keeps the first triangle of the quad. The command's count has to shrink with the
            // list, or it would reach past the end and be skipped. The pixel (10, 3) checked below
            // must lie in the half that is kept.
            list.indices.resize(3);
            list.commands[0].indexCount = 3;
        }
        auto img = Draw(list, 16, 16);
        ASSERT_FALSE(img.pixels.empty());
        EXPECT_TRUE(ColorNear(img.At(10, 3), c.expected, 3)) << (triangle ? "triangle" : "quad");
    }
}

// Channels multiply as fractions of 255: 200 * 128 / 255 gives 100. Alphas multiply the same way
// before blending: 128 * 128 / 255 gives 64, so full green over black comes out as 64. The
// result's alpha stays 255 because the background is opaque. The tolerance of 3 leaves room for
// the two drawing paths to round differently.
INSTANTIATE_TEST_SUITE_P(
    Colours, Blending,
    ::testing::Values(
        BlendCase{"UntexturedOpaque", false, {}, {10, 200, 30, 255}, {10, 200, 30, 255}},
        BlendCase{"UntexturedHalfAlpha", false, {}, {255, 255, 255, 128}, {128, 128, 128, 255}},
        BlendCase{"TextureTimesVertex", true, {200, 100, 50, 255}, {128, 255, 0, 255}, {100, 100, 0, 255}},
        BlendCase{"TextureAlphaBlends", true, {255, 0, 0, 64}, {255, 255, 255, 255}, {64, 0, 0, 255}},
        BlendCase{"VertexAlphaScalesTextureAlpha", true, {0, 255, 0, 128}, {255, 255, 255, 128}, {0, 64, 0, 255}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RenderDrawList, VertexColoursInterpolateAcrossATriangle) {
    DrawList list = Empty();
    // Both left corners are red and both right corners blue, so the colour depends on x alone, in
    // either triangle. At pixel 2 red is about 255 * (1 - 2.5 / 100) = 249, above the 240 asked
    // for, and blue mirrors it at pixel 97.
    list.vertices = {{0, 0, 255, 0, 0, 255, 0, 0},
                     {100, 0, 0, 0, 255, 255, 0, 0},
                     {100, 4, 0, 0, 255, 255, 0, 0},
                     {0, 4, 255, 0, 0, 255, 0, 0}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands.push_back({nullptr, {}, 0, 6});
    auto img = Draw(list, 100, 4);
    ASSERT_FALSE(img.pixels.empty());
    const Color32 left = img.At(2, 2), mid = img.At(50, 2), right = img.At(97, 2);
    EXPECT_GT(left.r, 240);
    EXPECT_GT(right.b, 240);
    EXPECT_TRUE(ColorNear(mid, {128, 0, 128, 255}, 10));
}

TEST(RenderToPixels, RefusesAnEmptySize) {
    CaptureSink log;
    DrawList list = Empty();
    // Filled beforehand, so the check below shows that a refused call empties the buffer instead
    // of leaving old pixels in it.
    std::vector<std::uint32_t> out{1, 2, 3};
    EXPECT_FALSE(RenderToPixels(list, 0, 10, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(RenderToPixels(list, 10, -1, out));
}

// The software renderer frees its textures when it goes; the texture must notice and upload again
// for the next renderer instead of handing out a freed one.
TEST(RenderToPixels, TextureSurvivesSuccessiveRenderers) {
    const std::uint32_t px = PackRgba(0, 255, 0, 255);
    auto tex = Texture::FromPixels(1, 1, &px);
    ASSERT_TRUE(tex);
    DrawList list = Empty();
    AddQuad(list, 0, 0, 4, 4, {255, 255, 255, 255}, tex.get());
    // The same texture and list serve all three rounds. The first uploads the texture; the later
    // ones find it last used with a renderer that is gone.
    for (int i = 0; i < 3; ++i) {
        auto img = Draw(list, 4, 4);
        ASSERT_FALSE(img.pixels.empty());
        EXPECT_TRUE(ColorNear(img.At(2, 2), {0, 255, 0, 255}, 0)) << "round " << i;
    }
}

}  // namespace
}  // namespace Orvane
