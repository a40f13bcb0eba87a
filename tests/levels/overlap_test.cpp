// Overlaps are found through an index of the pieces laid so far: pieces of any size, in any order,
// across cell borders, must be found as a test of every pair finds them.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LevelTexts.h"
#include "orvane/levels/LevelCheck.h"

namespace Orvane::Shardfit {
namespace {

using namespace LevelTexts;

struct Box {
    std::int64_t x, y, w, h;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::vector<std::string> OverlapLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const LevelProblem& p : CheckLevelText(text)) {
        EXPECT_NE(p.kind, "more") << "keep the cases under the report limit";
        if (p.kind == "overlap") lines.push_back(p.message);
    }
    return lines;
}

std::string Pair(std::size_t a, std::size_t b) {
    return "polygons[" + std::to_string(a) + "] and polygons[" + std::to_string(b) + "] overlap";
}

TEST(LevelOverlaps, SmallAndLargePiecesAreFoundWhicheverComesFirst) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a small piece inside a large one laid before", {{0, 0, 64, 64}, {30, 30, 1, 1}}, {Pair(0, 1)}},
        {"a large piece over a small one laid before", {{30, 30, 1, 1}, {0, 0, 64, 64}}, {Pair(0, 1)}},
        {"across the middle of the board", {{31, 0, 2, 64}, {0, 31, 64, 2}}, {Pair(0, 1)}},
        {"a thin piece over a small one", {{10, 5, 1, 1}, {40, 9, 1, 1}, {0, 5, 64, 1}}, {Pair(0, 2)}},
        {"a thin piece beside small ones", {{10, 6, 1, 1}, {40, 4, 1, 1}, {0, 5, 64, 1}}, {}},
        {"touching along sides and corners", {{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}, {32, 32, 32, 32}}, {}},
        {"a piece that overlaps a piece left off the board is laid",
         {{0, 0, 4, 4}, {2, 2, 4, 4}, {5, 5, 4, 4}},
         {Pair(0, 1)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        for (const Box& b : c.boxes) pieces.push_back(Rectangle(b.x, b.y, b.w, b.h));
        EXPECT_EQ(OverlapLines(Level(64, pieces)), c.lines) << c.what;
    }
}

TEST(LevelOverlaps, RandomPiecesAgreeWithATestOfEveryPair) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const std::int64_t size = 1 << std::uniform_int_distribution<int>(3, 9)(random);
        std::uniform_int_distribution<std::int64_t> side(1, size / 2);
        std::vector<Box> boxes;
        std::vector<std::string> pieces;
        const int count = std::uniform_int_distribution<int>(2, 40)(random);
        for (int i = 0; i < count; ++i) {
            // Mostly small pieces, now and then one as large as half the board.
            const std::int64_t w = (i % 7 == 0) ? side(random) : 1 + side(random) % 4;
            const std::int64_t h = (i % 5 == 0) ? side(random) : 1 + side(random) % 4;
            const Box b{std::uniform_int_distribution<std::int64_t>(0, size - w)(random),
                        std::uniform_int_distribution<std::int64_t>(0, size - h)(random), w, h};
            boxes.push_back(b);
            pieces.push_back(Rectangle(b.x, b.y, b.w, b.h));
        }
        // Laid in order; a piece that overlaps one laid before is named with one of them.
        std::vector<std::size_t> laid;
        std::vector<std::size_t> named;
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            bool overlaps = false;
            for (std::size_t i : laid) overlaps = overlaps || boxes[i].Overlaps(boxes[j]);
            (overlaps ? named : laid).push_back(j);
        }
        const std::vector<std::string> lines = OverlapLines(Level(size, pieces));
        ASSERT_EQ(lines.size(), named.size()) << "round " << round;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // "polygons[i] and polygons[j] overlap": j is the named piece, i a laid one that it overlaps.
            const std::string& line = lines[k];
            const std::size_t i = std::stoul(line.substr(9)),
                              j = std::stoul(line.substr(line.find("polygons[", 9) + 9));
            EXPECT_EQ(j, named[k]) << line;
            EXPECT_TRUE(std::find(laid.begin(), laid.end(), i) != laid.end()) << line;
            EXPECT_TRUE(boxes[i].Overlaps(boxes[j])) << line;
        }
    }
}

}  // namespace
}  // namespace Orvane::Shardfit
