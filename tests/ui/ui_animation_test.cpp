/*
 * Drives tweens through a harness that advances time in fixed steps of 0.125 s, so a property's
 * value after a number of frames can be worked out by hand and compared. Most tests follow one
 * path: a factory or AddComponent makes the tween on an object, Play starts it, frames move it,
 * and the test reads the property, the callback count and the component list. Play has to come
 * before the frames, since a factory only sets a tween up. Checks cover easing, reuse, loops,
 * delays, stopping, removal and missing targets.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Time.h"

namespace Orvane {
namespace {

using Testing::Harness;
using Style = UIAnimation::Style;
using Type = UIAnimation::Type;

// Half of the 2 s duration tells the styles apart: linear gives 0.5, ease-in 0.5 cubed = 0.125,
// ease-out 1 - 0.125 = 0.875. The custom curve runs from 0 to 2, so it gives 1.0 at its middle.
// Elapsed times past the duration hold at 1, as 5 s and 3 s do here.
TEST(UIAnimationEasing, ProgressOfEachStyle) {
    Scene scene;
    UIAnimation& a = scene.CreateObject("o").AddComponent<UIAnimation>();
    a.duration = 2;
    a.animationCurve = AnimationCurve::Linear(0, 0, 1, 2);
    struct Case {
        Style style;
        float elapsed;
        float expected;
    } cases[] = {
        {Style::Linear, 1, 0.5f}, {Style::EaseIn, 1, 0.125f}, {Style::EaseOut, 1, 0.875f}, {Style::Custom, 1, 1.0f},
        {Style::Linear, 5, 1.0f}, {Style::EaseOut, 0, 0.0f},  {Style::EaseIn, 3, 1.0f},
    };
    for (const auto& c : cases) {
        a.style = c.style;
        EXPECT_FLOAT_EQ(a.EasedProgress(c.elapsed), c.expected) << static_cast<int>(c.style) << " at " << c.elapsed;
    }
    // With no duration there is nothing to divide the elapsed time by, so progress must be
    // complete at once, even at elapsed 0.
    a.duration = 0;
    a.style = Style::Linear;
    EXPECT_EQ(a.EasedProgress(0), 1.f);
}

// The test framework builds a new fixture for each test, so no objects, tweens or clock time carry
// over. Each frame after the one in SetUp advances 0.125 s: four frames are half a second.
class UIAnimationTest : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override { h.Frames(1); }  // the first frame covers no time
};

TEST_F(UIAnimationTest, AlphaFadeAppliesItsStartAtOnceEndsAndRemovesItself) {
    Object& o = h.Rect("panel");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    int finished = 0;
    Object* finishedWith = nullptr;
    Ref<UIAnimation> a = UIAnimation::Alpha(cg, 0, 1, 0.5f);
    // Makes Play itself write the start value, which is why alpha is already 0 below before any
    // frame has run.
    a->startOnFirstFrame = true;
    a->OnAnimationFinished.Add([&](Object* obj) {
        ++finished;
        finishedWith = obj;
    });
    a->Play();
    EXPECT_EQ(cg.alpha, 0.f);
    EXPECT_TRUE(a->IsPlaying());
    h.Frames(2);  // 0.25 s
    EXPECT_FLOAT_EQ(cg.alpha, 0.5f);
    EXPECT_EQ(finished, 0);
    h.Frames(2);  // 0.5 s
    EXPECT_EQ(cg.alpha, 1.f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedWith, &o);
    // The finished tween must vanish from both lookups, by type and by component list, within the
    // same frame that ended it.
    EXPECT_EQ(UIAnimation::GetAnimation(o, Type::Alpha), nullptr);
    EXPECT_TRUE(o.GetComponents<UIAnimation>().empty());
    // Further frames prove that the callback fires once and is not repeated after the end.
    h.Frames(2);
    EXPECT_EQ(finished, 1);
}

TEST_F(UIAnimationTest, EveryKindWritesItsProperty) {
    Object& o = h.Rect("target");
    Panel& panel = o.AddComponent<Panel>();
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    RectTransform& t = o.Transform();
    // Lambdas without captures convert to plain function pointers, so the table can hold them;
    // that is why each takes the object as a parameter instead of capturing it.
    struct Case {
        const char* name;
        Ref<UIAnimation> (*make)(Object&);
        float (*read)(Object&);
    } cases[] = {
        {"PositionX", [](Object& x) { return UIAnimation::PositionX(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().anchoredPosition.x; }},
        {"PositionY", [](Object& x) { return UIAnimation::PositionY(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().anchoredPosition.y; }},
        {"ScaleX", [](Object& x) { return UIAnimation::ScaleX(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().localScale.x; }},
        {"ScaleY", [](Object& x) { return UIAnimation::ScaleY(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().localScale.y; }},
        {"RotationZ", [](Object& x) { return UIAnimation::RotationZ(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().localRotationZ; }},
        {"Width", [](Object& x) { return UIAnimation::Width(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().sizeDelta.x; }},
        {"Height", [](Object& x) { return UIAnimation::Height(x.Transform(), 10, 20, 1); },
         [](Object& x) { return x.Transform().sizeDelta.y; }},
        {"Alpha", [](Object& x) { return UIAnimation::Alpha(*x.GetComponent<CanvasGroup>(), 10, 20, 1); },
         [](Object& x) { return x.GetComponent<CanvasGroup>()->alpha; }},
    };
    // Every tween lasts 1 s but only four frames pass per case, so a tween is still running when
    // the next kind starts on the same object. Reading 15, half way from 10 to 20, therefore also
    // shows that different kinds do not disturb each other.
    for (const auto& c : cases) {
        Ref<UIAnimation> a = c.make(o);
        EXPECT_TRUE(a->destroyOnFinish) << c.name;
        EXPECT_FALSE(a->useCurrentFrom) << c.name;
        a->Play();
        h.Frames(4);  // half way
        EXPECT_FLOAT_EQ(c.read(o), 15.f) << c.name;
    }
    // The other properties of the transform are untouched by the x tweens and so on.
    EXPECT_EQ(t.localScale.z, 1.f);
    // Played after the alpha tween's first half second; the four frames that follow bring alpha to
    // its end at 20 and the colour to its middle.
    Ref<UIAnimation> colour = UIAnimation::Color(panel, {0, 0, 0, 0}, {1, 0.5f, 0, 1}, 1);
    colour->Play();
    h.Frames(4);
    EXPECT_EQ(panel.GetColor(), (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(cg.alpha, 20.f);  // the alpha tween ran to its end meanwhile
    // The colour tween is the last one alive and needs these four frames to complete its second;
    // after that no tween of any kind may be left on the object.
    h.Frames(4);
    EXPECT_TRUE(o.GetComponents<UIAnimation>().empty());
}

TEST_F(UIAnimationTest, EndOnlyFormsReadTheStartWhenPlayed) {
    Object& o = h.Rect("mover");
    o.Transform().anchoredPosition.x = 100;
    Ref<UIAnimation> a = UIAnimation::PositionX(o.Transform(), 300, 1);
    EXPECT_TRUE(a->useCurrentFrom);
    o.Transform().anchoredPosition.x = 200;  // moved before the play: the start is read then
    a->Play();
    // Play overwrites fromValue with the property's current value, so half way lies between 200
    // and 300, not between 100 and 300.
    EXPECT_EQ(a->fromValue, 200.f);
    h.Frames(4);
    EXPECT_FLOAT_EQ(o.Transform().anchoredPosition.x, 250.f);

    Panel& p = h.Rect("tinted").AddComponent<Panel>();
    p.SetColor({0, 0, 0, 1});
    Ref<UIAnimation> c = UIAnimation::Color(p, {1, 1, 1, 1}, 1);
    c->fromColor = {0.2f, 0.2f, 0.2f, 1};  // replaced by the current colour at play
    c->Play();
    EXPECT_EQ(c->fromColor, (Color{0, 0, 0, 1}));
}

TEST_F(UIAnimationTest, AFactoryCallOnALiveTweenReusesItAndKeepsItsCallbacks) {
    Object& o = h.Rect("panel");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    int finished = 0;
    Ref<UIAnimation> first = UIAnimation::Alpha(cg, 0, 1, 1);
    first->style = Style::EaseOut;
    first->OnAnimationFinished.Add([&](Object*) { ++finished; });
    first->Play();
    h.Frames(2);
    ASSERT_TRUE(first->IsPlaying());

    // Same object and same type while the first tween is 0.25 s into its run: the factory returns
    // that tween with new end values and duration instead of adding a second one that would fight
    // over alpha.
    Ref<UIAnimation> second = UIAnimation::Alpha(cg, 1, 0, 0.5f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->fromValue, 1.f);
    EXPECT_EQ(second->toValue, 0.f);
    EXPECT_EQ(second->duration, 0.5f);
    EXPECT_EQ(second->style, Style::EaseOut);  // settings the factory does not set are kept
    EXPECT_EQ(o.GetComponents<UIAnimation>().size(), 1u);
    // Back to linear so that the value half way is a plain 0.5; the kept ease-out would give a
    // different one.
    second->style = Style::Linear;
    second->Play();
    h.Frames(2);
    EXPECT_FLOAT_EQ(cg.alpha, 0.5f);
    h.Frames(2);
    EXPECT_EQ(cg.alpha, 0.f);
    // One call in total: the callback added before the reuse survived it, and the run that was cut
    // short did not count as finished.
    EXPECT_EQ(finished, 1);

    // A tween that is gone is not reused: the next call makes a new one.
    Ref<UIAnimation> third = UIAnimation::Alpha(cg, 0, 1, 1);
    // A new component starts with an empty callback list, which tells it apart from the earlier
    // tween that carried one.
    EXPECT_FALSE(third->OnAnimationFinished.Count());
}

TEST_F(UIAnimationTest, ReverseLoopsGoBackAndForthAndNeverFinish) {
    Object& o = h.Rect("pulse");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    int finished = 0;
    Ref<UIAnimation> a = UIAnimation::Alpha(cg, 0, 1, 0.5f);
    a->loopType = UIAnimation::LoopType::Reverse;
    a->OnAnimationFinished.Add([&](Object*) { ++finished; });
    a->Play();
    std::vector<float> ends;
    // Four frames are exactly one 0.5 s pass, so each sample lands on a turning point: 1, then 0,
    // then 1 again.
    for (int cycle = 0; cycle < 5; ++cycle) {
        h.Frames(4);
        ends.push_back(cg.alpha);
    }
    EXPECT_EQ(ends, (std::vector<float>{1, 0, 1, 0, 1}));
    // The fifth pass ended at 1, so a quarter second later the sixth is half way down to 0.
    h.Frames(2);
    EXPECT_FLOAT_EQ(cg.alpha, 0.5f);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(UIAnimation::GetAnimation(o, Type::Alpha), a);
}

// Colours are held in their own from and to fields, apart from the numbers, so turning round at
// the end of a pass is checked for them separately.
TEST_F(UIAnimationTest, AReverseColourTweenSwapsItsColours) {
    Panel& p = h.Rect("blink").AddComponent<Panel>();
    Ref<UIAnimation> a = UIAnimation::Color(p, {0, 0, 0, 1}, {1, 1, 1, 1}, 0.5f);
    a->loopType = UIAnimation::LoopType::Reverse;
    a->Play();
    h.Frames(4);
    EXPECT_EQ(p.GetColor(), (Color{1, 1, 1, 1}));
    h.Frames(2);
    EXPECT_EQ(p.GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    h.Frames(2);
    EXPECT_EQ(p.GetColor(), (Color{0, 0, 0, 1}));
}

// A number follows the curve anywhere: from 10 to 20, -0.5 gives 5 and 1.5 gives 25. A colour is
// limited only from below: red from 0.2 to 0.6 stays at 0.2 for -0.5, where the plain formula
// would give 0, yet reaches 0.8 for 1.5.
TEST_F(UIAnimationTest, CustomCurvesMayLeaveZeroToOneButColoursNeverGoBelowTheStart) {
    struct Case {
        float curveValue, number, red;
    } cases[] = {{-0.5f, 5, 0.2f}, {0.5f, 15, 0.4f}, {1.5f, 25, 0.8f}};
    for (const auto& c : cases) {
        Object& o = h.Rect("curved");
        Panel& p = o.AddComponent<Panel>();
        // A curve with a single key has the same value at every time, so the result does not
        // depend on how many frames have run.
        const AnimationCurve flat({Keyframe(0, c.curveValue)});
        Ref<UIAnimation> x = UIAnimation::PositionX(o.Transform(), 10, 20, 1);
        Ref<UIAnimation> colour = UIAnimation::Color(p, {0.2f, 0, 0, 1}, {0.6f, 0, 0, 1}, 1);
        for (UIAnimation* a : {x.Get(), colour.Get()}) {
            a->style = Style::Custom;
            a->animationCurve = flat;
            a->Play();
        }
        h.Frames(2);
        EXPECT_FLOAT_EQ(o.Transform().anchoredPosition.x, c.number) << c.curveValue;
        EXPECT_FLOAT_EQ(p.GetColor().r, c.red) << c.curveValue;
    }
}

TEST_F(UIAnimationTest, AFinishedTweenIsGoneBeforeItsCallbackRuns) {
    Object& o = h.Rect("panel");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    Ref<UIAnimation> first = UIAnimation::Alpha(cg, 0, 1, 0.25f);
    UIAnimation* const firstTween = first.Get();
    // Starts as a non-null pointer so that reading null later proves the callback ran and its
    // lookup found nothing.
    UIAnimation* seen = firstTween;
    Ref<UIAnimation> next;
    first->OnAnimationFinished.Add([&](Object* target) {
        seen = UIAnimation::GetAnimation(*target, Type::Alpha);
        // Calling the factory from inside the callback is the case at stake: were the ending tween
        // still found, it would be reused and then destroyed along with the new fade.
        next = UIAnimation::Alpha(cg, 1, 0, 1);
    });
    first->Play();
    h.Frames(2);
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(first);  // the finished tween destroyed itself: its Ref reads empty
    ASSERT_TRUE(next);
    EXPECT_NE(next.Get(), firstTween);  // a new tween, without the finished one's callback
    EXPECT_EQ(next->OnAnimationFinished.Count(), 0u);
}

// The frame that completes a pass shows the end value, 360, rather than jumping back to 0. The
// next pass then counts from the start, so two frames later the angle is 180.
TEST_F(UIAnimationTest, RepeatLoopsStartOverFromTheStart) {
    Object& o = h.Rect("spin");
    Ref<UIAnimation> a = UIAnimation::RotationZ(o.Transform(), 0, 360, 0.5f);
    a->loopType = UIAnimation::LoopType::Repeat;
    a->Play();
    h.Frames(4);
    EXPECT_EQ(o.Transform().localRotationZ, 360.f);
    h.Frames(2);
    EXPECT_FLOAT_EQ(o.Transform().localRotationZ, 180.f);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(UIAnimationTest, AMissingTargetLogsItsKindAndObjectAndChangesNothing) {
    CaptureSink log;
    Object& o = h.Rect("no_graphic");
    Object& withGraphic = h.Rect("graphic");
    Panel& p = withGraphic.AddComponent<Panel>();
    // The tween is made on an object that has the graphic, then moved to test the check at play.
    Ref<UIAnimation> colour = UIAnimation::Color(p, {1, 0, 0, 1}, {0, 0, 1, 1}, 1);
    colour->Play();
    // Added directly, without a factory, because the factories take the component they animate.
    // This way the target is missing only when Play looks for it.
    UIAnimation& bare = o.AddComponent<UIAnimation>();
    bare.type = Type::Color;
    bare.duration = 1;
    bare.Play();
    UIAnimation& alpha = o.AddComponent<UIAnimation>();
    alpha.type = Type::Alpha;
    alpha.Play();
    // One error per refused Play, in call order, naming both the kind and the object; the valid
    // colour tween on the other object logs nothing.
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "[UIAnimation] Cannot play Color animation on object \"no_graphic\": it has no Graphic component",
            "[UIAnimation] Cannot play Alpha animation on object \"no_graphic\": it has no CanvasGroup component"}));
    EXPECT_FALSE(bare.IsPlaying());
    EXPECT_FALSE(alpha.IsPlaying());
    EXPECT_TRUE(colour->IsPlaying());
    h.Frames(2);
    EXPECT_EQ(o.GetComponent<CanvasGroup>(), nullptr);  // nothing was added to make it work
}

TEST_F(UIAnimationTest, DestroyAllAnimationsMidFadeLeavesTheValueWhereItStands) {
    Object& o = h.Rect("panel");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    int finished = 0;
    Ref<UIAnimation> fade = UIAnimation::Alpha(cg, 1, 0, 1);
    fade->OnAnimationFinished.Add([&](Object*) { ++finished; });
    fade->Play();
    // A second kind runs beside the fade so that the destroy call is shown to take every tween on
    // the object, not just one type.
    UIAnimation::ScaleX(o.Transform(), 1, 2, 1)->Play();
    h.Frames(2);
    float alpha = cg.alpha, scale = o.Transform().localScale.x;
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    UIAnimation::DestroyAllAnimations(o);
    EXPECT_TRUE(o.GetComponents<UIAnimation>().empty());  // gone at once for lookups
    // Ten frames are 1.25 s, longer than either tween had left, so one that was still being
    // updated would show up as a changed value.
    h.Frames(10);
    EXPECT_EQ(cg.alpha, alpha);
    EXPECT_EQ(o.Transform().localScale.x, scale);
    EXPECT_EQ(finished, 0);
}

TEST_F(UIAnimationTest, StopKeepsTheValueAndTheTweenForReuse) {
    Object& o = h.Rect("panel");
    Ref<UIAnimation> a = UIAnimation::PositionY(o.Transform(), 0, 100, 1);
    int finished = 0;
    a->OnAnimationFinished.Add([&](Object*) { ++finished; });
    a->Play();
    h.Frames(2);
    a->Stop();
    h.Frames(10);
    // Stopped 0.25 s into a 1 s run from 0 to 100, hence 25.
    EXPECT_FLOAT_EQ(o.Transform().anchoredPosition.y, 25.f);
    EXPECT_EQ(finished, 0);
    // A stopped tween is still a component of the object, so even the end-only factory finds it
    // and hands back the same one.
    EXPECT_EQ(UIAnimation::PositionY(o.Transform(), 50, 1), a);
}

TEST_F(UIAnimationTest, StartDelayHoldsThePropertyUntilItPasses) {
    Object& o = h.Rect("late");
    Ref<UIAnimation> a = UIAnimation::Width(o.Transform(), 0, 80, 0.5f);
    a->startDelay = 0.5f;
    a->startOnFirstFrame = true;
    a->Play();
    // The start value is written at Play, before the delay has run, while IsPlaying stays false
    // until the delay is over.
    EXPECT_EQ(o.Transform().sizeDelta.x, 0.f);
    EXPECT_FALSE(a->IsPlaying());
    h.Frames(3);
    EXPECT_EQ(o.Transform().sizeDelta.x, 0.f);
    h.Frames(1);  // the delay has passed: playing from this frame on
    EXPECT_TRUE(a->IsPlaying());
    // Elapsed time counts from the frame that ended the delay, so the full 0.5 s still lies ahead
    // and 80 is reached eight frames after Play.
    h.Frames(4);
    EXPECT_EQ(o.Transform().sizeDelta.x, 80.f);
}

// A real window sleeps when nothing asks for frames: a tween asks while it plays, and its delay
// is a timed wake-up, not a run of frames.
TEST_F(UIAnimationTest, APlayingTweenKeepsFramesComingItsDelayIsAWakeUp) {
    Object& o = h.Rect("late");
    // Lets the scene settle, so that any later request for frames comes from the tween.
    h.Frames(2);
    ASSERT_FALSE(h.E().NeedsFrame());
    Ref<UIAnimation> a = UIAnimation::Width(o.Transform(), 0, 80, 0.5f);
    a->startDelay = 0.5f;
    // Taken just before Play, because the wake-up is an absolute time: this moment plus the delay.
    const double playedAt = Time::TimeSinceStart();
    a->Play();
    h.Frames(1);
    EXPECT_FALSE(h.E().NeedsFrame()) << "waiting for its delay";
    EXPECT_DOUBLE_EQ(h.E().NextWakeUp(), playedAt + 0.5);
    // Five frames after Play, one past the end of the 0.5 s delay, so the tween is running and
    // must ask for frames itself.
    h.Frames(4);
    ASSERT_TRUE(a->IsPlaying());
    EXPECT_TRUE(h.E().NeedsFrame());
    h.Frames(5);
    EXPECT_FALSE(a);
    h.Frames(1);
    EXPECT_FALSE(h.E().NeedsFrame()) << "ended";
}

// The delay does not interrupt the current run: 0.25 s plus three frames is 0.625 s, or 50 of 80.
// When the delay ends, the run restarts from 0, and one frame later the width is 10.
TEST_F(UIAnimationTest, ADelayedPlayOfARunningTweenLetsItRunOnUntilTheDelayEnds) {
    Object& o = h.Rect("bar");
    Ref<UIAnimation> a = UIAnimation::Width(o.Transform(), 0, 80, 1);
    a->Play();
    h.Frames(2);  // 0.25 s in
    ASSERT_FLOAT_EQ(o.Transform().sizeDelta.x, 20.f);
    a->startDelay = 0.5f;
    a->Play();
    EXPECT_TRUE(a->IsPlaying());
    h.Frames(3);  // still in the delay: the running tween goes on
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FLOAT_EQ(o.Transform().sizeDelta.x, 50.f);
    h.Frames(1);  // the delay ends: the tween starts over from its start
    h.Frames(1);
    EXPECT_FLOAT_EQ(o.Transform().sizeDelta.x, 10.f);
}

// Stop has to cancel the waiting start as well as the current run; if it cleared only the run, the
// tween would come back to life when the delay ended.
TEST_F(UIAnimationTest, ATweenStoppedDuringItsDelayNeverStarts) {
    // Stopped while idle and while running, before the delay ended.
    for (bool runningBefore : {false, true}) {
        Object& o = h.Rect("late");
        Ref<UIAnimation> a = UIAnimation::Width(o.Transform(), 0, 80, 1);
        if (runningBefore) {
            a->Play();
            h.Frames(2);
        }
        a->startDelay = 0.5f;
        a->Play();
        h.Frames(1);
        a->Stop();
        const float stoppedAt = o.Transform().sizeDelta.x;
        // Twelve frames are 1.5 s, enough for the rest of the delay and a whole run, so a start
        // that was not cancelled could not go unseen.
        h.Frames(12);
        EXPECT_FALSE(a->IsPlaying()) << runningBefore;
        EXPECT_EQ(o.Transform().sizeDelta.x, stoppedAt) << runningBefore;
    }
}

// Play does not complete the tween even with no duration: the value and the callback both wait for
// the next frame, so callers can rely on the callback not running inside Play.
TEST_F(UIAnimationTest, ZeroDurationEndsOnTheFirstFrame) {
    Object& o = h.Rect("snap");
    int finished = 0;
    Ref<UIAnimation> a = UIAnimation::PositionX(o.Transform(), 0, 42, 0);
    a->OnAnimationFinished.Add([&](Object*) { ++finished; });
    a->Play();
    EXPECT_EQ(o.Transform().anchoredPosition.x, 0.f);
    h.Frames(1);
    EXPECT_EQ(o.Transform().anchoredPosition.x, 42.f);
    EXPECT_EQ(finished, 1);
}

TEST_F(UIAnimationTest, ByIdGroupsAndScenePlacedTweens) {
    Object& o = h.Rect("group");
    CanvasGroup& cg = o.AddComponent<CanvasGroup>();
    UIAnimation& x = o.AddComponent<UIAnimation>();
    x.id = "intro";
    x.type = Type::PositionX;
    x.fromValue = 0;
    x.toValue = 10;
    x.duration = 0.25f;
    UIAnimation& fade = o.AddComponent<UIAnimation>();
    fade.id = "intro";
    fade.type = Type::Alpha;
    fade.fromValue = 1;
    fade.toValue = 0;
    fade.duration = 0.25f;
    UIAnimation& other = o.AddComponent<UIAnimation>();
    other.id = "outro";
    other.type = Type::PositionY;
    other.playOnStart = true;
    other.toValue = 5;
    other.duration = 0.25f;
    // Matches come back in the order the components were added.
    EXPECT_EQ(UIAnimation::GetAnimationsById(o, "intro"), (std::vector<UIAnimation*>{&x, &fade}));
    EXPECT_EQ(UIAnimation::GetAnimation(o, Type::Alpha), &fade);
    UIAnimation::PlayAllById(o, "intro");
    EXPECT_TRUE(x.IsPlaying() && fade.IsPlaying());
    EXPECT_FALSE(other.IsPlaying());
    h.Frames(1);  // starts run: the scene-placed tween plays by itself
    EXPECT_TRUE(other.IsPlaying());
    // Stops the group after one of its two frames, which leaves alpha at 0.5 as checked at the
    // end; the tween with the other id keeps running and reaches 5.
    UIAnimation::StopAllById(o, "intro");
    EXPECT_FALSE(x.IsPlaying() || fade.IsPlaying());
    h.Frames(3);
    EXPECT_EQ(o.Transform().anchoredPosition.y, 5.f);
    // Scene-placed tweens stay when they end.
    EXPECT_EQ(o.GetComponents<UIAnimation>().size(), 3u);
    EXPECT_FLOAT_EQ(cg.alpha, 0.5f);
}

TEST_F(UIAnimationTest, SwapTextFadesOutReplacesAndFadesIn) {
    Object& o = h.Rect("label");
    Text& text = o.AddComponent<Text>();
    text.SetText("old");
    text.SetColor({1, 0.5f, 0.25f, 1});
    // The given second covers both halves: 0.5 s to fade out, then 0.5 s to fade in.
    UIAnimation::SwapText(text, "new", 1);
    h.Frames(2);
    EXPECT_EQ(text.GetText(), "old");
    EXPECT_LT(text.GetColor().a, 1.f);
    h.Frames(2);
    // The text changes exactly when alpha is 0, so the switch is never visible.
    EXPECT_EQ(text.GetText(), "new");
    EXPECT_EQ(text.GetColor().a, 0.f);
    h.Frames(4);
    // The fade in returns to the colour the text had before the swap, with red, green and blue
    // unchanged.
    EXPECT_EQ(text.GetColor(), (Color{1, 0.5f, 0.25f, 1}));
    h.Frames(1);
    EXPECT_TRUE(o.GetComponents<UIAnimation>().empty());
}

}  // namespace
}  // namespace Orvane
