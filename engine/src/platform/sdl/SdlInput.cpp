/*
 * Turns SDL events into InputEvents appended to the caller's vector, keeping enough state between
 * calls to pair them up: the held mouse button, a table of finger slots, and whether a pause or
 * quit has been reported. Mouse points are scaled from window points and touches from fractions of
 * the window, and both end as output pixels with y up. The sizes from the last SetSizes call drive
 * both conversions, so they must be current before Translate runs; SdlBackend::PollEvents
 * refreshes them on a size change before passing that same event on.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

namespace Orvane {

// A window size of zero or less becomes 1, which keeps FromWindow from dividing by zero. The
// output size falls back to the window size (scale 1), so the window fields must be set first.
void SdlInputTranslator::SetSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight) {
    windowW_ = windowWidth > 0 ? windowWidth : 1;
    windowH_ = windowHeight > 0 ? windowHeight : 1;
    outputW_ = outputWidth > 0 ? outputWidth : windowW_;
    outputH_ = outputHeight > 0 ? outputHeight : windowH_;
}

// A window point (top-left origin) to the centre of its area in output pixels, y up.
Vector2 SdlInputTranslator::FromWindow(float x, float y) const {
    // With an 800x600 window on a 1600x1200 output both scales are 2, so a click at (0, 0) gives
    // (1, 1199).
    const float sx = static_cast<float>(outputW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(outputH_) / static_cast<float>(windowH_);
    return {(x + 0.5f) * sx, static_cast<float>(outputH_) - (y + 0.5f) * sy};
}

// Needs no window size: on a 1600x1200 output, (0.25, 0.25) gives (400, 900).
Vector2 SdlInputTranslator::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(outputW_), (1.0f - y) * static_cast<float>(outputH_)};
}

// Skips slots that are not down, because a lifted finger's ids stay in its slot until another
// finger takes it. Returns -1 when no held finger matches.
int SdlInputTranslator::FingerSlot(std::int64_t touch, std::int64_t finger) const {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].down && fingers_[i].touch == touch && fingers_[i].finger == finger) return static_cast<int>(i);
    return -1;
}

int SdlInputTranslator::PointersDown() const {
    int n = mouseDown_ ? 1 : 0;
    for (const Finger& f : fingers_) n += f.down ? 1 : 0;
    return n;
}

void SdlInputTranslator::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    auto emit = [&out](Kind kind, int id, Vector2 pos, Vector2 delta = {}) {
        InputEvent ev;
        ev.kind = kind;
        ev.pointerId = id;
        ev.position = pos;
        ev.delta = delta;
        out.push_back(ev);
    };
    // A restore with no pause before it, as after un-maximising, emits nothing because paused_
    // starts false.
    auto pause = [&](bool paused) {
        if (paused_ == paused) return;  // minimise and app-background both arrive on phones
        paused_ = paused;
        emit(paused ? Kind::Pause : Kind::Resume, kMousePointerId, {});
    };
    auto quit = [&] {
        if (quitSent_) return;  // closing the last window also sends SDL_QUIT
        quitSent_ = true;
        emit(Kind::Quit, kMousePointerId, {});
    };

    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The finger events report the same touch, so letting SDL's made-up mouse event
            // through would give one touch two pointers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const Vector2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) break;
                mouseDown_ = true;
                emit(Kind::PointerDown, kMousePointerId, p);
            } else {
                if (!mouseDown_) break;  // pressed outside the window
                mouseDown_ = false;
                emit(Kind::PointerUp, kMousePointerId, p);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            emit(Kind::PointerMove, kMousePointerId,
                 FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports reversed amounts; negating them gives both settings the same
            // sign.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            emit(Kind::Wheel, kMousePointerId,
                 FromWindow(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                 {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const Vector2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
            int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId);
            if (slot >= 0) {  // a second down for a finger already down: treat as a move
                emit(Kind::PointerMove, slot, p);
                break;
            }
            // Takes the lowest free slot: if fingers 0 and 1 are down and 0 lifts, the next finger
            // becomes 0 while the other stays 1. Slots are never erased, as that would renumber
            // held fingers.
            for (std::size_t i = 0; i < fingers_.size() && slot < 0; ++i)
                if (!fingers_[i].down) slot = static_cast<int>(i);
            if (slot < 0) {
                slot = static_cast<int>(fingers_.size());
                fingers_.emplace_back();
            }
            fingers_[static_cast<std::size_t>(slot)] = {e.tfinger.touchId, e.tfinger.fingerId, true};
            emit(Kind::PointerDown, slot, p);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId);
            if (slot < 0) break;
            const Vector2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERUP) {
                fingers_[static_cast<std::size_t>(slot)].down = false;
                emit(Kind::PointerUp, slot, p);
            } else {
                emit(Kind::PointerMove, slot, p);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Ignoring repeats makes a held key count as one press.
            if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                emit(Kind::BackKey, kMousePointerId, {});
            break;
        case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
        case SDL_APP_TERMINATING:
        case SDL_QUIT: quit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: pause(true); break;
                case SDL_WINDOWEVENT_RESTORED: pause(false); break;
                case SDL_WINDOWEVENT_CLOSE: quit(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Here position carries the new output size in pixels, not a point.
                    emit(Kind::Resize, kMousePointerId, {static_cast<float>(outputW_), static_cast<float>(outputH_)});
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace Orvane
