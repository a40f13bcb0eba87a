// The vertical scroll view: drags move the content within its range, a fast release throws it,
// its viewport clips drawing and hits, and a drag cancels the click of a button inside it.

#include <gtest/gtest.h>

#include "orvane/engine/Ui.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

// Screen 1080 x 1920 at scale 1. The viewport is 600 x 800 around the screen centre: x 240..840,
// y 560..1360 (y up). The content hangs from the viewport's top edge, so its anchored y is the
// scroll offset, 0 .. content height - 800.
class UiScroll : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }
    void Build() {
        values.clear();
        Panel& bg = AddPanel("Scroll", {600, 800});
        view = &bg.GetObject();
        view->AddComponent<RectMask>();
        scroll = &view->AddComponent<ScrollRect>();
        Object& c = S().CreateObject("Content", view);
        c.Transform().anchorMin = {0, 1};
        c.Transform().anchorMax = {1, 1};
        c.Transform().pivot = {0.5f, 1};
        c.Transform().sizeDelta = {0, 2000};
        content = &c.Transform();
        scroll->content = content;
        scroll->onValueChanged.Add([this](Vector2 v) { values.push_back(v.y); });
        Step();
    }
    float Offset() const { return content->anchoredPosition.y; }
    // Press, pass the drag threshold, then move `pixels` upward one frame per step of `perFrame`.
    void DragUp(float pixels, float perFrame, Vector2 from = {540, 700}) {
        E().PointerDown(from);
        Step();
        Vector2 p = from + Vector2{0, 10};
        E().PointerMove(p);
        Step();
        for (float done = 0; done < pixels; done += perFrame) {
            p.y += perFrame;
            E().PointerMove(p);
            Step();
        }
        last = p;
    }

    Object* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> values;
    Vector2 last;
};

TEST_F(UiScroll, DragMovesTheContentWithinItsRange) {
    E().PointerDown({540, 700});
    Step();
    E().PointerMove({540, 710});  // the drag starts here
    Step();
    E().PointerMove({540, 810});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 100);
    E().PointerMove({540, 4000});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 1200);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    E().PointerMove({540, -3000});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 0);
    E().PointerUp({540, -3000});
    Step(5);
    EXPECT_FLOAT_EQ(Offset(), 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 1 - 100.f / 1200.f);
    EXPECT_FLOAT_EQ(values[1], 0);
    EXPECT_FLOAT_EQ(values[2], 1);
}

TEST_F(UiScroll, DragFollowsThePointerInLayoutUnitsOnAScaledScreen) {
    // Half-size window: 100 pixels are 200 layout units.
    Start(540, 960);
    Build();
    E().PointerDown({270, 400});
    E().PointerMove({270, 410});
    Step();
    E().PointerMove({270, 510});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 200);
}

TEST_F(UiScroll, FastReleaseKeepsMovingAndSlowsDown) {
    DragUp(40, 20);  // 20 units per 1/64 s frame: 1280 units per second
    EXPECT_FLOAT_EQ(Offset(), 40);
    EXPECT_FLOAT_EQ(scroll->Velocity(), 1280);
    E().PointerUp(last);
    Step();
    float prev = Offset();
    float prevV = scroll->Velocity();
    EXPECT_GT(prev, 40);
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_GT(Offset(), prev);
        EXPECT_LT(scroll->Velocity(), prevV);
        prev = Offset();
        prevV = scroll->Velocity();
    }
    Step(400);
    EXPECT_EQ(scroll->Velocity(), 0);
    // The throw covers v0 / 64 * q / (1 - q) with q = 0.135^(1/64) per frame: 20 * 31.47 = 629.4.
    EXPECT_NEAR(Offset(), 40 + 629.4f, 2);
    float rest = Offset();
    Step(5);
    EXPECT_EQ(Offset(), rest);
}

TEST_F(UiScroll, HoldingStillBeforeReleaseThrowsNothing) {
    DragUp(40, 20);
    Step(10);  // 10 / 64 s without moving
    E().PointerUp(last);
    Step(20);
    EXPECT_FLOAT_EQ(Offset(), 40);
    EXPECT_EQ(scroll->Velocity(), 0);
}

TEST_F(UiScroll, ThrowStopsAtTheEndOfTheContent) {
    content->sizeDelta.y = 900;  // 100 units of range
    DragUp(80, 40);
    E().PointerUp(last);
    Step(30);
    EXPECT_FLOAT_EQ(Offset(), 100);
    EXPECT_EQ(scroll->Velocity(), 0);
    EXPECT_FLOAT_EQ(values.back(), 0);
}

TEST_F(UiScroll, WheelScrollsByTheSensitivity) {
    E().Inject({InputEvent::Kind::Wheel, kMousePointerId, {540, 960}, {0, -2}});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 120);
    E().Inject({InputEvent::Kind::Wheel, kMousePointerId, {540, 960}, {0, 5}});
    Step();
    EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(UiScroll, DisabledScrollViewDoesNotScroll) {
    scroll->SetEnabled(false);
    DragUp(200, 50);
    E().PointerUp(last);
    E().Inject({InputEvent::Kind::Wheel, kMousePointerId, {540, 960}, {0, -2}});
    Step(5);
    EXPECT_EQ(Offset(), 0);
    EXPECT_TRUE(values.empty());
}

TEST_F(UiScroll, ContentOutsideTheViewportIsClippedForHitsAndDrawing) {
    Panel& below = AddPanel("Below", {400, 100}, &content->GetObject());
    below.Transform().anchorMin = below.Transform().anchorMax = {0.5f, 1};
    below.Transform().anchoredPosition = {0, -900};  // centre at y 1360 - 900 = 460 on screen
    Step();
    EXPECT_NE(EventSystem::Raycast(S(), {540, 460}), &below);
    const DrawList& dl = E().LastDrawList();
    ASSERT_EQ(dl.commands.size(), 1u);  // background and row share the viewport's clip
    EXPECT_EQ(dl.commands[0].clip, (ClipRect{240, 560, 600, 800, true}));
    EXPECT_EQ(dl.commands[0].indexCount, 12u);

    scroll->SetVerticalNormalizedPosition(1 - 500.f / 1200.f);
    EXPECT_NEAR(Offset(), 500, 1e-3);
    EXPECT_EQ(EventSystem::Raycast(S(), {540, 960}), &below);
}

TEST_F(UiScroll, DragCancelsTheClickOfAButtonInside) {
    Panel& row = AddPanel("Row", {500, 100}, &content->GetObject());
    row.Transform().anchorMin = row.Transform().anchorMax = {0.5f, 1};
    row.Transform().anchoredPosition = {0, -300};  // centre at y 1060
    int clicks = 0;
    row.GetObject().AddComponent<Button>().onClick.Add([&clicks] { ++clicks; });
    Step();
    Click({540, 1060});
    EXPECT_EQ(clicks, 1);

    DragUp(100, 50, {540, 1060});
    E().PointerUp(last);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(Offset(), 100);
}

// The content destroyed in the middle of a drag: the scroll view holds no dangling rectangle; drags,
// wheel and inertia do nothing, and the view reads as at its top.
TEST_F(UiScroll, ContentDestroyedMidDragLeavesTheViewInertAndSafe) {
    DragUp(300, 50);
    ASSERT_GT(Offset(), 0);
    content->GetObject().Destroy();
    Step();
    EXPECT_FALSE(scroll->content);
    const std::size_t moves = values.size();
    E().PointerMove(last + Vector2{0, 200});
    E().PointerUp(last + Vector2{0, 200});
    E().Inject({InputEvent::Kind::Wheel, kMousePointerId, {540, 960}, {0, -3}});
    Step(5);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(values.size(), moves);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
}

}  // namespace
}  // namespace Orvane::TestScene
