#include "orvane/generator/Voronoi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

using namespace Orvane::Generator;

namespace {

std::vector<VoronoiSite> RandomLatticeSites(int count, int size, std::mt19937& rng) {
    std::set<std::pair<int, int>> used;
    std::vector<VoronoiSite> sites;
    std::uniform_int_distribution<int> coordinate(1, size - 1);
    while (int(sites.size()) < count) {
        const int x = coordinate(rng), y = coordinate(rng);
        if (used.insert({x, y}).second) sites.push_back({int(sites.size()), double(x), double(y)});
    }
    return sites;
}

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The clipped diagram's contract, over many random boards.
TEST(ClippedVoronoi, MeetsTheDissectionContractOnRandomBoards) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int pieces = 2 + round % 35;
        const int size = pieces + 1;
        const auto sites = RandomLatticeSites(pieces, size, rng);
        const auto edges = BuildClippedVoronoi(sites, 0, 0, size, size);
        ASSERT_FALSE(edges.empty());
        std::map<std::pair<double, double>, int> uses;
        for (const VoronoiEdge& e : edges) {
            for (const VoronoiPoint& p : {e.start, e.end}) {
                ASSERT_TRUE(p.x >= 0 && p.x <= size && p.y >= 0 && p.y <= size) << p.x << "," << p.y;
                // Close to a side means exactly on it: lattice sites put real vertices at least
                // 1/(4 size^2) away from the sides.
                for (double side : {0.0, double(size)}) {
                    if (std::fabs(p.x - side) < 1e-7) {
                        EXPECT_EQ(p.x, side);
                    }
                    if (std::fabs(p.y - side) < 1e-7) {
                        EXPECT_EQ(p.y, side);
                    }
                }
                ++uses[{p.x, p.y}];
            }
            ASSERT_FALSE(e.start.x == e.end.x && e.start.y == e.end.y);
            // Both ends are equally far from the two sites, and left is on the left.
            for (const VoronoiPoint& p : {e.start, e.end}) {
                EXPECT_NEAR(Distance(p.x, p.y, e.left.x, e.left.y), Distance(p.x, p.y, e.right.x, e.right.y), 1e-9);
            }
            const double cross =
                (e.end.x - e.start.x) * (e.left.y - e.start.y) - (e.end.y - e.start.y) * (e.left.x - e.start.x);
            EXPECT_GT(cross, 0);
        }
        // A point inside the board is a Voronoi vertex: at least three edges end at it, bit for bit.
        for (const auto& [p, count] : uses) {
            const bool onBorder = p.first == 0 || p.second == 0 || p.first == size || p.second == size;
            if (!onBorder) {
                EXPECT_GE(count, 3) << p.first << "," << p.second << " round " << round;
            }
        }
    }
}

TEST(ClippedVoronoi, TwoSitesGiveOneEdgeAcrossTheBoard) {
    const auto edges = BuildClippedVoronoi({{0, 1, 1}, {1, 2, 1}}, 0, 0, 3, 3);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].start.x, 1.5);
    EXPECT_EQ(edges[0].end.x, 1.5);
    EXPECT_EQ(std::min(edges[0].start.y, edges[0].end.y), 0.0);
    EXPECT_EQ(std::max(edges[0].start.y, edges[0].end.y), 3.0);
}

TEST(ClippedVoronoi, CollinearSitesGiveParallelEdges) {
    const auto edges = BuildClippedVoronoi({{0, 1, 1}, {1, 2, 2}, {2, 3, 3}}, 0, 0, 4, 4);
    ASSERT_EQ(edges.size(), 2u);
    for (const auto& e : edges) {
        EXPECT_DOUBLE_EQ(e.start.x + e.start.y, e.end.x + e.end.y);  // perpendicular to the diagonal
    }
}

TEST(ClippedVoronoi, AVertexExactlyOnTheBorderIsSharedExactly) {
    // (3,1), (5,5) and (3,9) are 5 away from (0,5): their cells meet on the left side.
    const auto edges = BuildClippedVoronoi({{0, 3, 1}, {1, 5, 5}, {2, 3, 9}}, 0, 0, 10, 10);
    int atVertex = 0;
    for (const auto& e : edges) {
        for (const auto& p : {e.start, e.end}) atVertex += p.x == 0 && p.y == 5;
    }
    EXPECT_EQ(atVertex, 2);
}

TEST(ClippedVoronoi, RefusesWhatItCannotComputeExactly) {
    EXPECT_THROW(BuildClippedVoronoi({{0, 1.5, 1}, {1, 2, 2}}, 0, 0, 4, 4), std::invalid_argument);
    EXPECT_THROW(BuildClippedVoronoi({{0, 1, 1}, {1, 1, 1}}, 0, 0, 4, 4), std::invalid_argument);
    EXPECT_THROW(BuildClippedVoronoi({{0, 1, 1}, {1, 2, 2}}, 0, 0, 0, 4), std::invalid_argument);
    EXPECT_TRUE(BuildClippedVoronoi({{0, 1, 1}}, 0, 0, 2, 2).empty());
    // Nothing to clip: no sites give no edges even in the empty rectangle of a board without cells.
    EXPECT_TRUE(BuildClippedVoronoi({}, 0, 0, 0, 0).empty());
    EXPECT_TRUE(BuildClippedVoronoi({}, 0, 0, -3, -3).empty());
    EXPECT_THROW(BuildClippedVoronoi({}, 0, 0, 0.5, 2), std::invalid_argument);
}

}  // namespace
