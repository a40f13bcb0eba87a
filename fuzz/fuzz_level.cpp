// Level reader: any text parses to a level (possibly empty) without a crash; a level the game
// plays has every piece's bounds within the board. The board tests then run on whatever pieces came
// out.

#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "orvane/game/LevelModel.h"
#include "orvane/game/LevelParse.h"
#include "orvane/game/Placement.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {
struct Piece {
    int index;
    bool isOnBoard;
    Vector2 gridPosition;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);

    LevelParse::Parsed level;
    const bool document = LevelParse::ParseGeneric(text, level);
    Fuzz::Require(document || level.polygons.empty(), "a refused text leaves no pieces");
    // What the game plays: a board of at least one cell, every coordinate on it (missing ones 0).
    if (document && level.onGrid && level.gridSize > 0) {
        const float grid = static_cast<float>(level.gridSize);
        for (const PolygonData& piece : level.polygons) {
            const Rect& b = piece.gridBounds;
            Fuzz::Require(b.x >= 0 && b.y >= 0 && b.x <= grid && b.y <= grid && b.width >= 0 && b.width <= grid &&
                              b.height >= 0 && b.height <= grid,
                          "a level on its grid has its pieces' bounds on the board");
        }
    }
    // The board tests also on what LevelData refuses.
    const std::vector<PolygonData>& pieces = level.polygons;

    // Whatever the numbers (huge, NaN after narrowing, infinite), the board tests stay defined.
    std::vector<Piece> board;
    for (std::size_t i = 0; i < pieces.size() && i < 64; ++i)
        board.push_back(Piece{static_cast<int>(i), i % 2 == 0, pieces[i].gridBounds.min()});
    if (!board.empty()) {
        Vector2 cell;
        Placement::DragLayout layout{{0, 0}, {1000, 1000}, pieces[0].gridBounds.size() * 100.f, 100};
        Placement::TryGetValidGridPosition(layout, pieces, board, board[0], cell);
        Placement::GetSelectedPolygonOnBoard(pieces, board, Vector2(0.5f, 0.5f));
        if (!pieces[0].triangles.empty()) (void)pieces[0].triangles[0].ToString();
    }
    return 0;
}
