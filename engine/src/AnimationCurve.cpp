/*
 * Interpolates a value over time through keyframes, using one cubic Hermite segment between each
 * pair of neighbours. The constructor and AddKey keep the keys sorted by time, and Evaluate
 * depends on that order for its binary search. Outside the key range the curve holds its first or
 * last value.
 */
#include "orvane/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Orvane {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the tangents go flat instead.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Overshoot(float peak, float peakTime) {
    // Leaves 0 steeply, tops out at the peak and comes back to rest at 1.
    float rise = peak / peakTime;
    return AnimationCurve({Keyframe(0, 0, 0, rise * 1.5f), Keyframe(peakTime, peak, 0, 0), Keyframe(1, 1, 0, 0)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key whose time is already present goes after its equals, matching the stable sort. Indices
    // returned earlier for later keys shift by one.
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // NaN would pass both range checks, and the search would then return end().
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after the time; the segment starts one before it.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The range checks leave time strictly between the first and last key, so both neighbours
    // exist.
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Linear from (0, 0)
    // to (2, 4) has slope 2; at time 1 this gives 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace Orvane
