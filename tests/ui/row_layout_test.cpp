// The row of popup buttons and counters: children side by side, never past the row's own width.

#include <gtest/gtest.h>

#include "Harness.h"
#include "orvane/ui/RowLayout.h"

namespace Orvane {
namespace {

using Testing::Harness;

TEST(RowLayout, ARowTooNarrowNarrowsItsChildrenAlikeAndTheyWidenAgainWhenRoomComes) {
    Harness h;
    h.Frames(1);
    Object& row = h.Rect("row", nullptr, {800, 120});
    auto& layout = row.AddComponent<RowLayout>();
    layout.spacing = 20;
    Object& a = h.Rect("a", &row, {440, 120});
    Object& b = h.Rect("b", &row, {440, 120});
    Object& c = h.Rect("c", &row, {200, 120});
    c.SetActive(false);
    h.Frames(1);
    // 440 + 20 + 440 = 900 in 800: both narrowed to 390, side by side inside the row.
    EXPECT_FLOAT_EQ(a.Transform().sizeDelta.x, 390);
    EXPECT_FLOAT_EQ(b.Transform().sizeDelta.x, 390);
    const Rect row0 = row.Transform().WorldRect(), ra = a.Transform().WorldRect(), rb = b.Transform().WorldRect();
    EXPECT_GE(ra.xMin(), row0.xMin() - 0.01f);
    EXPECT_LE(rb.xMax(), row0.xMax() + 0.01f);
    EXPECT_NEAR(rb.xMin() - ra.xMax(), 20 * row0.width / 800, 0.01f);
    // One child gone: the other has room for the width it asked for.
    b.SetActive(false);
    h.Frames(1);
    EXPECT_FLOAT_EQ(a.Transform().sizeDelta.x, 440);
    // A width set from outside is the one asked for from then on.
    b.SetActive(true);
    c.SetActive(true);
    c.Transform().sizeDelta.x = 100;
    h.Frames(1);
    EXPECT_FLOAT_EQ(c.Transform().sizeDelta.x, 100 * (800.f - 40) / 980);
    // A row with room keeps every width.
    row.Transform().sizeDelta.x = 2000;
    h.Frames(1);
    EXPECT_FLOAT_EQ(a.Transform().sizeDelta.x, 440);
    EXPECT_FLOAT_EQ(c.Transform().sizeDelta.x, 100);
}

}  // namespace
}  // namespace Orvane
