#pragma once
// Pointer events, buttons, the vertical scroll view and layout groups.

#include <functional>
#include <vector>

#include "orvane/engine/Event.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Input.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class EventSystem;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vector2 position;  // screen pixels, y up
    Vector2 delta;     // since the last event of this pointer
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // Empty once the object is destroyed, so a press outlives what it pressed safely.
    Ref<Object> pointerEnter;  // object of the graphic hit
    Ref<Object> pointerPress;  // object that took the press
    Ref<Object> pointerDrag;   // object that takes drags
    bool dragging = false;
    bool eligibleForClick = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};

// Finds the topmost graphic under a screen point and delivers pointer events to it and up its parents.
class EventSystem {
public:
    // Pixels a pointer must move after a press before a drag begins.
    float dragThreshold = 10;

    void PointerDown(Scene& scene, int pointerId, Vector2 position);
    void PointerMove(Scene& scene, int pointerId, Vector2 position);
    void PointerUp(Scene& scene, int pointerId, Vector2 position);
    void Scroll(Scene& scene, Vector2 position, Vector2 delta);
    void Reset() { pointers_.clear(); }

    // The graphic hit at a screen point: the last drawn one that accepts hits, is not under a canvas
    // group that lets input through and is not clipped away. None when nothing is hit.
    static Graphic* Raycast(const Scene& scene, Vector2 screenPoint);
    bool IsPointerDown(int pointerId) const;
    bool AnyPointerDown() const;

private:
    struct Pointer {
        int id;
        PointerEventData data;
        bool down = false;
    };
    Pointer& Get(int id);
    std::vector<Pointer> pointers_;
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ORVANE_COMPONENT(Button)
public:
    Event<> onClick;
    bool interactable = true;
    // Tints the object's graphic while pressed and when not interactable.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool tint = true;

    // Own flag and every canvas group above.
    bool IsInteractable() const;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerClick(PointerEventData&) override;

protected:
    void LateUpdate() override;

private:
    struct State {
        bool pressed = false;
        int tintState = -1;  // the tint last applied; -1 none yet
    };
    NotCopied<State> state_;
};

// A vertical scroll view: drags move `content` inside `viewport` (which clips), with inertia.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ORVANE_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 60;
    // Called with the normalized position (y: 1 at the top, 0 at the bottom) whenever the content moves.
    Event<Vector2> onValueChanged;

    float Velocity() const { return state_->velocity; }
    void StopMovement() { state_->velocity = 0; }
    // 1 shows the top of the content, 0 the bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    RectTransform& ViewportRect() const { return viewport ? *viewport : Transform(); }

    void OnInitializePotentialDrag(PointerEventData&) override;
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    void OnScroll(PointerEventData&) override;
    void RemapReferences(const CloneMap& m) override {
        m.Remap(content);
        m.Remap(viewport);
    }

protected:
    void LateUpdate() override;

private:
    // Scroll range of content's anchored y: 0 .. max.
    float MaxOffset() const;
    void SetContentY(float y);
    // The drag and the inertia in progress; a copy starts at rest.
    struct State {
        bool dragging = false;
        float velocity = 0;  // layout units per second, positive moves content up
        float dragStartContentY = 0;
        Vector2 dragStartLocal;
        float lastY = 0;
        double lastMoveTime = 0;
    };
    NotCopied<State> state_;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment { UpperLeft, UpperCenter, MiddleCenter };

// Places the active children of its object; runs in the canvas pass before its children are laid out.
class LayoutGroup : public Component {
public:
    LayoutGroup() { AddTrait(kTraitLayout); }
    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // Positions the children now.
    virtual void SetLayout() = 0;
};

// Cells of a fixed size in rows from the top-left, left to right.
class GridLayoutGroup : public LayoutGroup {
    ORVANE_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int constraintCount = 0;  // fixed column count; 0 fits as many columns as the width allows
    void SetLayout() override;
};

// Stacks the active children downward from the top.
class VerticalLayoutGroup : public LayoutGroup {
    ORVANE_COMPONENT(VerticalLayoutGroup)
public:
    float spacing = 0;
    bool controlChildWidth = true;  // children span the width inside the padding
    bool fitHeight = false;         // the object's own height becomes the height of the stack
    void SetLayout() override;
};

// Runs the layout groups of a subtree now (parents before children), as the canvas pass would.
void ForceRebuildLayoutImmediate(RectTransform& root);

}  // namespace Orvane
