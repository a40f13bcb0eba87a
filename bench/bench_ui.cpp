// UI framework hot paths: tweens advanced by the frame update, and the recycling list's scroll step.

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <vector>

#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Time.h"
#include "orvane/engine/Ui.h"
#include "orvane/ui/RecyclableListHandler.h"

namespace {

using namespace Orvane;

// One frame's update pass over n objects, each with a running alpha tween (looping, so that
// every iteration advances n live tweens).
void BM_Tween_Update(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    for (int i = 0; i < n; ++i) {
        Object& o = scene.CreateObject("panel");
        CanvasGroup& cg = o.AddComponent<CanvasGroup>();
        Ref<UIAnimation> a = UIAnimation::Alpha(cg, 0, 1, 0.5f + 0.001f * static_cast<float>(i));
        a->loopType = UIAnimation::LoopType::Reverse;
        a->style = UIAnimation::Style::EaseOut;
        a->Play();
    }
    scene.RunStarts();
    double now = 0;
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        now += dt;
        Time::BeginFrame(now, dt);
        scene.RunUpdates();
    }
    state.SetItemsProcessed(state.iterations() * n);
    scene.DestroyAll();
    Time::Reset();
}
BENCHMARK(BM_Tween_Update)->Arg(100)->Arg(1000)->Arg(10000);

class BenchRow : public RecyclableListItem<int> {
    ORVANE_COMPONENT(BenchRow)
public:
    BenchRow() = default;
    BenchRow(const BenchRow& o) : RecyclableListItem<int>(o) {}
    int shown = -1;
    void Initialize(const int&) override {}
    void Setup(const int& n) override { shown = n; }
    void Removed() override {}
};

// One scroll step of one row (alternately down and up) in a list of n rows: the content moves,
// the scroll view reports it and the list recycles one item.
void BM_RecyclingList_Scroll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    Object& view = scene.CreateObject("scroll_view");
    view.Transform().sizeDelta = {900, 1200};
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.inertia = false;
    Object& content = scene.CreateObject("content", &view);
    content.Transform().anchorMin = {0, 1};
    content.Transform().anchorMax = {1, 1};
    content.Transform().pivot = {0.5f, 1};
    content.Transform().sizeDelta = {0, 0};
    content.AddComponent<VerticalLayoutGroup>().fitHeight = true;
    scroll.content = &content.Transform();
    Object& row = scene.CreateObject("row");
    row.Transform().sizeDelta = {800, 120};
    row.AddComponent<Panel>();
    BenchRow& templ = row.AddComponent<BenchRow>();
    row.SetActive(false);
    std::vector<int> data(static_cast<std::size_t>(n));
    std::iota(data.begin(), data.end(), 0);
    RecyclableListHandler<int> list(std::move(data), templ, content.Transform(), scroll);
    list.Setup();
    const float range = content.Transform().GetRect().height - 1200;
    const float oneRow = 120 / range;
    float position = 1 - 40 * oneRow;  // away from both ends
    scroll.SetVerticalNormalizedPosition(position);
    bool down = true;
    for (auto _ : state) {
        position += down ? -oneRow : oneRow;
        down = !down;
        scroll.SetVerticalNormalizedPosition(position);
        benchmark::DoNotOptimize(list.TopItemIndex());
    }
    state.counters["pooled_items"] = static_cast<double>(list.ListItemPool().PoolObjects().size());
    scene.DestroyAll();
}
BENCHMARK(BM_RecyclingList_Scroll)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
