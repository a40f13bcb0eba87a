#pragma once
// Horizontal swipes over a vertical scroll view's content: put it on the content, where drags stop
// first. Vertical drags go on to the scroll view as before; a drag that is mostly sideways and long
// enough turns a page instead (onSwipe(+1) for the next page, a swipe to the left; -1 for the previous).

#include <functional>

#include "orvane/engine/Ui.h"

namespace Orvane {

class SwipePager : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ORVANE_COMPONENT(SwipePager)
public:
    Ref<ScrollRect> scroll;
    std::function<void(int direction)> onSwipe;
    float minDistance = 120;  // canvas layout units

    void RemapReferences(const CloneMap& m) override { m.Remap(scroll); }
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    // The page turn a drag from `press` to `release` (screen pixels) asks for at `pixelsPerUnit`: 0, +1 or -1.
    static int SwipeDirection(Vector2 press, Vector2 release, float pixelsPerUnit, float minDistance);

private:
    bool Sideways(const PointerEventData& e) const;
    bool sideways_ = false;
};

}  // namespace Orvane
