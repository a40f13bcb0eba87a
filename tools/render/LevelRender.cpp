#include "LevelRender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "orvane/engine/Backend.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/LevelData.h"
#include "orvane/game/LevelParse.h"
#include "orvane/game/PolygonImage.h"
#include "orvane/levels/LevelCheck.h"
#include "orvane/ui/ColorUtils.h"

namespace Orvane::Shardfit::LevelTools {
namespace {

constexpr int kMinSize = 16;
constexpr int kMaxSize = 8192;  // a render of this size peaks at about 0.55 GB
static_assert(LevelLimits::kMaxGridSize <= GridImage::kMaxGridSize, "every board the check allows has its grid drawn");

// Problems of a refused level shown before the count of the rest.
constexpr std::size_t kShownProblems = 5;

std::string Usage() {
    return "usage: shardfit-levels render FILE --out PNG [--size PX] [--force]\n"
           "  --size PX  pixels along each side, " +
           std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) +
           " (default 1024)\n"
           "  --force    draw a level that `check` refuses (within its limits and a budget of " +
           std::to_string(static_cast<int>(kPixelBudgetBoards)) +
           " boards of pixels)\n"
           "  The level is read within the limits of `check`. " +
           LevelLimits::Describe() + "\n";
}

// Says why on stderr; a code of 0 is a line of information only.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "render: %s\n", message.c_str());
    if (code == 2) std::fputs(Usage().c_str(), stderr);
    return code;
}

// Says on stderr when a piece lies outside the board: its grid bounds or a triangle point beyond
// 0 .. gridSize. Pieces like that draw off the board whether or not the render goes on.
void ReportOffGrid(const std::string& levelPath, const std::vector<PolygonData>& pieces, int gridSize) {
    const float g = static_cast<float>(gridSize);
    auto inside = [g](float x, float y) { return x >= 0 && y >= 0 && x <= g && y <= g; };
    std::size_t outside = 0, first = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PolygonData& piece = pieces[i];
        const Rect& b = piece.gridBounds;
        bool out = !inside(b.x, b.y) || !inside(b.x + b.width, b.y + b.height);
        for (const TriangleData& t : piece.triangles)
            for (Vector2 p : {t.p1, t.p2, t.p3}) out = out || !inside(b.x + p.x, b.y + p.y);
        if (out && outside++ == 0) first = i;
    }
    if (outside == 0) return;
    Fail(0, levelPath + ": " + std::to_string(outside) + (outside == 1 ? " piece lies" : " pieces lie") +
                " outside the " + std::to_string(gridSize) + " x " + std::to_string(gridSize) +
                " grid (first polygons[" + std::to_string(first) + "])");
}

// Twice the area of a triangle in grid units squared.
double DoubleArea(const TriangleData& t) {
    const double ax = t.p2.x - t.p1.x, ay = t.p2.y - t.p1.y, bx = t.p3.x - t.p1.x, by = t.p3.y - t.p1.y;
    return std::abs(ax * by - ay * bx);
}

// Owns the engine, and with it the scene, beyond the end of BuildBoard, so the caller can still
// take the drawn frame. The engine stays null when the build fails before the layout.
struct Board {
    std::unique_ptr<Engine> engine;
    int pieces = 0, gridSize = 0;
};

// Lays out the level's solved board in a headless engine of size x size pixels and draws one frame.
// 0, or an exit code (with the reason on stderr).
int BuildBoard(const std::string& levelPath, int size, TexturePtr picture, bool force, Board& out) {
    std::string text;
    LevelProblem unread;
    if (!ReadCheckedFile(levelPath, text, unread)) return Fail(1, levelPath + ": " + unread.message);
    // The same limits as the check, before the game's reader and the grid are given the text.
    const std::vector<LevelProblem> overLimits = CheckLevelLimits(text);
    if (!overLimits.empty()) {
        for (const LevelProblem& p : overLimits) Fail(1, levelPath + ": " + p.message);
        return 1;
    }
    // What the check refuses is not drawn unless asked for: overlapping pieces can ask for far more
    // drawing than a board holds.
    const std::vector<LevelProblem> problems = CheckLevelText(text);
    // The pieces as written, also those the game refuses for lying off the grid: --force draws them.
    LevelParse::Parsed level;
    LevelParse::ParseGeneric(text, level);
    const int gridSize = level.gridSize;
    const auto& pieces = level.polygons;
    if (gridSize > 0) ReportOffGrid(levelPath, pieces, gridSize);
    if (!problems.empty() && !force) {
        std::size_t count = 0;
        for (const LevelProblem& p : problems) count += p.count;
        for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
            Fail(0, levelPath + ": " + problems[i].message);
        return Fail(1, levelPath + ": `check` refuses it (" + std::to_string(count) +
                           (count == 1 ? " problem" : " problems") + "); --force draws it anyway");
    }
    if (gridSize <= 0 || pieces.empty()) return Fail(1, levelPath + " is not a level file (no grid size or no pieces)");

    // The canvas is 1000 units square whatever the pixel size, so the layout below is fixed.
    EngineOptions eo;
    eo.headless = true;
    eo.width = size;
    eo.height = size;
    eo.referenceSize = {1000, 1000};
    eo.title = "render";
    eo.application = "Shardfit";  // the game's data folder, as the game itself has it
    out.engine = std::make_unique<Engine>(eo);
    Scene& scene = out.engine->GetScene();

    Object& background = scene.CreateObject("background");
    background.Transform().Stretch();
    background.AddComponent<Panel>().SetColor({0.09f, 0.1f, 0.14f, 1});

    const float boardSize = 920;
    const float scale = boardSize / static_cast<float>(gridSize);
    Object& board = scene.CreateObject("board", &background);
    board.Transform().sizeDelta = {boardSize, boardSize};
    board.AddComponent<Panel>().SetColor({0.16f, 0.17f, 0.22f, 1});

    if (!picture) picture = MakeBoardPicture(1024);
    const int n = static_cast<int>(pieces.size());
    // The pixels the triangles cover, counted as they are added; the first triangle past the budget
    // and everything after it are left out.
    const double pixelsPerUnit = static_cast<double>(size) * boardSize / 1000.0 / static_cast<double>(gridSize);
    const double budget = kPixelBudgetBoards * static_cast<double>(size) * static_cast<double>(size);
    double covered = 0;
    std::size_t drawnTriangles = 0, allTriangles = 0;
    for (const PolygonData& piece : pieces) allTriangles += piece.triangles.size();
    PolygonData trimmed;
    for (int i = 0; i < n; ++i) {
        const PolygonData* piece = &pieces[static_cast<std::size_t>(i)];
        std::size_t keep = 0;
        while (keep < piece->triangles.size()) {
            const double pixels = DoubleArea(piece->triangles[keep]) / 2 * pixelsPerUnit * pixelsPerUnit;
            if (covered + pixels > budget) break;
            covered += pixels;
            ++keep;
        }
        drawnTriangles += keep;
        if (keep < piece->triangles.size()) {
            trimmed = *piece;
            trimmed.triangles.resize(keep);
            piece = &trimmed;
        }
        Object& o = scene.CreateObject("piece_" + std::to_string(i), &board);
        RectTransform& t = o.Transform();
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0, 0};
        t.anchoredPosition = {piece->gridBounds.x * scale, piece->gridBounds.y * scale};
        PolygonImage& image = o.AddComponent<PolygonImage>();
        image.SetTexture(picture);
        image.SetColor(PieceTint(i, n));
        image.Setup(*piece, scale, boardSize);
        if (piece == &trimmed) {
            Fail(0, levelPath + ": the drawing stopped at its budget of " +
                        std::to_string(static_cast<long long>(budget)) + " pixels (" +
                        std::to_string(static_cast<int>(kPixelBudgetBoards)) + " boards) after " +
                        std::to_string(drawnTriangles) + " of " + std::to_string(allTriangles) + " triangles");
            break;
        }
    }
    Object& gridObject = scene.CreateObject("grid", &board);
    gridObject.Transform().Stretch();
    GridImage& grid = gridObject.AddComponent<GridImage>();
    grid.SetColor({0.05f, 0.05f, 0.08f, 0.55f});
    grid.SetGridSize(gridSize);
    grid.SetThickness(std::max(1.5f, 4.f * 10.f / static_cast<float>(gridSize)));

    out.engine->Step();
    out.pieces = n;
    out.gridSize = gridSize;
    return 0;
}

}  // namespace

int RenderLevel(const RenderOptions& options) {
    Board board;
    if (int code = BuildBoard(options.levelPath, options.size, nullptr, options.force, board)) return code;
    if (!board.engine->WriteScreenshot(options.outPath)) return Fail(3, "cannot write " + options.outPath);
    std::fprintf(stdout, "%s: %d pieces on a %d x %d board -> %s\n", options.levelPath.c_str(), board.pieces,
                 board.gridSize, board.gridSize, options.outPath.c_str());
    return 0;
}

int RenderLevelPixels(const std::string& levelPath, int size, std::vector<std::uint32_t>& rgba, TexturePtr picture,
                      bool force) {
    Board board;
    if (int code = BuildBoard(levelPath, size, std::move(picture), force, board)) {
        rgba.clear();
        return code;
    }
    if (!RenderToPixels(board.engine->LastDrawList(), size, size, rgba)) return Fail(3, "cannot draw " + levelPath);
    return 0;
}

int RunRenderCommand(const std::vector<std::string>& args) {
    RenderOptions options;
    std::size_t i = 0;
    if (!args.empty() && args[0] == "render") i = 1;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "-o") {
            if (i + 1 >= args.size()) return Fail(2, "--out needs a file name");
            options.outPath = args[++i];
        } else if (a == "--size") {
            if (i + 1 >= args.size()) return Fail(2, "--size needs a number of pixels");
            const std::string& v = args[++i];
            int px = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), px);
            if (ec != std::errc() || end != v.data() + v.size() || px < kMinSize || px > kMaxSize)
                return Fail(2, "--size must be a whole number from " + std::to_string(kMinSize) + " to " +
                                   std::to_string(kMaxSize) + ", not \"" + v + "\"");
            options.size = px;
        } else if (a == "--force") {
            options.force = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Fail(2, "unknown option " + a);
        } else if (options.levelPath.empty()) {
            options.levelPath = a;
        } else {
            return Fail(2, "one level file at a time (got \"" + options.levelPath + "\" and \"" + a + "\")");
        }
    }
    if (options.levelPath.empty()) return Fail(2, "no level file given");
    if (options.outPath.empty()) return Fail(2, "no output file given (--out PNG)");
    return RenderLevel(options);
}

}  // namespace Orvane::Shardfit::LevelTools
