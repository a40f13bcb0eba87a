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
    Ref<Object> uiContainer;  // shown while an ad can be watched
    bool showOnlyWhenCurrencyIsLow = false;
    std::int32_t currencyShowTheshold = 0;  // "low" is at or below this
    bool showRewardGrantedPopup = false;
    std::string rewardGrantedPopupId;
    Ref<Button> button;  // none: the button on this object or below it

    RewardAdButton() = default;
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

private:
    // Every listener is bound to this button and ends with it.
    NotCopied<bool> awaitingReward_;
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
