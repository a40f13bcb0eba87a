// `check` over a batch as a user names it: what each file is, each file once, and the closing
// summary line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LevelTexts.h"
#include "TempPath.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;
using TestSupport::TempFolder;

// Creates the parent folders first, since opening a stream does not make them. The temporary
// stream closes at the end of its statement, so the text is on disk before the next step reads it.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One bundle with one pack, forest, whose levelFiles holds the given paths as they stand, with no
// escaping. The first path gets no leading comma, and an empty list gives "levelFiles":[].
std::string Catalogue(const std::vector<std::string>& levelFiles) {
    std::string files;
    for (const std::string& f : levelFiles) files += (files.empty() ? "\"" : ",\"") + f + "\"";
    return R"({"bundles":[{"bundleName":"B","packs":[{"packId":"forest","packName":"F","packDescription":"",)"
           R"("unlockType":"None","unlockAmount":0,"levelFiles":[)" +
           files + "]}]}]}";
}

TEST(CheckBatch, EachFileIsRecognisedByItsText) {
    struct Case {
        const char* what;
        std::string text;
        CheckedFileKind kind;
    };
    // Text that cannot be parsed still counts as a level, so a damaged level is not passed over as
    // some other file. The cut at 40 characters ends right after "grid_size":2, with the root
    // object still open.
    const Case cases[] = {
        {"a level", kTwoPieces, CheckedFileKind::Level},
        {"a level with spaces and its keys out of order", R"({ "grid_size": 2, "timestamp": 1, "polygons": [] })",
         CheckedFileKind::Level},
        {"a level cut short", kTwoPieces.substr(0, 40), CheckedFileKind::Level},
        {"not JSON at all", "grid", CheckedFileKind::Level},
        {"the catalogue", Catalogue({}), CheckedFileKind::Catalogue},
        {"the ads settings", R"({"adsEnabled": true, "consentSetting": "NotRequired"})", CheckedFileKind::Neither},
        {"the palette", R"({"polygonColors": [[1, 0.9, 0.8, 1]]})", CheckedFileKind::Neither},
        {"an array", "[1,2]", CheckedFileKind::Neither},
    };
    for (const Case& c : cases) EXPECT_EQ(RecogniseFile(c.text), c.kind) << c.what;
}

TEST(CheckBatch, AFolderChecksEachLevelOnceSkipsOtherFilesAndEndsWithASummary) {
    TempFolder dir;
    const std::filesystem::path root(dir.Path());
    Write(root / "catalogue.json", Catalogue({"levels/forest/a.json", "levels/forest/b.json"}));
    Write(root / "levels/forest/a.json", kTwoPieces);
    Write(root / "levels/forest/b.json", kTwoPieces);
    Write(root / "levels/forest/unlisted.json", kTwoPieces);
    Write(root / "palette.json", R"({"polygonColors": []})");
    Write(root / "MobileAdSettings.json", R"({"adsEnabled": false})");
    // The folder, and the catalogue and a level named again: nothing is checked twice.
    const CheckRun run = CheckPaths({root, root / "catalogue.json", root / "levels" / ".." / "levels/forest/a.json"});
    EXPECT_TRUE(run.problems.empty());
    // a.json, b.json and unlisted.json. The first two are also listed by the catalogue, and a.json
    // is named once more by a path that goes through "..", so the count holds only if different
    // spellings of one file are matched.
    EXPECT_EQ(run.levels, 3u);
    EXPECT_EQ(run.catalogues, 1u);
    // Comparing whole vectors fixes the order too: MobileAdSettings.json comes before
    // palette.json, as upper case sorts before lower case by byte value.
    EXPECT_EQ(run.notes, (std::vector<std::string>{
                             (root / "MobileAdSettings.json").string() + ": skipped, neither a level nor a catalogue",
                             (root / "palette.json").string() + ": skipped, neither a level nor a catalogue"}));
    EXPECT_EQ(run.Summary(), "3 levels and 1 catalogue checked, no problems");
}

TEST(CheckBatch, TheSummaryCountsLevelsCataloguesAndProblems) {
    TempFolder dir;
    const std::filesystem::path root(dir.Path());
    Write(root / "one.json", kTwoPieces);
    // Covers only the first row of a 2 x 2 board, which leaves the second row as the single gap.
    Write(root / "gap.json", Level(2, {Rectangle(0, 0, 2, 1)}));
    Write(root / "second/catalogue.json", Catalogue({"levels/forest/missing.json"}));
    struct Case {
        std::vector<std::filesystem::path> paths;
        std::string summary;
    };
    // The cases cover singular and plural forms, and the catalogue part, which is left out when no
    // catalogue was checked. A path that does not exist adds a problem but no level, and so does a
    // level that a catalogue lists but the disk lacks.
    const Case cases[] = {
        {{root / "one.json"}, "1 level checked, no problems"},
        {{root / "one.json", root / "gap.json"}, "2 levels checked, 1 problem"},
        {{root / "absent.json"}, "0 levels checked, 1 problem"},
        {{root / "second/catalogue.json"}, "0 levels and 1 catalogue checked, 2 problems"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckPaths(c.paths).Summary(), c.summary) << c.paths.front();
}

}  // namespace
}  // namespace Orvane::Shardfit
