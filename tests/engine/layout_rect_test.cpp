// Rectangle layout: anchors, pivot, size delta, anchored position, scale and rotation, the
// screen/local conversions and the canvas scaled from the reference resolution to the window.

#include <gtest/gtest.h>

#include "orvane/engine/RectTransform.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

// Positions, sizes and conversions are checked against numbers worked out by hand. The first tests
// set the fields of a RectTransform and ask for its rectangle, corners and point conversions, then
// cover turning, zero scale and the setters. LayoutCanvas starts the engine at several window
// sizes and checks that the canvas scale carries through to pixels. World coordinates are screen
// pixels with y upwards, and corners run lower-left, upper-left, upper-right, lower-right.
void ExpectNear(Vector2 got, Vector2 want, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
}

// The first five vectors are set, the rest is expected. Size is the anchor span times the parent's
// size plus sizeDelta, and the rectangle starts at minus pivot times size. For "anchor box inside
// the parent" the width is 0.5 * 400 + 10 = 210 and the height 0.5 * 200 = 100. Its pivot lies at
// -200 + 0.25 * 400 = -100 across and -100 up, which is (440, 860) on screen.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;                      // own rectangle, local frame
    Vector2 localPosition;          // pivot in the parent's frame
    Vector2 lowerLeft, upperRight;  // world corners
};

// Parent: 400 x 200 centred on a 1080 x 1920 screen at scale 1, so its rectangle is
// (-200, -100, 400, 200) and its local origin is the screen point (540, 960).
const RectCase kRectCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {0, 0},
     {-50, -25, 100, 50},
     {0, 0},
     {490, 935},
     {590, 985}},
    {"lower-left corner, pivot at its own corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 50},
     {10, 20},
     {0, 0, 100, 50},
     {-190, -80},
     {350, 880},
     {450, 930}},
    {"stretched with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-20, -10},
     {0, 0},
     {-190, -95, 380, 190},
     {0, 0},
     {350, 865},
     {730, 1055}},
    {"upper-right corner pulled in",
     {1, 1},
     {1, 1},
     {1, 1},
     {60, 40},
     {-5, -5},
     {-60, -40, 60, 40},
     {195, 95},
     {675, 1015},
     {735, 1055}},
    {"top bar stretched across",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 30},
     {0, 0},
     {-200, -30, 400, 30},
     {0, 100},
     {340, 1030},
     {740, 1060}},
    {"anchor box inside the parent",
     {0.25f, 0},
     {0.75f, 0.5f},
     {0, 0},
     {10, 0},
     {0, 0},
     {0, 0, 210, 100},
     {-100, -100},
     {440, 860},
     {650, 960}},
    {"off-centre pivot and offset",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.2f, 0.9f},
     {50, 100},
     {30, -40},
     {-10, -90, 50, 100},
     {30, -40},
     {560, 830},
     {610, 930}},
};

class LayoutRect : public EngineTest {};

TEST_F(LayoutRect, AnchorPivotAndSizeTable) {
    Object& parent = S().CreateObject("Parent");
    parent.Transform().sizeDelta = {400, 200};
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        Object& o = S().CreateObject(c.name, &parent);
        RectTransform& t = o.Transform();
        t.anchorMin = c.anchorMin;
        t.anchorMax = c.anchorMax;
        t.pivot = c.pivot;
        t.sizeDelta = c.sizeDelta;
        t.anchoredPosition = c.anchoredPosition;
        // No frame is stepped after the fields are set: the rectangle has to follow from their
        // present values when asked.
        Rect r = t.GetRect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-4);
        EXPECT_NEAR(r.y, c.rect.y, 1e-4);
        EXPECT_NEAR(r.width, c.rect.width, 1e-4);
        EXPECT_NEAR(r.height, c.rect.height, 1e-4);
        ExpectNear(t.LocalPosition(), c.localPosition, "local position");
        Vector2 corners[4];
        t.GetWorldCorners(corners);
        ExpectNear(corners[0], c.lowerLeft, "lower-left");
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y}, "upper-left");
        ExpectNear(corners[2], c.upperRight, "upper-right");
        ExpectNear(corners[3], {c.upperRight.x, c.lowerLeft.y}, "lower-right");
        // Anything asked of the rectangle agrees with the corners.
        Vector2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(t, c.upperRight, local));
        // The rectangle's own frame has its origin at the pivot. In the "centred" case (590, 985)
        // less the pivot at (540, 960) gives (50, 25), the rectangle's maximum.
        ExpectNear(local, c.rect.max(), "screen to local");
        EXPECT_TRUE(RectangleContainsScreenPoint(t, (c.lowerLeft + c.upperRight) * 0.5f));
        // One pixel past the right edge, so the result does not depend on whether the edge itself
        // counts as inside.
        EXPECT_FALSE(RectangleContainsScreenPoint(t, c.upperRight + Vector2{1, 0}));
    }
}

TEST_F(LayoutRect, ScaleAndRotationTurnTheCornersAboutThePivot) {
    Object& o = S().CreateObject("Turned");
    RectTransform& t = o.Transform();
    t.sizeDelta = {100, 50};
    t.localScale = {2, 1, 1};
    t.localRotationZ = 90;  // counter-clockwise
    Vector2 c[4];
    t.GetWorldCorners(c);
    // (-50, -25) scaled to (-100, -25), turned to (25, -100), plus the centre (540, 960).
    ExpectNear(c[0], {565, 860}, "lower-left");
    // Corners keep their local names when turned: the local upper-left (-50, 25) is scaled to
    // (-100, 25) and turned to (-25, -100), so it ends up at the lower left of the screen box.
    ExpectNear(c[1], {515, 860}, "upper-left");
    ExpectNear(c[2], {515, 1060}, "upper-right");
    ExpectNear(c[3], {565, 1060}, "lower-right");
    // The upright box around the turned corners: the scaled width of 200 has become its height and
    // the 50 its width.
    Rect w = t.WorldRect();
    EXPECT_NEAR(w.x, 515, 1e-3);
    EXPECT_NEAR(w.y, 860, 1e-3);
    EXPECT_NEAR(w.width, 50, 1e-3);
    EXPECT_NEAR(w.height, 200, 1e-3);

    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(t, {565, 860}, local));
    ExpectNear(local, {-50, -25}, "back to local");
    // This point is 90 above the centre, within the turned half height of 100 but far outside the
    // unturned 25. The next is 40 to the right, beyond the turned half width of 25 but within the
    // unturned 100.
    EXPECT_TRUE(RectangleContainsScreenPoint(t, {540, 1050}));  // inside the turned box
    EXPECT_FALSE(RectangleContainsScreenPoint(t, {580, 960}));  // inside the unturned one only

    // A child follows its parent's turn and scale.
    Object& child = S().CreateObject("Child", &o);
    // The offset goes through the parent's scale and then its turn: (10, 0) becomes (20, 0), then
    // (0, 20), which puts the pivot at 960 + 20 = 980.
    child.Transform().anchoredPosition = {10, 0};
    ExpectNear(child.Transform().Position(), {540, 980}, "child pivot");
    EXPECT_NEAR(child.Transform().WorldRotationZ(), 90, 1e-5);
    ExpectNear(child.Transform().LossyScale(), {2, 1}, "child scale");
}

TEST_F(LayoutRect, ZeroScaleCannotBeInverted) {
    Object& o = S().CreateObject("Flat");
    o.Transform().localScale = {0, 1, 1};
    Vector2 local{123, 456};
    // With no extent in x, a whole line of local points falls on one screen point, so there is no
    // way back. The conversion reports failure, and the hit test fails even at the pivot.
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(o.Transform(), {540, 960}, local));
    EXPECT_FALSE(RectangleContainsScreenPoint(o.Transform(), {540, 960}));
}

TEST_F(LayoutRect, SetPositionAndSizeHelpers) {
    Object& parent = S().CreateObject("Parent");
    parent.Transform().sizeDelta = {400, 200};
    parent.Transform().localScale = {2, 2, 1};
    Object& o = S().CreateObject("O", &parent);
    RectTransform& t = o.Transform();
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 0};
    t.SetPosition({600, 700});
    // SetPosition takes a world point, so it has to undo the parent's scale of 2 as well as its
    // position and the anchors.
    ExpectNear(t.Position(), {600, 700}, "set position");
    t.SetSizeWithCurrentAnchors(true, 150);
    t.SetSizeWithCurrentAnchors(false, 30);
    EXPECT_NEAR(t.Size().x, 150, 1e-4);
    EXPECT_NEAR(t.Size().y, 30, 1e-4);
    // The anchors already span the parent's 400, so a width of 150 needs 150 - 400 = -250. Sizes
    // are in local units, and the parent's scale does not enter.
    EXPECT_NEAR(t.sizeDelta.x, -250, 1e-4);
    // Has to clear the position and size set above as well as move the anchors, or the rectangle
    // would not match the parent's exactly.
    t.Stretch();
    EXPECT_EQ(t.GetRect(), (Rect{-200, -100, 400, 200}));
    ExpectNear(WorldToScreenPoint(t.Position()), {540, 960}, "world is screen");
}

// The scale is the smaller of width / 1080 and height / 1920, so the reference area always fits,
// and the canvas size is the window divided by it. For 1920 x 1080 that is min(1.78, 0.5625) =
// 0.5625, giving a canvas 1920 / 0.5625 = 3413.33 wide and 1920 high.
struct CanvasCase {
    int width, height;
    float scale;
    Vector2 canvasSize;  // layout units
};

const CanvasCase kCanvasCases[] = {
    {1080, 1920, 1, {1080, 1920}},
    {540, 960, 0.5f, {1080, 1920}},
    {720, 1920, 2.f / 3.f, {1080, 2880}},       // tall phone: extra height
    {1920, 1080, 0.5625f, {3413.3333f, 1920}},  // landscape: the reference height fits, width grows
    {2160, 3840, 2, {1080, 1920}},
};

class LayoutCanvas : public EngineTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(LayoutCanvas, ReferenceCanvasIsScaledToTheWindow) {
    const CanvasCase& c = GetParam();
    // Starts at the case's window size before anything is read from the canvas.
    Start(c.width, c.height);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    EXPECT_NEAR(S().Canvas().scaleFactor, c.scale, 1e-5);
    EXPECT_NEAR(S().Canvas().Size().x, c.canvasSize.x, 1e-2);
    EXPECT_NEAR(S().Canvas().Size().y, c.canvasSize.y, 1e-2);
    ExpectNear(E().CanvasToScreen({0, 0}), {w / 2, h / 2}, "canvas centre");

    Object& full = S().CreateObject("Full");
    full.Transform().Stretch();
    Rect r = full.Transform().WorldRect();
    EXPECT_NEAR(r.x, 0, 1e-2);
    EXPECT_NEAR(r.y, 0, 1e-2);
    EXPECT_NEAR(r.width, w, 1e-2);
    EXPECT_NEAR(r.height, h, 1e-2);

    // A 100-unit badge pinned to the upper-right corner covers 100 * scale pixels.
    Object& badge = S().CreateObject("Badge");
    // Anchors and pivot share the corner, so the badge grows inwards from it. In a 540 x 960
    // window it is 50 pixels wide and high, with its lower-left at (490, 910).
    badge.Transform().anchorMin = badge.Transform().anchorMax = badge.Transform().pivot = {1, 1};
    Vector2 corners[4];
    badge.Transform().GetWorldCorners(corners);
    ExpectNear(corners[2], {w, h}, "upper-right", 1e-2f);
    ExpectNear(corners[0], {w - 100 * c.scale, h - 100 * c.scale}, "lower-left", 1e-2f);
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(badge.Transform(), {w, h}, local));
    // The pivot is the local origin, so the window's corner converts to zero at any scale.
    ExpectNear(local, {0, 0}, "pivot in local units", 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutCanvas, ::testing::ValuesIn(kCanvasCases),
                         [](const ::testing::TestParamInfo<CanvasCase>& i) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique within the suite, so each window size can appear just
                             // once in the table.
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace Orvane::TestScene
