#pragma once
// One ad network behind the ads manager: a state per full-screen ad type, requests accepted or
// refused by that state and by whether the handler is initialised and enabled for the type, and
// the network's reports turned into state changes, log lines and events. A network binding calls
// the report operations on the main thread.

#include <string>

#include "orvane/ads/MobileAdsSettings.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

using AdEvent = Event<>;
using RewardAdGrantedEvent = Event<const std::string&, double>;

enum class ConsentType { Unknown = 0, Personalized = 1, NonPersonalized = 2 };
const char* ConsentTypeName(ConsentType t);

class AdNetworkHandler {
public:
    enum class AdState { None = 0, Loading = 1, Loaded = 2, Showing = 3, Shown = 4, Wait = 5 };
    static const char* AdStateName(AdState s);

    bool isInitialized = false;
    bool bannerAdsEnabled = false;
    bool interstitialAdsEnabled = false;
    bool rewardAdsEnabled = false;
    bool preLoadBannerAds = true;
    bool preLoadInterstitialAds = true;
    bool preLoadRewardAds = true;
    ConsentType consentStatus = ConsentType::Unknown;

    AdEvent OnBannerAdLoading, OnBannerAdLoaded, OnBannerAdFailedToLoad, OnBannerAdShown, OnBannerAdHidden;
    AdEvent OnInterstitialAdLoading, OnInterstitialAdLoaded, OnInterstitialAdFailedToLoad, OnInterstitialAdShowing,
        OnInterstitialAdShown, OnInterstitialAdClosed;
    AdEvent OnRewardAdLoading, OnRewardAdLoaded, OnRewardAdFailedToLoad, OnRewardAdShowing, OnRewardAdShown,
        OnRewardAdClosed;
    RewardAdGrantedEvent OnRewardAdGranted;

    AdNetworkHandler() = default;
    AdNetworkHandler(const AdNetworkHandler&) = delete;
    AdNetworkHandler& operator=(const AdNetworkHandler&) = delete;
    virtual ~AdNetworkHandler() = default;

    virtual std::string LogTag() const = 0;

    AdState BannerAdState() const { return bannerAdState_; }
    AdState InterstitialAdState() const { return interstitialAdState_; }
    AdState RewardAdState() const { return rewardAdState_; }

    void Initialize();
    bool LoadBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    bool LoadInterstitialAd();
    bool ShowInterstitialAd();
    bool LoadRewardAd();
    bool ShowRewardAd();
    void SetConsentStatus(ConsentType status);
    float GetBannerHeightInPixels();
    MobileAdsSettings::BannerPosition GetBannerPosition();

    // Reports of the network (main thread).
    void NotifyBannerAdLoading();
    void NotifyBannerAdLoaded();
    void NotifyBannerAdFailedToLoad(const std::string& error);
    void NotifyBannerAdShown();
    void NotifyBannerAdHidden();
    void NotifyInterstitialAdLoading();
    void NotifyInterstitialAdLoaded();
    void NotifyInterstitialAdFailedToLoad(const std::string& error);
    void NotifyInterstitialAdShowing();
    void NotifyInterstitialAdShown();
    void NotifyInterstitialAdClosed();
    void NotifyRewardAdLoading();
    void NotifyRewardAdLoaded();
    void NotifyRewardAdFailedToLoad(const std::string& error);
    void NotifyRewardAdShowing();
    void NotifyRewardAdShown();
    void NotifyRewardAdClosed();
    void NotifyRewardAdGranted(const std::string& rewardId, double rewardAmount);

protected:
    virtual void DoInitialize() = 0;
    virtual void DoLoadBannerAd() = 0;
    virtual void DoShowBannerAd() = 0;
    virtual void DoHideBannerAd() = 0;
    virtual void DoLoadInterstitialAd() = 0;
    virtual void DoShowInterstitialAd() = 0;
    virtual void DoLoadRewardAd() = 0;
    virtual void DoShowRewardAd() = 0;
    virtual void ConsentStatusUpdated() = 0;
    virtual float DoGetBannerHeightInPixels() = 0;
    virtual MobileAdsSettings::BannerPosition DoGetBannerPosition() = 0;

    void PreLoadBannerAd();
    void PreLoadInterstitialAd();
    void PreLoadRewardAd();

private:
    void Info(const std::string& message) const;
    void Error(const std::string& message) const;
    // The refusals every request shares: false (with the row's error) when not initialised or not
    // enabled for the type.
    bool Accepts(bool enabled, const char* notInitialized, const char* notSelected) const;
    void Report(AdState* state, AdState to, const char* line, const AdEvent& event);
    void ReportFailure(AdState* state, const char* line, const std::string& error, const AdEvent& event);

    AdState bannerAdState_ = AdState::None;
    AdState interstitialAdState_ = AdState::None;
    AdState rewardAdState_ = AdState::None;
};

// The network "AdMob". Not bound to an SDK: initialising only says so.
class MainAdNetworkHandler : public AdNetworkHandler {
public:
    explicit MainAdNetworkHandler(const MobileAdsSettings& settings) : settings_(settings) {}
    std::string LogTag() const override { return MobileAdsSettings::MainNetworkId; }

protected:
    void DoInitialize() override;
    void DoLoadBannerAd() override {}
    void DoShowBannerAd() override {}
    void DoHideBannerAd() override {}
    void DoLoadInterstitialAd() override {}
    void DoShowInterstitialAd() override {}
    void DoLoadRewardAd() override {}
    void DoShowRewardAd() override {}
    void ConsentStatusUpdated() override {}
    float DoGetBannerHeightInPixels() override { return 0; }
    MobileAdsSettings::BannerPosition DoGetBannerPosition() override;

private:
    MobileAdsSettings settings_;
};

// The second network, "Backfill". Not bound to an SDK either.
class SecondAdNetworkHandler : public AdNetworkHandler {
public:
    explicit SecondAdNetworkHandler(const MobileAdsSettings& settings, float screenDpi = 160)
        : settings_(settings), screenDpi_(screenDpi) {}
    std::string LogTag() const override { return MobileAdsSettings::SecondNetworkId; }

protected:
    void DoInitialize() override;
    void DoLoadBannerAd() override {}
    void DoShowBannerAd() override {}
    void DoHideBannerAd() override {}
    void DoLoadInterstitialAd() override {}
    void DoShowInterstitialAd() override {}
    void DoLoadRewardAd() override {}
    void DoShowRewardAd() override {}
    void ConsentStatusUpdated() override {}
    // A 50 dp banner in pixels: dpi * 50 / 160, to the nearest whole number, halves to even.
    float DoGetBannerHeightInPixels() override;
    MobileAdsSettings::BannerPosition DoGetBannerPosition() override;

private:
    MobileAdsSettings settings_;
    float screenDpi_;
};

}  // namespace Orvane
