/*
 * Runs tweens of one UI property each as components on an object: position, scale, rotation, size,
 * colour or alpha. The factories find or add the component for a property and fill in its end
 * points and duration; Play then resolves the target, fixes the start value and begins at once or
 * after a delay. From there Update adds frame time, Apply writes the eased value, and Finish
 * loops, or ends the tween and tells the listeners. The playing flag, elapsed time, delay routine
 * and cached targets live in state_, which these steps share.
 */
#include "orvane/core/UIAnimation.h"

#include <algorithm>
#include <utility>

#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

// Used for the error text in CacheTarget; a value outside the enumeration gives "?".
const char* UIAnimation::KindName(Type t) {
    switch (t) {
        case Type::PositionX: return "PositionX";
        case Type::PositionY: return "PositionY";
        case Type::ScaleX: return "ScaleX";
        case Type::ScaleY: return "ScaleY";
        case Type::RotationZ: return "RotationZ";
        case Type::Width: return "Width";
        case Type::Height: return "Height";
        case Type::Color: return "Color";
        case Type::Alpha: return "Alpha";
    }
    return "?";
}

// ---------------------------------------------------------------- factories

UIAnimation& UIAnimation::GetOrAdd(Object& object, Type t) {
    for (auto& c : object.Components()) {
        if (c->IsDestroyed()) continue;
        // A tween that has marked itself destroyed is passed over, so a listener called from
        // Finish gets a fresh component rather than the ending one.
        if (auto* a = dynamic_cast<UIAnimation*>(c.get()); a && !a->isDestroyed && a->type == t) return *a;
    }
    UIAnimation& a = object.AddComponent<UIAnimation>();
    a.type = t;
    return a;
}

// Configures only: the caller can still set the style or add listeners on the result before
// calling Play.
Ref<UIAnimation> UIAnimation::SetupFromTo(Object& object, Type t, float from, float to, float d) {
    UIAnimation& a = GetOrAdd(object, t);
    a.fromValue = from;
    a.toValue = to;
    a.useCurrentFrom = false;
    a.duration = d;
    a.destroyOnFinish = true;
    return a;
}

Ref<UIAnimation> UIAnimation::SetupTo(Object& object, Type t, float to, float d) {
    UIAnimation& a = GetOrAdd(object, t);
    a.toValue = to;
    // The start value is read when Play runs, not here, so changes made to the object in between
    // count.
    a.useCurrentFrom = true;
    a.duration = d;
    a.destroyOnFinish = true;
    return a;
}

// Name serves as both the method and the Type enumerator, so the two must be spelled alike. Alpha
// and Color are written out by hand because they start from a CanvasGroup and a Graphic.
#define ORVANE_RECT_FACTORY(Name)                                                          \
    Ref<UIAnimation> UIAnimation::Name(RectTransform& rt, float from, float to, float d) { \
        return SetupFromTo(rt.GetObject(), Type::Name, from, to, d);                       \
    }                                                                                      \
    Ref<UIAnimation> UIAnimation::Name(RectTransform& rt, float to, float d) {             \
        return SetupTo(rt.GetObject(), Type::Name, to, d);                                 \
    }
ORVANE_RECT_FACTORY(PositionX)
ORVANE_RECT_FACTORY(PositionY)
ORVANE_RECT_FACTORY(ScaleX)
ORVANE_RECT_FACTORY(ScaleY)
ORVANE_RECT_FACTORY(RotationZ)
ORVANE_RECT_FACTORY(Width)
ORVANE_RECT_FACTORY(Height)
#undef ORVANE_RECT_FACTORY

Ref<UIAnimation> UIAnimation::Alpha(CanvasGroup& group, float from, float to, float d) {
    return SetupFromTo(group.GetObject(), Type::Alpha, from, to, d);
}
Ref<UIAnimation> UIAnimation::Alpha(CanvasGroup& group, float to, float d) {
    return SetupTo(group.GetObject(), Type::Alpha, to, d);
}

// Inside the class, Color alone names these factories, hence the qualified Orvane::Color for the
// value type.
Ref<UIAnimation> UIAnimation::Color(Graphic& graphic, const Orvane::Color& from, const Orvane::Color& to, float d) {
    UIAnimation& a = GetOrAdd(graphic.GetObject(), Type::Color);
    a.fromColor = from;
    a.toColor = to;
    a.useCurrentFrom = false;
    a.duration = d;
    a.destroyOnFinish = true;
    return a;
}

Ref<UIAnimation> UIAnimation::Color(Graphic& graphic, const Orvane::Color& to, float d) {
    UIAnimation& a = GetOrAdd(graphic.GetObject(), Type::Color);
    a.toColor = to;
    a.useCurrentFrom = true;
    a.duration = d;
    a.destroyOnFinish = true;
    return a;
}

// ---------------------------------------------------------------- playing

bool UIAnimation::CacheTarget() {
    const char* missing = nullptr;
    switch (type) {
        case Type::Color:
            state_->graphic = GetObject().GetComponent<Graphic>();
            if (!state_->graphic) missing = "Graphic";
            break;
        case Type::Alpha:
            // A group found by an earlier Play is kept while its reference still holds; the
            // graphic above is looked up each time.
            if (!state_->canvasGroup) state_->canvasGroup = GetObject().GetComponent<CanvasGroup>();
            if (!state_->canvasGroup) missing = "CanvasGroup";
            break;
        default:
            // Every object on this canvas has a rectangle transform.
            if (!RectT()) missing = "RectTransform";
            break;
    }
    if (missing) {
        Log::Error("UIAnimation", std::string("Cannot play ") + KindName(type) + " animation on object \"" +
                                      GetObject().Name() + "\": it has no " + missing + " component");
        return false;
    }
    return true;
}

float UIAnimation::ReadValue() const {
    const RectTransform& t = GetObject().Transform();
    switch (type) {
        case Type::PositionX: return t.anchoredPosition.x;
        case Type::PositionY: return t.anchoredPosition.y;
        case Type::ScaleX: return t.localScale.x;
        case Type::ScaleY: return t.localScale.y;
        case Type::RotationZ: return t.localRotationZ;
        case Type::Width: return t.sizeDelta.x;
        case Type::Height: return t.sizeDelta.y;
        case Type::Alpha: return state_->canvasGroup ? state_->canvasGroup->alpha : 0.f;
        // Colours don't fit a float; Play reads them from the graphic instead.
        case Type::Color: return 0;
    }
    return 0;
}

void UIAnimation::Play() {
    if (isDestroyed) return;
    if (!CacheTarget()) return;
    if (useCurrentFrom) {
        if (type == Type::Color)
            fromColor = state_->graphic->GetColor();
        else
            fromValue = ReadValue();
    }
    // Shows the start value right away, even when a delay follows, instead of leaving the old look
    // until the first Update.
    if (startOnFirstFrame) Apply(0);
    // A second Play during a delay replaces the wait, so only one delayed start is pending.
    if (state_->delayRoutine) {
        StopRoutine(state_->delayRoutine);
        state_->delayRoutine = 0;
    }
    if (startDelay > 0) {
        // A tween already running goes on until the delay ends and then starts over; Stop during
        // the delay ends the wait as well, so a stopped tween never starts.
        state_->delayRoutine = StartRoutine(DelayedStart(startDelay));
    } else {
        state_->isPlaying = true;
        state_->elapsedTime = 0;
    }
}

Routine UIAnimation::DelayedStart(float delay) {
    co_await WaitSeconds(delay);
    // Zero means no wait is pending; cleared first so that a later Stop or Play doesn't stop a
    // routine that has run out.
    state_->delayRoutine = 0;
    state_->isPlaying = true;
    state_->elapsedTime = 0;
}

void UIAnimation::Stop() {
    state_->isPlaying = false;
    if (state_->delayRoutine) {
        StopRoutine(state_->delayRoutine);
        state_->delayRoutine = 0;
    }
}

void UIAnimation::Start() {
    if (playOnStart) Play();
}

// Maps elapsed time to progress, capped at the end of the duration; a duration of zero or less
// counts as complete, which also avoids the division. At half time EaseIn gives 0.125 and EaseOut
// 0.875. A custom curve may return values outside 0 to 1.
float UIAnimation::EasedProgress(float elapsed) const {
    float p = duration > 0 ? std::min(elapsed, duration) / duration : 1.f;
    switch (style) {
        case Style::Linear: return p;
        case Style::EaseIn: return p * p * p;
        case Style::EaseOut: {
            float q = 1 - p;
            return 1 - q * q * q;
        }
        case Style::Custom: return animationCurve.Evaluate(p);
    }
    return p;
}

void UIAnimation::Apply(float elapsed) {
    float p = EasedProgress(elapsed);
    if (type == Type::Color) {
        Graphic* graphic = state_->graphic.Get();
        if (!graphic) return;
        // A curve that dips below 0 is held at the start colour; above 1 it goes past toColor.
        float c = p < 0 ? 0.f : p;
        graphic->SetColor({fromColor.r + (toColor.r - fromColor.r) * c, fromColor.g + (toColor.g - fromColor.g) * c,
                           fromColor.b + (toColor.b - fromColor.b) * c, fromColor.a + (toColor.a - fromColor.a) * c});
        return;
    }
    // From 10 to 30 with EaseOut at half time: 10 + 20 * 0.875 = 27.5. Progress is not clamped
    // here, so custom curves can overshoot either end.
    float v = fromValue + (toValue - fromValue) * p;
    RectTransform& t = GetObject().Transform();
    switch (type) {
        case Type::PositionX: t.anchoredPosition.x = v; break;
        case Type::PositionY: t.anchoredPosition.y = v; break;
        case Type::ScaleX: t.localScale.x = v; break;
        case Type::ScaleY: t.localScale.y = v; break;
        case Type::RotationZ: t.localRotationZ = v; break;
        case Type::Width: t.sizeDelta.x = v; break;
        case Type::Height: t.sizeDelta.y = v; break;
        case Type::Alpha:
            if (CanvasGroup* cg = state_->canvasGroup.Get()) cg->alpha = v;
            break;
        case Type::Color: break;
    }
}

void UIAnimation::Update() {
    if (!state_->isPlaying || isDestroyed) return;
    state_->elapsedTime += Time::DeltaTime();
    // Applied before the end test, so the last frame writes the final value before Finish swaps
    // the ends or calls listeners.
    Apply(state_->elapsedTime);
    if (state_->elapsedTime >= duration) Finish();
    // Moving, or looping on: the next frame too. A delayed start waits in a routine, which wakes it.
    if (state_->isPlaying) Engine::RequestFrame();
}

// Looping tweens return early: they neither destroy themselves nor raise OnAnimationFinished. Each
// round goes through Play, so it waits startDelay again and starts from zero elapsed time,
// dropping any overshoot of the last frame.
void UIAnimation::Finish() {
    state_->isPlaying = false;
    switch (loopType) {
        case LoopType::Repeat: Play(); return;
        case LoopType::Reverse:
            // Otherwise Play would overwrite the swapped start with a fresh reading. A tween from
            // 0 to 100 next runs from 100 to 0, then back again.
            useCurrentFrom = false;
            std::swap(fromValue, toValue);
            std::swap(fromColor, toColor);
            Play();
            return;
        case LoopType::None: break;
    }
    // Marked before the event, so a listener that asks for the same property gets a new tween.
    if (destroyOnFinish) MarkDestroyed();
    // A listener may reuse this object's kind or add listeners while it runs: the event allows both.
    OnAnimationFinished.Invoke(&GetObject());
}

void UIAnimation::MarkDestroyed() {
    // Set at once, so Play, Update and GetOrAdd ignore this tween from here on.
    isDestroyed = true;
    state_->isPlaying = false;
    DestroyComponent(*this);
}

// ---------------------------------------------------------------- by object

void UIAnimation::DestroyAllAnimations(Object& object) {
    for (auto& c : object.Components())
        if (auto* a = dynamic_cast<UIAnimation*>(c.get()); a && !a->IsDestroyed()) a->MarkDestroyed();
}

void UIAnimation::PlayAllById(Object& object, const std::string& animId) {
    for (UIAnimation* a : GetAnimationsById(object, animId)) a->Play();
}

void UIAnimation::StopAllById(Object& object, const std::string& animId) {
    for (UIAnimation* a : GetAnimationsById(object, animId)) a->Stop();
}

UIAnimation* UIAnimation::GetAnimation(Object& object, Type t) {
    for (UIAnimation* a : object.GetComponents<UIAnimation>())
        if (a->type == t) return a;
    return nullptr;
}

std::vector<UIAnimation*> UIAnimation::GetAnimationsById(Object& object, const std::string& animId) {
    std::vector<UIAnimation*> out;
    for (UIAnimation* a : object.GetComponents<UIAnimation>())
        if (a->id == animId) out.push_back(a);
    return out;
}

void UIAnimation::SwapText(Text& text, std::string newText, float d) {
    Orvane::Color c = text.GetColor();
    Orvane::Color opaque{c.r, c.g, c.b, 1}, clear{c.r, c.g, c.b, 0};
    Ref<UIAnimation> out = Color(text, opaque, clear, d * 0.5f);
    out->style = Style::EaseOut;
    Text* target = &text;
    // Not called once the text is gone.
    out->OnAnimationFinished.AddListener(text, [target, newText = std::move(newText), opaque, clear, d](Object*) {
        target->SetText(newText);
        Ref<UIAnimation> in = Color(*target, clear, opaque, d * 0.5f);
        in->style = Style::EaseOut;
        in->Play();
    });
    out->Play();
}

}  // namespace Orvane
