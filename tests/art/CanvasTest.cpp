/*
 * Checks canvas drawing, filtering and 8-bit export, and the random generator, on inputs small
 * enough to work out by hand. Blends are compared with their formulas on a single pixel, while
 * blur and resampling are judged by the light they keep, summed over the whole canvas. The export
 * test follows premultiplied pixels into straight-alpha bytes.
 */
#include <gtest/gtest.h>

#include "art/Canvas.h"
#include "art/Random.h"

namespace Orvane::Shardfit::Art {
namespace {

double Sum(const Canvas& c, float Rgba::*channel) {
    double sum = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) sum += c.Pixel(x, y).*channel;
    return sum;
}

TEST(ArtCanvas, BlendsFollowTheirFormulas) {
    const Rgba base{0.5f, 0.25f, 1.0f, 1};
    Canvas over(1, 1, base), add(1, 1, base), multiply(1, 1, base), screen(1, 1, base);
    // The paint's colour is not premultiplied; its alpha of 0.5 sets the strength. Over gives red
    // 0.5 * 0.5 + 1.0 * 0.5 = 0.75, and Add gives green 0.25 + 0.5 * 0.5 = 0.5.
    const Rgba paint{1.0f, 0.5f, 0.0f, 0.5f};
    over.DrawAll(paint, Blend::Over);
    add.DrawAll(paint, Blend::Add);
    multiply.DrawAll(paint, Blend::Multiply);
    screen.DrawAll(paint, Blend::Screen);
    EXPECT_FLOAT_EQ(over.Pixel(0, 0).r, 0.75f);
    EXPECT_FLOAT_EQ(over.Pixel(0, 0).b, 0.5f);
    EXPECT_FLOAT_EQ(add.Pixel(0, 0).r, 1.0f);
    EXPECT_FLOAT_EQ(add.Pixel(0, 0).g, 0.5f);
    // Multiply by half strength: halfway between the base and base times the colour.
    EXPECT_FLOAT_EQ(multiply.Pixel(0, 0).r, 0.5f);
    EXPECT_FLOAT_EQ(multiply.Pixel(0, 0).g, 0.25f * 0.75f);
    EXPECT_FLOAT_EQ(multiply.Pixel(0, 0).b, 0.5f);
    EXPECT_FLOAT_EQ(screen.Pixel(0, 0).r, 0.5f + 0.5f - 0.25f);
}

TEST(ArtCanvas, BlurAndResamplingKeepTheLightTheyMove) {
    Canvas c(64, 48);
    c.Fill(Contour{{20, 10}, {40, 10}, {40, 30}, {20, 30}}, Rgba{1, 0.5f, 0.25f, 1});
    const double before = Sum(c, &Rgba::r);
    const Canvas blurred = c.Blurred(4);
    EXPECT_NEAR(Sum(blurred, &Rgba::r), before, 1e-3 * before);
    // A blur averages its neighbours, so it must not rise above the brightest source value.
    EXPECT_LT(blurred.Pixel(30, 20).r, 1.0f + 1e-6f);
    EXPECT_GT(blurred.Pixel(17, 20).r, 0.0f);  // spread past the edge
    // Each reduced pixel is the mean of a 4 x 4 block, so the sum shrinks by 16 and is scaled back
    // before comparing.
    EXPECT_NEAR(Sum(c.Downsampled(4), &Rgba::g) * 16, Sum(c, &Rgba::g), 1e-3);
    const Canvas half = c.Resized(32, 24);
    EXPECT_NEAR(Sum(half, &Rgba::b) * 4, Sum(c, &Rgba::b), 1e-3);
    const Canvas odd = c.Resized(37, 23);
    // The sizes do not divide evenly: each target pixel stands for 3072 / 851, about 3.61, source
    // pixels.
    EXPECT_NEAR(Sum(odd, &Rgba::r) * (64.0 * 48) / (37.0 * 23), before, 1e-3 * before);
    // A flat canvas stays flat under both.
    const Canvas flat(30, 30, Rgba{0.3f, 0.3f, 0.3f, 1});
    // A corner is the strictest place to look, since a blur that counted the outside as black
    // would darken it first.
    EXPECT_NEAR(flat.Blurred(5).Pixel(0, 29).r, 0.3f, 1e-6);
    EXPECT_NEAR(flat.Resized(7, 11).Pixel(6, 10).r, 0.3f, 1e-6);
}

TEST(ArtCanvas, EightBitOutputIsStraightAlphaWithoutDarkFringes) {
    Canvas c(8, 1);
    c.Fill(Contour{{0, 0}, {2.5, 0}, {2.5, 1}, {0, 1}}, Rgba{1, 1, 1, 1});
    c.Pixel(6, 0) = {0.2f, 0.1f, 0.0f, 0.4f};  // premultiplied orange at 40 %
    const auto rgba = c.ToRgba8();
    // Half-covered white stays white at half alpha.
    EXPECT_EQ(rgba[2 * 4 + 0], 255);
    EXPECT_EQ(rgba[2 * 4 + 3], 128);
    // The colour is divided by its alpha before rounding: 0.2 / 0.4 = 0.5 gives 128, 0.1 / 0.4 =
    // 0.25 gives 64, and the alpha itself is 0.4 * 255 = 102.
    EXPECT_EQ(rgba[6 * 4 + 0], 128);
    EXPECT_EQ(rgba[6 * 4 + 1], 64);
    EXPECT_EQ(rgba[6 * 4 + 3], 102);
    // Transparent neighbours take the visible colour next to them, not black.
    EXPECT_EQ(rgba[3 * 4 + 3], 0);
    EXPECT_EQ(rgba[3 * 4 + 0], 255);
    EXPECT_EQ(rgba[7 * 4 + 1], 64);
}

TEST(ArtRandom, StaysInItsRangesAndCoversThem) {
    Random random(42);
    int counts[5] = {};
    double lowest = 1, highest = 0;
    for (int i = 0; i < 50000; ++i) {
        const double u = random.Uniform();
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
        const int k = random.Below(5);
        // These must stop the test, because k indexes counts just below.
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 5);
        ++counts[k];
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LT(highest, 1.0);
    EXPECT_LT(lowest, 1e-3);
    EXPECT_GT(highest, 1 - 1e-3);
    // 50000 draws over five values give 10000 each; the standard deviation is about 89, so 500
    // leaves ample room.
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
    Random a(7), b(7), other(8);
    EXPECT_EQ(a.Next(), b.Next());
    // A fresh generator is needed here because a has already moved on by one draw.
    EXPECT_NE(Random(7).Next(), other.Next());
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
