// The catalogue check of the tools on any text, over a folder held in memory: no crash, a bounded
// report per file, and only files that are there are checked, each once, each under its own path.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LevelCheckProperties.h"
#include "orvane/levels/LevelCheck.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {

// Of odd length, so never the path of a listed file that is there.
const char* kCatalogueName = "assets/catalogue.json";

// The checks of three kinds of level file, made once: a sound level, one whose pieces leave a gap,
// and one that is not a level. Which kind a listed file is follows from its path.
std::vector<LevelProblem> kLevelReports[3];

void MakeLevelReports() {
    const std::string piece = R"({"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]})";
    const std::string top = R"({"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]})";
    const std::string head = R"({"timestamp":1700000000000,"grid_size":2,"polygons":[)";
    kLevelReports[0] = CheckLevelText(head + piece + "," + top + "]}");
    kLevelReports[1] = CheckLevelText(head + piece + "]}");
    kLevelReports[2] = CheckLevelText("[1,2");
    Fuzz::Require(kLevelReports[0].empty() && !kLevelReports[1].empty() && !kLevelReports[2].empty(),
                  "the level files of the folder are one sound and two faulty");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    MakeLevelReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::set<std::string> present, checked;
    CatalogueLevels levels;
    // Half of all paths are there.
    levels.exists = [&](const std::string& relative) {
        const bool there = relative.size() % 2 == 0;
        if (there) present.insert(relative);
        return there;
    };
    levels.check = [&](const std::string& relative) {
        Fuzz::Require(present.count(relative) == 1, "only a file that is there is checked");
        Fuzz::Require(checked.insert(relative).second, "each file is checked once");
        std::vector<FileProblem> out;
        for (const LevelProblem& p : kLevelReports[relative.size() / 2 % 3]) out.push_back({relative, p});
        return out;
    };
    const std::vector<FileProblem> problems = CheckCatalogueText(Fuzz::Text(data, size), kCatalogueName, levels);

    // The catalogue's own problems first, then each checked file's together.
    std::map<std::string, std::vector<LevelProblem>> byFile;
    std::string previous;
    bool levelSeen = false;
    for (const FileProblem& p : problems) {
        const bool own = p.path == kCatalogueName;
        Fuzz::Require(own || checked.count(p.path) == 1, "a problem names the catalogue or a checked file");
        Fuzz::Require(!own || !levelSeen, "the catalogue's own problems come first");
        Fuzz::Require(p.path == previous || byFile.count(p.path) == 0, "a file's problems stand together");
        levelSeen = levelSeen || !own;
        byFile[p.path].push_back(p.problem);
        previous = p.path;
    }
    for (const auto& [path, report] : byFile) {
        Fuzz::CheckReport(report);
        if (path == kCatalogueName)
            for (const LevelProblem& p : report)
                Fuzz::Require(p.kind == "catalogue" || p.kind == "limit" || p.kind == "more",
                              "the catalogue's own problems are of its kinds");
    }
    return 0;
}
