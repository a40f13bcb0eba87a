#include "art/Math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace Orvane::Shardfit::Art {
namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kHalfPi = kPi / 2;

// Taylor series on |x| <= pi/4: the first omitted term is below 1e-17.
double SinKernel(double x) {
    const double x2 = x * x;
    double s = 1.0 / 1307674368000.0;  // 1/15!
    s = s * -x2 + 1.0 / 6227020800.0;  // 1/13!
    s = s * -x2 + 1.0 / 39916800.0;    // 1/11!
    s = s * -x2 + 1.0 / 362880.0;      // 1/9!
    s = s * -x2 + 1.0 / 5040.0;        // 1/7!
    s = s * -x2 + 1.0 / 120.0;
    s = s * -x2 + 1.0 / 6.0;
    s = s * -x2 + 1.0;
    return x * s;
}

double CosKernel(double x) {
    const double x2 = x * x;
    double c = 1.0 / 20922789888000.0;  // 1/16!
    c = c * -x2 + 1.0 / 87178291200.0;  // 1/14!
    c = c * -x2 + 1.0 / 479001600.0;    // 1/12!
    c = c * -x2 + 1.0 / 3628800.0;      // 1/10!
    c = c * -x2 + 1.0 / 40320.0;        // 1/8!
    c = c * -x2 + 1.0 / 720.0;
    c = c * -x2 + 1.0 / 24.0;
    c = c * -x2 + 0.5;
    c = c * -x2 + 1.0;
    return c;
}

// x = r + q * pi/2 with |r| <= pi/4; q modulo 4. Pictures use angles of a few turns at most, where a
// two-part pi/2 keeps the reduction error near one ulp.
double Reduce(double x, int& quadrant) {
    constexpr double kHalfPiHi = 1.57079632673412561417;  // 33 bits: q * kHalfPiHi is exact
    constexpr double kHalfPiLo = 6.07710050650619224932e-11;
    const double q = Floor(x / kHalfPi + 0.5);
    const double r = (x - q * kHalfPiHi) - q * kHalfPiLo;
    const double m = q - 4 * Floor(q / 4);
    quadrant = static_cast<int>(m);
    return r;
}

}  // namespace

double Sin(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0: return SinKernel(r);
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

double Cos(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

double Exp(double x) {
    if (x > 709) return std::numeric_limits<double>::infinity();
    if (x < -745) return 0;
    const double k = Floor(x / kLn2 + 0.5);
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // low bits zero: k * kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
    // The series to r^13 / 13!, whose first omitted term is below 1e-17.
    static constexpr double kInverseFactorial[14] = {
        1.0,        1.0,         1.0 / 2,      1.0 / 6,       1.0 / 24,       1.0 / 120,       1.0 / 720,
        1.0 / 5040, 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800};
    double e = kInverseFactorial[13];
    for (int n = 12; n >= 0; --n) e = e * r + kInverseFactorial[n];
    const int ki = static_cast<int>(k);
    if (ki < -1021 || ki > 1022) return std::ldexp(e, ki);
    // 2^k built from its bits: exact, and cheaper than a library call.
    return e * std::bit_cast<double>(static_cast<std::uint64_t>(ki + 1023) << 52);
}

double Log(double x) {
    if (!(x > 0)) return -std::numeric_limits<double>::infinity();
    int e = 0;
    double m = std::frexp(x, &e);  // m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2;
        e -= 1;
    }
    // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    static constexpr double kOdd[12] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11,
                                        1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23};
    double sum = 0;
    for (int i = 11; i >= 0; --i) sum = sum * s2 + kOdd[i];
    return 2 * s * sum + e * kLn2;
}

double Pow(double x, double y) {
    if (y == 0) return 1;
    if (x <= 0) return 0;
    return Exp(y * Log(x));
}

double Atan(double x) {
    const bool negative = x < 0;
    double t = negative ? -x : x;
    bool inverted = false;
    if (t > 1) {
        t = 1 / t;
        inverted = true;
    }
    // Two halvings, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), bring t below tan(pi/16).
    int halvings = 0;
    while (t > 0.2 && halvings < 2) {
        t = t / (1 + Sqrt(1 + t * t));
        ++halvings;
    }
    // t - t^3/3 + t^5/5 - ... to t^27.
    const double t2 = t * t;
    static constexpr double kTerms[14] = {1.0,       -1.0 / 3, 1.0 / 5,   -1.0 / 7, 1.0 / 9,   -1.0 / 11, 1.0 / 13,
                                          -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25,  -1.0 / 27};
    double sum = 0;
    for (int i = 13; i >= 0; --i) sum = sum * t2 + kTerms[i];
    double a = t * sum;
    for (int i = 0; i < halvings; ++i) a *= 2;
    if (inverted) a = kHalfPi - a;
    return negative ? -a : a;
}

double Atan2(double y, double x) {
    if (x == 0 && y == 0) return 0;
    if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
    const double a = Atan(y / x);
    if (x > 0) return a;
    return y >= 0 ? a + kPi : a - kPi;
}

}  // namespace Orvane::Shardfit::Art
