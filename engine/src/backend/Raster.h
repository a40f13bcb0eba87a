#pragma once
// Draws a draw list into 32-bit pixels on the CPU, for a window on a machine whose only GL is a
// software rasteriser itself: that GL costs some 90 MB of memory for flat 2D triangles, and SDL's
// own software geometry takes 40 to 90 ms for a frame of ours.
//
// The conventions are a GPU's: a pixel is covered when its centre lies in the triangle, and a pixel
// centre on an edge two triangles share belongs to one of them only (left and top edges are in,
// right and bottom ones out), so seams neither gap nor blend twice. Colours and texture coordinates
// are interpolated linearly, textures sampled nearest and clamped at their edges, and colours blend
// straight alpha over what is there, as the SDL renderers blend.

#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "orvane/engine/DrawList.h"

namespace Orvane {

class Texture;

// 32-bit pixels; `pitch` counts pixels from one row to the next.
struct RasterImage {
    const std::uint32_t* pixels = nullptr;  // RGBA8 (see PackRgba)
    int width = 0, height = 0, pitch = 0;
};

struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    // The target keeps its bytes B, G, R, A (a window's XRGB8888 on a little-endian machine)
    // rather than R, G, B, A.
    bool redBlueSwapped = false;
};

// A texture's pixels; an empty image (no pixels) draws nothing for that command.
using RasterTexels = RasterImage (*)(Texture& texture);
// The platform's textures answer it (waiting for pixels still being decoded).
RasterImage TextureTexels(Texture& texture);

// Clears rows [firstRow, endRow) of the target to the list's clear colour and draws every command
// of the list on them, so that bands of one target can be drawn on separate threads. Triangles
// with an index outside the vertex list or a position that is not finite are left out.
void Rasterize(const DrawList& list, const RasterTarget& target, RasterTexels texels, int firstRow = 0,
               int endRow = std::numeric_limits<int>::max());

// The same drawing split into horizontal bands, one per thread: the caller's and threads - 1
// helpers kept for the object's life. The picture is the same as Rasterize's for any count.
class BandedRaster {
public:
    explicit BandedRaster(int threads);
    ~BandedRaster();
    BandedRaster(const BandedRaster&) = delete;
    BandedRaster& operator=(const BandedRaster&) = delete;

    void Draw(const DrawList& list, const RasterTarget& target, RasterTexels texels);
    // The first row of a band.
    static int BandStart(int height, int band, int bands);

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::vector<std::thread> helpers_;
    std::vector<RasterImage> images_;
};

}  // namespace Orvane
