#pragma once
// A contact sheet for looking at the artwork: each picture large, small (128 px) and under the
// piece tints with grid lines as on a board; each icon on dark and light ground at two sizes.

#include <vector>

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

struct ReviewItem {
    const char* name;
    const Canvas* canvas;
    bool icon;
};

Canvas ContactSheet(const std::vector<ReviewItem>& items);
// Pictures side by side at `cell` px in rows of `columns`, on a dark ground.
Canvas Grid(const std::vector<const Canvas*>& pictures, int cell, int columns);

// Shares of a picture's pixels that are near-black (luminance under 0.12) and near-white (over
// 0.92), the luminance taken with the weights of relative luminance on the sRGB values as shown:
// where either share is large, neighbouring pieces blur into one.
struct ToneShares {
    double dark = 0, light = 0;
};
ToneShares MeasureTones(const Canvas& picture);

}  // namespace Orvane::Shardfit::Art
