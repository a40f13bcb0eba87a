#pragma once
// Geometry that SDL 2's software renderer can take.
//
// That rasteriser truncates vertex positions to whole pixels and works in 32-bit integers: it
// multiplies twice the triangle's area, counted in half pixels, by the texel coordinates of the
// triangle's last vertex. Once that product passes 2^31 it reads and writes out of bounds (an
// untextured triangle whose doubled area alone passes 2^31 comes out in wrong colours). Large
// boards, big windows and long texts reach that easily.
//
// A command with such a triangle is redrawn from a copy of its vertices and indices in which the
// triangle is rotated so that its vertex with the smallest texel coordinates comes last (SDL draws the same
// pixels for every rotation), or, when no rotation fits, cut into pieces that fit. The pieces meet
// at whole-pixel points inside the triangle, so they cover exactly its pixels, once each. Pairs of
// triangles that SDL draws as one rectangle never overflow and are kept as they are. (With an index
// list SDL finds those only where the two triangles share the diagonal's vertices by index, so the
// replacement keeps the command's vertex numbering and gives each piece vertices of its own.)

#include <cstdint>
#include <vector>

#include "orvane/engine/DrawList.h"

namespace Orvane {

struct TextureSize {
    int width = 0, height = 0;  // zero for untextured geometry
};

// Pixels in [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether SDL's software renderer draws the triangle a, b, c, in this order, without overflow.
// False for non-finite positions or texture coordinates.
bool FitsSoftwareRaster(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, TextureSize texture);

class SoftwareGeometry {
public:
    // Call once per draw list, before the first Fit for it.
    void Begin();

    // Whether the command must be drawn from Vertices() and Indices() instead of the list's own:
    // false when it can go to the renderer as it is (also when SDL refuses it anyway: bad indices,
    // or texture coordinates outside 0..1 anywhere in the list). The replacement keeps the
    // command's own vertices, in their order, and draws the triangles in the command's order.
    // `visible` is the part of the target that can show anything (the clip rectangle): pieces
    // wholly outside it are left out. `target` is the whole target; vertices far outside it are
    // clipped away first. The storage is kept across frames.
    bool Fit(const DrawList& list, const DrawCommand& cmd, TextureSize texture, PixelBox visible, PixelBox target);
    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }

private:
    struct Sink;
    bool ListUvsInRange(const DrawList& list);

    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    int uvsInRange_ = -1;  // for the current list: -1 not yet known, else 0 or 1
};

}  // namespace Orvane
