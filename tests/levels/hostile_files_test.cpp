// Hostile level files, written to a temporary folder: each is refused with its own error, within the
// limits, without taking the checker, the renderer or the machine down.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelRender.h"
#include "LevelTexts.h"
#include "TempPath.h"
#include "ToolRun.h"
#include "orvane/game/LevelData.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;
using TestSupport::TempFolder;

// The folder must already exist. Binary mode keeps NUL bytes, byte order marks and sizes exactly
// as given, and the stream is closed on return, so the file can be checked at once.
void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Reserves the full length up front, as the nesting cases ask for 50000 copies. Zero times gives
// an empty string.
std::string Repeat(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// The two-piece level with one text replaced.
std::string TwoPiecesWith(const std::string& from, const std::string& to) {
    // Only the first match is replaced. Both pieces have the same triangle_points, so a case that
    // aims at polygons[1] has to include its bounds, [0,1,2,1], in the text to find.
    std::string text = kTwoPieces;
    const std::size_t at = text.find(from);
    // Names the text that was not found before replace throws std::out_of_range, which it does for
    // a position of npos.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Arrays inside one another: Nested(3) is [[[]]]. The depth counts these arrays only, not what the
// caller wraps around them.
std::string Nested(std::size_t depth) { return Repeat("[", depth) + Repeat("]", depth); }

// Repeats one triangle, three points written as six numbers. The loop starts at 1 because the
// first triangle is already in the text, so 201 triangles give 603 points, one triangle more than
// the limit of 600 points allows.
std::string OnePieceOf(std::size_t triangles) {
    std::string points = "0,1,2,0,0,0";
    for (std::size_t i = 1; i < triangles; ++i) points += ",0,1,2,0,0,0";
    return Level(2, {R"({"bounds":[0,0,2,1],"triangle_points":[)" + points + "]}"});
}

// One file and the single problem the check must give for it. The message is compared whole, so a
// change of wording in the check has to be made here as well.
struct Hostile {
    // Serves as the file name in the temporary folder and as the label in failure messages, so it
    // must be unique within the list.
    const char* file;
    std::string text;
    const char* kind;  // nullptr: the file passes
    std::string message;
};

// The list is shared: the full check runs over all of it, the comparison of the two checks takes
// its texts, and the render test picks out the entries of kind "limit". A new entry of that kind
// must therefore be refused by the renderer too.
std::vector<Hostile> HostileFiles() {
    // The largest signed 64-bit value: adding even 1 to it would overflow. The huge_width case
    // puts it in both bounds[2] and a triangle point, hence the 2 coordinates in its message.
    const std::string big = "9223372036854775807";
    // One byte past the limit. The oversize case reaches it by padding a good level with spaces,
    // so that its size is the only thing wrong with it.
    const std::string tooLarge = std::to_string(LevelLimits::kMaxFileBytes + 1);
    return {
        // Nesting: refused before a document is built, however deep, wherever it is.
        {"deep_arrays.json", R"({"timestamp":1,"grid_size":2,"polygons":[)" + Nested(50000) + "]}", "limit",
         "the text nests 50002 levels, more than the limit of 128 levels"},
        {"deep_objects.json", R"({"timestamp":)" + Repeat(R"({"a":)", 50000) + "1" + Repeat("}", 50000) + "}", "limit",
         "the text nests 50001 levels, more than the limit of 128 levels"},
        {"nesting_at_the_limit.json", R"({"timestamp":1,"grid_size":2,"polygons":[)" + Nested(126) + "]}", "format",
         "polygons[0] must be an object"},
        // Coordinates beyond the grid: refused before any arithmetic, whatever their type.
        {"huge_width.json",
         TwoPiecesWith(R"([0,0,2,1],"triangle_points":[0,1,2,0)",
                       "[0,0," + big + R"(,1],"triangle_points":[0,1,)" + big + ",0"),
         "outside", "polygons[0] has 2 coordinates outside the grid, 0 to 2 (first bounds[2] = " + big + ")"},
        {"huge_unsigned.json", TwoPiecesWith("[0,0,2,1]", "[18446744073709551615,0,2,1]"), "outside",
         "polygons[0] has 1 coordinates outside the grid, 0 to 2 (first bounds[0] = 18446744073709551615)"},
        {"huge_negative.json", TwoPiecesWith("[0,1,2,1]", "[0,-9223372036854775808,2,1]"), "outside",
         "polygons[1] has 1 coordinates outside the grid, 0 to 2 (first bounds[1] = -9223372036854775808)"},
        {"huge_float.json", TwoPiecesWith("[0,1,2,0,0,0,", "[0,1e300,2,0,0,0,"), "outside",
         "polygons[0] has 1 coordinates outside the grid, 0 to 2 (first triangle_points[1] = 1e+300)"},
        {"just_off_the_grid.json",
         TwoPiecesWith("[0,1,2,1],\"triangle_points\":[0,1,2,0", "[0,1,2,1],\"triangle_points\":[0,1,3,0"), "outside",
         "polygons[1] has 1 coordinates outside the grid, 0 to 2 (first triangle_points[2] = 3)"},
        // Limits of size.
        {"grid_over_the_limit.json", Level(4097, {Rectangle(0, 0, 4097, 4097)}), "limit",
         "grid_size is 4097, more than the limit of 4096"},
        {"grid_of_a_million.json", Level(1000000, {Rectangle(0, 0, 1000000, 1000000)}), "limit",
         "grid_size is 1000000, more than the limit of 4096"},
        {"grid_at_the_limit.json", Level(4096, {Rectangle(0, 0, 4096, 4096)}), nullptr, ""},
        // The count is judged before the pieces are: empty ones keep the file small.
        {"too_many_pieces.json", Level(1, std::vector<std::string>(LevelLimits::kMaxPieces + 1, "{}")), "limit",
         "polygons has 50001 pieces, more than the limit of 50000 pieces"},
        {"too_many_points.json", OnePieceOf(201), "limit",
         "polygons[0] has 603 triangle points, more than the limit of 600 triangle points"},
        {"oversize.json", kTwoPieces + std::string(LevelLimits::kMaxFileBytes + 1 - kTwoPieces.size(), ' '), "limit",
         "the file is " + tooLarge + " bytes, more than the limit of 16777216 bytes"},
        // The text around the level.
        {"byte_order_mark.json", "\xEF\xBB\xBF" + kTwoPieces, nullptr, ""},
        {"two_byte_order_marks.json", "\xEF\xBB\xBF\xEF\xBB\xBF" + kTwoPieces, "format",
         "the text starts with a second byte order mark"},
        {"trailing_text.json", kTwoPieces + "x", "format",
         "the text goes on after the root value, at byte " + std::to_string(kTwoPieces.size())},
        {"trailing_after_nul.json", kTwoPieces + std::string(1, '\0') + "junk", "format",
         "the text goes on after the root value, at byte " + std::to_string(kTwoPieces.size())},
        {"two_levels.json", kTwoPieces + kTwoPieces, "format",
         "the text goes on after the root value, at byte " + std::to_string(kTwoPieces.size())},
        {"duplicate_root_key.json", TwoPiecesWith(R"("grid_size":2,)", R"("grid_size":2,"grid_size":3,)"), "format",
         R"(the key "grid_size" appears twice in one object)"},
        {"duplicate_piece_key.json",
         TwoPiecesWith(R"({"bounds":[0,1,2,1],)", R"({"bounds":[0,0,2,1],"bounds":[0,1,2,1],)"), "format",
         R"(the key "bounds" appears twice in one object)"},
        {"duplicate_escaped_key.json", TwoPiecesWith(R"("grid_size":2,)", R"("grid_size":2,"grid\u005fsize":2,)"),
         "format", R"(the key "grid_size" appears twice in one object)"},
    };
}

TEST(HostileLevelFiles, EachIsRefusedWithItsOwnError) {
    TempFolder dir;
    for (const Hostile& h : HostileFiles()) {
        const std::string path = dir / h.file;
        Write(path, h.text);
        const std::vector<FileProblem> problems = CheckLevelFile(path);
        if (h.kind == nullptr) {
            EXPECT_TRUE(problems.empty()) << h.file << ": " << (problems.empty() ? "" : problems[0].Line());
            continue;
        }
        // The streamed text is evaluated only when the assertion fails. A list that is not empty
        // and does not have one entry has at least two, so problems[1] exists there.
        ASSERT_EQ(problems.size(), 1u) << h.file << ": " << (problems.empty() ? "none" : problems[1].Line());
        EXPECT_EQ(problems[0].path, path);
        EXPECT_EQ(problems[0].problem.kind, h.kind) << h.file;
        EXPECT_EQ(problems[0].problem.message, h.message) << h.file;
    }
}

// Compares in order, field by field. Given both end iterators, std::equal also returns false when
// the lengths differ, so a list that is only the beginning of the other does not match.
bool SameProblems(const std::vector<LevelProblem>& a, const std::vector<LevelProblem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LevelProblem& x, const LevelProblem& y) {
        return x.kind == y.kind && x.message == y.message && x.count == y.count;
    });
}

TEST(HostileLevelFiles, BothChecksFromOneReadingGiveWhatEachGivesAlone) {
    // Stacked(4, 150) gives 149 overlaps, enough to pass the cap of 100 and compare the closing
    // "more" entry as well. The short texts cover input that is cut off, empty, without keys, or
    // not an object at the root.
    std::vector<std::string> texts = {kTwoPieces, Stacked(4, 150), "[1,2", "", "{}", "\xEF\xBB\xBF[]",
                                      // Faults the full check refuses but the limits check reads past.
                                      Level(5000, {Rectangle(0, 0, 2, 1)}) + std::string(1, '\0') + "x",
                                      TwoPiecesWith(R"("grid_size":2,)", R"("grid_size":9999,"grid_size":2,)")};
    for (const Hostile& h : HostileFiles()) texts.push_back(h.text);
    for (const std::string& text : texts) {
        // One call fills both lists, and each is held against the function that produces that list
        // alone.
        const LevelChecks both = CheckLevelTextAndLimits(text);
        EXPECT_TRUE(SameProblems(both.problems, CheckLevelText(text))) << text.substr(0, 80);
        EXPECT_TRUE(SameProblems(both.limits, CheckLevelLimits(text))) << text.substr(0, 80);
    }
    // The limits check judges a document the full check refuses for its text.
    const std::vector<LevelProblem> limits =
        CheckLevelTextAndLimits(Level(5000, {Rectangle(0, 0, 2, 1)}) + std::string(1, '\0')).limits;
    // The grid size is still judged although a NUL byte follows the root value. The assertion on
    // the size also guards the index below.
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].message, "grid_size is 5000, more than the limit of 4096");
}

TEST(HostileLevelFiles, StackedPiecesGiveOneLineEachAndTheReportStopsAtAHundred) {
    // Once cost a line per pair: two million here.
    const std::vector<LevelProblem> problems = CheckLevelText(Stacked(4, 2000));
    // A hundred overlaps and one closing entry that stands for the rest.
    ASSERT_EQ(problems.size(), LevelLimits::kMaxReportedProblems + 1);
    for (std::size_t i = 0; i < LevelLimits::kMaxReportedProblems; ++i) {
        EXPECT_EQ(problems[i].kind, "overlap");
        EXPECT_EQ(problems[i].message, "polygons[0] and polygons[" + std::to_string(i + 1) + "] overlap");
    }
    const LevelProblem& more = problems.back();
    EXPECT_EQ(more.kind, "more");
    // 2000 equal pieces give 1999 overlaps, one for each piece after the first, all paired with
    // polygons[0]. With 100 listed, 1899 remain.
    EXPECT_EQ(more.count, 1999u - LevelLimits::kMaxReportedProblems);
    EXPECT_EQ(more.message, "and 1899 more problems");
    // problems[99] is the last overlap listed, polygons[0] with polygons[100]. The description
    // joins entries with "; ".
    EXPECT_EQ(DescribeLevelProblems({problems[99], more}),
              "polygons[0] and polygons[100] overlap; and 1899 more problems");
}

TEST(HostileLevelFiles, ALargeTilingStaysValid) {
    // 2048 pieces that touch along every side and overlap nowhere.
    EXPECT_TRUE(CheckLevelText(Dominoes(64)).empty());
}

// Keys once compared each with every earlier key of its object: 500,000 root keys (5.9 MB, inside
// the size limit) held the check, the renderer and the game for minutes. Each reads the file, and
// every line names a key by at most 200 characters.
TEST(HostileLevelFiles, HalfAMillionRootKeysAreReadAndNamedInShortLines) {
    TempFolder dir;
    const std::string many = WithExtraRootKeys(500000);
    // Keeps the test honest: a larger text would be refused for its size before its keys were
    // looked at.
    ASSERT_LE(many.size(), LevelLimits::kMaxFileBytes);
    Write(dir / "many_keys.json", many);
    const std::vector<FileProblem> problems = CheckLevelFile(dir / "many_keys.json");
    ASSERT_FALSE(problems.empty());
    // The message names the first ten keys, the three expected ones and k0 to k6, then gives the
    // total: 500000 + 3. Only the first problem is fixed here, the list may hold more.
    EXPECT_EQ(problems[0].problem.message,
              "the root must have the keys timestamp,grid_size,polygons in this order, has "
              "timestamp,grid_size,polygons,k0,k1,k2,k3,k4,k5,k6,... (500003 keys)");
    const std::string png = dir / "many_keys.png";
    // The check reports this file's keys, yet with --force the command draws it and returns 0.
    EXPECT_EQ(LevelTools::RunRenderCommand({"render", dir / "many_keys.json", "--out", png, "--size", "64", "--force"}),
              0);
    EXPECT_TRUE(std::filesystem::exists(png));
    // The game's own reader takes the same text and still finds the two pieces among the extra
    // keys.
    LevelData level(LevelFile::FromText(many), "p", 0);
    EXPECT_EQ(level.PolygonDatas().size(), 2u);

    // The last key repeats the first of the extra ones: found among half a million.
    Write(dir / "repeated_last.json", many.substr(0, many.size() - 1) + R"(,"k0":1})");
    // Drops the closing brace, adds the repeated key and closes the object again. The repeat is
    // then the only problem reported, without the line about wrong keys seen above.
    const std::vector<FileProblem> repeated = CheckLevelFile(dir / "repeated_last.json");
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].problem.message, R"(the key "k0" appears twice in one object)");

    // A key of 6 MiB, given twice (both within the size limit), and as the one wrong key of a piece.
    const std::string huge(6u << 20, 'k');
    const std::string named = std::string(200, 'k') + "... (6291456 bytes)";
    const std::string twice =
        TwoPiecesWith(R"("grid_size":2,)", "\"" + huge + "\":0,\"" + huge + "\":1,\"grid_size\":2,");
    ASSERT_EQ(CheckLevelText(twice).size(), 1u);
    EXPECT_EQ(CheckLevelText(twice)[0].message, "the key \"" + named + "\" appears twice in one object");
    const std::vector<LevelProblem> wrongKey =
        CheckLevelText(TwoPiecesWith(R"({"bounds":[0,1,2,1],)", "{\"" + huge + "\":0,\"bounds\":[0,1,2,1],"));
    ASSERT_FALSE(wrongKey.empty());
    EXPECT_EQ(wrongKey[0].message, "polygons[1] must have the keys bounds,triangle_points in this order, has " + named +
                                       ",bounds,triangle_points");
    // The shortened key takes a little over 200 characters, so 400 leaves room for the rest of the
    // line. The failure text is cut as well, or a failure would print megabytes.
    for (const LevelProblem& p : wrongKey) EXPECT_LT(p.message.size(), 400u) << p.message.substr(0, 400);
}

TEST(HostileLevelFiles, TheBinaryReportsEachFileOfTheBatchAndExitsWithOne) {
    TempFolder dir;
    Write(dir / "a_good.json", kTwoPieces);
    Write(dir / "b_deep.json", R"({"timestamp":1,"grid_size":2,"polygons":[)" + Nested(50000) + "]}");
    Write(dir / "c_grid.json", Level(1000000, {Rectangle(0, 0, 1000000, 1000000)}));
    Write(dir / "d_stacked.json", Stacked(2, 500));
    // The second piece covers the upper half of the first, which makes exactly one overlap.
    Write(dir / "e_overlap.json", Level(2, {Rectangle(0, 0, 2, 2), Rectangle(0, 0, 2, 1)}));
    const ToolRun run =
        RunLevels("check '" + dir / "a_good.json" + "' '" + dir / "b_deep.json" + "' '" + dir / "c_grid.json" + "' '" +
                      dir / "d_stacked.json" + "' '" + dir / "e_overlap.json" + "'",
                  dir);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // In order: b_deep 1, c_grid 1, d_stacked 100 and its closing line, e_overlap 1, and the
    // summary, 105 in all. a_good prints nothing. The indexes below depend on this count, so it is
    // an assertion that stops the test.
    ASSERT_EQ(lines.size(), 1 + 1 + 101 + 1 + 1u) << run.out;
    EXPECT_EQ(lines[0], dir / "b_deep.json" + ": the text nests 50002 levels, more than the limit of 128 levels");
    EXPECT_EQ(lines[1], dir / "c_grid.json" + ": grid_size is 1000000, more than the limit of 4096");
    EXPECT_EQ(lines[2], dir / "d_stacked.json" + ": polygons[0] and polygons[1] overlap");
    EXPECT_EQ(lines[102], dir / "d_stacked.json" + ": and 399 more problems");
    EXPECT_EQ(lines[103], dir / "e_overlap.json" + ": polygons[0] and polygons[1] overlap");
    // The count covers the problems left out of the listing.
    EXPECT_EQ(lines[104], "5 levels checked, 502 problems");
    // Problems belong to standard output. Nothing may reach standard error, even when the exit
    // code is 1.
    EXPECT_EQ(run.err, "");
}

TEST(HostileLevelFiles, TheHelpStatesTheLimits) {
    TempFolder dir;
    const ToolRun check = RunLevels("check --help", dir);
    EXPECT_EQ(check.exitCode, 0);
    // Compared with the text the limits give of themselves, so the help has to follow when a limit
    // changes.
    EXPECT_NE(check.out.find(LevelLimits::Describe()), std::string::npos) << check.out;
    const ToolRun render = RunLevels("render --help", dir);
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_NE(render.out.find(LevelLimits::Describe()), std::string::npos) << render.out;
    // The range of --size, written out here. The render test below asks for 8193, one past its
    // upper end.
    EXPECT_NE(render.out.find("16 to 8192"), std::string::npos) << render.out;
}

TEST(HostileLevelFiles, RenderKeepsToTheLimitsOfTheCheck) {
    TempFolder dir;
    // One output path for all the refused files. The check that it does not exist works only while
    // nothing has been drawn, so the successful render has to come after the loop.
    const std::string png = dir / "out.png";
    for (const Hostile& h : HostileFiles()) {
        // The null test must come first, since building a std::string from a null pointer is
        // undefined. Entries of other kinds are left out because this test is about the limits
        // alone.
        if (h.kind == nullptr || std::string(h.kind) != "limit") continue;
        const std::string path = dir / h.file;
        Write(path, h.text);
        // Without --force. Returns 1 for a refused level, where a bad option below gives 2.
        EXPECT_EQ(LevelTools::RunRenderCommand({"render", path, "--out", png, "--size", "64"}), 1) << h.file;
        EXPECT_FALSE(std::filesystem::exists(png)) << h.file;
    }
    // Up to the limit the board and its 4095 grid lines are drawn.
    Write(dir / "largest.json", Level(4096, {Rectangle(0, 0, 4096, 4096)}));
    EXPECT_EQ(LevelTools::RunRenderCommand({"render", dir / "largest.json", "--out", png, "--size", "64"}), 0);
    EXPECT_TRUE(std::filesystem::exists(png));
    // The same level was drawn just above, so the size alone is what is refused here.
    EXPECT_EQ(LevelTools::RunRenderCommand({"render", dir / "largest.json", "--out", png, "--size", "8193"}), 2);
}

}  // namespace
}  // namespace Orvane::Shardfit
