#pragma once
// Validation of level files and of the catalogue, shared by `shardfit-levels check`,
// `shardfit-generate --check` and the generator's tests.
//
// A level passes when its text has the level format (keys, order, types, no whitespace, no key
// twice, nothing after the root object), stays within the limits below, every coordinate is a
// whole number on the grid, the game's level reader reads the same pieces, every triangle is
// clockwise, the pieces tile the board exactly (checked in integer arithmetic: every triangle
// inside the board, no two triangles overlapping, total area = board area), every piece is one
// simple outline, and every corner of every piece is wider than 20 degrees.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/engine/Json.h"

namespace Orvane::Shardfit {

// What the tools read at all. Larger inputs are refused with a "limit" problem before they are
// walked, so that time, memory and stack stay bounded whatever a file holds.
namespace LevelLimits {
// Four times the largest board the generator makes (1001 for its 1000 pieces). Every coordinate
// stays exact in the game's 32-bit floats and every product of the checks small in 64 bits, and a
// render has at most 8 * 4095 grid vertices.
inline constexpr std::int64_t kMaxGridSize = 4096;
// Fifty times the generator's most; 20,000 pieces check in well under a second.
inline constexpr std::size_t kMaxPieces = 50000;
// Triangle points (x, y pairs) per piece: 200 triangles, twenty times what generated pieces use.
// The outline check of a piece grows with the square of its points.
inline constexpr std::size_t kMaxPointsPerPiece = 600;
// Nesting of arrays and objects, as the game's reader allows it (a level nests 4 deep).
inline constexpr std::size_t kMaxNesting = static_cast<std::size_t>(JsonNode::kMaxDepth);
// Bytes of one file (level or catalogue): room for kMaxPieces generated pieces.
inline constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// Problem lines kept per file; the rest are counted in one closing "more" entry.
inline constexpr std::size_t kMaxReportedProblems = 100;

// The limits of what is read, as one sentence for --help.
std::string Describe();
}  // namespace LevelLimits

struct LevelProblem {
    // "format", "limit", "off-grid", "orientation", "outside", "overlap", "gap", "outline",
    // "corner", "catalogue", or "more" for the entry that stands for the problems left out of a
    // report longer than LevelLimits::kMaxReportedProblems.
    std::string kind;
    std::string message;
    // How many problems the entry stands for: 1, or the number left out for "more".
    std::size_t count = 1;
};

std::vector<LevelProblem> CheckLevelText(std::string_view text);

// Only the limits (text size, nesting, grid size, piece count, points per piece): the problems,
// all of kind "limit", or none. For tools that read a level without judging its format.
std::vector<LevelProblem> CheckLevelLimits(std::string_view text);

// Both checks of one text from one reading of it: what CheckLevelText and CheckLevelLimits give.
struct LevelChecks {
    std::vector<LevelProblem> problems;
    std::vector<LevelProblem> limits;
};
LevelChecks CheckLevelTextAndLimits(std::string_view text);

// Problems joined into one text ("" when there are none), for the generator's level check hook.
std::string DescribeLevelProblems(const std::vector<LevelProblem>& problems);

struct FileProblem {
    std::string path;
    LevelProblem problem;
    std::string Line() const { return path + ": " + problem.message; }
};

// Reads a whole file of at most LevelLimits::kMaxFileBytes; otherwise the problem that says why
// it was not read (kind "format" when it cannot be read, "limit" when it is too large).
bool ReadCheckedFile(const std::filesystem::path& path, std::string& text, LevelProblem& problem);

std::vector<FileProblem> CheckLevelFile(const std::filesystem::path& path);

// The level files a catalogue lists, by their path relative to the catalogue's folder. Both are
// needed: the file check reads the folder, an in-memory check (tests, fuzzing) a table of texts.
struct CatalogueLevels {
    // Whether the file is there (the game's loader asks it too).
    std::function<bool(const std::string& relative)> exists;
    // The problems of a listed file that is there, each with the path that names the file.
    std::function<std::vector<FileProblem>(const std::string& relative)> check;
};

// The catalogue's own structure (through the game's catalogue loader and the rules for pack ids and
// level paths) and every level it lists; level paths are relative to the catalogue's folder.
std::vector<FileProblem> CheckCatalogueFile(const std::filesystem::path& path);
// The same for a catalogue's text; `name` stands for the file in the problems.
std::vector<FileProblem> CheckCatalogueText(std::string_view text, const std::string& name,
                                            const CatalogueLevels& levels);
// The problems of CheckPaths for one path.
std::vector<FileProblem> CheckPath(const std::filesystem::path& path);

// What a file is, by its text: a level (what the game's reader takes, a JSON object with a level
// key, or a text that is no JSON at all, so that a damaged level is still reported), the catalogue
// (a JSON object with "bundles"), or neither (other JSON, such as the game's settings files).
enum class CheckedFileKind { Level, Catalogue, Neither };
CheckedFileKind RecogniseFile(std::string_view text);

// A batch of paths as `shardfit-levels check` takes them. Folders are searched for *.json; each
// file is checked once, a level listed by a catalogue of the batch with that catalogue; files that
// are neither a level nor a catalogue are skipped with a note.
struct CheckRun {
    std::vector<FileProblem> problems;
    std::vector<std::string> notes;
    std::size_t levels = 0;
    std::size_t catalogues = 0;
    // Problems counted as the report counts them (a "more" entry stands for the rest).
    std::size_t ProblemCount() const;
    // "360 levels and 1 catalogue checked, no problems", or the count of problems.
    std::string Summary() const;
};
CheckRun CheckPaths(const std::vector<std::filesystem::path>& paths);

}  // namespace Orvane::Shardfit
