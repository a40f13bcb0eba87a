#include "art/Random.h"

namespace Orvane::Shardfit::Art {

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
