#pragma once
// The generator's only source of randomness. Every draw is a uniform integer in [min, max); the
// sequence of draws per level is fixed, so a seeded source reproduces a batch exactly.

#include <cstdint>
#include <random>

namespace Orvane::Generator {

class PuzzleRandom {
public:
    virtual ~PuzzleRandom() = default;
    // Uniform k with minInclusive <= k < maxExclusive; minInclusive when the two are equal. Throws when
    // maxExclusive < minInclusive.
    virtual std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) = 0;
};

// 64-bit Mersenne Twister with unbiased rejection sampling: its output is fixed by the C++ standard, so
// the same seed gives the same draws with every compiler and library.
class SeededPuzzleRandom final : public PuzzleRandom {
public:
    explicit SeededPuzzleRandom(std::uint64_t seed) : engine_(seed) {}
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override;

private:
    std::mt19937_64 engine_;
};

}  // namespace Orvane::Generator
