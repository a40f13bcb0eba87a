#pragma once
// The bundle screen: one bundle at a time as a scrolling list of its packs, paged with two arrows
// and a horizontal slide; its pack items, the coin-unlock popup and the top bar's header.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvane/core/DataList.h"
#include "orvane/core/ObjectPool.h"
#include "orvane/core/Popup.h"
#include "orvane/core/Screen.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Ui.h"
#include "orvane/ui/ClickableListItem.h"
#include "orvane/ui/ProgressBar.h"

namespace Orvane::Shardfit {

struct BundleInfo;
class PackInfo;

class BundleScreen : public Screen {
    ORVANE_COMPONENT(BundleScreen)
public:
    static constexpr float kSlideDuration = 0.5f;

    Text* bundleText = nullptr;
    Button* leftBundleButton = nullptr;
    Button* rightBundleButton = nullptr;
    RectTransform* packListContainer = nullptr;
    ScrollRect* packListScrollRect = nullptr;

    BundleScreen() = default;
    BundleScreen(const BundleScreen& o);
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void Show(bool back, bool immediate) override;
    void OnLeftButtonClicked();
    void OnRightButtonClicked();
    void OnPackItemSelected(int index, const std::any& data);
    void OnPurchasePackPopupClosed(bool cancelled, const std::optional<DataList>& outData);

    int CurrentBundleIndex() const { return currentBundleIndex_; }
    int PreviousBundleIndex() const { return previousBundleIndex_; }
    bool IsAnimatingContainers() const { return isAnimatingContainers_; }
    RectTransform* ActivePackListContainer() const { return activeContainer_; }
    RectTransform* NonActivePackListContainer() const {
        return activeContainer_ == packListContainerClone_ ? packListContainer : packListContainerClone_;
    }

private:
    void SelectBundle(int index);
    void RebuildList(bool animate);
    void UpdateHeader(bool animate);
    void PageTo(int index);

    std::vector<std::unique_ptr<ObjectPool>> packListPools_;
    int previousBundleIndex_ = -1;
    int currentBundleIndex_ = 0;
    bool isAnimatingContainers_ = false;
    RectTransform* packListContainerClone_ = nullptr;
    RectTransform* activeContainer_ = nullptr;
};

class PackListItem : public ClickableListItem {
    ORVANE_COMPONENT(PackListItem)
public:
    Text* nameText = nullptr;
    Text* descriptionText = nullptr;
    ProgressBar* progressBarContainer = nullptr;
    Text* progressText = nullptr;
    Object* lockedContainer = nullptr;
    Object* coinsLockedContainer = nullptr;
    Object* starsLockedContainer = nullptr;
    Text* coinsUnlockAmountText = nullptr;
    Text* starsUnlockAmountText = nullptr;
    // Optional: the pack's board picture on the card, looked up by pack id.
    Image* pictureImage = nullptr;
    std::function<TexturePtr(const std::string& packId)> packPicture;

    PackListItem() = default;
    void RemapReferences(const CloneMap& m) override;
    void Setup(PackInfo& packInfo);
};

class PurchasePackPopup : public Popup {
    ORVANE_COMPONENT(PurchasePackPopup)
public:
    Text* messageText = nullptr;
    Text* amountText = nullptr;

    PurchasePackPopup() = default;
    void RemapReferences(const CloneMap& m) override;
    PackInfo* Pack() const { return packInfo_; }
    void Unlock();

protected:
    void OnShowing(const std::optional<DataList>& inData) override;

private:
    PackInfo* packInfo_ = nullptr;
};

class TopBar : public Component {
    ORVANE_COMPONENT(TopBar)
public:
    static constexpr float kFadeDuration = 0.35f;
    static constexpr float kSwapDuration = 0.5f;

    CanvasGroup* backButton = nullptr;
    Text* headerText = nullptr;

    TopBar() = default;
    void RemapReferences(const CloneMap& m) override;
    void OnBundleSelected(const std::string& eventId, const DataList& data);
    void OnLevelStarted(const std::string& eventId, const DataList& data);
    void OnSwitchingScreens(const std::string& from, const std::string& to);
    BundleInfo* SelectedBundleInfo() const { return selectedBundleInfo_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SwapHeader(const std::string& text);
    BundleInfo* selectedBundleInfo_ = nullptr;
    int screenListener_ = 0;
    bool listening_ = false;
};

}  // namespace Orvane::Shardfit
