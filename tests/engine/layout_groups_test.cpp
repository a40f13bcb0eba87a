// Grid and vertical layout groups, run by the canvas pass or by ForceRebuildLayoutImmediate.

#include <gtest/gtest.h>

#include "orvane/engine/Ui.h"
#include "scene_test_harness.h"

namespace Orvane::TestScene {
namespace {

// Upper-left corner and size of a child in its parent's local frame.
struct Box {
    float left, top, width, height;
};

Box BoxOf(const Object& o) {
    const RectTransform& t = o.Transform();
    Rect r = t.GetRect();
    Vector2 p = t.LocalPosition();
    return {p.x + r.xMin(), p.y + r.yMax(), r.width, r.height};
}

void ExpectBox(const Object& o, Box want) {
    SCOPED_TRACE(o.Name());
    Box got = BoxOf(o);
    EXPECT_NEAR(got.left, want.left, 1e-3);
    EXPECT_NEAR(got.top, want.top, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

class LayoutGroups : public EngineTest {
protected:
    // A 400 x 300 panel centred on the canvas: its local rectangle is (-200, -150, 400, 300).
    Object& Holder() {
        Object& o = S().CreateObject("Holder");
        o.Transform().sizeDelta = {400, 300};
        return o;
    }
    std::vector<Object*> Children(Object& parent, int n) {
        std::vector<Object*> out;
        for (int i = 0; i < n; ++i) {
            Object& c = S().CreateObject("c" + std::to_string(i), &parent);
            c.Transform().pivot = {0.1f * static_cast<float>(i), 0.8f};  // pivots must not matter
            out.push_back(&c);
        }
        return out;
    }
};

struct GridCase {
    const char* name;
    int columns;
    ChildAlignment alignment;
    float holderWidth;
    // Column and row of each of the 5 children, and the offset of the first cell from the
    // holder's upper-left corner.
    int cols;
    float startX, startY;
};

// Cell 100 x 50, spacing (10, 5), padding left 20, right 20, top 10, bottom 0.
const GridCase kGridCases[] = {
    {"three fixed columns", 3, ChildAlignment::UpperLeft, 400, 3, 20, 10},
    // Fitting: (width - 40 + 10) / 110 columns, rounded down: 400 -> 3, 470 -> exactly 4.
    {"as many as fit", 0, ChildAlignment::UpperLeft, 400, 3, 20, 10},
    {"as many as fit, exactly four", 0, ChildAlignment::UpperLeft, 470, 4, 20, 10},
    // 3 columns use 320 of the 360 inside the padding: 20 either side.
    {"centred on top", 3, ChildAlignment::UpperCenter, 400, 3, 40, 10},
    // 2 rows use 105 of the 290 below the top padding: 92.5 above and below.
    {"centred in the middle", 3, ChildAlignment::MiddleCenter, 400, 3, 40, 102.5f},
};

TEST_F(LayoutGroups, GridPlacesCellsInRowsFromTheTopLeft) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        Object& h = Holder();
        h.Transform().sizeDelta.x = c.holderWidth;
        auto& g = h.AddComponent<GridLayoutGroup>();
        g.cellSize = {100, 50};
        g.spacing = {10, 5};
        g.padding = {20, 20, 10, 0};
        g.constraintCount = c.columns;
        g.childAlignment = c.alignment;
        auto kids = Children(h, 5);
        ForceRebuildLayoutImmediate(h.Transform());
        const float left = -c.holderWidth / 2, top = 150;
        for (int i = 0; i < 5; ++i)
            ExpectBox(*kids[static_cast<std::size_t>(i)],
                      {left + c.startX + static_cast<float>(i % c.cols) * 110,
                       top - c.startY - static_cast<float>(i / c.cols) * 55, 100, 50});
        h.Destroy();
        Step();
    }
}

TEST_F(LayoutGroups, GridSkipsInactiveChildrenAndFollowsChangesEachFrame) {
    Object& h = Holder();
    auto& g = h.AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.constraintCount = 2;
    auto kids = Children(h, 3);
    kids[0]->SetActive(false);
    Step();  // the canvas pass lays out
    ExpectBox(*kids[1], {-200, 150, 100, 50});
    ExpectBox(*kids[2], {-100, 150, 100, 50});
    kids[0]->SetActive(true);
    g.cellSize = {80, 40};
    Step();
    ExpectBox(*kids[0], {-200, 150, 80, 40});
    ExpectBox(*kids[1], {-120, 150, 80, 40});
    ExpectBox(*kids[2], {-200, 110, 80, 40});
}

TEST_F(LayoutGroups, VerticalStacksActiveChildrenWithSpacingAndPadding) {
    Object& h = Holder();
    auto& v = h.AddComponent<VerticalLayoutGroup>();
    v.padding = {10, 30, 20, 5};
    v.spacing = 8;
    auto kids = Children(h, 4);
    const float heights[] = {50, 70, 40, 30};
    for (std::size_t i = 0; i < 4; ++i) kids[i]->Transform().sizeDelta = {123, heights[i]};
    kids[2]->SetActive(false);
    ForceRebuildLayoutImmediate(h.Transform());
    // Width 400 - 10 - 30 = 360 from x = -200 + 10; tops 20, 20 + 50 + 8, then + 70 + 8.
    ExpectBox(*kids[0], {-190, 150 - 20, 360, 50});
    ExpectBox(*kids[1], {-190, 150 - 78, 360, 70});
    ExpectBox(*kids[3], {-190, 150 - 156, 360, 30});

    v.fitHeight = true;
    ForceRebuildLayoutImmediate(h.Transform());
    // 156 + 30 + the bottom padding of 5.
    EXPECT_NEAR(h.Transform().Size().y, 191, 1e-3);
    EXPECT_NEAR(BoxOf(*kids[0]).top, 191.f / 2 - 20, 1e-3);
}

TEST_F(LayoutGroups, VerticalWithoutWidthControlKeepsWidthsAndAligns) {
    Object& h = Holder();
    auto& v = h.AddComponent<VerticalLayoutGroup>();
    v.controlChildWidth = false;
    v.padding = {10, 30, 0, 0};
    auto kids = Children(h, 2);
    kids[0]->Transform().sizeDelta = {100, 40};
    kids[1]->Transform().sizeDelta = {200, 60};
    ForceRebuildLayoutImmediate(h.Transform());
    ExpectBox(*kids[0], {-190, 150, 100, 40});
    ExpectBox(*kids[1], {-190, 110, 200, 60});
    v.childAlignment = ChildAlignment::UpperCenter;
    ForceRebuildLayoutImmediate(h.Transform());
    // Centred inside the padding: 10 + (360 - w) / 2.
    ExpectBox(*kids[0], {-200 + 140, 150, 100, 40});
    ExpectBox(*kids[1], {-200 + 90, 110, 200, 60});
}

TEST_F(LayoutGroups, ForceRebuildRunsNestedGroupsParentsFirst) {
    Object& h = Holder();
    h.AddComponent<VerticalLayoutGroup>();
    Object& row = S().CreateObject("Row", &h);
    row.Transform().sizeDelta = {0, 100};
    auto& g = row.AddComponent<GridLayoutGroup>();
    g.cellSize = {50, 50};
    auto cells = Children(row, 9);
    ForceRebuildLayoutImmediate(h.Transform());
    // The row spans the holder's 400 width, so 8 cells fit in a line.
    ExpectBox(row, {-200, 150, 400, 100});
    ExpectBox(*cells[7], {-200 + 350, 50, 50, 50});
    ExpectBox(*cells[8], {-200, 0, 50, 50});
}

TEST_F(LayoutGroups, AFittedSectionInsideAStackIsMeasuredBeforeItsParentPlacesIt) {
    Object& h = Holder();
    h.AddComponent<VerticalLayoutGroup>();
    Object& section = S().CreateObject("Section", &h);
    auto& inner = section.AddComponent<VerticalLayoutGroup>();
    inner.fitHeight = true;
    for (Object* r : Children(section, 3)) r->Transform().sizeDelta = {0, 40};
    Object& footer = S().CreateObject("Footer", &h);
    footer.Transform().sizeDelta = {0, 30};
    // One pass is enough: the section's height comes from its rows, not from last frame.
    ForceRebuildLayoutImmediate(h.Transform());
    ExpectBox(section, {-200, 150, 400, 120});
    ExpectBox(footer, {-200, 30, 400, 30});
}

}  // namespace
}  // namespace Orvane::TestScene
