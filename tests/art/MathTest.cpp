/*
 * Checks the art module's own elementary functions against the C library's over fixed tables of
 * arguments. Sine, cosine and arctangent are held to an absolute error, exponential and power to a
 * relative one, and the logarithm to a mix of both. Results at zero and beyond the range of a
 * double are checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

// Our functions against the C library's across the ranges the pictures use, including the
// quadrant and octave boundaries where a range reduction goes wrong first.
TEST(ArtMath, ElementaryFunctionsAgreeWithTheLibrary) {
    const double angles[] = {0.0, 1e-9, 0.3,  kPi / 4, kPi / 4 + 1e-12, kPi / 2, 2.0,      kPi,  4.0,  3 * kPi / 2,
                             5.5, kTau, 10.0, 37.7,    100.25,          -0.3,    -kPi / 2, -kPi, -7.0, -60.0};
    for (double a : angles) {
        EXPECT_NEAR(Sin(a), std::sin(a), 1e-14) << "sin " << a;
        EXPECT_NEAR(Cos(a), std::cos(a), 1e-14) << "cos " << a;
    }
    const double exps[] = {-40.0, -10.0, -2.5, -0.34657, -1e-6, 0.0, 1e-6, 0.34658, 1.0, 2.0, 7.3, 30.0, 200.0};
    // The quotient is compared because the results span many magnitudes: an absolute 1e-14 would
    // mean nothing for exp 200.
    for (double x : exps) EXPECT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-14) << "exp " << x;
    EXPECT_EQ(Exp(-1000), 0.0);
    EXPECT_TRUE(std::isinf(Exp(1000)));
    const double logs[] = {1e-12, 0.001, 0.5, 0.7071, 0.7072, 1.0, 1.5, 2.0, 10.0, 12345.678, 1e200};
    // The bound grows with the result but never drops below 1e-13: log 1 is 0, while log 1e200 is
    // about 460.5 and may be off by about 4.6e-11.
    for (double x : logs)
        EXPECT_NEAR(Log(x), std::log(x), 1e-13 * std::max(1.0, std::fabs(std::log(x)))) << "log " << x;
    EXPECT_TRUE(std::isinf(Log(0)));
    const double bases[] = {0.01, 0.5, 0.9, 2.0, 7.5};
    const double powers[] = {-2.0, 0.45, 1.25, 3.0, 40.0};
    for (double x : bases)
        for (double y : powers) EXPECT_NEAR(Pow(x, y) / std::pow(x, y), 1.0, 1e-12) << x << "^" << y;
    EXPECT_EQ(Pow(0, 2), 0.0);
    EXPECT_EQ(Pow(0, 0), 1.0);
    const double points[][2] = {{0, 1},   {1, 0},    {1, 1},     {-1, 1}, {-1, -1}, {1, -1},    {0.2, 5},
                                {5, 0.2}, {-3, 0.1}, {-3, -0.1}, {0, -2}, {-2, 0},  {1e-8, -3}, {0.19, 1}};
    // Each pair is y, then x, so {0, -2} lies on the negative x axis and gives pi.
    for (const auto& p : points)
        EXPECT_NEAR(Atan2(p[0], p[1]), std::atan2(p[0], p[1]), 1e-14) << "atan2 " << p[0] << ", " << p[1];
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
