/*
 * Keeps the fixed tables that tie pack ids and icon names to their drawing functions, and the
 * rules for naming and encoding what those functions draw. The tables are built on the first call
 * and returned by reference, so pointers to their entries stay valid for the rest of the run. A
 * drawn canvas passes through EncodePicture, which reduces it to a palette before PNG encoding,
 * while PaletteJson turns the tint table into text.
 */
#include "art/Artwork.h"

#include <cstdio>

#include "art/Png.h"
#include "art/Quantize.h"
#include "icons/Icons.h"
#include "pictures/Pictures.h"

namespace Orvane::Shardfit::Art {

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"first_steps", "sunrise over layered hills", DrawFirstSteps},
        {"easy_pieces", "a pond from above with lily pads and two koi", DrawEasyPieces},
        {"window_glass", "rain on glass over a city at the blue hour, its lights out of focus", DrawWindowGlass},
        {"pottery_class", "terracotta vessels with painted bands on a shelf", DrawPotteryClass},
        {"chapel_windows", "a rose window of stained glass", DrawChapelWindows},
        {"mosaic_floor", "a mosaic medallion of tesserae", DrawMosaicFloor},
        {"lantern_light", "sky lanterns rising over a lake at dusk", DrawLanternLight},
        {"river_stones", "pebbles in shallow water", DrawRiverStones},
        {"prism_hall", "a prism in a hall of columns throwing a spectrum across the floor", DrawPrismHall},
        {"broken_mirrors", "a kaleidoscope mirrored eight times", DrawBrokenMirrors},
        {"crystal_caves", "a cluster of faceted crystals in a low-poly cave", DrawCrystalCaves},
        {"starfall", "a meteor shower over mountains at the blue hour", DrawStarfall},
    };
    return pictures;
}

// Levels count from 0 but file names from 1: level 0 of "starfall" becomes
// textures/starfall/01.png. The path is relative, and the caller puts the output folder in front.
std::string PicturePath(const std::string& packId, int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", level + 1);
    return "textures/" + packId + "/" + name;
}

std::string CoverPath(const std::string& packId) { return "textures/covers/" + packId + ".png"; }

// Each picture gets its own palette. Alpha is not kept, so the canvas is expected to be opaque.
std::vector<std::uint8_t> EncodePicture(const Canvas& canvas) {
    const IndexedImage image = Quantize(canvas.ToRgb8(), kPictureColours);
    return EncodeIndexedPng(canvas.Width(), canvas.Height(), image.palette, image.indices);
}

const std::vector<Icon>& Icons() {
    static const std::vector<Icon> icons = {
        {"star", DrawStarIcon},
        {"star_empty", DrawStarEmptyIcon},
        {"coin", DrawCoinIcon},
        {"lock", DrawLockIcon},
        {"play", DrawPlayIcon},
        {"tick", DrawTickIcon},
        {"hint", DrawHintIcon},
        {"reset", DrawResetIcon},
        {"arrow_left", DrawArrowLeftIcon},
        {"arrow_right", DrawArrowRightIcon},
        {"back", DrawBackIcon},
        {"settings", DrawSettingsIcon},
    };
    return icons;
}

// The order here is the order of the entries in the palette file.
const std::vector<Tint>& PolygonColors() {
    // Multiplied with the picture: light enough that it shows through, different enough that
    // neighbouring pieces part.
    static const std::vector<Tint> tints = {
        {"ivory", 1.000, 0.960, 0.890, 1.0}, {"peach", 1.000, 0.900, 0.840, 1.0}, {"rose", 1.000, 0.880, 0.920, 1.0},
        {"lilac", 0.920, 0.890, 1.000, 1.0}, {"sky", 0.870, 0.930, 1.000, 1.0},   {"mint", 0.870, 1.000, 0.930, 1.0},
        {"lemon", 1.000, 0.970, 0.830, 1.0}, {"aqua", 0.860, 0.980, 1.000, 1.0},
    };
    return tints;
}

std::string PaletteJson() {
    std::string out = "{\n  \"polygonColors\": [\n";
    const auto& tints = PolygonColors();
    for (std::size_t i = 0; i < tints.size(); ++i) {
        char line[96];
        // JSON allows no comma after the last entry, hence the test on i + 1. Three decimals carry
        // the table's values without loss, and a row takes 34 characters, well inside the buffer.
        std::snprintf(line, sizeof line, "    [%.3f, %.3f, %.3f, %.3f]%s\n", tints[i].r, tints[i].g, tints[i].b,
                      tints[i].a, i + 1 < tints.size() ? "," : "");
        out += line;
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace Orvane::Shardfit::Art
