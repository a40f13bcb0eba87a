#include "orvane/ads/RewardAdButton.h"

#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/core/PopupManager.h"

namespace Orvane {

RewardAdButton::~RewardAdButton() { Unsubscribe(); }

void RewardAdButton::OnDestroy() { Unsubscribe(); }

void RewardAdButton::Unsubscribe() {
    // Each source is left only while it is still the live one: at the end of a scene it may be gone.
    if (controller_ && DirectAdController::Instance == controller_) {
        controller_->OnRewardedEarned.Remove(earnedListener_);
        controller_->OnRewardedLoaded.Remove(loadedListener_);
        controller_->OnRewardedLoaded.Remove(controllerLoadedListener_);
    }
    controller_ = nullptr;
    if (manager_ && MobileAdsManager::Current() == manager_) manager_->OnRewardAdLoaded.Remove(managerListener_);
    manager_ = nullptr;
    if (currencies_ && CurrencyManager::Exists() && CurrencyManager::Instance() == currencies_)
        currencies_->RemoveCurrencyChangedListener(currencyListener_);
    currencies_ = nullptr;
    if (clickedFrom_ && !clickedFrom_->IsDestroyed()) clickedFrom_->onClick.Remove(clickListener_);
    clickedFrom_ = nullptr;
}

void RewardAdButton::Start() {
    if (uiContainer) uiContainer->SetActive(false);
    if (DirectAdController* controller = DirectAdController::Instance) {
        controller_ = controller;
        earnedListener_ = controller->OnRewardedEarned.Add([this] { OnRewardAdGranted(); });
        loadedListener_ = controller->OnRewardedLoaded.Add([this] { GetObject().SetActive(true); });
    }
    MobileAdsManager* manager = MobileAdsManager::Instance();
    if (!manager || !manager->AreRewardAdsEnabled()) return;
    UpdateUI();
    manager_ = manager;
    managerListener_ = manager->OnRewardAdLoaded.Add([this] { UpdateUI(); });
    // The ads that play come from the direct controller, so its loads refresh the offer as well.
    if (controller_) controllerLoadedListener_ = controller_->OnRewardedLoaded.Add([this] { UpdateUI(); });
    if (CurrencyManager::Exists()) {
        currencies_ = CurrencyManager::Instance();
        currencyListener_ = currencies_->AddCurrencyChangedListener([this](const std::string& id) { OnCurrencyChanged(id); });
    }
    Button* b = button ? button : GetObject().GetComponentInChildren<Button>(true);
    if (b) {
        clickedFrom_ = b;
        clickListener_ = b->onClick.Add([this] { OnClicked(); });
    }
}

void RewardAdButton::UpdateUI() {
    if (!uiContainer) return;
    MobileAdsManager* manager = MobileAdsManager::Current();
    const bool managerLoaded = manager && manager->RewardAdState() == AdNetworkHandler::AdState::Loaded;
    const bool controllerReady = DirectAdController::Instance && DirectAdController::Instance->IsRewardedAdReady();
    bool show = managerLoaded || controllerReady;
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
    DirectAdController* controller = DirectAdController::Instance;
    if (!controller) return;
    awaitingReward_ = true;
    controller->ShowRewardedAd();
}

void RewardAdButton::OnRewardAdGranted() {
    // Several buttons hear the controller; only the one whose ad was watched pays out.
    if (!awaitingReward_) return;
    awaitingReward_ = false;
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
    const std::int32_t* amount = inData && !inData->empty() ? (*inData)[0].Get<std::int32_t>() : nullptr;
    amount_ = amount ? *amount : 0;
    if (amountText) amountText->SetText("x " + std::to_string(amount_));
}

void RewardAdGrantedPopup::OnHiding(bool cancelled) {
    Popup::OnHiding(cancelled);
    if (coinAnimationController && coinObject) coinAnimationController->Play(*coinObject, amount_, nullptr);
}

}  // namespace Orvane
