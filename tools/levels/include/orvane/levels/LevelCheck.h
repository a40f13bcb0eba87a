#pragma once
// Validation of level files and of the catalogue, shared by `shardfit-levels check`,
// `shardfit-generate --check` and the generator's tests.
//
// A level passes when its text has the level format (keys, order, types, no whitespace), every
// coordinate is a whole number, the game's level reader reads the same pieces, every triangle is
// clockwise, the pieces tile the board exactly (checked in integer arithmetic: every triangle inside
// the board, no two triangles overlapping, total area = board area), every piece is one simple
// outline, and every corner of every piece is wider than 20 degrees.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Shardfit {

struct LevelProblem {
    // "format", "off-grid", "orientation", "outside", "overlap", "gap", "outline", "corner", "catalogue"
    std::string kind;
    std::string message;
};

std::vector<LevelProblem> CheckLevelText(std::string_view text);

// Problems joined into one text ("" when there are none), for the generator's level check hook.
std::string DescribeLevelProblems(const std::vector<LevelProblem>& problems);

struct FileProblem {
    std::string path;
    LevelProblem problem;
    std::string Line() const { return path + ": " + problem.message; }
};

std::vector<FileProblem> CheckLevelFile(const std::filesystem::path& path);
// The catalogue's own structure (through the game's catalogue loader and the rules for pack ids and
// level paths) and every level it lists; level paths are relative to the catalogue's folder.
std::vector<FileProblem> CheckCatalogueFile(const std::filesystem::path& path);
// A catalogue when the JSON root has "bundles", else a level file; a folder is searched for *.json.
std::vector<FileProblem> CheckPath(const std::filesystem::path& path);

}  // namespace Orvane::Shardfit
