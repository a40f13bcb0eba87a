#pragma once
// Voronoi diagram of lattice sites, clipped to an axis-aligned rectangle.
//
// Guarantees the dissection relies on:
// - every returned edge lies inside the rectangle and has positive length;
// - an edge cut by the rectangle ends exactly on its side (the coordinate equals the bound);
// - edges meeting at one Voronoi vertex have bit-identical end points there;
// - left and right are the sites whose cells lie on the two sides of the edge.
// Vertices and border crossings are computed from the integer sites in exact integer arithmetic
// and rounded once, so equal points come out as equal doubles.

#include <cstdint>
#include <vector>

namespace Orvane::Generator {

struct VoronoiSite {
    std::int32_t id = 0;
    double x = 0;
    double y = 0;
};

struct VoronoiPoint {
    double x = 0;
    double y = 0;
};

struct VoronoiEdge {
    VoronoiPoint start;
    VoronoiPoint end;
    VoronoiSite left;
    VoronoiSite right;
};

// Sites and bounds must have whole-number coordinates within +-32768 and the sites must be pairwise
// distinct; an error is thrown otherwise, and for an empty rectangle when there are edges to clip. Fewer
// than two sites give no edges. The order of the result is deterministic for the same input.
std::vector<VoronoiEdge> BuildClippedVoronoi(const std::vector<VoronoiSite>& sites, double minX, double minY,
                                             double maxX, double maxY);

}  // namespace Orvane::Generator
