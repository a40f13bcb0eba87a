#pragma once
// PNG encoding with zlib at a fixed level and filters chosen by a fixed rule: the same pixels give
// the same bytes on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Shardfit::Art {

// `pixels` holds rows top to bottom, `channels` bytes per pixel: 3 (RGB) or 4 (RGBA).
std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels);
// A palette image: `palette` holds r, g, b per entry (1..256 entries), `indices` one byte per pixel.
std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, const std::vector<std::uint8_t>& palette,
                                           const std::vector<std::uint8_t>& indices);
// Writes the encoded bytes; false (and nothing half-written left under the name) when it fails.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace Orvane::Shardfit::Art
