#pragma once
// A long vertical list that keeps item objects only for the rows in view. Every data object owns
// an empty placeholder row of the item's size in the scroll view's content; pooled items move into
// the placeholders that scroll into view and back to the pool when they scroll away.

#include <algorithm>
#include <functional>
#include <vector>

#include "orvane/core/ObjectPool.h"
#include "orvane/engine/Ui.h"
#include "orvane/ui/RecyclableListItem.h"

namespace Orvane {

template <class T>
class RecyclableListHandler {
public:
    std::function<void(RecyclableListItem<T>&)> OnListItemCreated;
    std::function<void(const T&)> OnListItemClicked;

    RecyclableListHandler(std::vector<T> dataObjects, RecyclableListItem<T>& listItemTemplate,
                          RectTransform& listContainer, ScrollRect& listScrollRect)
        : dataObjects_(std::move(dataObjects)),
          listItemTemplate_(listItemTemplate),
          listContainer_(listContainer),
          listScrollRect_(listScrollRect),
          listItemPool_(listItemTemplate.GetObject(), 0,
                        &ObjectPool::CreatePoolContainer(listContainer, "pool_container"),
                        ObjectPool::PoolBehaviour::ActiveState) {}
    // The items outlive this handler in the scene: their clicks no longer reach it.
    ~RecyclableListHandler() {
        for (const Ref<PoolObject>& p : listItemPool_.PoolObjects())
            if (auto* item = p->GetObject().template GetComponent<RecyclableListItem<T>>())
                item->OnListItemClicked = nullptr;
    }
    RecyclableListHandler(const RecyclableListHandler&) = delete;
    RecyclableListHandler& operator=(const RecyclableListHandler&) = delete;

    // Listens to the scroll view, builds the placeholders and fills the view from the top. Once.
    void Setup() {
        // The scroll view may outlive this handler: the subscription ends with it.
        scrollSubscription_ = listScrollRect_->onValueChanged.Subscribe([this](Vector2) { UpdateList(false); });
        SyncPlaceholdersObjects();
        ForceRebuildLayoutImmediate(*listContainer_);
        Reset();
    }

    // Replaces the data, adjusts the placeholders and fills the view from the top.
    void UpdateDataObjects(std::vector<T> newDataObjects) {
        dataObjects_ = std::move(newDataObjects);
        SyncPlaceholdersObjects();
        Reset();
    }

    // Back to the top: every item removed and the view filled again.
    void Reset() {
        listContainer_->anchoredPosition = {0, 0};
        RemoveAllListItems();
        ForceRebuildLayoutImmediate(*listContainer_);
        UpdateList(true);
    }

    // Setup again on every item in view, with its row's data object.
    void Refresh() {
        if (topItemIndex_ < 0 || topItemIndex_ > bottomItemIndex_) return;
        for (int row = topItemIndex_; row <= bottomItemIndex_ && row < PlaceholderCount(); ++row) {
            RectTransform* ph = listItemPlaceholders_[static_cast<std::size_t>(row)].Get();
            if (ph && row < DataCount() && ph->GetObject().ChildCount() == 1)
                if (auto* item = ItemIn(*ph)) item->Setup(dataObjects_[static_cast<std::size_t>(row)]);
        }
    }

    // Runs on every scroll; reset fills from the top.
    void UpdateList(bool reset) {
        if (reset) {
            topItemIndex_ = 0;
            bottomItemIndex_ = FillList(0, +1);
            return;
        }
        RecycleList();
        topItemIndex_ = FillList(topItemIndex_, -1);
        bottomItemIndex_ = FillList(bottomItemIndex_, +1);
    }

    Vector2 ListItemSize() const { return listItemTemplate_->GetObject().Transform().sizeDelta; }
    int TopItemIndex() const { return topItemIndex_; }
    int BottomItemIndex() const { return bottomItemIndex_; }
    const std::vector<T>& DataObjects() const { return dataObjects_; }
    const std::vector<Ref<RectTransform>>& ListItemPlaceholders() const { return listItemPlaceholders_; }
    ObjectPool& ListItemPool() { return listItemPool_; }
    // The item bound to a row, or none.
    RecyclableListItem<T>* ItemAt(int row) const {
        if (row < 0 || row >= PlaceholderCount()) return nullptr;
        RectTransform* ph = listItemPlaceholders_[static_cast<std::size_t>(row)].Get();
        return ph && ph->GetObject().ChildCount() == 1 ? ItemIn(*ph) : nullptr;
    }

    // Whether a row's placeholder overlaps the viewport (rows stacked downward, pivots at centres).
    bool IsVisible(int /*row*/, const RectTransform& placeholder) const {
        float py = placeholder.anchoredPosition.y;
        float h = placeholder.sizeDelta.y;
        float cy = listContainer_->anchoredPosition.y;
        float vh = listScrollRect_->ViewportRect().GetRect().height;
        return 0.5f * h - py > cy && -0.5f * h - py < cy + vh;
    }

private:
    int DataCount() const { return static_cast<int>(dataObjects_.size()); }
    int PlaceholderCount() const { return static_cast<int>(listItemPlaceholders_.size()); }
    RectTransform& Placeholder(int row) const { return *listItemPlaceholders_[static_cast<std::size_t>(row)]; }
    static RecyclableListItem<T>* ItemIn(const RectTransform& placeholder) {
        return placeholder.GetObject().Child(0)->template GetComponent<RecyclableListItem<T>>();
    }
    static bool HoldsItem(const RectTransform& placeholder) { return placeholder.GetObject().ChildCount() > 0; }

    void SyncPlaceholdersObjects() {
        const int n = DataCount();
        for (int i = 0; i < std::min(n, PlaceholderCount()); ++i) Placeholder(i).GetObject().SetActive(true);
        Scene& scene = listContainer_->GetObject().GetScene();
        while (PlaceholderCount() < n) {
            Object& o = scene.CreateObject("list_item");
            o.SetParent(&listContainer_->GetObject(), false);
            o.Transform().sizeDelta = ListItemSize();
            listItemPlaceholders_.push_back(&o.Transform());
        }
        for (int i = n; i < PlaceholderCount(); ++i) Placeholder(i).GetObject().SetActive(false);
    }

    void RemoveAllListItems() {
        for (const Ref<RectTransform>& ph : listItemPlaceholders_)
            if (ph) RemoveListItem(*ph);
    }

    int FillList(int start, int step) {
        int last = start;
        for (int row = start; row >= 0; row += step) {
            if (row >= DataCount() || row >= PlaceholderCount()) break;
            RectTransform& ph = Placeholder(row);
            if (!IsVisible(row, ph)) break;
            if (!HoldsItem(ph)) AddListItem(row, ph);
            last = row;
        }
        return last;
    }

    void RecycleList() {
        if (listItemPlaceholders_.empty()) return;
        const int rows = std::min(DataCount(), PlaceholderCount());
        for (int row = topItemIndex_; row <= bottomItemIndex_ && row >= 0 && row < rows; ++row) {
            RectTransform& ph = Placeholder(row);
            if (IsVisible(row, ph)) break;
            if (HoldsItem(ph)) {
                RemoveListItem(ph);
                ++topItemIndex_;
            }
        }
        for (int row = bottomItemIndex_; row >= topItemIndex_ && row >= 0; --row) {
            if (row >= rows) continue;
            RectTransform& ph = Placeholder(row);
            if (IsVisible(row, ph)) break;
            if (HoldsItem(ph)) {
                RemoveListItem(ph);
                --bottomItemIndex_;
            }
        }
        if (topItemIndex_ > bottomItemIndex_ && rows > 0) {
            // The view jumped past every bound row: find a visible one, searching from the old rows.
            int anchor = topItemIndex_ < DataCount() ? topItemIndex_ : bottomItemIndex_;
            anchor = std::clamp(anchor, 0, rows - 1);
            bool below = listContainer_->anchoredPosition.y > -Placeholder(anchor).anchoredPosition.y;
            int found = -1;
            if (below) {
                for (int r = anchor; r < rows; ++r)
                    if (IsVisible(r, Placeholder(r))) {
                        found = r;
                        break;
                    }
            } else {
                for (int r = anchor; r >= 0; --r)
                    if (IsVisible(r, Placeholder(r))) {
                        found = r;
                        break;
                    }
            }
            if (found >= 0) topItemIndex_ = bottomItemIndex_ = found;
        }
    }

    void AddListItem(int row, RectTransform& placeholder) {
        bool instantiated = false;
        auto* item = listItemPool_.template GetObject<RecyclableListItem<T>>(placeholder, instantiated);
        if (!item) return;
        const T& data = dataObjects_[static_cast<std::size_t>(row)];
        item->Index = row;
        if (OnListItemClicked) {
            item->Data = data;
            item->OnListItemClicked = [this](int index, const std::any& d) { OnItemClicked(index, d); };
        }
        if (instantiated) {
            if (OnListItemCreated) OnListItemCreated(*item);
            item->Initialize(data);
        }
        item->Setup(data);
    }

    void RemoveListItem(RectTransform& placeholder) {
        Object& ph = placeholder.GetObject();
        if (ph.ChildCount() != 1) return;
        Object& child = *ph.Child(0);
        auto* item = child.GetComponent<RecyclableListItem<T>>();
        ObjectPool::ReturnObjectToPool(child);
        if (item) item->Removed();
    }

    void OnItemClicked(int /*index*/, const std::any& data) {
        if (!OnListItemClicked) return;
        if (const T* d = std::any_cast<T>(&data)) OnListItemClicked(*d);
    }

    std::vector<T> dataObjects_;
    Ref<RecyclableListItem<T>> listItemTemplate_;
    Ref<RectTransform> listContainer_;
    Ref<ScrollRect> listScrollRect_;
    ObjectPool listItemPool_;
    std::vector<Ref<RectTransform>> listItemPlaceholders_;
    int topItemIndex_ = 0;
    int bottomItemIndex_ = 0;
    Subscription scrollSubscription_;
};

}  // namespace Orvane
