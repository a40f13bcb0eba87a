#pragma once
// A button that offers a rewarded ad for an amount of a currency, and the notice shown after the
// reward, whose coins fly to the coin counter as it closes.

#include <cstdint>
#include <string>

#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/Popup.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

class DirectAdController;
class MobileAdsManager;

class RewardAdButton : public Component {
    ORVANE_COMPONENT(RewardAdButton)
public:
    std::string currencyId;
    std::int32_t amountToReward = 0;
    Object* uiContainer = nullptr;  // shown while an ad can be watched
    bool showOnlyWhenCurrencyIsLow = false;
    std::int32_t currencyShowTheshold = 0;  // "low" is at or below this
    bool showRewardGrantedPopup = false;
    std::string rewardGrantedPopupId;
    Button* button = nullptr;  // none: the button on this object or below it

    RewardAdButton() = default;
    // A copy takes the settings; it subscribes to nothing until it starts.
    RewardAdButton(const RewardAdButton& o)
        : Component(o), currencyId(o.currencyId), amountToReward(o.amountToReward), uiContainer(o.uiContainer),
          showOnlyWhenCurrencyIsLow(o.showOnlyWhenCurrencyIsLow), currencyShowTheshold(o.currencyShowTheshold),
          showRewardGrantedPopup(o.showRewardGrantedPopup), rewardGrantedPopupId(o.rewardGrantedPopupId), button(o.button) {}
    ~RewardAdButton() override;
    void RemapReferences(const CloneMap& m) override {
        m.Remap(uiContainer);
        m.Remap(button);
    }

    void UpdateUI();
    void OnCurrencyChanged(const std::string& id);
    void OnClicked();
    void OnRewardAdGranted();

    bool IsOfferShown() const { return uiContainer && uiContainer->ActiveSelf(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Unsubscribe();

    DirectAdController* controller_ = nullptr;
    int earnedListener_ = 0, loadedListener_ = 0, controllerLoadedListener_ = 0;
    MobileAdsManager* manager_ = nullptr;
    int managerListener_ = 0;
    CurrencyManager* currencies_ = nullptr;
    CurrencyManager::ListenerId currencyListener_ = 0;
    Button* clickedFrom_ = nullptr;
    int clickListener_ = 0;
    bool awaitingReward_ = false;
};

class RewardAdGrantedPopup : public Popup {
    ORVANE_COMPONENT(RewardAdGrantedPopup)
public:
    Object* coinObject = nullptr;
    Text* amountText = nullptr;
    CoinAnimationController* coinAnimationController = nullptr;

    RewardAdGrantedPopup() = default;
    RewardAdGrantedPopup(const RewardAdGrantedPopup& o)
        : Popup(o), coinObject(o.coinObject), amountText(o.amountText), coinAnimationController(o.coinAnimationController) {}
    void RemapReferences(const CloneMap& m) override {
        Popup::RemapReferences(m);
        m.Remap(coinObject);
        m.Remap(amountText);
        m.Remap(coinAnimationController);
    }

    std::int32_t Amount() const { return amount_; }

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
    void OnHiding(bool cancelled) override;

private:
    std::int32_t amount_ = 0;
};

}  // namespace Orvane
