#pragma once
// UI graphics: components that build a mesh in their object's local frame. The canvas pass
// rebuilds a mesh only when the graphic was marked dirty or its rectangle changed size, then
// transforms it to the screen and appends it to the frame's draw list in hierarchy order.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orvane/engine/Scene.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Types.h"

namespace Orvane {

struct UIVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv0;
};

// Vertex and index builder handed to a graphic's mesh rebuild.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(int i0, int i1, int i2) {
        indices_.push_back(i0);
        indices_.push_back(i1);
        indices_.push_back(i2);
    }
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

// Multiplies alpha and gates input for its subtree.
class CanvasGroup : public Component {
    ORVANE_COMPONENT(CanvasGroup)
public:
    CanvasGroup() { AddTrait(kTraitCanvasGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The combined effect of every canvas group from the root down to an object.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Adds one group below those already combined.
    void Apply(const CanvasGroup& g) {
        alpha *= g.alpha;
        interactable = interactable && g.interactable;
        blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
    }
};
GroupState CombinedGroupState(const Object& o);

// Clips the graphics of its subtree to its rectangle (axis-aligned on the screen), for drawing and input.
class RectMask : public Component {
    ORVANE_COMPONENT(RectMask)
public:
    RectMask() { AddTrait(kTraitMask); }
};

class Graphic : public Component {
public:
    Graphic();

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) {
        if (c == color_) return;
        color_ = c;
        SetVerticesDirty();
    }
    // Accepts pointer hits.
    bool raycastTarget = true;

    // Multiplies the drawn colour without rebuilding the mesh (button press tints).
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    void SetVerticesDirty() { state_->dirty = true; }
    void SetAllDirty() { state_->dirty = true; }
    bool IsDirty() const { return state_->dirty; }

    // The texture the mesh samples; none draws untextured (white).
    virtual Texture* MainTexture() const { return nullptr; }
    // Builds the mesh in the local frame (origin at the pivot). The default is a quad of the rectangle.
    virtual void OnPopulateMesh(VertexHelper& vh);

    // Rebuilds the mesh when dirty or when the rectangle changed size. Called by the canvas pass.
    void RebuildIfNeeded(Vector2 rectSize);
    const VertexHelper& Mesh() const { return state_->mesh; }
    // Times the mesh was rebuilt (for tests of the dirty rule).
    std::uint64_t RebuildCount() const { return state_->rebuilds; }

protected:
    void OnEnable() override { SetAllDirty(); }
    void OnRectSizeChanged() override { SetVerticesDirty(); }
    // Quad of a rectangle with UVs 0..1, the usual building block.
    static void AddQuad(VertexHelper& vh, const Rect& r, Color32 c, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    // A copy builds its own mesh.
    struct State {
        bool dirty = true;
        Vector2 lastSize{-1, -1};
        VertexHelper mesh;
        std::uint64_t rebuilds = 0;
    };
    NotCopied<State> state_;
};

// A plain coloured rectangle.
class Panel : public Graphic {
    ORVANE_COMPONENT(Panel)
};

// A single-texture image; without a texture it is a plain coloured rectangle.
class Image : public Graphic {
    ORVANE_COMPONENT(Image)
public:
    void SetTexture(TexturePtr t) {
        texture_ = std::move(t);
        SetAllDirty();
    }
    const TexturePtr& GetTexture() const { return texture_; }
    Texture* MainTexture() const override { return texture_.get(); }
    // Part of the texture shown, in UV units.
    Rect uvRect{0, 0, 1, 1};
    // Keep the texture's aspect ratio inside the rectangle.
    bool preserveAspect = false;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    TexturePtr texture_;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One or more lines of text rendered through the font service.
class Text : public Graphic {
    ORVANE_COMPONENT(Text)
public:
    Text();
    const std::string& GetText() const { return text_; }
    void SetText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        SetAllDirty();
    }
    int fontSize = 48;  // layout units
    bool bold = false;
    bool wrap = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Texture* MainTexture() const override { return rendered_->get(); }
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
    NotCopied<TexturePtr> rendered_;  // made with the mesh
};

}  // namespace Orvane
