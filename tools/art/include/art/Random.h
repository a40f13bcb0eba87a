#pragma once
// The art's draws from the engine's seeded generator (Orvane::Rng: xoshiro256** seeded through
// SplitMix64): the same numbers on every platform and library version, unlike the standard
// distributions.

#include <cstdint>

#include "orvane/engine/Time.h"

namespace Orvane::Shardfit::Art {

class Random {
public:
    explicit Random(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t Next() { return rng_.NextU64(); }
    // [0, 1) with 53 random bits.
    double Uniform() { return rng_.NextDouble(); }
    // [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // 0 .. n - 1 (n > 0).
    int Below(int n);
    // Roughly normal (sum of four uniforms), mean 0, deviation 1; cheap and bounded by +-3.46.
    double Gauss();

private:
    Rng rng_;
};

}  // namespace Orvane::Shardfit::Art
