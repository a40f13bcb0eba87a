#pragma once
// Draws the solved board of a level to a PNG through the headless backend, with the game's own
// piece and grid graphics: each piece tinted in turn and one picture textured across the board.

#include <string>
#include <vector>

namespace Orvane::Shardfit::LevelTools {

struct RenderOptions {
    std::string levelPath;
    std::string outPath;
    int size = 1024;  // pixels along each side
};

// Renders one level file. Returns 0, or 1 when the level cannot be read, is beyond a limit of the
// level check (LevelLimits) or holds no board, 3 when the PNG cannot be written; says why on stderr.
int RenderLevel(const RenderOptions& options);

// `render FILE --out PNG [--size PX]` (the leading "render" may be left out). Exit codes as above,
// and 2 for bad arguments (with the usage on stderr).
int RunRenderCommand(const std::vector<std::string>& args);

}  // namespace Orvane::Shardfit::LevelTools
