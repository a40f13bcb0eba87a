#pragma once
// What one frame draws: screen-space triangles batched by texture and clip rectangle.
// Vertices are laid out exactly as SDL_Vertex so the renderer passes them through unchanged.

#include <cstdint>
#include <vector>

#include "orvane/engine/Types.h"

namespace Orvane {

class Texture;

struct DrawVertex {
    float x, y;               // screen pixels, origin at the top-left (the renderer's convention)
    std::uint8_t r, g, b, a;  // straight (not premultiplied) colour
    float u, v;
};
static_assert(sizeof(DrawVertex) == 20, "DrawVertex must match SDL_Vertex");

struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;  // screen pixels, top-left origin
    bool enabled = false;
    bool operator==(const ClipRect&) const = default;
};

struct DrawCommand {
    Texture* texture = nullptr;  // null draws untextured
    ClipRect clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;
    Color clearColor{0.08f, 0.09f, 0.12f, 1};

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// The picture of the last frame shown, to tell whether a new draw list shows anything else.
// Textures are kept by id, since a new texture may take the address of one that is gone. Keeps
// its storage: recording a list of the same size allocates nothing.
class ShownFrame {
public:
    // Records the list; true when it draws differently from the one recorded before (always for
    // the first).
    bool Record(const DrawList& list);
    void Forget() { valid_ = false; }

private:
    struct Command {
        std::uint64_t texture;
        ClipRect clip;
        std::uint32_t firstIndex, indexCount;
        bool operator==(const Command&) const = default;
    };
    bool Same(const DrawList& list) const;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    Color clearColor_;
    bool valid_ = false;
};

}  // namespace Orvane
