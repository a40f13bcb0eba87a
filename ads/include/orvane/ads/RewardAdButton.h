#pragma once
// A button that offers a rewarded ad for an amount of a currency, and the notice shown after the
// reward, whose coins fly to the coin counter as it closes.

#include <cstdint>
#include <string>

#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/Popup.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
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
    // Every listener is bound to this button and ends with it. Several buttons hear the
    // controller's reward; it is for the ad of the one tapped last (one rewarded ad shows at a
    // time), so a tap whose ad gave no reward does not pay when another button's ad does.
    static Ref<RewardAdButton> askedBy_;
};

class RewardAdGrantedPopup : public Popup {
    ORVANE_COMPONENT(RewardAdGrantedPopup)
public:
    Ref<Object> coinObject;
    Ref<Text> amountText;
    Ref<CoinAnimationController> coinAnimationController;

    void RemapReferences(const CloneMap& m) override {
        Popup::RemapReferences(m);
        m.Remap(coinObject);
        m.Remap(amountText);
        m.Remap(coinAnimationController);
    }

    std::int32_t Amount() const { return *amount_; }

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
    void OnHiding(bool cancelled) override;

private:
    NotCopied<std::int32_t> amount_;  // of the current showing; a copy has none
};

}  // namespace Orvane
