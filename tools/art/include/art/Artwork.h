#pragma once
// Everything shardfit-art makes: a board picture for every level of every pack (the pack's theme,
// a composition and light of the level's own), a cover per pack, the icons and the piece tints.

#include <string>
#include <vector>

#include "art/Canvas.h"

namespace Orvane::Shardfit::Art {

struct Picture {
    const char* packId;  // the pack it belongs to
    const char* subject;
    // The picture of level `level` (0 .. kLevelsPerPack - 1) at `size` x `size` pixels.
    Canvas (*draw)(int size, int level);
};

struct Icon {
    const char* name;  // icons/<name>.png
    Canvas (*draw)(int size);
};

struct Tint {
    const char* name;
    double r, g, b, a;
};

// Shipped sides: a board is at most about 1000 px on a phone, and these pictures are soft light
// without fine detail, so 512 px scaled up reads the same; the cover is a pack card's.
inline constexpr int kPictureSize = 512;
inline constexpr int kCoverSize = 256;
inline constexpr int kLevelsPerPack = 30;
inline constexpr int kIconSize = 128;
// Colours of a shipped picture's palette.
inline constexpr int kPictureColours = 256;

// "textures/<packId>/<NN>.png" with NN = level + 1 in two digits, and "textures/covers/<packId>.png"
// (the first level's picture at card size): relative to the assets folder, as the game names them.
std::string PicturePath(const std::string& packId, int level);
std::string CoverPath(const std::string& packId);
// A picture as shipped: reduced to the palette and encoded.
std::vector<std::uint8_t> EncodePicture(const Canvas& canvas);

const std::vector<Picture>& Pictures();
const std::vector<Icon>& Icons();
const std::vector<Tint>& PolygonColors();
// {"polygonColors": [[r, g, b, a], ...]} with three decimals, one colour a line.
std::string PaletteJson();

}  // namespace Orvane::Shardfit::Art
