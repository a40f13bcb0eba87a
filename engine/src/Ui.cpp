/*
 * Turns pointer and wheel input into calls on UI components, and implements buttons, scroll views
 * and layout groups. EventSystem finds the graphic under the pointer, climbs its ancestors to the
 * first object with a fitting handler and calls that. The targets picked in PointerDown are kept
 * per pointer and used by PointerMove and PointerUp, so a drag stays with its object even when the
 * pointer leaves it. Button and ScrollRect react to these calls and finish their work in
 * LateUpdate: tinting and coasting. The layout groups write anchors, sizes and positions into the
 * rects of their active children.
 */
#include "orvane/engine/Ui.h"

#include <algorithm>
#include <cmath>

#include "orvane/engine/Canvas.h"
#include "orvane/engine/Time.h"

namespace Orvane {

// ---------------------------------------------------------------- event delivery

namespace {

// Gives the first active and enabled component that implements H. A second one on the same object
// does not get the event.
template <class H>
H* HandlerOn(Object& o) {
    for (auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) return h;
    }
    return nullptr;
}

// The first object from o upward that has a handler of that kind.
template <class H>
Object* HandlerObject(Object* o) {
    for (; o; o = o->Parent())
        if (!o->IsDestroyed() && HandlerOn<H>(*o)) return o;
    return nullptr;
}

// Looks the handler up again at the time of the call, so a target that was destroyed or disabled
// since it was picked is skipped and the result is false.
template <class H, class F>
bool Execute(Object* o, F&& call) {
    if (!o || o->IsDestroyed()) return false;
    H* h = HandlerOn<H>(*o);
    if (!h) return false;
    call(*h);
    return true;
}

}  // namespace

Graphic* EventSystem::Raycast(const Scene& scene, Vector2 screenPoint) { return RaycastGraphic(scene, screenPoint); }

// Adds an entry the first time an id is seen, so a move before any press already has a position to
// measure from.
EventSystem::Pointer& EventSystem::Get(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{id, {}, false});
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

bool EventSystem::IsPointerDown(int pointerId) const {
    for (auto& p : pointers_)
        if (p.id == pointerId) return p.down;
    return false;
}

void EventSystem::PointerDown(Scene& scene, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    // Starts from fresh data, so nothing of an earlier press or drag with this id carries over.
    d = PointerEventData{};
    d.pointerId = pointerId;
    d.position = position;
    d.pressPosition = position;
    d.eligibleForClick = true;
    p.down = true;

    Graphic* hit = Raycast(scene, position);
    Object* go = hit ? &hit->GetObject() : nullptr;
    d.pointerEnter = go;

    Object* pressObj = HandlerObject<IPointerDownHandler>(go);
    // Runs before pointerPress and pointerDrag are filled in, so the handler cannot read its
    // targets from d.
    if (pressObj) Execute<IPointerDownHandler>(pressObj, [&](auto& h) { h.OnPointerDown(d); });
    // A press with no down handler still goes to the object that would take the click.
    d.pointerPress = pressObj ? pressObj : HandlerObject<IPointerClickHandler>(go);

    // Searched separately from the press target: a button can hold the press while a scroll view
    // above it holds the drag.
    d.pointerDrag = HandlerObject<IDragHandler>(go);
    if (d.pointerDrag)
        Execute<IInitializePotentialDragHandler>(d.pointerDrag, [&](auto& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::PointerMove(Scene& /*scene*/, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    // Must come before position is overwritten, as the delta is taken from the previous position.
    d.delta = position - d.position;
    d.position = position;
    if (!p.down || !d.pointerDrag) return;
    // Measured from the press point, not from the last move, so slow movement adds up. With a
    // threshold of 10, moves of 4 and then 7 in one direction start the drag at the second, 11
    // away.
    if (!d.dragging && Vector2::Distance(position, d.pressPosition) >= dragThreshold) {
        Execute<IBeginDragHandler>(d.pointerDrag, [&](auto& h) { h.OnBeginDrag(d); });
        // Set after the call, so OnBeginDrag still sees false. The same move then goes on to
        // deliver the first OnDrag.
        d.dragging = true;
    }
    if (!d.dragging) return;
    // A drag taken by another object (a scroll view above a button) cancels the press.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        Execute<IPointerUpHandler>(d.pointerPress, [&](auto& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        // Clearing it keeps PointerUp from sending a second OnPointerUp to the object.
        d.pointerPress = nullptr;
    }
    Execute<IDragHandler>(d.pointerDrag, [&](auto& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(Scene& scene, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    // A release without a press is ignored, so handlers get no unpaired OnPointerUp.
    if (!p.down) return;
    d.delta = position - d.position;
    d.position = position;
    // Comes before the click, so a Button is no longer pressed when its onClick runs.
    Execute<IPointerUpHandler>(d.pointerPress, [&](auto& h) { h.OnPointerUp(d); });

    Graphic* hit = Raycast(scene, position);
    Object* go = hit ? &hit->GetObject() : nullptr;
    Object* clickObj = HandlerObject<IPointerClickHandler>(go);
    // The object found under the release must be the one that took the press; sliding off a button
    // before letting go gives no click.
    if (d.pointerPress && d.pointerPress == clickObj && d.eligibleForClick)
        Execute<IPointerClickHandler>(clickObj, [&](auto& h) { h.OnPointerClick(d); });
    // Sent while dragging and pointerDrag are still set, and only if OnBeginDrag was reached.
    if (d.pointerDrag && d.dragging) Execute<IEndDragHandler>(d.pointerDrag, [&](auto& h) { h.OnEndDrag(d); });

    p.down = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

void EventSystem::Scroll(Scene& scene, Vector2 position, Vector2 delta) {
    Graphic* hit = Raycast(scene, position);
    Object* target = HandlerObject<IScrollHandler>(hit ? &hit->GetObject() : nullptr);
    if (!target) return;
    // Uses event data of its own, so the wheel leaves a press or drag in progress untouched.
    PointerEventData d;
    d.position = position;
    d.scrollDelta = delta;
    Execute<IScrollHandler>(target, [&](auto& h) { h.OnScroll(d); });
}

// Reads IsDestroyed through the stored pointers, so it has to run before the destroyed objects are
// freed.
void EventSystem::ForgetDestroyed() {
    for (auto& p : pointers_) {
        auto& d = p.data;
        if (d.pointerPress && d.pointerPress->IsDestroyed()) d.pointerPress = nullptr;
        if (d.pointerDrag && d.pointerDrag->IsDestroyed()) d.pointerDrag = nullptr;
        if (d.pointerEnter && d.pointerEnter->IsDestroyed()) d.pointerEnter = nullptr;
    }
}

// ---------------------------------------------------------------- Button

bool Button::IsInteractable() const { return interactable && CombinedGroupState(GetObject()).interactable; }

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) state_->pressed = true;
}
// Not tied to IsInteractable: a button disabled during a press must not stay pressed.
void Button::OnPointerUp(PointerEventData&) { state_->pressed = false; }
void Button::OnPointerClick(PointerEventData&) {
    // Checked again, so a button disabled between press and release does not fire.
    if (IsInteractable()) onClick.Invoke();
}

void Button::LateUpdate() {
    State& s = *state_;
    if (!tint) return;
    // Disabled wins over pressed. The graphic is touched only when this number changes, so a color
    // edited while the state stays the same shows at the next change.
    int state = !IsInteractable() ? 2 : s.pressed ? 1 : 0;
    if (state == s.tintState) return;
    s.tintState = state;
    if (auto* g = GetComponent<Graphic>()) g->SetTint(state == 0 ? normalColor : state == 1 ? pressedColor : disabledColor);
}

// ---------------------------------------------------------------- ScrollRect

float ScrollRect::MaxOffset() const {
    if (!content) return 0;
    // Content 900 high in a viewport of 600 can move by 300; content that fits gives 0.
    return std::max(0.f, content->GetRect().height - ViewportRect().GetRect().height);
}

// Dragging, wheel and coasting all move the content through here. Reaching past either end stops
// the motion, and onValueChanged fires only when the position really changes.
void ScrollRect::SetContentY(float y) {
    if (!content) return;
    float clamped = std::clamp(y, 0.f, MaxOffset());
    if (clamped != y) state_->velocity = 0;
    if (clamped == content->anchoredPosition.y) return;
    content->anchoredPosition.y = clamped;
    onValueChanged.Invoke({0, VerticalNormalizedPosition()});
}

float ScrollRect::VerticalNormalizedPosition() const {
    float max = MaxOffset();
    // Content that fits counts as being at the top, which also avoids dividing by zero. Otherwise
    // 1 is the top and 0 the bottom: an offset of 75 out of 300 gives 0.75.
    if (!content || max <= 0) return 1;
    return 1 - content->anchoredPosition.y / max;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetContentY((1 - v) * MaxOffset()); }

// Pressing on a coasting list stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { state_->velocity = 0; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    State& s = *state_;
    if (!content) return;
    s.dragging = true;
    s.velocity = 0;
    // The pointer and content positions at the start are the fixed base from which OnDrag works
    // out each new position.
    ScreenPointToLocalPointInRectangle(ViewportRect(), e.position, s.dragStartLocal);
    s.dragStartContentY = content->anchoredPosition.y;
    s.lastY = s.dragStartContentY;
    s.lastMoveTime = Time::TimeSinceStart();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    State& s = *state_;
    if (!s.dragging || !content) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(ViewportRect(), e.position, local)) return;
    // Taken from the start of the drag rather than added up from deltas, so errors do not build up
    // and the content stays tied to the pointer.
    float y = s.dragStartContentY + (local.y - s.dragStartLocal.y);
    SetContentY(y);
    double now = Time::TimeSinceStart();
    float dt = static_cast<float>(now - s.lastMoveTime);
    float moved = content->anchoredPosition.y - s.lastY;
    // Two moves at the same time give no speed, and dividing by zero must be avoided.
    if (dt > 0) {
        float v = moved / dt;
        // Averages with the earlier speed to smooth out jitter: 400 followed by 200 gives 300.
        // Zero means there is no earlier speed, so the new one is taken whole.
        s.velocity = s.velocity == 0 ? v : s.velocity * 0.5f + v * 0.5f;
    }
    s.lastY = content->anchoredPosition.y;
    s.lastMoveTime = now;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    State& s = *state_;
    s.dragging = false;
    // A pointer held still before release throws nothing.
    if (Time::TimeSinceStart() - s.lastMoveTime > 0.1) s.velocity = 0;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    state_->velocity = 0;
    // A positive wheel delta lowers the offset, moving toward the top.
    SetContentY(content->anchoredPosition.y - e.scrollDelta.y * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    State& s = *state_;
    if (s.dragging || !inertia || !content) return;
    float dt = Time::DeltaTime();
    // Coasting ends once the speed falls below 1, or on a frame in which no time passes.
    if (std::fabs(s.velocity) < 1 || dt <= 0) {
        s.velocity = 0;
        return;
    }
    // The power makes slowing down independent of the frame rate: a decelerationRate of 0.25
    // leaves half the speed after 0.5 of DeltaTime, in one frame or in several.
    s.velocity *= std::pow(decelerationRate, dt);
    SetContentY(content->anchoredPosition.y + s.velocity * dt);
}

// ---------------------------------------------------------------- layout groups

namespace {
// The index counts only the children that are passed on, so hidden or destroyed ones leave no gap
// in the layout.
template <class F>
void ForActiveChildren(Object& o, F&& f) {
    int index = 0;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        Object* c = o.Child(i);
        if (!c->ActiveSelf() || c->IsDestroyed()) continue;
        f(*c, index++);
    }
}
template <class T>
void SetIfChanged(T& field, const T& value) {
    if (!(field == value)) field = value;
}
}  // namespace

void GridLayoutGroup::SetLayout() {
    Orvane::Rect r = Transform().GetRect();
    int n = 0;
    ForActiveChildren(GetObject(), [&](Object&, int) { ++n; });
    if (n == 0) return;
    int cols = constraintCount;
    if (cols <= 0) {
        // One spacing is added because n cells have only n - 1 gaps. An inner width of 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3 columns; the 0.001 keeps rounding from
        // losing the third.
        float inner = r.width - padding.left - padding.right + spacing.x;
        cols = std::max(1, static_cast<int>(std::floor(inner / (cellSize.x + spacing.x) + 0.001f)));
    }
    int usedCols = std::min(cols, n);
    // With fewer children than columns, only the columns in use count for centering. Rows are
    // rounded up: 7 children in 3 columns make 3 rows.
    int rows = (n + cols - 1) / cols;
    float reqW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float reqH = rows * cellSize.y + (rows - 1) * spacing.y;
    float startX = padding.left, startY = padding.top;
    // Any alignment but UpperLeft centers the block across the width; only MiddleCenter also
    // centers it in height.
    if (childAlignment != ChildAlignment::UpperLeft)
        startX += (r.width - padding.left - padding.right - reqW) * 0.5f;
    if (childAlignment == ChildAlignment::MiddleCenter)
        startY += (r.height - padding.top - padding.bottom - reqH) * 0.5f;
    ForActiveChildren(GetObject(), [&](Object& c, int i) {
        RectTransform& t = c.Transform();
        float x = startX + (i % cols) * (cellSize.x + spacing.x);
        float y = startY + static_cast<float>(i / cols) * (cellSize.y + spacing.y);
        SetIfChanged(t.anchorMin, Vector2{0, 1});
        SetIfChanged(t.anchorMax, Vector2{0, 1});
        SetIfChanged(t.sizeDelta, cellSize);
        // Positions are relative to the top left corner with y pointing up, hence the minus. The
        // pivot part moves from the cell's corner to its pivot: a cell of 100 at x 110, y 0 with
        // pivot 0.5 gets (160, -50).
        SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * cellSize.x, -(y + (1 - t.pivot.y) * cellSize.y)});
    });
}

void VerticalLayoutGroup::SetLayout() {
    Orvane::Rect r = Transform().GetRect();
    float y = padding.top;
    bool any = false;
    ForActiveChildren(GetObject(), [&](Object& c, int) {
        RectTransform& t = c.Transform();
        // Added before each child but the first, so no spacing trails the last one.
        if (any) y += spacing;
        any = true;
        // A child stack that fits its own height is measured first, so one pass places it right.
        for (auto& comp : c.Components()) {
            if (!comp->HasTrait(kTraitLayout) || !comp->IsActiveAndEnabled()) continue;
            if (auto* v = dynamic_cast<VerticalLayoutGroup*>(comp.get()); v && v->fitHeight) v->SetLayout();
        }
        // Read after the nested layout, which may have just changed it.
        float h = t.sizeDelta.y;
        if (controlChildWidth) {
            SetIfChanged(t.anchorMin, Vector2{0, 1});
            SetIfChanged(t.anchorMax, Vector2{1, 1});
            // The anchors span the parent's width, so sizeDelta.x is the difference from it.
            // Padding of 10 left and 30 right gives -40, and with pivot 0.5 an x of -10, which
            // leaves exactly those margins.
            SetIfChanged(t.sizeDelta, Vector2{-(padding.left + padding.right), h});
            float x = padding.left - t.pivot.x * (padding.left + padding.right);
            SetIfChanged(t.anchoredPosition, Vector2{x, -(y + (1 - t.pivot.y) * h)});
        } else {
            float w = t.sizeDelta.x;
            float x = padding.left;
            if (childAlignment != ChildAlignment::UpperLeft) x += (r.width - padding.left - padding.right - w) * 0.5f;
            SetIfChanged(t.anchorMin, Vector2{0, 1});
            SetIfChanged(t.anchorMax, Vector2{0, 1});
            SetIfChanged(t.anchoredPosition, Vector2{x + t.pivot.x * w, -(y + (1 - t.pivot.y) * h)});
        }
        y += h;
    });
    if (fitHeight) {
        float total = y + padding.bottom;
        RectTransform& self = Transform();
        // sizeDelta comes on top of the height the anchors already span. A total of 250 with
        // anchors spanning half of a parent 400 high needs 50.
        float want = total - self.ParentRect().height * (self.anchorMax.y - self.anchorMin.y);
        SetIfChanged(self.sizeDelta.y, want);
    }
}

}  // namespace Orvane
