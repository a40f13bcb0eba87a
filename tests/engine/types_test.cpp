// Rounding, colour conversion and the seeded random source: values every layer relies on.

#include "orvane/engine/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orvane/engine/RectTransform.h"
#include "orvane/engine/Time.h"

namespace Orvane {
namespace {

// Pins down exact results at the edges of the basic value types: ties in rounding, channels out of
// range, rectangle borders, a transform without an inverse and empty random ranges. The tests
// share no state, and the random ones use fixed seeds, so each run sees the same numbers.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in, out;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, -0.0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {127.5, 128},
                 {2.4999, 2},
                 {2.5001, 3},
                 {1702900000000.5, 1702900000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Negative and positive zero compare equal, so the -0.5 row accepts either.
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
        // A float has 24 bits of precision and cannot hold the half in 1702900000000.5, so that
        // row is checked as a double only.
        if (std::fabs(c.in) < 1e6) {
            EXPECT_EQ(RoundHalfEven(static_cast<float>(c.in)), static_cast<float>(c.out));
        }
    }
}

TEST(Rounding, ColourChannelsAreClampedScaledAndRoundedHalfToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 128},
                 {1.2f, 255},
                 {-0.1f, 0},
                 {0, 0},
                 {1, 255},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 255},
                 {-std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // 0.5 * 255 is 127.5, a tie that goes to the even 128. NaN has no order to clamp by and
        // must still give 0.
        EXPECT_EQ(ToByte(c.in), c.out);
    }
    EXPECT_EQ(ToColor32({0.5f, 1.2f, -0.1f, 1}), (Color32{128, 255, 0, 255}));
}

TEST(Geometry, RectangleOverlapAndContainment) {
    Rect a{0, 0, 10, 10}, b{5, -5, 10, 10};
    // Left is max(0, 5) = 5 and right min(10, 15) = 10; bottom is max(0, -5) = 0 and top min(10,
    // 5) = 5.
    EXPECT_EQ(Rect::Intersect(a, b), (Rect{5, 0, 5, 5}));
    // Here the edges give 10 - 20 = -10, which must come out as 0 and not as a negative width.
    EXPECT_EQ(Rect::Intersect(a, Rect{20, 20, 1, 1}).width, 0);
    // Half-open: the lower-left edges are inside, the upper-right edges are not.
    EXPECT_TRUE(a.Contains({0, 0}));
    EXPECT_FALSE(a.Contains({10, 5}));
    EXPECT_FALSE(a.Contains({5, 10}));
}

TEST(Geometry, AffineInverseUndoesTheTransformAndSingularGivesIdentity) {
    Affine2D m = Affine2D::TRS({30, -7}, 35, {2, 0.5f});
    Vector2 p{12.5f, -3};
    Vector2 back = m.Inverse().Apply(m.Apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // Scaling x by 0 loses that coordinate for good, so there is no inverse and the point has to
    // come back unchanged.
    Affine2D flat = Affine2D::Scale(0, 1);
    Vector2 q = flat.Inverse().Apply(p);
    EXPECT_EQ(q, p);
}

TEST(RandomSource, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    Rng a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        auto x = a.NextU64();
        EXPECT_EQ(x, b.NextU64());
        // One difference in a hundred draws is enough; single equal values would not matter.
        differs = differs || x != c.NextU64();
    }
    EXPECT_TRUE(differs);

    Rng r(7);
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) {
        // The upper bound is left out: 3 to 7 can come up, which makes v - 3 an index from 0 to 4.
        int v = r.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        ++seen[v - 3];
        float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LT(f, 1.f);
    }
    for (int n : seen) EXPECT_GT(n, 800);  // each of the five values about 1000 times
    // An empty or reversed range gives its first bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(2.f, 1.f), 2.f);
}

}  // namespace
}  // namespace Orvane
