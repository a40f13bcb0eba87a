#pragma once
// The board pictures, one function per pack; `size` is the side of the square in pixels and every
// measure inside is a fraction of it, so a smaller size draws the same picture. `level` (0 .. 29)
// chooses the composition and the light of that level's picture: where things stand, how many,
// the time of day; the pack's theme and hues stay.

#include <cstdint>

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

// The seed of a level's picture: the pack's own seed mixed with the level.
inline std::uint64_t LevelSeed(std::uint64_t packSeed, int level) {
    constexpr std::uint64_t kPackFactor = 0x100000001b3U, kLevelFactor = 0x9e3779b97f4a7c15U;
    return packSeed * kPackFactor + static_cast<std::uint64_t>(level + 1) * kLevelFactor;
}

Canvas DrawFirstSteps(int size, int level);
Canvas DrawEasyPieces(int size, int level);
Canvas DrawWindowGlass(int size, int level);
Canvas DrawPotteryClass(int size, int level);
Canvas DrawChapelWindows(int size, int level);
Canvas DrawMosaicFloor(int size, int level);
Canvas DrawLanternLight(int size, int level);
Canvas DrawRiverStones(int size, int level);
Canvas DrawPrismHall(int size, int level);
Canvas DrawBrokenMirrors(int size, int level);
Canvas DrawCrystalCaves(int size, int level);
Canvas DrawStarfall(int size, int level);

}  // namespace Orvane::Shardfit::Art
