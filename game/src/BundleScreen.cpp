/*
 * Runs the screen that pages through the bundles and lists the packs of the current one, the
 * popups for buying a pack or telling what is short, and the bar with back button and header.
 * GameManager supplies bundles and lock state; the classes here hand raw BundleInfo and PackInfo
 * pointers on in DataList and std::any, so sender and reader must agree on type and position. A
 * tap on a pack leads to its levels, the purchase popup or a shortfall popup. The purchase popup
 * only reports the choice; the callback in BundleScreen does the unlocking.
 */
#include "orvane/game/BundleScreen.h"

#include <algorithm>

#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GameManager.h"
#include "orvane/ui/SwipePager.h"

namespace Orvane::Shardfit {

namespace {
constexpr const char* kPackLevelsScreenId = "pack_levels";
constexpr const char* kPurchasePackPopupId = "purchase_pack";
constexpr const char* kNotEnoughStarsPopupId = "not_enough_stars";
constexpr const char* kNotEnoughCoinsPopupId = "not_enough_coins";

void SendEvent(const char* eventId, DataList data) {
    if (auto* events = GameEventManager::Instance()) events->SendEvent(eventId, data);
}
void ShowScreen(const char* id) {
    if (auto* screens = ScreenManager::Instance()) screens->Show(id);
}
void SetShown(const Ref<Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}
// Setup runs again for reused list items, so a text that has not changed costs only the
// comparison.
void SetText(const Ref<Text>& t, const std::string& text) {
    if (t && t->GetText() != text) t->SetText(text);
}
}  // namespace

// ---- BundleScreen ----

void BundleScreen::RemapReferences(const CloneMap& m) {
    Screen::RemapReferences(m);
    m.Remap(bundleText);
    m.Remap(leftBundleButton);
    m.Remap(rightBundleButton);
    m.Remap(packListContainer);
    m.Remap(packListScrollRect);
    for (Ref<Graphic>& dot : pageDots) m.Remap(dot);
}

void BundleScreen::Initialize() {
    Screen::Initialize();
    GameManager* gm = GameManager::Instance();
    // Without these the screen stays inert: no pools, no button handlers, and activeContainer is
    // not set here, which makes RebuildList return at once.
    if (!gm || !packListContainer || !packListScrollRect) return;
    RectTransform& poolContainer = ObjectPool::CreatePoolContainer(Transform(), "pool_container");
    // Paging needs two containers under the same parent, one sliding out while the other slides
    // in. They swap roles on every animated rebuild.
    Object& clone =
        GetObject().GetScene().Instantiate(packListContainer->GetObject(), packListContainer->GetObject().Parent());
    state_->packListContainerClone = &clone.Transform();
    // Either container can be the visible one, so both pagers report to the same handler.
    for (Object* container : {&packListContainer->GetObject(), &clone})
        if (auto* pager = container->GetComponent<SwipePager>())
            pager->onSwipe = [this](int direction) { OnSwipe(direction); };
    // One pool per bundle, at the bundle's own index. A bundle without an item template gets a
    // null entry, since skipping it would shift the pools of all later bundles.
    state_->packListPools.clear();
    for (BundleInfo& bundle : gm->BundleInfos()) {
        if (!bundle.packListItemTemplate) {
            state_->packListPools.push_back(nullptr);
            continue;
        }
        state_->packListPools.push_back(std::make_unique<ObjectPool>(*bundle.packListItemTemplate, 1, &poolContainer,
                                                                     ObjectPool::PoolBehaviour::ActiveState));
    }
    if (leftBundleButton) leftBundleButton->onClick.Add([this] { OnLeftButtonClicked(); });
    if (rightBundleButton) rightBundleButton->onClick.Add([this] { OnRightButtonClicked(); });
    state_->previousBundleIndex = -1;
    // Only records the index and sends the event; the list itself is first built in Show.
    SelectBundle(0);
    state_->activeContainer = packListContainer;
}

void BundleScreen::Show(bool back, bool immediate) {
    Screen::Show(back, immediate);
    // Rebuilt on every showing, so that packs unlocked and levels completed since the last one
    // appear. The current bundle index is kept.
    RebuildList(false);
}

void BundleScreen::SelectBundle(int index) {
    // Stored even when no bundle has this index; only the event is then left out. Callers must
    // pass an index in range.
    state_->currentBundleIndex = index;
    GameManager* gm = GameManager::Instance();
    if (!gm || index < 0 || static_cast<std::size_t>(index) >= gm->BundleInfos().size()) return;
    // Listeners receive a pointer to the element in the manager's list, not a copy. TopBar keeps
    // it, so the bundles must stay in place as long as it is used.
    SendEvent(GameEventManager::BundleSelectedEventId, DataList{&gm->BundleInfos()[static_cast<std::size_t>(index)]});
}

void BundleScreen::UpdateHeader(bool animate) {
    GameManager* gm = GameManager::Instance();
    const int count = gm ? static_cast<int>(gm->BundleInfos().size()) : 0;
    // The arrows go off at the ends: with three bundles, index 0 leaves only the right one on and
    // index 2 only the left. The click handlers do no range check of their own.
    if (leftBundleButton) leftBundleButton->interactable = state_->currentBundleIndex > 0;
    if (rightBundleButton) rightBundleButton->interactable = state_->currentBundleIndex < count - 1;
    for (std::size_t i = 0; i < pageDots.size(); ++i)
        if (pageDots[i])
            pageDots[i]->SetColor(static_cast<int>(i) == state_->currentBundleIndex ? pageDotOn : pageDotOff);
    // Without a GameManager count is 0 and this returns, so gm is not null below.
    if (!bundleText || state_->currentBundleIndex < 0 || state_->currentBundleIndex >= count) return;
    const std::string& name = gm->BundleInfos()[static_cast<std::size_t>(state_->currentBundleIndex)].bundleName;
    if (animate)
        UIAnimation::SwapText(*bundleText, name, kSlideDuration);
    else
        bundleText->SetText(name);
}

void BundleScreen::RebuildList(bool animate) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !state_->activeContainer) return;
    // An animated rebuild fills the hidden container and leaves the visible one as it is, to be
    // slid out. A plain rebuild refills the visible one in place.
    RectTransform* target = animate ? NonActivePackListContainer() : state_->activeContainer.Get();
    // Must come before the filling below, or the items of the earlier build would stay in the list
    // beside the new ones.
    ObjectPool::ReturnChildObjectsToPool(target->GetObject());
    UpdateHeader(animate);
    // A negative index becomes a huge unsigned value here and fails the size checks, which leaves
    // the list empty.
    const auto bundleIndex = static_cast<std::size_t>(state_->currentBundleIndex);
    if (bundleIndex < gm->BundleInfos().size() && bundleIndex < state_->packListPools.size() &&
        state_->packListPools[bundleIndex]) {
        for (auto& pack : gm->BundleInfos()[bundleIndex].packInfos) {
            Object& itemObject = state_->packListPools[bundleIndex]->GetObject(*target);
            auto* item = itemObject.GetComponent<PackListItem>();
            if (!item) continue;
            item->Setup(*pack);
            // Stored as exactly PackInfo*, the type OnPackItemSelected casts back to. Any other
            // type, const PackInfo* included, would make the cast give null and the tap do
            // nothing.
            item->Data = pack.get();
            // Assigned rather than added, so an item taken from the pool again has one handler and
            // not one for each use.
            item->OnListItemClicked = [this](int index, const std::any& data) { OnPackItemSelected(index, data); };
        }
    }
    // The scroll rect has to move the container now in use; it starts at the top of the list.
    packListScrollRect->content = target;
    target->anchoredPosition.y = 0;
    state_->activeContainer = target;
}

void BundleScreen::PageTo(int index) {
    // A second page turn during a slide would refill the container that is still moving out.
    if (state_->isAnimatingContainers) return;
    state_->previousBundleIndex = state_->currentBundleIndex;
    SelectBundle(index);
    // Taken before RebuildList, which makes the other container the active one.
    RectTransform* old = state_->activeContainer.Get();
    RebuildList(true);
    state_->isAnimatingContainers = true;
    packListScrollRect->SetEnabled(false);
    const float W = Transform().Size().x;
    // Going from bundle 0 to 1 with W = 800, the old list moves from 0 to -800 and the new one
    // from 800 to 0. Going back mirrors both.
    const bool forward = state_->previousBundleIndex <= state_->currentBundleIndex;
    if (old && old != state_->activeContainer) {
        if (Ref<UIAnimation> out = UIAnimation::PositionX(*old, 0, forward ? -W : W, kSlideDuration)) {
            out->style = UIAnimation::Style::EaseOut;
            out->Play();
        }
    }
    if (Ref<UIAnimation> in = UIAnimation::PositionX(*state_->activeContainer, forward ? W : -W, 0, kSlideDuration)) {
        in->style = UIAnimation::Style::EaseOut;
        // The incoming slide alone ends the page turn: scrolling and further paging come back when
        // it finishes.
        in->OnAnimationFinished.Add([this](Object*) {
            packListScrollRect->SetEnabled(true);
            state_->isAnimatingContainers = false;
        });
        in->Play();
    }
}

void BundleScreen::OnSwipe(int direction) {
    GameManager* gm = GameManager::Instance();
    // Only the sign of direction counts, so a swipe moves one bundle at most. The range is checked
    // here because PageTo does not do it.
    const int to = state_->currentBundleIndex + (direction > 0 ? 1 : -1);
    if (!gm || direction == 0 || to < 0 || to >= static_cast<int>(gm->BundleInfos().size())) return;
    PageTo(to);
}

void BundleScreen::OnLeftButtonClicked() { PageTo(state_->currentBundleIndex - 1); }
void BundleScreen::OnRightButtonClicked() { PageTo(state_->currentBundleIndex + 1); }

void BundleScreen::OnPackItemSelected(int /*index*/, const std::any& data) {
    GameManager* gm = GameManager::Instance();
    auto* const* packPtr = std::any_cast<PackInfo*>(&data);
    if (!gm || !packPtr || !*packPtr) return;
    PackInfo& pack = **packPtr;
    // Remembered before the lock is looked at, because ShortfallPopup asks this screen for the
    // last tapped pack to word its message.
    state_->lastTappedPack = &pack;
    if (!gm->IsPackLocked(pack)) {
        // The event names the pack before the screen that lists its levels is shown.
        SendEvent(GameEventManager::PackSelectedEventId, DataList{&pack});
        ShowScreen(kPackLevelsScreenId);
        return;
    }
    auto* popups = PopupManager::Instance();
    if (!popups) return;
    // A pack locked by stars has no purchase step: the popup only tells how many are short.
    if (pack.unlockType == PackUnlockType::Stars) {
        popups->Show(kNotEnoughStarsPopupId);
    } else if (pack.unlockType == PackUnlockType::Coins) {
        // PurchasePackPopup reads the bundle at position 0 and the pack at position 1, so this
        // order must match its OnShowing.
        BundleInfo* bundle = &gm->BundleInfos()[static_cast<std::size_t>(state_->currentBundleIndex)];
        popups->Show(
            kPurchasePackPopupId, DataList{bundle, &pack},
            [this](bool cancelled, const std::optional<DataList>& out) { OnPurchasePackPopupClosed(cancelled, out); });
    }
}

void BundleScreen::OnPurchasePackPopupClosed(bool cancelled, const std::optional<DataList>& outData) {
    // On confirmation the popup sends back a list with the pack as its first entry; a cancelled
    // popup changes nothing.
    if (cancelled || !outData || outData->empty()) return;
    PackInfo* const* packPtr = outData->front().Get<PackInfo*>();
    GameManager* gm = GameManager::Instance();
    if (!packPtr || !*packPtr || !gm) return;
    if (gm->TryUnlockPackWithCoins(**packPtr)) {
        // Sets up the items anew, so the pack just bought loses its lock display before the screen
        // changes.
        RebuildList(false);
        SendEvent(GameEventManager::PackSelectedEventId, DataList{*packPtr});
        ShowScreen(kPackLevelsScreenId);
    } else if (auto* popups = PopupManager::Instance()) {
        popups->Show(kNotEnoughCoinsPopupId);
    }
}

// ---- ShortfallPopup ----

void ShortfallPopup::RemapReferences(const CloneMap& m) {
    Popup::RemapReferences(m);
    m.Remap(messageText);
    m.Remap(bundleScreen);
}

std::string ShortfallPopup::Message() const {
    GameManager* gm = GameManager::Instance();
    auto* currencies = CurrencyManager::Instance();
    const std::int32_t have = currencies ? currencies->GetAmount(kind == Kind::Stars ? "stars" : "coins") : 0;
    PackInfo* pack = bundleScreen ? bundleScreen->LastTappedPack() : nullptr;
    auto more = [have](std::int32_t need, const char* one, const char* many) {
        // Names at least 1: with 7 of 10 it gives 3, with 12 of 10 it gives 1 and the singular
        // word, never zero or a negative count.
        const std::int32_t n = std::max(need - have, 1);
        return "You need " + std::to_string(n) + " more " + (n == 1 ? one : many);
    };
    if (kind == Kind::Stars) {
        const std::string what = pack && pack->unlockType == PackUnlockType::Stars
                                     ? more(pack->unlockAmount, "star", "stars") + " to open " + pack->packName + " (" +
                                           std::to_string(have) + " of " + std::to_string(pack->unlockAmount) + "). "
                                     : "";
        return what + "Every level you complete for the first time earns a star.";
    }
    // Coins run short for a hint on the game screen, or for a pack's price on the bundle screen.
    ScreenManager* screens = ScreenManager::Instance();
    // Taken as a hint unless the bundle screen is current and the last tapped pack is sold for
    // coins. When this is false pack is therefore not null, which the price and text below rely
    // on.
    const bool forHint =
        !screens || screens->CurrentScreenId() != "bundles" || !pack || pack->unlockType != PackUnlockType::Coins;
    const std::int32_t price = forHint ? (gm ? gm->HintCoinCost() : 0) : pack->unlockAmount;
    std::string text = more(price, "coin", "coins") + (forHint ? " for a hint" : " to open " + pack->packName) + " (" +
                       std::to_string(have) + " of " + std::to_string(price) + "). ";
    if (gm)
        text += "Every " + std::to_string(gm->numLevelsForReward) + " levels completed for the first time pay " +
                std::to_string(gm->numCoinsRewarded) + " coins.";
    return text;
}

void ShortfallPopup::OnShowing(const std::optional<DataList>& inData) {
    Popup::OnShowing(inData);
    SetText(messageText, Message());
}

// ---- PackListItem ----

void PackListItem::RemapReferences(const CloneMap& m) {
    ClickableListItem::RemapReferences(m);
    m.Remap(nameText);
    m.Remap(descriptionText);
    m.Remap(progressBarContainer);
    m.Remap(progressText);
    m.Remap(lockedContainer);
    m.Remap(coinsLockedContainer);
    m.Remap(starsLockedContainer);
    m.Remap(coinsUnlockAmountText);
    m.Remap(starsUnlockAmountText);
    m.Remap(pictureImage);
}

void PackListItem::Setup(PackInfo& packInfo) {
    GameManager* gm = GameManager::Instance();
    SetText(nameText, packInfo.packName);
    SetText(descriptionText, packInfo.packDescription);
    if (pictureImage && packPicture) {
        // Fetched by pack id. Without a picture the image is disabled, and the old texture of a
        // reused item is replaced as well.
        TexturePtr picture = packPicture(packInfo.packId);
        // Tested before the move on the next line, which leaves picture empty.
        pictureImage->SetEnabled(picture != nullptr);
        pictureImage->SetTexture(std::move(picture));
    }
    const bool locked = gm && gm->IsPackLocked(packInfo);
    // Items are reused for other packs, so each container is set to shown or hidden explicitly in
    // both states.
    SetShown(lockedContainer, locked);
    if (progressBarContainer) progressBarContainer->GetObject().SetActive(!locked);
    SetShown(coinsLockedContainer, locked && packInfo.unlockType == PackUnlockType::Coins);
    SetShown(starsLockedContainer, locked && packInfo.unlockType == PackUnlockType::Stars);
    if (!locked) {
        const std::int32_t done = gm ? gm->GetNumCompletedLevels(packInfo) : 0;
        // A pack with 12 levels and 3 completed shows 0.25 and "3 / 12". A pack without levels
        // shows 0 instead of dividing by zero.
        const auto total = static_cast<std::int32_t>(packInfo.levelFiles.size());
        if (progressBarContainer)
            progressBarContainer->SetProgress(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f);
        SetText(progressText, std::to_string(done) + " / " + std::to_string(total));
    } else if (packInfo.unlockType == PackUnlockType::Stars) {
        SetText(starsUnlockAmountText, std::to_string(packInfo.unlockAmount));
    } else if (packInfo.unlockType == PackUnlockType::Coins) {
        SetText(coinsUnlockAmountText, std::to_string(packInfo.unlockAmount));
    }
}

// ---- PurchasePackPopup ----

void PurchasePackPopup::RemapReferences(const CloneMap& m) {
    Popup::RemapReferences(m);
    m.Remap(messageText);
    m.Remap(amountText);
}

void PurchasePackPopup::OnShowing(const std::optional<DataList>& inData) {
    Popup::OnShowing(inData);
    // Cleared first, so that a showing with missing or wrong data cannot offer the pack of an
    // earlier one.
    packInfo_ = nullptr;
    if (!inData || inData->size() < 2) return;
    BundleInfo* const* bundle = (*inData)[0].Get<BundleInfo*>();
    PackInfo* const* pack = (*inData)[1].Get<PackInfo*>();
    if (!bundle || !pack || !*bundle || !*pack) return;
    packInfo_ = *pack;
    SetText(messageText, "Unlock pack " + (*bundle)->bundleName + " - " + packInfo_->packName + " for:");
    SetText(amountText, "x " + std::to_string(packInfo_->unlockAmount));
}

void PurchasePackPopup::Unlock() {
    // With no pack to sell the popup closes as cancelled, and the callback then does nothing.
    if (!packInfo_) {
        Hide(true);
        return;
    }
    // No coins are taken here. The pack goes to the callback given to Show, which tries the unlock
    // and handles too few coins.
    Hide(false, DataList{packInfo_});
}

// ---- TopBar ----

void TopBar::RemapReferences(const CloneMap& m) {
    m.Remap(backButton);
    m.Remap(headerText);
}

void TopBar::Start() {
    // Starts invisible; leaving the home screen fades it in.
    if (backButton) backButton->alpha = 0;
    if (auto* screens = ScreenManager::Instance()) {
        screens->OnSwitchingScreens.AddListener(
            *this, [this](const std::string& from, const std::string& to) { OnSwitchingScreens(from, to); });
    }
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::BundleSelectedEventId,
                                     EventHandler::Of(this, &TopBar::OnBundleSelected));
        events->RegisterEventHandler(GameEventManager::LevelStartedEventId,
                                     EventHandler::Of(this, &TopBar::OnLevelStarted));
    }
}

void TopBar::OnBundleSelected(const std::string& /*eventId*/, const DataList& data) {
    if (data.empty()) return;
    // Kept for the header of the pack_levels screen, since the screen switch itself passes only
    // ids.
    if (BundleInfo* const* bundle = data[0].Get<BundleInfo*>()) selectedBundleInfo_ = *bundle;
}

void TopBar::SwapHeader(const std::string& text) {
    if (headerText) UIAnimation::SwapText(*headerText, text, kSwapDuration);
}

void TopBar::OnSwitchingScreens(const std::string& from, const std::string& to) {
    ScreenManager* screens = ScreenManager::Instance();
    const std::string home = screens ? screens->HomeScreenId() : "main";
    if (backButton) {
        Ref<UIAnimation> fade;
        // Fades start from the current alpha, so one that interrupts another continues without a
        // jump. A switch between two screens other than home leaves the button alone.
        if (from == home)
            fade = UIAnimation::Alpha(*backButton, backButton->alpha, 1, kFadeDuration);
        else if (to == home)
            fade = UIAnimation::Alpha(*backButton, backButton->alpha, 0, kFadeDuration);
        if (fade) {
            fade->style = UIAnimation::Style::EaseOut;
            fade->Play();
        }
    }
    // Ids not listed keep the present header; for the game screen OnLevelStarted sets it.
    if (to == "main")
        SwapHeader("");
    else if (to == "bundles")
        SwapHeader("BUNDLES");
    else if (to == "pack_levels")
        SwapHeader(selectedBundleInfo_ ? selectedBundleInfo_->bundleName : "");
}

void TopBar::OnLevelStarted(const std::string& /*eventId*/, const DataList& /*data*/) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->ActiveLevelData() || !headerText) return;
    // LevelIndex counts from 0, so the first level reads "LEVEL 1".
    const std::string text = "LEVEL " + std::to_string(gm->ActiveLevelData()->LevelIndex() + 1);
    ScreenManager* screens = ScreenManager::Instance();
    // When the game screen is already current, as on going from one level to another there, the
    // text changes at once; otherwise it is swapped with an animation.
    if (screens && screens->CurrentScreenId() == "game")
        headerText->SetText(text);
    else
        SwapHeader(text);
}

}  // namespace Orvane::Shardfit
