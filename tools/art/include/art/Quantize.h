#pragma once
// Reduction of an RGB image to a palette of at most 256 colours, for small shipped pictures. Integer
// arithmetic only, so the same pixels give the same palette and indices on every build.

#include <cstdint>
#include <vector>

namespace Orvane::Shardfit::Art {

struct IndexedImage {
    std::vector<std::uint8_t> palette;  // r, g, b per entry, darkest first
    std::vector<std::uint8_t> indices;  // one per pixel
};

// Median cut over a 6-bit-per-channel histogram, each box's colour the mean of its pixels, then each
// pixel mapped to its nearest palette colour. `rgb` holds 3 bytes per pixel; 2 <= colours <= 256.
IndexedImage Quantize(const std::vector<std::uint8_t>& rgb, int colours);

}  // namespace Orvane::Shardfit::Art
