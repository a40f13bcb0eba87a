#pragma once
// Draws the solved board of a level to a PNG through the headless backend, with the game's own
// piece and grid graphics: each piece tinted in turn and one picture textured across the board.

#include <cstdint>
#include <string>
#include <vector>

#include "orvane/engine/Texture.h"

namespace Orvane::Shardfit::LevelTools {

struct RenderOptions {
    std::string levelPath;
    std::string outPath;
    int size = 1024;  // pixels along each side
    // Draw a level that the check refuses (still within its limits), within the pixel budget.
    bool force = false;
};

// The drawing work allowed for one render, in triangle pixels: this many boards' worth of pixels
// covered. A valid level covers the board once; overlapping pieces stop drawing where it is reached.
inline constexpr double kPixelBudgetBoards = 16;

// Renders one level file. Returns 0, or 1 when the level cannot be read, is beyond a limit of the
// level check (LevelLimits), is refused by the check (unless forced; its first problems are shown)
// or holds no board, 3 when the PNG cannot be written; says why on stderr. A level with pieces
// outside its grid gets a line that says so either way.
int RenderLevel(const RenderOptions& options);

// Draws the same board into size x size RGBA pixels (see RenderToPixels), textured with `picture`
// (the board picture RenderLevel uses when null), so that many levels can share one. Exit codes as
// RenderLevel, 3 when the frame cannot be drawn.
int RenderLevelPixels(const std::string& levelPath, int size, std::vector<std::uint32_t>& rgba,
                      TexturePtr picture = nullptr, bool force = false);

// `render FILE --out PNG [--size PX] [--force]` (the leading "render" may be left out). Exit codes as above,
// and 2 for bad arguments (with the usage on stderr).
int RunRenderCommand(const std::vector<std::string>& args);

}  // namespace Orvane::Shardfit::LevelTools
