#pragma once
// The board pictures, one function each; `size` is the side of the square in pixels and every
// measure inside is a fraction of it, so a smaller size draws the same picture.

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

Canvas DrawFirstSteps(int size);
Canvas DrawEasyPieces(int size);
Canvas DrawWindowGlass(int size);
Canvas DrawPotteryClass(int size);
Canvas DrawChapelWindows(int size);
Canvas DrawMosaicFloor(int size);
Canvas DrawLanternLight(int size);
Canvas DrawRiverStones(int size);
Canvas DrawPrismHall(int size);
Canvas DrawBrokenMirrors(int size);
Canvas DrawCrystalCaves(int size);
Canvas DrawStarfall(int size);

}  // namespace Orvane::Shardfit::Art
