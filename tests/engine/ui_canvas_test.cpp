// The canvas pass and hit test: canvas groups combined down the tree, the topmost graphic that
// takes a hit, clipping by masks, mesh rebuilds only when needed, and drawing in hierarchy order.

#include <gtest/gtest.h>

#include "orvane/engine/Canvas.h"
#include "orvane/engine/Ui.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

// On a 1080 x 1920 screen at scale 1, a root object's local origin is the screen point (540, 960).
constexpr Vector2 kCentre{540, 960};

class UiCanvas : public EngineTest {
protected:
    Graphic* HitAt(Vector2 p) { return EventSystem::Raycast(S(), p); }
    // Colours of the quads in the draw list, in drawing order (one entry per 4 vertices).
    std::vector<int> QuadReds() {
        std::vector<int> reds;
        const auto& v = E().LastDrawList().vertices;
        for (std::size_t i = 0; i < v.size(); i += 4) reds.push_back(v[i].r);
        return reds;
    }
};

TEST_F(UiCanvas, CanvasGroupsCombineDownTheTree) {
    Object& a = S().CreateObject("A");
    CanvasGroup& ga = a.AddComponent<CanvasGroup>();
    ga.alpha = 0.5f;
    Object& b = S().CreateObject("B", &a);
    CanvasGroup& gb = b.AddComponent<CanvasGroup>();
    gb.alpha = 0.5f;
    gb.interactable = false;
    Object& c = S().CreateObject("C", &b);
    Object& d = S().CreateObject("D", &c);
    CanvasGroup& gd = d.AddComponent<CanvasGroup>();
    gd.blocksRaycasts = false;

    struct Want {
        const Object* o;
        float alpha;
        bool interactable, blocks;
    };
    for (const Want& w : {Want{&a, 0.5f, true, true}, Want{&b, 0.25f, false, true}, Want{&c, 0.25f, false, true},
                          Want{&d, 0.25f, false, false}}) {
        SCOPED_TRACE(w.o->Name());
        GroupState s = CombinedGroupState(*w.o);
        EXPECT_FLOAT_EQ(s.alpha, w.alpha);
        EXPECT_EQ(s.interactable, w.interactable);
        EXPECT_EQ(s.blocksRaycasts, w.blocks);
    }
    // A group that ignores its parents starts afresh; a disabled group counts for nothing.
    gd.ignoreParentGroups = true;
    GroupState s = CombinedGroupState(d);
    EXPECT_FLOAT_EQ(s.alpha, 1);
    EXPECT_TRUE(s.interactable);
    gb.SetEnabled(false);
    EXPECT_FLOAT_EQ(CombinedGroupState(c).alpha, 0.5f);
    EXPECT_TRUE(CombinedGroupState(c).interactable);
}

TEST_F(UiCanvas, GroupAlphaMultipliesTheDrawnAlpha) {
    Panel& p = AddPanel("P", {100, 100});
    p.SetColor({1, 1, 1, 0.8f});
    Object& holder = S().CreateObject("Holder");
    holder.AddComponent<CanvasGroup>().alpha = 0.5f;
    p.GetObject().SetParent(&holder, false);
    Object& inner = p.GetObject();
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Step();
    const auto& v = E().LastDrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    // 0.8 -> 204, then * 0.25 = 51.
    EXPECT_EQ(v[0].a, 51);
    EXPECT_EQ(v[0].r, 255);

    // A fully transparent group draws nothing.
    inner.GetComponent<CanvasGroup>()->alpha = 0;
    Step();
    EXPECT_TRUE(E().LastDrawList().vertices.empty());
}

TEST_F(UiCanvas, TopmostGraphicThatAcceptsHitsWins) {
    Panel& back = AddPanel("Back", {400, 400});
    Panel& child = AddPanel("Child", {100, 100}, &back.GetObject());
    Panel& front = AddPanel("Front", {200, 200}, nullptr, {150, 0});
    Text& label = S().CreateObject("Label", &front.GetObject()).AddComponent<Text>();

    EXPECT_EQ(HitAt(kCentre), &child);                    // a child over its parent
    EXPECT_EQ(HitAt(kCentre + Vector2{150, 0}), &front);  // a later root over an earlier one; text takes no hits
    EXPECT_EQ(HitAt(kCentre + Vector2{-150, 150}), &back);
    EXPECT_EQ(HitAt(kCentre + Vector2{300, 300}), nullptr);
    (void)label;

    front.raycastTarget = false;
    EXPECT_EQ(HitAt(kCentre + Vector2{150, 0}), &back);
    front.raycastTarget = true;
    front.GetObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(HitAt(kCentre + Vector2{150, 0}), &back);
    front.GetObject().SetActive(false);
    child.SetEnabled(false);
    EXPECT_EQ(HitAt(kCentre), &back);
    // Moving a sibling changes which one is on top.
    Panel& cover = AddPanel("Cover", {400, 400});
    EXPECT_EQ(HitAt(kCentre), &cover);
    cover.GetObject().SetAsFirstSibling();
    EXPECT_EQ(HitAt(kCentre), &back);
}

TEST_F(UiCanvas, HitTestFollowsRotationAndScale) {
    Panel& p = AddPanel("P", {200, 20});
    p.Transform().localRotationZ = 90;
    p.Transform().localScale = {1, 2, 1};
    // Now 40 wide and 200 tall on screen.
    EXPECT_EQ(HitAt(kCentre + Vector2{0, 95}), &p);
    EXPECT_EQ(HitAt(kCentre + Vector2{19, 0}), &p);
    EXPECT_EQ(HitAt(kCentre + Vector2{25, 0}), nullptr);
    EXPECT_EQ(HitAt(kCentre + Vector2{90, 0}), nullptr);
}

TEST_F(UiCanvas, MaskClipsHitsAndDrawing) {
    Panel& under = AddPanel("Under", {800, 800});
    Object& mask = S().CreateObject("Mask");
    mask.Transform().sizeDelta = {200, 200};
    mask.AddComponent<RectMask>();
    Panel& big = AddPanel("Big", {600, 100}, &mask);
    EXPECT_EQ(HitAt(kCentre + Vector2{50, 0}), &big);
    EXPECT_EQ(HitAt(kCentre + Vector2{250, 0}), &under);  // outside the mask: the big panel is not there

    Step();
    const DrawList& dl = E().LastDrawList();
    ASSERT_EQ(dl.commands.size(), 2u);
    EXPECT_FALSE(dl.commands[0].clip.enabled);
    // The mask's rectangle, top-left origin: x 440..640, y 1920 - 1060 = 860 .. 1060.
    EXPECT_EQ(dl.commands[1].clip, (ClipRect{440, 860, 200, 200, true}));
    EXPECT_EQ(dl.commands[1].indexCount, 6u);

    // Nested masks clip to their overlap.
    Object& inner = S().CreateObject("Inner", &mask);
    inner.Transform().sizeDelta = {100, 400};
    inner.Transform().anchoredPosition = {100, 0};
    inner.AddComponent<RectMask>();
    AddPanel("Deep", {50, 50}, &inner);
    Step();
    ASSERT_EQ(dl.commands.size(), 3u);
    EXPECT_EQ(dl.commands[2].clip, (ClipRect{590, 860, 50, 200, true}));
}

TEST_F(UiCanvas, MeshIsRebuiltOnlyWhenDirtyOrResized) {
    Object& parent = S().CreateObject("Parent");
    parent.Transform().sizeDelta = {300, 300};
    Panel& p = AddPanel("P", {100, 100}, &parent);
    Step();
    EXPECT_EQ(p.RebuildCount(), 1u);
    Step(3);
    EXPECT_EQ(p.RebuildCount(), 1u);

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::uint64_t rebuilds;  // after the change and one frame
    };
    const Change changes[] = {
        {"moved",
         [&] {
             p.Transform().anchoredPosition = {30, 40};
         },
         1},
        {"tinted",
         [&] {
             p.SetTint({0.5f, 0.5f, 0.5f, 1});
         },
         1},
        {"parent moved and turned", [&] { parent.Transform().localRotationZ = 45; }, 1},
        {"same colour again", [&] { p.SetColor(p.GetColor()); }, 1},
        {"new colour",
         [&] {
             p.SetColor({0, 1, 0, 1});
         },
         2},
        {"resized",
         [&] {
             p.Transform().sizeDelta = {120, 100};
         },
         3},
        {"stretched inside a parent that grows", [&] { p.Transform().Stretch(); }, 4},
        {"parent grows",
         [&] {
             parent.Transform().sizeDelta = {400, 300};
         },
         5},
        {"marked dirty", [&] { p.SetVerticesDirty(); }, 6},
        {"shown again",
         [&] {
             p.GetObject().SetActive(false);
             p.GetObject().SetActive(true);
         },
         7},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Step();
        EXPECT_EQ(p.RebuildCount(), c.rebuilds);
    }
    // Moving without rebuilding still draws in the new place.
    p.Transform().localScale = {0.5f, 0.5f, 1};
    parent.Transform().localRotationZ = 0;
    Step();
    const auto& v = E().LastDrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    // The stretched panel fills the 400 x 300 parent, halved: x 440..640, top-left y 960 - 75 .. 960 + 75.
    EXPECT_FLOAT_EQ(v[0].x, 440);
    EXPECT_FLOAT_EQ(v[0].y, 1035);
    EXPECT_FLOAT_EQ(v[2].x, 640);
    EXPECT_FLOAT_EQ(v[2].y, 885);
    EXPECT_EQ(p.RebuildCount(), 7u);
    EXPECT_EQ(v[0].r, 0);  // the tint halves a zero red; green is 255 * 0.5
    EXPECT_EQ(v[0].g, 128);
}

TEST_F(UiCanvas, DrawListFollowsHierarchyOrder) {
    // Red channels tell the quads apart: 10, 20, 30, 40.
    auto make = [&](const char* name, int red, Object* parent) -> Object& {
        Panel& p = AddPanel(name, {10, 10}, parent);
        p.SetColor({static_cast<float>(red) / 255.f, 0, 0, 1});
        return p.GetObject();
    };
    Object& a = make("A", 10, nullptr);
    make("A1", 20, &a);
    Object& b = make("B", 30, nullptr);
    Object& a2 = make("A2", 40, &a);
    Step();
    EXPECT_EQ(QuadReds(), (std::vector<int>{10, 20, 40, 30}));
    b.SetAsFirstSibling();
    a2.SetSiblingIndex(0);
    Step();
    EXPECT_EQ(QuadReds(), (std::vector<int>{30, 10, 40, 20}));
    a.SetActive(false);
    Step();
    EXPECT_EQ(QuadReds(), (std::vector<int>{30}));
    // Untextured, unclipped quads share one command.
    EXPECT_EQ(E().LastDrawList().commands.size(), 1u);
}

}  // namespace
}  // namespace Orvane::TestScene
