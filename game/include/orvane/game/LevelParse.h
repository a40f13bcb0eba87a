#pragma once
// The two readers of level text behind LevelData::ParseLevelFile.
//
// The generic reader goes through the JSON document reader and accepts any JSON. The canonical
// reader is a single pass without a document tree for text of exactly the shape the generator
// writes ({"timestamp":..,"grid_size":..,"polygons":[{"bounds":[..],"triangle_points":[..]},..]},
// whitespace allowed between tokens); it gives up on anything else, and the generic reader then
// decides. Where the canonical reader succeeds, both give the same result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit::LevelParse {

struct Parsed {
    std::string timestamp;
    std::int32_t gridSize = 0;
    std::vector<PolygonData> polygons;
    bool operator==(const Parsed&) const;
};

// False when the text is not of the canonical shape (out is then unspecified).
bool ParseCanonical(std::string_view text, Parsed& out);
// False when the text is not a JSON document (out is then empty).
bool ParseGeneric(std::string_view text, Parsed& out);

}  // namespace Orvane::Shardfit::LevelParse
