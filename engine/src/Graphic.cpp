/*
 * Builds the quads that images and texts draw, and works out the group state an object inherits.
 * RebuildIfNeeded is the gate: it calls the virtual OnPopulateMesh only when the rectangle's size
 * changed or the dirty flag is set. Each OnPopulateMesh clears the mesh, fits a rectangle and
 * hands it to AddQuad. Text also renders its string to a texture first, because its quad takes its
 * size from that texture.
 */
#include "orvane/engine/Graphic.h"

#include <algorithm>

#include "orvane/engine/Fonts.h"

namespace Orvane {

GroupState CombinedGroupState(const Object& o) {
    // Collect from the object upward; a group that ignores its parents ends the walk.
    GroupState s;
    for (const Object* p = &o; p; p = p->Parent()) {
        bool stop = false;
        for (auto& c : p->Components()) {
            if (!c->HasTrait(kTraitCanvasGroup) || c->IsDestroyed() || !c->Enabled()) continue;
            auto* g = static_cast<const CanvasGroup*>(c.get());
            s.Apply(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // The walk ends only after this object's components are all seen, so a second group beside
        // the one that ignores its parents still counts.
        if (stop) break;
    }
    return s;
}

Graphic::Graphic() { AddTrait(kTraitGraphic); }

void Graphic::AddQuad(VertexHelper& vh, const Rect& r, Color32 c, Vector2 uvMin, Vector2 uvMax) {
    // Indices start at the current vertex count, so several quads can share one helper. With 4
    // vertices present the triangles are 4-5-6 and 6-7-4, both wound the same way.
    int v = vh.CurrentVertCount();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {uvMin.x, uvMin.y});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {uvMin.x, uvMax.y});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uvMax.x, uvMax.y});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {uvMax.x, uvMin.y});
    vh.AddTriangle(v, v + 1, v + 2);
    vh.AddTriangle(v + 2, v + 3, v);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    AddQuad(vh, Transform().GetRect(), ToColor32(GetColor()));
}

void Graphic::RebuildIfNeeded(Vector2 rectSize) {
    State& s = *state_;
    if (rectSize != s.lastSize) {
        s.lastSize = rectSize;
        s.dirty = true;
    }
    if (!s.dirty) return;
    // Cleared before the mesh is built, so a dirty flag set during OnPopulateMesh survives until
    // the next call.
    s.dirty = false;
    ++s.rebuilds;
    s.mesh.Clear();
    OnPopulateMesh(s.mesh);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Orvane::Rect r = Transform().GetRect();
    if (preserveAspect && texture_ && texture_->Width() > 0 && texture_->Height() > 0 && r.width > 0 && r.height > 0) {
        float texAspect = (uvRect.width * static_cast<float>(texture_->Width())) /
                          (uvRect.height * static_cast<float>(texture_->Height()));
        float rectAspect = r.width / r.height;
        // The side that is too long shrinks, and the pivot decides how the freed space is split. A
        // square texture in a 200 by 100 rectangle has aspect 1 against 2, so the width becomes
        // 100 and, with pivot.x 0.5, x moves right by 50.
        if (texAspect > rectAspect) {
            float h = r.width / texAspect;
            r.y += (r.height - h) * Transform().pivot.y;
            r.height = h;
        } else {
            float w = r.height * texAspect;
            r.x += (r.width - w) * Transform().pivot.x;
            r.width = w;
        }
    }
    AddQuad(vh, r, ToColor32(GetColor()), uvRect.min(), uvRect.max());
}

Text::Text() { raycastTarget = false; }

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    TexturePtr& rendered = *rendered_;
    // Dropped before the early returns, so an emptied text doesn't keep its former texture.
    rendered.reset();
    if (text_.empty() || !Fonts::Available()) return;
    float scale = GetObject().GetScene().Canvas().scaleFactor;
    // Written as a negated test so that NaN falls back to 1 too, as do zero and negative scales;
    // the scale is a divisor below.
    if (!(scale > 0)) scale = 1;
    Orvane::Rect r = Transform().GetRect();
    int px = std::max(1, static_cast<int>(static_cast<float>(fontSize) * scale + 0.5f));
    // At least 1 when wrapping, since 0 is what is passed when wrapping is off.
    int wrapPx = wrap ? std::max(1, static_cast<int>(r.width * scale)) : 0;
    rendered = Fonts::Render(text_, px, bold ? FontStyle::Bold : FontStyle::Regular, wrapPx);
    if (!rendered) return;
    float w = static_cast<float>(rendered->Width()) / scale, h = static_cast<float>(rendered->Height()) / scale;
    // The alignment value counts row by row from the top left: 5 gives column 2, row 1, which is
    // the right edge at middle height.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
    float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h / 2 : r.yMin();
    // Snap to whole pixels so glyphs stay crisp.
    x = std::round(x * scale) / scale;
    y = std::round(y * scale) / scale;
    AddQuad(vh, {x, y, w, h}, ToColor32(GetColor()));
}

}  // namespace Orvane
