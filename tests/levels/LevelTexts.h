#pragma once
// Level texts for the tests: rectangles made of two clockwise triangles, as the generator writes them.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Shardfit::LevelTexts {

// A w x h rectangle at (x, y) on the board.
inline std::string Rectangle(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    const std::string sx = std::to_string(x), sy = std::to_string(y), sw = std::to_string(w), sh = std::to_string(h);
    return R"({"bounds":[)" + sx + "," + sy + "," + sw + "," + sh + R"(],"triangle_points":[0,)" + sh + "," + sw +
           ",0,0,0,0," + sh + "," + sw + "," + sh + "," + sw + ",0]}";
}

inline std::string Level(std::int64_t gridSize, const std::vector<std::string>& pieces) {
    std::string text = R"({"timestamp":1700000000000,"grid_size":)" + std::to_string(gridSize) + R"(,"polygons":[)";
    for (std::size_t i = 0; i < pieces.size(); ++i) text += (i == 0 ? "" : ",") + pieces[i];
    return text + "]}";
}

// The board cut into 2 x 1 dominoes: a valid level of size * size / 2 pieces (size even).
inline std::string Dominoes(std::int64_t size) {
    std::vector<std::string> pieces;
    for (std::int64_t y = 0; y < size; ++y)
        for (std::int64_t x = 0; x < size; x += 2) pieces.push_back(Rectangle(x, y, 2, 1));
    return Level(size, pieces);
}

// The same piece, covering the whole board, `count` times.
inline std::string Stacked(std::int64_t size, std::size_t count) {
    return Level(size, std::vector<std::string>(count, Rectangle(0, 0, size, size)));
}

// `count` pieces on a 4096 grid, each of 100 triangles that cover half the board: within every
// limit, refused by the check, and far more drawing than a board holds.
inline std::string HalfBoardPieces(std::size_t count) {
    std::string points;
    for (int t = 0; t < 100; ++t) points += (t == 0 ? "" : ",") + std::string("0,4096,4096,0,0,0");
    const std::string piece = R"({"bounds":[0,0,4096,4096],"triangle_points":[)" + points + "]}";
    return Level(4096, std::vector<std::string>(count, piece));
}

inline const std::string kTwoPieces = Level(2, {Rectangle(0, 0, 2, 1), Rectangle(0, 1, 2, 1)});

// The two-piece level with `count` more root keys, "k0":0 to "kN":0, none repeated.
inline std::string WithExtraRootKeys(std::size_t count) {
    std::string text = kTwoPieces.substr(0, kTwoPieces.size() - 1);
    text.reserve(text.size() + count * 12 + 1);
    for (std::size_t i = 0; i < count; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

}  // namespace Orvane::Shardfit::LevelTexts
