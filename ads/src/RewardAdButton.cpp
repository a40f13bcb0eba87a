/*
 * Offers a rewarded ad for currency and shows a notice of the amount paid. Events from the ads
 * manager, the direct controller and the currency manager lead to UpdateUI, which shows or hides
 * the offer. A click plays the ad through the direct controller, and the grant is claimed by the
 * button that asked, held in a static shared by the buttons. The popup keeps the amount until it
 * hides, when the coin animation uses it.
 */
#include "orvane/ads/RewardAdButton.h"

#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/core/PopupManager.h"

namespace Orvane {

Ref<RewardAdButton> RewardAdButton::askedBy_;

// The container is hidden first, and without enabled reward ads the set-up stops before UpdateUI
// is hooked to anything, so the offer stays hidden.
void RewardAdButton::Start() {
    if (uiContainer) uiContainer->SetActive(false);
    DirectAdController* controller = DirectAdController::Instance.Get();
    if (controller) {
        controller->OnRewardedEarned.AddListener(*this, [this] { OnRewardAdGranted(); });
        controller->OnRewardedLoaded.AddListener(*this, [this] { GetObject().SetActive(true); });
    }
    MobileAdsManager* manager = MobileAdsManager::Instance();
    if (!manager || !manager->AreRewardAdsEnabled()) return;
    UpdateUI();
    manager->OnRewardAdLoaded.AddListener(*this, [this] { UpdateUI(); });
    // The ads that play come from the direct controller, so its loads refresh the offer as well.
    if (controller) controller->OnRewardedLoaded.AddListener(*this, [this] { UpdateUI(); });
    if (CurrencyManager::Exists())
        CurrencyManager::Instance()->OnCurrencyChanged.AddListener(
            *this, [this](const std::string& id) { OnCurrencyChanged(id); });
    Button* b = button ? button.Get() : GetObject().GetComponentInChildren<Button>(true);
    if (b) b->onClick.AddListener(*this, [this] { OnClicked(); });
}

void RewardAdButton::UpdateUI() {
    if (!uiContainer) return;
    MobileAdsManager* manager = MobileAdsManager::Current();
    const bool managerLoaded = manager && manager->RewardAdState() == AdNetworkHandler::AdState::Loaded;
    const bool controllerReady = DirectAdController::Instance && DirectAdController::Instance->IsRewardedAdReady();
    bool show = managerLoaded || controllerReady;
    // The threshold is inclusive: with 50, a balance of 50 shows the offer and 51 hides it.
    // Without a currency manager there is no balance to compare, and the offer is hidden.
    if (show && showOnlyWhenCurrencyIsLow) {
        CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
        show = currencies && currencies->GetAmount(currencyId) <= currencyShowTheshold;
    }
    uiContainer->SetActive(show);
}

void RewardAdButton::OnCurrencyChanged(const std::string& id) {
    if (id == currencyId) UpdateUI();
}

void RewardAdButton::OnClicked() {
    if (uiContainer) uiContainer->SetActive(false);
    DirectAdController* controller = DirectAdController::Instance.Get();
    if (!controller) return;
    // Set before the ad is shown, so a grant raised during the call finds it.
    askedBy_ = this;
    controller->ShowRewardedAd();
}

void RewardAdButton::OnRewardAdGranted() {
    // Several buttons hear the controller; only the one whose ad was watched pays out.
    if (askedBy_ != this) return;
    // Cleared before paying, so a second grant for the same click pays nothing.
    askedBy_.Reset();
    CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
    if (!currencies) return;
    currencies->Give(currencyId, amountToReward);
    if (showRewardGrantedPopup && PopupManager::Exists()) {
        PopupManager::Instance()->Show(rewardGrantedPopupId, DataList{DataValue(amountToReward)});
    } else {
        currencies->UpdateCurrencyText(currencyId, -1);
    }
}

// ---------------------------------------------------------------- the notice

void RewardAdGrantedPopup::OnShowing(const std::optional<DataList>& inData) {
    Popup::OnShowing(inData);
    // A missing list, an empty one or a null from Get counts as 0 and reads "x 0".
    const std::int32_t* amount = inData && !inData->empty() ? (*inData)[0].Get<std::int32_t>() : nullptr;
    *amount_ = amount ? *amount : 0;
    if (amountText) amountText->SetText("x " + std::to_string(*amount_));
}

void RewardAdGrantedPopup::OnHiding(bool cancelled) {
    Popup::OnHiding(cancelled);
    if (coinAnimationController && coinObject) coinAnimationController->Play(*coinObject, *amount_, nullptr);
}

}  // namespace Orvane
