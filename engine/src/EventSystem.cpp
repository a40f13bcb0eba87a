// Pointer event delivery: the hit test's object and its parents get presses, drags, clicks and scrolls.

#include <algorithm>

#include "orvane/engine/Canvas.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

// ---------------------------------------------------------------- event delivery

namespace {

// Handler interfaces are found by casting across from the component. The first active match in
// component order wins, so a second handler of the same kind on that object is not called.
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

// Looks the handler up again on every call, because an earlier callback may have disabled or
// destroyed it. Returns false if nobody was called.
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

// Creates the entry on first use, so a move from an id that was never pressed adds one that counts
// as up.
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

// The engine loop keeps producing frames while this is true.
bool EventSystem::AnyPointerDown() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.down; });
}

void EventSystem::PointerDown(Scene& scene, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    // Starting from fresh data drops anything left from this pointer's previous press.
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
    if (pressObj) Execute<IPointerDownHandler>(pressObj, [&](auto& h) { h.OnPointerDown(d); });
    // A press with no down handler still goes to the object that would take the click.
    d.pointerPress = pressObj ? pressObj : HandlerObject<IPointerClickHandler>(go);

    // The drag target is looked up separately from the press target. Pressing a button inside a
    // scroll view stores the button as pointerPress and the scroll view as pointerDrag, and
    // PointerMove decides between them.
    d.pointerDrag = HandlerObject<IDragHandler>(go);
    // Sent at the press, before any movement; ScrollRect uses it to stop a glide.
    if (d.pointerDrag)
        Execute<IInitializePotentialDragHandler>(d.pointerDrag.Get(), [&](auto& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::PointerMove(Scene& /*scene*/, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    // Must be computed before the old position is overwritten.
    d.delta = position - d.position;
    d.position = position;
    if (!p.down || !d.pointerDrag) return;
    // The distance counts from the press, so slow movement adds up: with a threshold of 10, two
    // moves of 6 in one direction start the drag on the second. The first OnDrag follows in the
    // same call.
    if (!d.dragging && Vector2::Distance(position, d.pressPosition) >= dragThreshold) {
        Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&](auto& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging) return;
    // A drag taken by another object (a scroll view above a button) cancels the press.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        // Clearing pointerPress afterwards keeps PointerUp from sending a second release. If one
        // object takes both press and drag, the press stands.
        Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](auto& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
    }
    Execute<IDragHandler>(d.pointerDrag.Get(), [&](auto& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(Scene& scene, int pointerId, Vector2 position) {
    Pointer& p = Get(pointerId);
    PointerEventData& d = p.data;
    if (!p.down) return;
    d.delta = position - d.position;
    d.position = position;
    // The release goes to the pressed object wherever the pointer is now.
    Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](auto& h) { h.OnPointerUp(d); });

    Graphic* hit = Raycast(scene, position);
    Object* go = hit ? &hit->GetObject() : nullptr;
    Object* clickObj = HandlerObject<IPointerClickHandler>(go);
    // A click needs press and release to resolve to the same object, not the same graphic:
    // pressing a button's label and releasing on its background still clicks.
    if (d.pointerPress && d.pointerPress == clickObj && d.eligibleForClick)
        Execute<IPointerClickHandler>(clickObj, [&](auto& h) { h.OnPointerClick(d); });
    if (d.pointerDrag && d.dragging) Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(d); });

    // Reset only after the callbacks, so during them IsPointerDown still reports true.
    p.down = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

// Uses temporary event data, so scrolling leaves a press or drag in progress untouched. Only the
// nearest handler upward receives it.
void EventSystem::Scroll(Scene& scene, Vector2 position, Vector2 delta) {
    Graphic* hit = Raycast(scene, position);
    Object* target = HandlerObject<IScrollHandler>(hit ? &hit->GetObject() : nullptr);
    if (!target) return;
    PointerEventData d;
    d.position = position;
    d.scrollDelta = delta;
    Execute<IScrollHandler>(target, [&](auto& h) { h.OnScroll(d); });
}

}  // namespace Orvane
