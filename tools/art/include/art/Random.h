#pragma once
// A seeded generator of our own (xoshiro256** seeded through SplitMix64): the same numbers on every
// platform and library version, unlike the standard distributions.

#include <cstdint>

namespace Orvane::Shardfit::Art {

class Random {
public:
    explicit Random(std::uint64_t seed);

    std::uint64_t Next();
    // [0, 1) with 53 random bits.
    double Uniform();
    // [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // 0 .. n - 1 (n > 0).
    int Below(int n);
    // Roughly normal (sum of four uniforms), mean 0, deviation 1; cheap and bounded by +-3.46.
    double Gauss();

private:
    std::uint64_t s_[4];
};

}  // namespace Orvane::Shardfit::Art
