#pragma once
// The framework's facade for banner, interstitial and rewarded ads: whether ads may run at all
// (the settings' switch and the user's consent, with an optional check whether the user is in the
// EEA), one network handler per network chosen in the settings, requests forwarded to the handler
// of each ad type and the handlers' reports relayed as the manager's events. Failed loads are
// retried after retryWaitTime. The consent status is saved under "mobile_ads_manager". It keeps its
// own static instance: a second manager destroys itself and the live one survives scene changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvane/ads/AdNetworkHandler.h"
#include "orvane/core/FreshCopy.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Routine.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class MobileAdsManager : public Component, public ISaveable {
    ORVANE_COMPONENT(MobileAdsManager)
public:
    using ConsentType = Orvane::ConsentType;
    enum class UserLocation { Unknown = 0, InEEA = 1, NotInEEA = 2 };
    static const char* UserLocationName(UserLocation l);
    // The answer of the location check (kLocationPath): a JSON object whose
    // "is_request_in_eea_or_unknown" is true or false. Nothing for any other text.
    static std::optional<UserLocation> ReadLocationAnswer(std::string_view body);

    static constexpr const char* LogTag = "MobileAdsManager";
    static constexpr const char* kSaveId = "mobile_ads_manager";
    static constexpr const char* kLocationPath = "/getconfig/pubvendors";

    // Scene settings.
    bool retryLoadIfFailed = true;
    float retryWaitTime = 3.0f;
    bool showConsentPopup = false;
    std::string consentPopupId;

    // Run-time members that callers use as they are; a copy of the manager starts without
    // handlers, callbacks or listeners.
    FreshCopy<std::vector<std::pair<std::string, std::unique_ptr<AdNetworkHandler>>>> networkHandlers;  // by network id
    FreshCopy<std::function<void()>> onInterstitialAdClosedCallback;
    FreshCopy<std::function<void()>> onRewardAdClosedCallback;
    FreshCopy<std::function<void(const std::string&, double)>> onRewardGrantedCallback;

    FreshCopy<AdEvent> OnInitialized;
    FreshCopy<AdEvent> OnBannerAdLoading, OnBannerAdLoaded, OnBannerAdFailedToLoad, OnBannerAdShown, OnBannerAdHidden;
    FreshCopy<AdEvent> OnInterstitialAdLoading, OnInterstitialAdLoaded, OnInterstitialAdFailedToLoad,
        OnInterstitialAdShowing, OnInterstitialAdShown, OnInterstitialAdClosed;
    FreshCopy<AdEvent> OnRewardAdLoading, OnRewardAdLoaded, OnRewardAdFailedToLoad, OnRewardAdShowing, OnRewardAdShown,
        OnRewardAdClosed;
    FreshCopy<RewardAdGrantedEvent> OnRewardAdGranted;

    // The live manager; made (on a new object "MobileAdsManager") when the scene has none.
    static MobileAdsManager* Instance();
    // The live manager without making one; none from the moment it is destroyed.
    static MobileAdsManager* Current() { return instance_.Get(); }
    // Every screen's show and hide step obtains the instance. Idempotent.
    static void AttachScreenHook();

    ConsentType ConsentStatus() const { return state_->consentStatus; }

    bool IsInstanceInitialized() const { return state_->isInstanceInitialized; }
    bool IsInitialized() const { return state_->isInstanceInitialized && state_->isAdsInitialized; }
    // Where the location check placed the user (Unknown until it has answered).
    UserLocation GetUserLocation() const { return state_->userLocation; }
    void SetUserLocation(UserLocation location) { state_->userLocation = location; }
    // The pending retry of each ad type; 0 for none.
    RoutineId BannerRetryRoutine() const { return state_->bannerRetryRoutine; }
    RoutineId InterstitialRetryRoutine() const { return state_->interstitialRetryRoutine; }
    RoutineId RewardRetryRoutine() const { return state_->rewardRetryRoutine; }
    bool AreAdsEnabled() const;
    bool AreBannerAdsEnabled() const;
    bool AreInterstitialAdsEnabled() const;
    bool AreRewardAdsEnabled() const;
    AdNetworkHandler* BannerAdHandler() const;
    AdNetworkHandler* InterstitialAdHandler() const;
    AdNetworkHandler* RewardAdHandler() const;
    AdNetworkHandler::AdState BannerAdState() const;
    AdNetworkHandler::AdState InterstitialAdState() const;
    AdNetworkHandler::AdState RewardAdState() const;

    void LoadBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void LoadInterstitialAd();
    bool ShowInterstitialAd();
    bool ShowInterstitialAd(std::function<void()> onFinished);
    void LoadRewardAd();
    bool ShowRewardAd();
    bool ShowRewardAd(std::function<void()> onClosedCallback,
                      std::function<void(const std::string&, double)> onRewardGrantedCallback);

    void SetConsentStatus(int consentStatus);
    void SetConsentStatus(ConsentType consentStatus);
    bool RequireUserConsent() const;

    float GetBannerHeightInPixels() const;
    MobileAdsSettings::BannerPosition GetBannerPosition() const;

    void InitializeAds();

    std::string SaveId() const override { return kSaveId; }
    WriteMap Save() override;
    void LoadSave();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class AdType { Banner, Interstitial, Reward };
    void InstanceSetUp();
    Routine CheckUserLocation();
    void CreateNetworkHandlers();
    AdNetworkHandler* HandlerFor(const std::string& networkId) const;
    AdNetworkHandler* Handler(AdType type) const;
    RoutineId& RetryOf(AdType type);
    void StopRetry(AdType type);
    void Load(AdType type);
    void FailedToLoad(AdType type, const AdEvent& event);
    Routine RetryLoad(AdType type);
    void Relay(AdNetworkHandler& h, AdType type);
    // Registers with the scene's save manager, again after a scene change brought a new one.
    void RegisterForSaving();

    // Run-time state; a copy is not the instance and has not initialised anything.
    struct State {
        bool isInstanceInitialized = false;
        bool isAdsInitialized = false;
        UserLocation userLocation = UserLocation::Unknown;
        RoutineId bannerRetryRoutine = 0, interstitialRetryRoutine = 0, rewardRetryRoutine = 0;
        ConsentType consentStatus = ConsentType::Unknown;
        Ref<SaveManager> savedBy;  // the scene's save manager that writes the consent
        bool started = false;
    };
    NotCopied<State> state_;
    // The instance reads empty by itself once it is destroyed, woken or not.
    static Ref<MobileAdsManager> instance_;
};

}  // namespace Orvane
