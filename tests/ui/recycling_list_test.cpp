/*
 * Checks a scrolling list that keeps item objects only for the rows in view, the errors a
 * clickable row logs, and a progress bar. The list fixture hands a handler 100 numbers, a hidden
 * template row and a scroll view; when the scroll position changes, the handler moves items from
 * rows that leave the view to rows that enter it. The row class counts its calls and the fixture
 * counts created items, which tells a reused object from a new one. The bar tests step frames,
 * because a set width is applied at frame end and an animated one over several frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "Harness.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/ui/ProgressBar.h"
#include "orvane/ui/RecyclableListHandler.h"

namespace Orvane {
namespace {

using Testing::Harness;

// A row over an int that counts its calls per object.
class NumberItem : public RecyclableListItem<int> {
    ORVANE_COMPONENT(NumberItem)
public:
    NumberItem() = default;
    // Passes on only the base, so a copy takes the member defaults, counters at 0 and shown at -1,
    // whatever the template holds. Declaring it removes the implicit default constructor, hence
    // the line above.
    NumberItem(const NumberItem& o) : RecyclableListItem<int>(o) {}
    int initialized = 0, setups = 0, removed = 0;
    int shown = -1;
    void Initialize(const int&) override { ++initialized; }
    void Setup(const int& n) override {
        ++setups;
        shown = n;
    }
    void Removed() override { ++removed; }
};

// With first left at 0 each value equals its row index, so tests compare shown values with row
// numbers directly.
std::vector<int> Numbers(int n, int first = 0) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// A viewport 600 high over rows 100 high: rows 0 to 5 are in view at the top.
class RecyclingListTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the handler in list goes before the scene that holds
    // the objects it was given.
    Harness h;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    NumberItem* templ = nullptr;
    std::unique_ptr<RecyclableListHandler<int>> list;
    std::vector<int> clicked;
    int created = 0;

    // SetUp runs after construction is complete, so its call reaches the answer of a derived
    // fixture.
    virtual bool ReportsClicks() const { return true; }
    void SetUp() override {
        h.Frames(1);
        Object& view = h.Rect("scroll_view", nullptr, {800, 600});
        view.AddComponent<Panel>();
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->inertia = false;
        Object& c = h.Rect("content", &view, {0, 0});
        // Anchored across the view's top edge with the pivot at its own top: the width follows the
        // view, the layout sets the height, and anchoredPosition.y is the distance scrolled, 0 at
        // the top.
        c.Transform().anchorMin = {0, 1};
        c.Transform().anchorMax = {1, 1};
        c.Transform().pivot = {0.5f, 1};
        c.AddComponent<VerticalLayoutGroup>().fitHeight = true;
        content = &c.Transform();
        scroll->content = content;
        Object& t = h.Rect("number_item", nullptr, {700, 100});
        t.AddComponent<Panel>();
        t.AddComponent<Button>();
        templ = &t.AddComponent<NumberItem>();
        t.SetActive(false);
        list = std::make_unique<RecyclableListHandler<int>>(Numbers(100), *templ, *content, *scroll);
        // Both callbacks are set before Setup, which already creates the first six items: set
        // later, created would miss them.
        list->OnListItemCreated = [this](RecyclableListItem<int>&) { ++created; };
        if (ReportsClicks()) list->OnListItemClicked = [this](const int& n) { clicked.push_back(n); };
        list->Setup();
    }
    // Rows whose placeholder holds an item.
    std::vector<int> BoundRows() const {
        std::vector<int> rows;
        const auto& ph = list->ListItemPlaceholders();
        for (std::size_t i = 0; i < ph.size(); ++i)
            if (ph[i]->GetObject().ChildCount() > 0) rows.push_back(static_cast<int>(i));
        return rows;
    }
    std::vector<int> Range(int a, int b) const {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }
    NumberItem* Item(int row) const { return static_cast<NumberItem*>(list->ItemAt(row)); }
    // Puts the given row at the top edge of the view; a fraction cuts that row. The normalised
    // position runs from 1 at the top to 0 at the end, over the content height less the 600 in
    // view. With 100 rows, row 30 gives 1 - 3000 / 9400, a scroll of 3000. The content must be
    // taller than 600, or the divisor is not positive.
    void ScrollToRow(float row) {
        scroll->SetVerticalNormalizedPosition(1 - row * 100 / (content->GetRect().height - 600));
    }
};

TEST_F(RecyclingListTest, SetupFillsTheViewFromTheTop) {
    EXPECT_EQ(list->ListItemPlaceholders().size(), 100u);
    EXPECT_EQ(list->TopItemIndex(), 0);
    EXPECT_EQ(list->BottomItemIndex(), 5);
    EXPECT_EQ(BoundRows(), Range(0, 5));
    EXPECT_EQ(list->ListItemSize(), (Vector2{700, 100}));
    EXPECT_EQ(list->ListItemPlaceholders()[7]->GetObject().Name(), "list_item");
    EXPECT_EQ(list->ListItemPlaceholders()[7]->sizeDelta.y, 100.f);
    EXPECT_EQ(content->GetRect().height, 10000.f);
    EXPECT_EQ(created, 6);
    for (int row = 0; row <= 5; ++row) {
        ASSERT_NE(Item(row), nullptr);
        EXPECT_EQ(Item(row)->Index, row);
        EXPECT_EQ(Item(row)->shown, row);
        EXPECT_EQ(Item(row)->initialized, 1);
        EXPECT_EQ(Item(row)->setups, 1);
    }
    // The pool's container sits in the content but takes no part in the layout.
    EXPECT_EQ(content->GetObject().Child(0)->Name(), "pool_container");
    EXPECT_EQ(list->ListItemPlaceholders()[0]->anchoredPosition.y, -50.f);
}

TEST_F(RecyclingListTest, ADragOfOneRowRecyclesTheTopItemToTheNewBottomRow) {
    // Lets the items hook their buttons, so that the empty click list at the end is owed to the
    // drag and not to unhooked rows.
    h.Frames(1);
    NumberItem* top = Item(0);
    Vector2 p = scroll->Transform().Position();   // the middle of the view
    float px = 100 * h.S().Canvas().scaleFactor;  // one row in screen pixels
    h.E().PointerDown(p);
    h.Frames(1);
    h.E().PointerMove(p + Vector2{0, 20});  // past the drag threshold: the drag begins here
    h.Frames(1);
    // The content follows only the movement made after the drag began, so the 20 pixels come on
    // top of the one row.
    h.E().PointerMove(p + Vector2{0, 20 + px});
    h.Frames(2);  // held still before the release: no fling
    h.E().PointerUp(p + Vector2{0, 20 + px});
    h.Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100.f);
    EXPECT_EQ(list->TopItemIndex(), 1);
    EXPECT_EQ(list->BottomItemIndex(), 6);
    EXPECT_EQ(BoundRows(), Range(1, 6));
    // The item of row 0 went back to the pool and came out again for row 6.
    EXPECT_EQ(Item(6), top);
    EXPECT_EQ(top->removed, 1);
    EXPECT_EQ(top->initialized, 1);
    EXPECT_EQ(top->setups, 2);
    EXPECT_EQ(top->shown, 6);
    EXPECT_EQ(top->Index, 6);
    EXPECT_EQ(created, 6);
    EXPECT_TRUE(clicked.empty());  // the drag cancelled the press on the row
}

TEST_F(RecyclingListTest, AJumpToTheEndFindsTheVisibleRowsWalkingForward) {
    // No frame is stepped in this test: rows are rebound within the position change itself. The
    // end lies at 10000 - 600 = 9400, which makes row 94 the top one.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 9400.f);
    EXPECT_EQ(list->TopItemIndex(), 94);
    EXPECT_EQ(list->BottomItemIndex(), 99);
    EXPECT_EQ(BoundRows(), Range(94, 99));
    EXPECT_EQ(created, 6);  // the same six objects, moved
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_EQ(BoundRows(), Range(0, 5));
    // A scroll of 4050 shows 4050 to 4650, which touches rows 40 to 46. Six items cannot fill
    // seven rows, so one more is created.
    ScrollToRow(40.5f);  // half rows at both ends: seven rows in view
    EXPECT_EQ(BoundRows(), Range(40, 46));
    EXPECT_EQ(created, 7);
}

TEST_F(RecyclingListTest, ReplacingTheDataHidesOrAddsPlaceholdersAndStartsAtTheTop) {
    ScrollToRow(30);
    // Surplus placeholders are switched off and kept, so the count stays at 100 with 3 active, and
    // the scroll returns from 3000 to 0.
    list->UpdateDataObjects(Numbers(3, 500));
    EXPECT_EQ(content->anchoredPosition.y, 0.f);
    EXPECT_EQ(list->ListItemPlaceholders().size(), 100u);
    int active = 0;
    for (const auto& ph : list->ListItemPlaceholders()) active += ph->GetObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 3);
    EXPECT_EQ(BoundRows(), Range(0, 2));
    EXPECT_EQ(list->BottomItemIndex(), 2);
    EXPECT_EQ(Item(1)->shown, 501);
    list->UpdateDataObjects(Numbers(120));
    EXPECT_EQ(list->ListItemPlaceholders().size(), 120u);
    EXPECT_EQ(list->ListItemPlaceholders()[119]->GetObject().Name(), "list_item");
    h.Frames(1);  // the layout places the new rows
    EXPECT_EQ(content->GetRect().height, 12000.f);
    EXPECT_EQ(BoundRows(), Range(0, 5));
    list->UpdateDataObjects({});
    EXPECT_TRUE(BoundRows().empty());
}

TEST_F(RecyclingListTest, RefreshSetsUpEveryItemInViewAgain) {
    list->Refresh();
    for (int row = 0; row <= 5; ++row) EXPECT_EQ(Item(row)->setups, 2);
    EXPECT_EQ(Item(0)->initialized, 1);
}

TEST_F(RecyclingListTest, TappingARowReportsItsDataObject) {
    h.Frames(1);  // items start and hook their buttons
    // The item now on row 12 was hooked while it showed one of rows 0 to 5, so the tap must report
    // the number of its present row.
    ScrollToRow(10);
    h.Frames(1);
    h.Tap(Item(12)->GetObject());
    EXPECT_EQ(clicked, std::vector<int>{12});
}

TEST_F(RecyclingListTest, AScrollAfterTheHandlerIsGoneReachesNothing) {
    // A copy, since the handler's own vector dies with it. The placeholders live on in the scene:
    // after the jump row 0 still has its item and row 99 has none, so nothing was rebound.
    std::vector<Ref<RectTransform>> rows = list->ListItemPlaceholders();
    list.reset();
    scroll->SetVerticalNormalizedPosition(0);
    h.Frames(1);
    EXPECT_EQ(rows[0]->GetObject().ChildCount(), 1u);
    EXPECT_EQ(rows[99]->GetObject().ChildCount(), 0u);
}

TEST_F(RecyclingListTest, ATapAfterTheHandlerIsGoneReachesNothing) {
    h.Frames(1);  // items start and hook their buttons
    Object& row = Item(2)->GetObject();
    list.reset();
    h.Tap(row);
    EXPECT_TRUE(clicked.empty());
}

class SilentListTest : public RecyclingListTest {
protected:
    bool ReportsClicks() const override { return false; }
};

TEST_F(SilentListTest, WithoutAClickCallbackTheItemsAreNotWired) {
    CaptureSink log;
    h.Frames(1);
    ASSERT_NE(Item(0), nullptr);
    // Without a callback neither the data nor the item's own click function is filled in. The
    // button is hooked all the same, so the tap below reaches the item and logs one error.
    EXPECT_FALSE(Item(0)->Data.has_value());
    EXPECT_FALSE(Item(0)->OnListItemClicked);
    h.Tap(Item(0)->GetObject());
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(
        log.Count(LogLevel::Error, "[ClickableListItem] OnListItemClicked has not been set on object number_item"), 1u);
}

TEST(ClickableListItem, MissingButtonAndMissingCallbackLogErrors) {
    Harness h;
    CaptureSink log;
    class Plain : public ClickableListItem {
        ORVANE_COMPONENT(Plain)
    };
    Object& o = h.Rect("row_without_button");
    Plain& item = o.AddComponent<Plain>();
    // The missing button is logged in this frame. With no button to press, the click method is
    // then called by hand to reach the second error.
    h.Frames(1);
    item.OnButtonClicked();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "[ClickableListItem] The object row_without_button has no Button component",
                  "[ClickableListItem] OnListItemClicked has not been set on object row_without_button"}));
}

// ---------------------------------------------------------------- progress bar

class ProgressBarTest : public ::testing::Test {
protected:
    Harness h;
    ProgressBar* bar = nullptr;
    void SetUp() override {
        h.Frames(1);
        Object& o = h.Rect("progress", nullptr, {500, 40});
        bar = &o.AddComponent<ProgressBar>();
        Object& fill = h.Rect("fill_area", &o);
        fill.Transform().Stretch();
        Object& b = h.Rect("bar", &fill, {0, 0});
        // Left and right anchors coincide, so sizeDelta.x is the whole width, growing rightwards
        // from the left pivot. Vertically the bar stretches, so a sizeDelta.y of 0 means full
        // height.
        b.Transform().anchorMin = {0, 0};
        b.Transform().anchorMax = {0, 1};
        b.Transform().pivot = {0, 0.5f};
        b.AddComponent<Panel>();
        bar->barFillArea = &fill.Transform();
        bar->bar = &b.Transform();
        bar->minSize = 40;
    }
};

TEST_F(ProgressBarTest, WidthsRunFromTheMinimumToTheFillArea) {
    // The width is 40 + progress * (500 - 40), so 0.5 gives 40 + 230 = 270. Progress is not
    // clamped: 1.5 goes past the fill area and -0.5 turns negative.
    struct Case {
        float progress, width;
    } cases[] = {{0, 40}, {1, 500}, {0.5f, 270}, {1.5f, 730}, {-0.5f, -190}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(bar->GetBarWidth(c.progress), c.width) << c.progress;
}

TEST_F(ProgressBarTest, SetProgressAppliesAtTheEndOfTheFrame) {
    bar->SetProgress(0.5f);
    EXPECT_EQ(bar->bar->sizeDelta.x, 0.f);
    h.Frames(1);
    EXPECT_EQ(bar->bar->sizeDelta.x, 270.f);
    EXPECT_EQ(bar->bar->sizeDelta.y, 0.f);
}

TEST_F(ProgressBarTest, AnInactiveBarAppliesItsProgressOnceActiveAgain) {
    bar->GetObject().SetActive(false);
    bar->SetProgress(1);
    // The flag keeps the value waiting while the object is inactive and is cleared once the width
    // has been applied.
    EXPECT_TRUE(bar->setOnUpdate);
    h.Frames(3);
    EXPECT_EQ(bar->bar->sizeDelta.x, 0.f);
    bar->GetObject().SetActive(true);
    h.Frames(1);
    EXPECT_EQ(bar->bar->sizeDelta.x, 500.f);
    EXPECT_FALSE(bar->setOnUpdate);
}

TEST_F(ProgressBarTest, ACopyOfABarSetWhileInactiveShowsTheValueItIsGivenAfterwards) {
    // A template set while inactive, copied (a pooled list item) and set at once: its first frame
    // must not put the template's waiting value back.
    bar->GetObject().SetActive(false);
    bar->SetProgress(0);
    Object& copyObject = h.S().Instantiate(bar->GetObject());
    copyObject.SetActive(true);
    auto* copy = copyObject.GetComponent<ProgressBar>();
    ASSERT_NE(copy, nullptr);
    // The template's waiting 0 would give a width of 40, this 0.5 gives 270; three frames leave
    // time for a late 40 to show.
    copy->SetProgress(0.5f);
    h.Frames(3);
    EXPECT_EQ(copy->bar->sizeDelta.x, 270.f);
}

TEST_F(ProgressBarTest, AnimatedProgressStartsAtOnceAndTweensAfterTheDelay) {
    // Runs from 0 to 1 in 0.5 s after a delay of 0.25 s, at 0.125 s a frame: two frames use up the
    // delay and two more reach the middle, 270.
    bar->SetProgressAnimated(0, 1, 0.5f, 0.25f);
    EXPECT_EQ(bar->bar->sizeDelta.x, 40.f);
    h.Frames(2);
    EXPECT_EQ(bar->bar->sizeDelta.x, 40.f);
    h.Frames(2);
    EXPECT_FLOAT_EQ(bar->bar->sizeDelta.x, 270.f);
    // A new animation replaces the running one.
    bar->SetProgressAnimated(0.5f, 0, 0.5f, 0);
    // Two animations on one bar would both write its width, so the old component must be gone as
    // soon as the new one is added.
    EXPECT_EQ(bar->bar->GetObject().GetComponents<UIAnimation>().size(), 1u);
    h.Frames(4);
    EXPECT_EQ(bar->bar->sizeDelta.x, 40.f);
}

}  // namespace
}  // namespace Orvane
