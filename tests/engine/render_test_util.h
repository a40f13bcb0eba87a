/*
 * Builds draw lists by hand, renders them to pixels and compares the result with expected colours.
 * AddQuad appends geometry to a list, Draw turns the finished list into an Image, and ColorNear
 * judges a colour read back through At.
 */
#pragma once
// Small builders for draw lists and pixel reads shared by the rendering tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orvane/engine/Backend.h"
#include "orvane/engine/DrawList.h"
#include "orvane/engine/Texture.h"

namespace Orvane::TestRender {

struct Uv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Appends a rectangle (top-left origin, like the draw list) as its own command.
inline void AddQuad(DrawList& list, float x0, float y0, float x1, float y1, Color32 c, Texture* texture = nullptr,
                    ClipRect clip = {}, Uv uv = {}) {
    // Taken before the vertices are added, since the indices count from the start of the whole
    // list. A second quad has base 4 and gets the indices 4, 5, 6, 4, 6, 7.
    const int base = static_cast<int>(list.vertices.size());
    list.vertices.push_back({x0, y0, c.r, c.g, c.b, c.a, uv.u0, uv.v0});
    list.vertices.push_back({x1, y0, c.r, c.g, c.b, c.a, uv.u1, uv.v0});
    list.vertices.push_back({x1, y1, c.r, c.g, c.b, c.a, uv.u1, uv.v1});
    list.vertices.push_back({x0, y1, c.r, c.g, c.b, c.a, uv.u0, uv.v1});
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.clip = clip;
    // Must be read before the six indices go in, so that it names the first of them: 0 for the
    // first quad, 6 for the second.
    cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    cmd.indexCount = 6;
    for (int i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(base + i);
    list.commands.push_back(cmd);
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Color32 At(int x, int y) const {
        return UnpackRgba(
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
    }
};

inline Image Draw(const DrawList& list, int width, int height) {
    Image img{width, height, {}};
    // A failed render leaves no pixels while width and height keep their values, so check that
    // pixels is not empty before calling At.
    if (!RenderToPixels(list, width, height, img.pixels)) img.pixels.clear();
    return img;
}

// Channels within tolerance, with both colours in the failure message.
inline ::testing::AssertionResult ColorNear(Color32 actual, Color32 expected, int tolerance = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    // The bound is inclusive and applies per channel: with a tolerance of 2, 128 matches 130 but
    // not 131.
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgba(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "," << int(actual.a) << "), want rgba(" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a)
                                         << ") +-" << tolerance;
}

}  // namespace Orvane::TestRender
