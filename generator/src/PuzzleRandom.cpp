/*
 * Draws a whole number from a range without its upper bound, by rejection and remainder on the
 * engine's output.
 */
#include "orvane/generator/PuzzleRandom.h"

#include <limits>

#include "orvane/core/Worker.h"

namespace Orvane::Generator {

std::int32_t SeededPuzzleRandom::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive < minInclusive) {
        throw Orvane::TracedError("Random range is empty: minimum " + std::to_string(minInclusive) +
                                  " is greater than maximum " + std::to_string(maxExclusive));
    }
    const std::uint64_t span = std::uint64_t(std::int64_t{maxExclusive} - minInclusive);
    // Equal bounds or a single value return without touching the engine, which also keeps 0 out of
    // the remainder below.
    if (span <= 1) {
        return minInclusive;
    }
    // Reject the top partial block so that every residue is equally likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw = engine_();
    while (draw >= limit) {
        draw = engine_();
    }
    // With bounds 3 and 6, a draw of 10 gives 3 + 10 % 3 = 4.
    return static_cast<std::int32_t>(std::int64_t{minInclusive} + std::int64_t(draw % span));
}

}  // namespace Orvane::Generator
