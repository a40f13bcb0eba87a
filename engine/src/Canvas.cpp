// The canvas pass: layout groups, mesh rebuilds and the frame's draw list, in one walk of the
// hierarchy (parents before children, siblings in order). Also the hit test, which walks the same way.

#include "orvane/engine/Canvas.h"

#include <cmath>

#include "orvane/engine/Ui.h"

namespace Orvane {
namespace {

// What an object passes down to its children during a walk. Each child derives its own copy, so
// siblings cannot affect each other. The clip has meaning only while clipped is true.
struct Frame {
    Affine2D world;  // local to screen pixels (y up)
    Rect rect;       // own rectangle in the local frame
    GroupState group;
    Rect clip;  // screen pixels, y up
    bool clipped = false;
};

Rect RectIn(const RectTransform& t, const Rect& parent) {
    Vector2 size = parent.size() * (t.anchorMax - t.anchorMin) + t.sizeDelta;
    return {-t.pivot.x * size.x, -t.pivot.y * size.y, size.x, size.y};
}

// The pivot also picks the reference point between the two anchors. In a parent spanning -100 to
// 100, anchors 0 and 1 with pivot 0.5 give 0, while both anchors at 1 give 100.
Affine2D LocalIn(const RectTransform& t, const Rect& parent) {
    Vector2 ref = parent.min() + parent.size() * (t.anchorMin + (t.anchorMax - t.anchorMin) * t.pivot);
    return Affine2D::TRS(ref + t.anchoredPosition, t.localRotationZ, {t.localScale.x, t.localScale.y});
}

// Drawing and hit testing both build their frames here, which keeps what is seen and what can be
// touched in agreement.
Frame ChildFrame(const Object& o, const Frame& parent) {
    const RectTransform& t = o.Transform();
    Frame f;
    f.world = parent.world * LocalIn(t, parent.rect);
    f.rect = RectIn(t, parent.rect);
    f.group = parent.group;
    f.clip = parent.clip;
    f.clipped = parent.clipped;
    for (auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (c->HasTrait(kTraitCanvasGroup)) {
            auto* g = static_cast<CanvasGroup*>(c.get());
            // This also drops what an earlier group on the same object applied, so component order
            // matters.
            if (g->ignoreParentGroups) f.group = {};
            f.group.Apply(*g);
        } else if (c->HasTrait(kTraitMask)) {
            // The clip is an upright rectangle, so a rotated mask clips to its bounds. It covers
            // the object's own graphics too, and nested masks can only shrink it.
            Rect own = f.world.Bounds(f.rect);
            f.clip = f.clipped ? Rect::Intersect(f.clip, own) : own;
            f.clipped = true;
        }
    }
    return f;
}

Frame RootFrame(const Scene& scene) {
    Frame f;
    f.world = scene.CanvasToScreen();
    Vector2 size = scene.Canvas().Size();
    // The canvas origin is its centre: a width of 800 runs from -400 to 400.
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return f;
}

void RunLayouts(Object& o) {
    for (auto& c : o.Components())
        if (!c->IsDestroyed() && c->Enabled())
            if (c->HasTrait(kTraitLayout)) static_cast<LayoutGroup*>(c.get())->SetLayout();
}

class Builder {
public:
    Builder(DrawList& list, float screenHeight) : list_(list), screenH_(screenHeight) {}

    void Walk(Object& o, const Frame& parent) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        // Layouts run before any frame is computed here or below, so rectangles they change are
        // used in this same walk.
        RunLayouts(o);
        Frame f = ChildFrame(o, parent);
        for (auto& c : o.Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (c->HasTrait(kTraitGraphic)) Emit(*static_cast<Graphic*>(c.get()), f);
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.Child(i), f);
    }

private:
    void Emit(Graphic& g, const Frame& f) {
        // The rebuild has to precede reading the mesh, and it happens even for a graphic that the
        // checks below then leave out.
        g.RebuildIfNeeded(f.rect.size());
        const VertexHelper& mesh = g.Mesh();
        if (mesh.Indices().empty()) return;
        float alpha = f.group.alpha;
        if (alpha <= 0) return;
        ClipRect clip;
        if (f.clipped) {
            if (f.clip.width <= 0 || f.clip.height <= 0) return;
            // Edges round outward to keep partly covered pixels, and y flips to grow downward. On
            // a screen 600 high, a clip from y 99.5 to 200.25 becomes rows 399 to 501, a height of
            // 102.
            int x0 = static_cast<int>(std::floor(f.clip.xMin())), x1 = static_cast<int>(std::ceil(f.clip.xMax()));
            int y0 = static_cast<int>(std::floor(screenH_ - f.clip.yMax()));
            int y1 = static_cast<int>(std::ceil(screenH_ - f.clip.yMin()));
            clip = {x0, y0, x1 - x0, y1 - y0, true};
        }
        Texture* tex = g.MainTexture();
        // A graphic joins only the last command, and only with the same texture and clip. Joining
        // an earlier one would change the paint order.
        if (list_.commands.empty() || list_.commands.back().texture != tex || !(list_.commands.back().clip == clip)) {
            DrawCommand cmd;
            cmd.texture = tex;
            cmd.clip = clip;
            cmd.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
            list_.commands.push_back(cmd);
        }
        const Color tint = g.Tint();
        // Mesh indices start at zero, so they are shifted by the vertices already listed; this
        // must be read before the loop appends more. With 8 vertices present, index 2 becomes 10.
        const int base = static_cast<int>(list_.vertices.size());
        for (const UIVertex& v : mesh.Vertices()) {
            Vector2 p = f.world.Apply({v.position.x, v.position.y});
            DrawVertex d;
            d.x = p.x;
            d.y = screenH_ - p.y;
            d.r = Scale(v.color.r, tint.r);
            d.g = Scale(v.color.g, tint.g);
            d.b = Scale(v.color.b, tint.b);
            d.a = Scale(v.color.a, tint.a * alpha);
            d.u = v.uv0.x;
            d.v = 1 - v.uv0.y;  // mesh UVs grow upward; the renderer's grow downward
            list_.vertices.push_back(d);
        }
        for (int i : mesh.Indices()) list_.indices.push_back(base + i);
        list_.commands.back().indexCount += static_cast<std::uint32_t>(mesh.Indices().size());
    }
    // A factor of 1 or more returns c unchanged, so a tint can darken but not brighten, and the
    // result stays within a byte. 255 at 0.5 is 127.5 and rounds to 128.
    static std::uint8_t Scale(std::uint8_t c, float m) {
        if (m >= 1) return c;
        if (m <= 0) return 0;
        return static_cast<std::uint8_t>(std::lround(c * m));
    }
    DrawList& list_;
    float screenH_;
};

bool Hit(const Graphic& g, const Frame& f, Vector2 p) {
    if (f.clipped && !(p.x >= f.clip.xMin() && p.x <= f.clip.xMax() && p.y >= f.clip.yMin() && p.y <= f.clip.yMax()))
        return false;
    Affine2D inv = f.world.Inverse();
    // A scale of zero leaves no area to hit and no usable inverse.
    if (f.world.Determinant() == 0) return false;
    Vector2 l = inv.Apply(p);
    (void)g;
    return l.x >= f.rect.xMin() && l.x <= f.rect.xMax() && l.y >= f.rect.yMin() && l.y <= f.rect.yMax();
}

// Visits graphics in drawing order and lets each hit replace the previous one, so the topmost
// graphic remains in best.
void HitWalk(const Object& o, const Frame& parent, Vector2 p, Graphic*& best) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    Frame f = ChildFrame(o, parent);
    // Only this object's graphics are skipped. The children are still visited, because a group
    // among them may ignore its parents' state.
    if (f.group.blocksRaycasts) {
        for (auto& c : o.Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (!c->HasTrait(kTraitGraphic)) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (g->raycastTarget && Hit(*g, f, p)) best = g;
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) HitWalk(*o.Child(i), f, p, best);
}

}  // namespace

void BuildDrawList(Scene& scene, DrawList& list) {
    list.Clear();
    Builder b(list, scene.Canvas().screenSize.y);
    Frame root = RootFrame(scene);
    const auto& roots = scene.Roots();
    for (std::size_t i = 0; i < roots.size(); ++i) b.Walk(*roots[i], root);
}

// Runs no layouts, so the test uses the rectangles as they currently stand. Returns null when
// nothing is hit.
Graphic* RaycastGraphic(const Scene& scene, Vector2 screenPoint) {
    Graphic* best = nullptr;
    Frame root = RootFrame(scene);
    for (Object* r : scene.Roots()) HitWalk(*r, root, screenPoint, best);
    return best;
}

void ForceRebuildLayoutImmediate(RectTransform& root) {
    struct W {
        static void Run(Object& o) {
            if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
            RunLayouts(o);
            for (std::size_t i = 0; i < o.ChildCount(); ++i) Run(*o.Child(i));
        }
    };
    W::Run(root.GetObject());
}

}  // namespace Orvane
