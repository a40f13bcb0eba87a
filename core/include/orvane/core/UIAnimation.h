#pragma once
// The framework's tween of one UI property (position, scale, rotation, size, colour or alpha),
// advanced every frame. Factories reuse the live tween of the same kind on an object, so repeated
// fades of one panel never pile up components.

#include <string>
#include <vector>

#include "orvane/core/FreshCopy.h"
#include "orvane/core/UIBaseBehaviour.h"
#include "orvane/engine/AnimationCurve.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class UIAnimation : public UIBaseBehaviour {
    ORVANE_COMPONENT(UIAnimation)
public:
    enum class Type {
        PositionX = 0,
        PositionY = 1,
        ScaleX = 2,
        ScaleY = 3,
        RotationZ = 4,
        Width = 5,
        Height = 6,
        Color = 7,
        Alpha = 8
    };
    enum class LoopType { None = 0, Repeat = 1, Reverse = 2 };
    enum class Style { Linear = 0, EaseIn = 1, EaseOut = 2, Custom = 3 };

    // Scene settings (factories set some of them).
    std::string id;
    Type type = Type::PositionX;
    LoopType loopType = LoopType::None;
    Style style = Style::Linear;
    float duration = 0;
    float startDelay = 0;
    bool startOnFirstFrame = false;
    bool useCurrentFrom = false;
    bool playOnStart = false;
    AnimationCurve animationCurve;

    // Copied with the tween; factories set them.
    float fromValue = 0, toValue = 0;
    Orvane::Color fromColor = Orvane::Color::White(), toColor = Orvane::Color::White();
    bool destroyOnFinish = false;
    bool isDestroyed = false;

    // Called with the animated object when a non-looping tween ends. A copy has no listeners.
    FreshCopy<Event<Object*>> OnAnimationFinished;

    // Factories: the tween, not yet playing. The forms with a start value clear useCurrentFrom; the
    // forms with an end value only read the start from the property when played. The tween destroys
    // itself when it ends: the Ref reads empty from then on.
    static Ref<UIAnimation> PositionX(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> PositionX(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> PositionY(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> PositionY(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> ScaleX(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> ScaleX(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> ScaleY(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> ScaleY(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> RotationZ(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> RotationZ(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> Width(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> Width(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> Height(RectTransform& rt, float from, float to, float duration);
    static Ref<UIAnimation> Height(RectTransform& rt, float to, float duration);
    static Ref<UIAnimation> Alpha(CanvasGroup& group, float from, float to, float duration);
    static Ref<UIAnimation> Alpha(CanvasGroup& group, float to, float duration);
    static Ref<UIAnimation> Color(Graphic& graphic, const Orvane::Color& from, const Orvane::Color& to, float duration);
    // Leaves fromColor as it was (read from the graphic when useCurrentFrom holds).
    static Ref<UIAnimation> Color(Graphic& graphic, const Orvane::Color& to, float duration);

    void Play();
    void Stop();
    bool IsPlaying() const { return state_->isPlaying; }

    // Every tween on the object, removed at once without finishing callbacks; properties stay where they are.
    static void DestroyAllAnimations(Object& object);
    static void PlayAllById(Object& object, const std::string& id);
    static void StopAllById(Object& object, const std::string& id);
    static UIAnimation* GetAnimation(Object& object, Type type);
    static std::vector<UIAnimation*> GetAnimationsById(Object& object, const std::string& id);

    // Fades the text out, replaces it and fades it back in, over `duration` in all.
    static void SwapText(Text& text, std::string newText, float duration);

    // The eased progress for an elapsed time (exposed for tests and the benchmark).
    float EasedProgress(float elapsed) const;
    static const char* KindName(Type type);

protected:
    void Start() override;
    void Update() override;

private:
    static UIAnimation& GetOrAdd(Object& object, Type type);
    static Ref<UIAnimation> SetupFromTo(Object& object, Type type, float from, float to, float duration);
    static Ref<UIAnimation> SetupTo(Object& object, Type type, float to, float duration);
    Routine DelayedStart(float delay);
    bool CacheTarget();
    float ReadValue() const;
    void Apply(float elapsed);
    void Finish();
    void MarkDestroyed();

    // Run-time state: a copy is not playing and looks its targets up again.
    struct State {
        float elapsedTime = 0;
        bool isPlaying = false;
        Ref<Graphic> graphic;
        Ref<CanvasGroup> canvasGroup;
        RoutineId delayRoutine = 0;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
