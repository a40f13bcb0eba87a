#include "art/Random.h"

namespace Orvane::Shardfit::Art {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

int Random::Below(int n) {
    // The high bits times n: no modulo bias worth speaking of for the small n used here.
    return static_cast<int>((Next() >> 32) * static_cast<std::uint64_t>(n) >> 32);
}

double Random::Gauss() {
    // Variance of one uniform is 1/12; four of them have 1/3.
    const double sum = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
    return sum * 1.7320508075688772;
}

}  // namespace Orvane::Shardfit::Art
