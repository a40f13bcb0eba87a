/*
 * Pins curve evaluation to hand-computed values: no keys, one key, cubic Hermite segments, times
 * outside the keys, and the overshoot preset. It also checks that keys end up in time order
 * whether they are added singly or passed to the constructor, since evaluation depends on finding
 * the segment around a time. Each test builds its own curves and needs no engine or frames.
 */
#include <gtest/gtest.h>

#include "orvane/engine/AnimationCurve.h"

namespace Orvane {
namespace {

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
    // Tangents of 7 would show if the ends were extrapolated: at time 10 the result would be 2 + 7
    // * 9.5 = 68.5, not 2.
    AnimationCurve one({Keyframe(0.5f, 2.f, 7, 7)});
    EXPECT_EQ(one.Evaluate(-10), 2.f);
    EXPECT_EQ(one.Evaluate(0.5f), 2.f);
    EXPECT_EQ(one.Evaluate(10), 2.f);
}

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurve, HermiteSegmentsAndClampingBeyondTheKeys) {
    // The wider span gives s = (3.5 - 2) / 2 = 0.75, so 10 + 0.75 * 10 = 17.5. The ease quarter
    // gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const CurveCase cases[] = {
        {"linear midpoint", AnimationCurve::Linear(0, 0, 1, 1), 0.5f, 0.5f},
        {"linear quarter", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"linear over a wider span", AnimationCurve::Linear(2, 10, 4, 20), 3.5f, 17.5f},
        // Flat tangents: the smoothstep polynomial 3s^2 - 2s^3.
        {"ease in-out midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        // Tangents scale with the segment length: slope 1 over a span of 2 is a straight line.
        {"tangents scale with span", AnimationCurve({Keyframe(0, 0, 1, 1), Keyframe(2, 2, 1, 1)}), 0.5f, 0.5f},
        {"before the first key", AnimationCurve::Linear(0.2f, 3, 1, 5), -1.f, 3.f},
        {"after the last key", AnimationCurve::Linear(0, 3, 1, 5), 7.f, 5.f},
        {"at a middle key", AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 4), Keyframe(1, 1)}), 0.5f, 4.f},
        {"second segment", AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 4), Keyframe(1, 2)}), 0.75f, 3.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve c;
    c.AddKey({1, 10});
    c.AddKey({0, 0});
    // AddKey returns the index after sorting: 0.5 lands between 0 and 1.
    EXPECT_EQ(c.AddKey({0.5f, 5}), 1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[0].time, 0.f);
    EXPECT_EQ(c.Keys()[2].time, 1.f);
    AnimationCurve unsorted({Keyframe(1, 1), Keyframe(0, 0)});
    EXPECT_EQ(unsorted.Keys().front().time, 0.f);
    EXPECT_NEAR(unsorted.Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, OvershootPeaksAboveOneAndSettlesAtOne) {
    AnimationCurve c = AnimationCurve::Overshoot(1.1f, 0.7f);
    EXPECT_EQ(c.Evaluate(0), 0.f);
    EXPECT_NEAR(c.Evaluate(0.7f), 1.1f, 1e-6f);
    EXPECT_GT(c.Evaluate(0.35f), 0.5f);
    EXPECT_EQ(c.Evaluate(1), 1.f);
}

}  // namespace
}  // namespace Orvane
