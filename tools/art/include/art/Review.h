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

}  // namespace Orvane::Shardfit::Art
