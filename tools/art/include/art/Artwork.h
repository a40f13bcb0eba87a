#pragma once
// Everything shardfit-art makes: one board picture per pack, the icons and the piece tints.

#include <string>
#include <vector>

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

struct Picture {
    const char* packId;  // the pack it belongs to: the file is textures/<packId>.png
    const char* subject;
    Canvas (*draw)(int size);
};

struct Icon {
    const char* name;  // icons/<name>.png
    Canvas (*draw)(int size);
};

struct Tint {
    const char* name;
    double r, g, b, a;
};

inline constexpr int kPictureSize = 1024;
inline constexpr int kIconSize = 128;

const std::vector<Picture>& Pictures();
const std::vector<Icon>& Icons();
const std::vector<Tint>& PolygonColors();
// {"polygonColors": [[r, g, b, a], ...]} with three decimals, one colour a line.
std::string PaletteJson();

}  // namespace Orvane::Shardfit::Art
