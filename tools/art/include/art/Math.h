#pragma once
// Elementary functions from additions, multiplications and divisions only, so that every compiler
// and optimisation level computes the same bits (a library call may be folded at compile time with
// a different rounding than the run-time library gives). Accurate to a few ulp of double.

#include <algorithm>
#include <cmath>

namespace Orvane::Shardfit::Art {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTau = 2 * kPi;

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Log(double x);            // x > 0; 0 or less gives -infinity
double Pow(double x, double y);  // x >= 0
double Atan(double x);
double Atan2(double y, double x);

// sqrt and floor are exact IEEE operations, the same everywhere.
inline double Sqrt(double x) { return std::sqrt(x); }
inline double Floor(double x) { return std::floor(x); }
inline double Fract(double x) { return x - std::floor(x); }

inline double Clamp(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }
inline double Clamp01(double x) { return Clamp(x, 0.0, 1.0); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double Smoothstep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace Orvane::Shardfit::Art
