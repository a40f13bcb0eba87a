/*
 * Lays finished canvases out on single sheets for viewing side by side, and measures how much of a
 * picture is very dark or very light. ContactSheet sorts its items into pictures and icons, then
 * shows a picture at two sizes and through AsBoard, and an icon at three sizes on coloured tiles.
 * Sheet sizes are worked out from the item counts before anything is placed, so the size sums and
 * the placing sums must change together. Grid does the same for plain thumbnails.
 */
#include "art/Review.h"

#include <algorithm>

#include "art/Artwork.h"
#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

constexpr int kLarge = 384, kSmall = 128, kGap = 16;

// The picture as a board of `cells` x `cells` shows it: each cell multiplied by a tint in turn,
// thin dark grid lines between.
Canvas AsBoard(const Canvas& picture, int size, int cells) {
    // Resized before tinting, so that cells and line widths are in board pixels: 384 across 6
    // cells makes each cell 64.
    Canvas board = picture.Resized(size, size);
    const auto& tints = PolygonColors();
    const double cell = static_cast<double>(size) / cells;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // Unequal steps across and down vary the tint along rows and columns; the remainder
            // keeps the index inside the table, which must not be empty.
            const Tint& t = tints[static_cast<std::size_t>((i * 3 + j * 5) % static_cast<int>(tints.size()))];
            const Contour square = {{i * cell, j * cell},
                                    {(i + 1) * cell, j * cell},
                                    {(i + 1) * cell, (j + 1) * cell},
                                    {i * cell, (j + 1) * cell}};
            board.Fill(square, Rgba{static_cast<float>(t.r), static_cast<float>(t.g), static_cast<float>(t.b), 1},
                       Blend::Multiply);
        }
    }
    // Lines go on after the tints, so they are not multiplied by them. Counting from 1 to cells -
    // 1 leaves the outer border bare.
    for (int k = 1; k < cells; ++k) {
        board.Stroke({{k * cell, 0}, {k * cell, static_cast<double>(size)}}, 1.5, Rgba{0.05f, 0.05f, 0.08f, 0.55f});
        board.Stroke({{0, k * cell}, {static_cast<double>(size), k * cell}}, 1.5, Rgba{0.05f, 0.05f, 0.08f, 0.55f});
    }
    return board;
}

}  // namespace

Canvas ContactSheet(const std::vector<ReviewItem>& items) {
    // These point into `items`, which outlives them and is not changed here.
    std::vector<const ReviewItem*> pictures, icons;
    for (const ReviewItem& item : items) (item.icon ? icons : pictures).push_back(&item);
    // A picture row: large | small | as a board of 6 x 6 cells. Two pictures per row.
    const int pictureWidth = kLarge + kSmall + kLarge + 4 * kGap;
    const int columns = 2;
    // Rounds up, so a last odd picture gets its own row: 3 pictures give (3 + 1) / 2 = 2 rows.
    const int pictureRows = static_cast<int>((pictures.size() + columns - 1) / columns);
    const int iconCell = kSmall + kGap;
    // An icon's block is two iconCells wide: 1920 / 288 gives 6 per row. The floor of 1 keeps the
    // divisions below valid if the sizes change.
    const int iconsPerRow = std::max(1, (pictureWidth * columns) / (iconCell * 2));
    const int iconRows = static_cast<int>((icons.size() + static_cast<std::size_t>(iconsPerRow) - 1) /
                                          static_cast<std::size_t>(iconsPerRow));
    const int width = pictureWidth * columns + kGap;
    // A picture row takes 400 pixels and an icon row 320; the y sums below use the same steps.
    const int height = kGap + pictureRows * (kLarge + kGap) + iconRows * (iconCell + kGap) * 2 + kGap;
    Canvas sheet(width, height, Rgba{0.09f, 0.1f, 0.14f, 1});
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        const int x = kGap + static_cast<int>(n % columns) * pictureWidth;
        const int y = kGap + static_cast<int>(n / columns) * (kLarge + kGap);
        const Canvas& c = *pictures[n]->canvas;
        sheet.Place(c.Resized(kLarge, kLarge), x, y);
        sheet.Place(c.Resized(kSmall, kSmall), x + kLarge + kGap, y);
        sheet.Place(AsBoard(c, kLarge, 6), x + kLarge + kSmall + 2 * kGap, y);
    }
    const int iconTop = kGap + pictureRows * (kLarge + kGap);
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const int x = kGap + static_cast<int>(n % static_cast<std::size_t>(iconsPerRow)) * iconCell * 2;
        const int y = iconTop + static_cast<int>(n / static_cast<std::size_t>(iconsPerRow)) * (iconCell + kGap) * 2;
        const Canvas& c = *icons[n]->canvas;
        // The same icon on a dark and a light ground, since a white icon shows its edges
        // differently on each.
        Canvas dark(kSmall, kSmall, Rgba{0.2f, 0.22f, 0.3f, 1});
        dark.Place(c.Resized(kSmall, kSmall), 0, 0);
        Canvas light(kSmall, kSmall, Rgba{0.36f, 0.55f, 0.86f, 1});
        light.Place(c.Resized(kSmall, kSmall), 0, 0);
        sheet.Place(dark, x, y);
        sheet.Place(light, x + kSmall + 4, y);
        Canvas tiny(48, 48, Rgba{0.2f, 0.22f, 0.3f, 1});
        tiny.Place(c.Resized(48, 48), 0, 0);
        // The second line of the block: 48 and 64 pixel copies below the large tiles, the 64 one
        // starting 8 pixels right of the 48 one.
        sheet.Place(tiny, x, y + kSmall + 4);
        Canvas mid(64, 64, Rgba{0.96f, 0.94f, 0.9f, 1});
        mid.Place(c.Resized(64, 64), 0, 0);
        sheet.Place(mid, x + 56, y + kSmall + 4);
    }
    return sheet;
}

// `columns` must be at least 1, as it divides. Five pictures in 4 columns of 100 pixel cells need
// 2 rows and a 440 x 224 sheet.
Canvas Grid(const std::vector<const Canvas*>& pictures, int cell, int columns) {
    const int rows =
        static_cast<int>((pictures.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const int gap = 8;
    Canvas sheet(gap + columns * (cell + gap), gap + rows * (cell + gap), Rgba{0.09f, 0.1f, 0.14f, 1});
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        const int x = gap + static_cast<int>(n % static_cast<std::size_t>(columns)) * (cell + gap);
        const int y = gap + static_cast<int>(n / static_cast<std::size_t>(columns)) * (cell + gap);
        sheet.Place(pictures[n]->Resized(cell, cell), x, y);
    }
    return sheet;
}

// The shares are pixel counts until the end, then fractions of all pixels, so the picture needs at
// least one pixel. Alpha plays no part.
ToneShares MeasureTones(const Canvas& picture) {
    ToneShares shares;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Rgba& p = picture.Pixel(x, y);
            // The weights add up to 1, so with clamped channels luminance stays within 0..1 and
            // the limits below mean the same for any picture.
            const double luminance = 0.2126 * Clamp01(p.r) + 0.7152 * Clamp01(p.g) + 0.0722 * Clamp01(p.b);
            if (luminance < 0.12) shares.dark += 1;
            if (luminance > 0.92) shares.light += 1;
        }
    }
    const double n = static_cast<double>(picture.Width()) * picture.Height();
    shares.dark /= n;
    shares.light /= n;
    return shares;
}

}  // namespace Orvane::Shardfit::Art
