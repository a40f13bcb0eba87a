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
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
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

    Ref<Text> bundleText;
    Ref<Button> leftBundleButton;
    Ref<Button> rightBundleButton;
    Ref<RectTransform> packListContainer;
    Ref<ScrollRect> packListScrollRect;
    // Optional: one dot per bundle, the shown one lit.
    std::vector<Ref<Graphic>> pageDots;
    Color pageDotOn = Color::White(), pageDotOff = Color(1, 1, 1, 0.3f);

    BundleScreen() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize() override;
    void Show(bool back, bool immediate) override;
    void OnLeftButtonClicked();
    void OnRightButtonClicked();
    // A sideways swipe over the list: +1 the next bundle, -1 the previous; nothing past either end.
    void OnSwipe(int direction);
    void OnPackItemSelected(int index, const std::any& data);
    void OnPurchasePackPopupClosed(bool cancelled, const std::optional<DataList>& outData);

    // The pack last tapped, for the popups that explain a lock.
    PackInfo* LastTappedPack() const { return state_->lastTappedPack; }
    int CurrentBundleIndex() const { return state_->currentBundleIndex; }
    int PreviousBundleIndex() const { return state_->previousBundleIndex; }
    bool IsAnimatingContainers() const { return state_->isAnimatingContainers; }
    RectTransform* ActivePackListContainer() const { return state_->activeContainer.Get(); }
    RectTransform* NonActivePackListContainer() const {
        return (state_->activeContainer == state_->packListContainerClone ? packListContainer
                                                                          : state_->packListContainerClone)
            .Get();
    }

private:
    void SelectBundle(int index);
    void RebuildList(bool animate);
    void UpdateHeader(bool animate);
    void PageTo(int index);

    struct State {
        std::vector<std::unique_ptr<ObjectPool>> packListPools;
        int previousBundleIndex = -1;
        int currentBundleIndex = 0;
        bool isAnimatingContainers = false;
        Ref<RectTransform> packListContainerClone;
        Ref<RectTransform> activeContainer;
        PackInfo* lastTappedPack = nullptr;  // owned by the catalogue for the whole run
    };
    NotCopied<State> state_;
};

// "Not enough stars" or "Not enough coins": how many more are needed for what was asked, and how to
// get them.
class ShortfallPopup : public Popup {
    ORVANE_COMPONENT(ShortfallPopup)
public:
    enum class Kind { Stars, Coins };
    Kind kind = Kind::Stars;
    Ref<Text> messageText;
    Ref<BundleScreen> bundleScreen;

    ShortfallPopup() = default;
    void RemapReferences(const CloneMap& m) override;
    // The text for the current state (also what OnShowing shows).
    std::string Message() const;

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
};

class PackListItem : public ClickableListItem {
    ORVANE_COMPONENT(PackListItem)
public:
    Ref<Text> nameText;
    Ref<Text> descriptionText;
    Ref<ProgressBar> progressBarContainer;
    Ref<Text> progressText;
    Ref<Object> lockedContainer;
    Ref<Object> coinsLockedContainer;
    Ref<Object> starsLockedContainer;
    Ref<Text> coinsUnlockAmountText;
    Ref<Text> starsUnlockAmountText;
    // Optional: the pack's board picture on the card, looked up by pack id.
    Ref<Image> pictureImage;
    // Calling an empty std::function throws std::bad_function_call, so this needs its own test
    // even when pictureImage is set.
    std::function<TexturePtr(const std::string& packId)> packPicture;

    PackListItem() = default;
    void RemapReferences(const CloneMap& m) override;
    void Setup(PackInfo& packInfo);
};

class PurchasePackPopup : public Popup {
    ORVANE_COMPONENT(PurchasePackPopup)
public:
    Ref<Text> messageText;
    Ref<Text> amountText;

    PurchasePackPopup() = default;
    void RemapReferences(const CloneMap& m) override;
    PackInfo* Pack() const { return packInfo_; }
    void Unlock();

protected:
    void OnShowing(const std::optional<DataList>& inData) override;

private:
    // Borrowed, null until a pack is given. BundleInfo holds its packs by unique_ptr, so the
    // address survives growth of the pack list.
    PackInfo* packInfo_ = nullptr;
};

class TopBar : public Component {
    ORVANE_COMPONENT(TopBar)
public:
    static constexpr float kFadeDuration = 0.35f;
    static constexpr float kSwapDuration = 0.5f;

    Ref<CanvasGroup> backButton;
    Ref<Text> headerText;

    TopBar() = default;
    void RemapReferences(const CloneMap& m) override;
    void OnBundleSelected(const std::string& eventId, const DataList& data);
    // This event is declared with no data, unlike BundleSelected with its BundleInfo*, so nothing
    // can be read from the list here.
    void OnLevelStarted(const std::string& eventId, const DataList& data);
    void OnSwitchingScreens(const std::string& from, const std::string& to);
    BundleInfo* SelectedBundleInfo() const { return selectedBundleInfo_; }

protected:
    void Start() override;

private:
    void SwapHeader(const std::string& text);
    // Points into the catalogue's vector, which stores bundles by value: unlike a pack, a bundle
    // can move if that vector grows, which would leave this pointer dangling.
    BundleInfo* selectedBundleInfo_ = nullptr;
};

}  // namespace Orvane::Shardfit
