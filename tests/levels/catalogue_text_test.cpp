// The catalogue check from memory: the text and a table of level files give exactly the problems the
// check of the same files on disk gives, the catalogue's own first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LevelTexts.h"
#include "TempPath.h"
#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;

struct Line {
    std::string path, kind, message;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const std::vector<FileProblem>& problems) {
    std::vector<Line> lines;
    for (const FileProblem& p : problems) lines.push_back({p.path, p.problem.kind, p.problem.message});
    return lines;
}

TEST(CatalogueText, GivesTheProblemsOfTheSameFilesOnDisk) {
    // A sound level, one with a gap, one listed twice, one missing, one outside its pack's folder
    // and a pack id that is not lower case.
    const std::map<std::string, std::string> files = {
        {"levels/forest/one.json", kTwoPieces},
        {"levels/forest/gap.json", Level(2, {Rectangle(0, 0, 2, 1)})},
        {"levels/Lake/a.json", kTwoPieces},
        {"elsewhere/b.json", kTwoPieces},
    };
    const std::string catalogue =
        R"({"bundles":[{"bundleName":"B","packs":[)"
        R"({"packId":"forest","packName":"F","packDescription":"","unlockType":"None","unlockAmount":0,)"
        R"("levelFiles":["levels/forest/one.json","levels/forest/gap.json","levels/forest/one.json"]},)"
        R"({"packId":"Lake","packName":"L","packDescription":"","unlockType":"None","unlockAmount":0,)"
        R"("levelFiles":["levels/Lake/a.json","levels/Lake/missing.json","elsewhere/b.json"]}]}]})";
    TestSupport::TempFolder folder;
    for (const auto& [relative, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << text;
    }
    const std::string path = folder / "catalogue.json";
    std::ofstream(path, std::ios::binary) << catalogue;

    CatalogueLevels levels;
    levels.exists = [&](const std::string& relative) { return files.count(relative) == 1; };
    levels.check = [&](const std::string& relative) {
        std::vector<FileProblem> out;
        for (LevelProblem& p : CheckLevelText(files.at(relative))) out.push_back({folder / relative, std::move(p)});
        return out;
    };
    const std::vector<Line> fromMemory = Lines(CheckCatalogueText(catalogue, path, levels));
    EXPECT_EQ(fromMemory, Lines(CheckCatalogueFile(path)));

    auto has = [&](const std::string& at, const std::string& kind, const std::string& part) {
        for (const Line& l : fromMemory)
            if (l.path == at && l.kind == kind && l.message.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(path, "catalogue", "levels/Lake/missing.json"));
    EXPECT_TRUE(has(path, "catalogue", "\"Lake\" is not lower case with underscores"));
    EXPECT_TRUE(has(path, "catalogue", "\"levels/forest/one.json\" is listed more than once"));
    EXPECT_TRUE(has(path, "catalogue", "\"elsewhere/b.json\" is not under levels/Lake/"));
    EXPECT_TRUE(has(folder / "levels/forest/gap.json", "gap", ""));
    ASSERT_FALSE(fromMemory.empty());
    EXPECT_EQ(fromMemory.front().path, path);
}

// The check hands the game's loader the document it read itself; on texts it refuses, or that have
// no list of bundles to walk, what it reports of the catalogue is what the loader logs of the text.
TEST(CatalogueText, SaysWhatTheGamesLoaderSaysOfTheText) {
    const std::size_t deep = LevelLimits::kMaxNesting;
    const std::string nests = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }(deep);
    const std::string cases[] = {
        R"({"bundles": [)",                   // not JSON
        R"({"bundles": 1} x)",                // trailing data
        "\xEF\xBB\xBF{\"bundles\": {}}",      // a byte order mark
        R"({"bundles": [], "bundles": {}})",  // a repeated key: the last value counts
        R"({"bundles": "a\u0000b"})",
        R"({"x": )" + nests + "}",    // nesting just within the limit
        R"({"x": [)" + nests + "]}",  // one past it
        "[" + nests + "]",
    };
    CatalogueLevels levels;
    levels.exists = [](const std::string&) { return false; };
    levels.check = [](const std::string&) { return std::vector<FileProblem>{}; };
    for (const std::string& text : cases) {
        std::vector<std::string> loader;
        {
            CaptureSink capture;
            EXPECT_FALSE(LoadCatalogue(text, levels.exists)) << text.substr(0, 40);
            for (const std::string& line : capture.Texts(LogLevel::Error)) loader.push_back(line);
        }
        std::vector<std::string> check;
        for (const FileProblem& p : CheckCatalogueText(text, "c.json", levels))
            if (p.problem.kind == "catalogue") check.push_back(p.problem.message);
        ASSERT_FALSE(loader.empty()) << text.substr(0, 40);
        EXPECT_EQ(check, loader) << text.substr(0, 40);
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
