#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "art/Geometry.h"
#include "art/Mask.h"
#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

double Total(const Mask& m) { return std::accumulate(m.a.begin(), m.a.end(), 0.0); }

Contour Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(ArtMask, EdgePixelsGetTheCoveredShareOfTheirArea) {
    // Right edge through the middle of column 10, bottom edge a quarter into row 6.
    const Mask m = FillMask(Rect(2, 2, 10.5, 6.25), 16, 16);
    EXPECT_FLOAT_EQ(m.At(5, 4), 1.0f);
    EXPECT_NEAR(m.At(10, 4), 0.5, 1e-6);
    EXPECT_NEAR(m.At(5, 6), 0.25, 1e-6);
    EXPECT_NEAR(m.At(10, 6), 0.125, 1e-6);
    EXPECT_EQ(m.At(11, 4), 0.0f);
    EXPECT_EQ(m.At(1, 4), 0.0f);
    // A diagonal cuts a pixel corner to corner: half of it.
    const Mask d = FillMask(Contour{{0, 0}, {4, 0}, {0, 4}}, 8, 8);
    EXPECT_NEAR(d.At(1, 2), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(d.At(0, 0), 1.0f);
}

TEST(ArtMask, TotalCoverageIsTheAreaWhateverTheTurningAndTheClipping) {
    struct Case {
        const char* name;
        Shape shape;
        double area;  // of the part inside the 64 x 64 canvas
    };
    const Case cases[] = {
        // The outlines' own areas: a circle's is a polygon's, a little under pi r^2.
        {"circle", {Circle({32, 30}, 20)}, SignedArea(Circle({32, 30}, 20))},
        {"clockwise circle", {Reversed(Circle({32, 30}, 20))}, SignedArea(Circle({32, 30}, 20))},
        {"ring", Ring({32, 32}, 10, 25), SignedArea(Circle({32, 32}, 25)) - SignedArea(Circle({32, 32}, 10))},
        {"off the left and top", {Rect(-20.3, -7.7, 10.4, 12.1)}, 10.4 * 12.1},
        {"off the right and bottom", {Rect(50.25, 40.5, 90, 100)}, (64 - 50.25) * (64 - 40.5)},
        {"wholly outside", {Rect(70, 10, 90, 20)}, 0},
        {"slanted across the right edge",
         {Contour{{40, 10}, {100, 12}, {100, 50}, {40, 30}}},
         // Up to x = 64 the top edge reaches y = 10.8 and the bottom edge y = 38.
         std::fabs(SignedArea(Contour{{40, 10}, {64, 10.8}, {64, 38}, {40, 30}}))},
    };
    for (const Case& c : cases) {
        const Mask m = FillMask(c.shape, 64, 64);
        EXPECT_NEAR(Total(m), c.area, 1e-3 * std::max(1.0, c.area)) << c.name;
        for (float v : m.a) {
            ASSERT_GE(v, 0.0f) << c.name;
            ASSERT_LE(v, 1.0f) << c.name;
        }
    }
}

TEST(ArtMask, StrokesAndDiscsFadeOverOnePixelAtTheirEdge) {
    // A line 4 px wide along y = 8: rows 6 to 9 covered, their neighbours not.
    const Mask line = StrokeMask({{2, 8}, {30, 8}}, 4, false, 32, 16);
    EXPECT_FLOAT_EQ(line.At(10, 6), 1.0f);
    EXPECT_FLOAT_EQ(line.At(10, 9), 1.0f);
    EXPECT_EQ(line.At(10, 5), 0.0f);
    EXPECT_EQ(line.At(10, 10), 0.0f);
    // Round cap: the pixel centred on the end point is covered, one radius beyond is half.
    EXPECT_FLOAT_EQ(line.At(30, 8), 1.0f);
    EXPECT_NEAR(FillMask(Circle({16, 16}, 6), 32, 32).At(16, 16), DiscMask({16, 16}, 6, 32, 32).At(16, 16), 1e-6);
    const Mask disc = DiscMask({16.5, 16.5}, 5, 32, 32);
    EXPECT_NEAR(disc.At(21, 16), 0.5, 1e-6);  // centre exactly on the rim
    EXPECT_NEAR(Total(disc), kPi * 25, 0.01 * kPi * 25);
}

TEST(ArtMask, CombinedMasksFollowTheirRule) {
    const Mask a = FillMask(Rect(0, 0, 10, 10), 20, 20), b = FillMask(Rect(5, 0, 15, 10), 20, 20);
    EXPECT_NEAR(Total(Intersect(a, b)), 50, 1e-6);
    EXPECT_NEAR(Total(Subtract(a, b)), 50, 1e-6);
    EXPECT_NEAR(Total(Union(a, b)), 150, 1e-6);
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
