#pragma once
// A keyframed easing curve: keys with a time, a value and in and out tangents, joined by cubic
// Hermite segments. Outside the keys the curve holds the first or the last key's value.

#include <vector>

namespace Orvane {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Overshoots past 1 and settles: the usual pop-in of a panel, over 0..1.
    static AnimationCurve Overshoot(float peak = 1.1f, float peakTime = 0.7f);

    // The value at a time. An empty curve is 0; one key is that key's value everywhere.
    float Evaluate(float time) const;

    // Inserts a key in time order (after keys of the same time); returns its index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace Orvane
