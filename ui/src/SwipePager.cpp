/*
 * Tells sideways swipes from scrolling on one surface. The direction is judged once, when a drag
 * begins: a sideways drag is withheld from scroll and may call onSwipe at release, while other
 * drags are forwarded to it.
 */
#include "orvane/ui/SwipePager.h"

#include <cmath>

namespace Orvane {

int SwipePager::SwipeDirection(Vector2 press, Vector2 release, float pixelsPerUnit, float minDistance) {
    const Vector2 d = release - press;
    // Scales minDistance to pixels: 50 at 2 pixels per unit needs 100, so a move of (-120, 40)
    // passes and returns +1.
    const float scale = pixelsPerUnit > 0 ? pixelsPerUnit : 1.f;
    // Mostly sideways: twice as far across as up or down.
    if (std::fabs(d.x) < minDistance * scale || std::fabs(d.x) < 2 * std::fabs(d.y)) return 0;
    return d.x < 0 ? +1 : -1;
}

bool SwipePager::Sideways(const PointerEventData& e) const {
    const Vector2 d = e.position - e.pressPosition;
    return std::fabs(d.x) > 2 * std::fabs(d.y);
}

void SwipePager::OnInitializePotentialDrag(PointerEventData& e) {
    sideways_ = false;
    if (scroll) scroll->OnInitializePotentialDrag(e);
}

void SwipePager::OnBeginDrag(PointerEventData& e) {
    sideways_ = Sideways(e);
    if (scroll && !sideways_) scroll->OnBeginDrag(e);
}

void SwipePager::OnDrag(PointerEventData& e) {
    // A drag that started sideways stays a swipe: the list does not scroll under it.
    if (scroll && !sideways_) scroll->OnDrag(e);
}

void SwipePager::OnEndDrag(PointerEventData& e) {
    // scroll gets an end only for a drag whose beginning was passed to it.
    if (!sideways_) {
        if (scroll) scroll->OnEndDrag(e);
        return;
    }
    sideways_ = false;
    const float pixelsPerUnit = GetObject().GetScene().CanvasToScreen().a;
    // Measured from press to release, so a swipe drawn back near its start calls nothing.
    if (const int direction = SwipeDirection(e.pressPosition, e.position, pixelsPerUnit, minDistance);
        direction != 0 && onSwipe)
        onSwipe(direction);
}

void SwipePager::OnScroll(PointerEventData& e) {
    if (scroll) scroll->OnScroll(e);
}

}  // namespace Orvane
