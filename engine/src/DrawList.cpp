/*
 * Keeps a copy of the last recorded frame so that an identical draw list can be recognised. Record
 * returns true and replaces the copy only when Same finds a difference, and the first Record
 * always counts as one.
 */
#include "orvane/engine/DrawList.h"

#include <cstring>

#include "orvane/engine/Texture.h"

namespace Orvane {
namespace {
// The copy holds ids instead of pointers, so it never has to read a texture that may be gone by
// then. Zero stands for no texture.
std::uint64_t TextureId(const Texture* t) { return t ? t->Id() : 0; }

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // An empty vector's data() may be null, which memcmp must not receive.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
}  // namespace

bool ShownFrame::Same(const DrawList& list) const {
    if (!valid_ || list.commands.size() != commands_.size()) return false;
    if (!(list.clearColor == clearColor_)) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const DrawCommand& d = list.commands[i];
        if (!(commands_[i] == Command{TextureId(d.texture), d.clip, d.firstIndex, d.indexCount})) return false;
    }
    // Vertices are plain floats and bytes without padding: compared as bytes.
    return SameBytes(list.indices, indices_) && SameBytes(list.vertices, vertices_);
}

bool ShownFrame::Record(const DrawList& list) {
    if (Same(list)) return false;
    vertices_.assign(list.vertices.begin(), list.vertices.end());
    indices_.assign(list.indices.begin(), list.indices.end());
    commands_.clear();
    for (const DrawCommand& d : list.commands)
        commands_.push_back({TextureId(d.texture), d.clip, d.firstIndex, d.indexCount});
    clearColor_ = list.clearColor;
    valid_ = true;
    return true;
}

}  // namespace Orvane
