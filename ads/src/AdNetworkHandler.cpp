/*
 * Puts one set of rules in front of an advertising network: public requests are checked against
 * initialization, the per-format enable flags and the ad state, and only then passed to the
 * network's own Do... methods. Results come back through the Notify... methods, which log, move
 * the interstitial or reward state and raise the matching event. The two states are shared by both
 * directions: a request reads them and a report writes them, so a network that does not report its
 * progress leaves the handler in its old state. Two concrete networks at the end supply
 * initialization, banner position and, for one of them, the banner height.
 */
#include "orvane/ads/AdNetworkHandler.h"

#include <cmath>
#include <cstdio>

#include "orvane/engine/Log.h"

namespace Orvane {

const char* ConsentTypeName(ConsentType t) {
    switch (t) {
        // The switch has no default. The return after it covers a value that is none of the
        // enumerators, for instance one cast from a number.
        case ConsentType::Unknown: return "Unknown";
        case ConsentType::Personalized: return "Personalized";
        case ConsentType::NonPersonalized: return "NonPersonalized";
    }
    return "Unknown";
}

const char* AdNetworkHandler::AdStateName(AdState s) {
    switch (s) {
        case AdState::None: return "None";
        case AdState::Loading: return "Loading";
        case AdState::Loaded: return "Loaded";
        case AdState::Showing: return "Showing";
        case AdState::Shown: return "Shown";
        case AdState::Wait: return "Wait";
    }
    return "None";
}

void AdNetworkHandler::Info(const std::string& message) const { Log::Info(LogTag(), message); }
void AdNetworkHandler::Error(const std::string& message) const { Log::Error(LogTag(), message); }

// Initialization is tested first, so a handler that is neither initialized nor enabled for the
// format logs just the notInitialized text. A refusal is logged as an error here, and callers need
// only stop.
bool AdNetworkHandler::Accepts(bool enabled, const char* notInitialized, const char* notSelected) const {
    if (!isInitialized) {
        Error(notInitialized);
        return false;
    }
    if (!enabled) {
        Error(notSelected);
        return false;
    }
    return true;
}

void AdNetworkHandler::Initialize() {
    if (!isInitialized) DoInitialize();
}

// True means the request was handed to the network, not that a banner is there; that is reported
// later by NotifyBannerAdLoaded or NotifyBannerAdFailedToLoad. No state is checked, so repeated
// calls reach the network each time.
bool AdNetworkHandler::LoadBannerAd() {
    if (!Accepts(bannerAdsEnabled, "Cannot show banner, network handler has not been initialized",
                 "Cannot show banner, banner ads have not been selected for this ad network"))
        return false;
    DoLoadBannerAd();
    return true;
}

void AdNetworkHandler::ShowBannerAd() {
    // Logged before the check, so the line also appears for a request that is then refused.
    Info("Showing banner ad");
    if (Accepts(bannerAdsEnabled, "Cannot show banner, network handler has not been initialized",
                "Cannot show banner, banner ads have not been selected for this ad network"))
        DoShowBannerAd();
}

void AdNetworkHandler::HideBannerAd() {
    Info("Hiding banner ad");
    if (Accepts(bannerAdsEnabled, "Cannot show/hide banner, network handler has not been initialized",
                "Cannot show/hide banner, banner ads have not been selected for this ad network"))
        DoHideBannerAd();
}

bool AdNetworkHandler::LoadInterstitialAd() {
    if (!Accepts(interstitialAdsEnabled, "Cannot pre-load interstitial ad, network handler has not been initialized",
                 "Cannot pre-load interstitial ad, interstitial ads have not been selected for this ad network"))
        return false;
    // A load starts from None and from no other state. With an ad already Loaded, for example, the
    // call logs "AdState: Loaded" and returns false, so one ad at a time is requested or held. The
    // state is not changed here: it moves when the network calls NotifyInterstitialAdLoading.
    if (interstitialAdState_ != AdState::None) {
        Info(std::string("Interstitial ad will not be pre-loaded because the AdState is not None, AdState: ") +
             AdStateName(interstitialAdState_));
        return false;
    }
    DoLoadInterstitialAd();
    return true;
}

bool AdNetworkHandler::LoadRewardAd() {
    if (!Accepts(rewardAdsEnabled, "Cannot pre-load reward ad, network handler has not been initialized",
                 "Cannot pre-load reward ad, reward ads have not been selected for this ad network"))
        return false;
    // Same rule as for the interstitial, kept on the reward ad's own state: an interstitial that
    // is loading does not hold up a reward load.
    if (rewardAdState_ != AdState::None) {
        Info(std::string("Reward ad will not be pre-loaded because the AdState is not None, AdState: ") +
             AdStateName(rewardAdState_));
        return false;
    }
    DoLoadRewardAd();
    return true;
}

// Returns true in one case, when a loaded ad was handed to DoShowInterstitialAd. The caller must
// treat false as "no ad is coming from this call", even though a load may have been started for a
// later attempt.
bool AdNetworkHandler::ShowInterstitialAd() {
    Info("Showing interstitial ad");
    if (!Accepts(interstitialAdsEnabled, "Cannot show interstitial ad, network handler has not been initialized",
                 "Cannot show interstitial ad, interstitial ads have not been selected for this ad network"))
        return false;
    // Keeps the two full-screen formats from overlapping. Showing counts as well as Shown, so an
    // ad that is about to appear already blocks the other one.
    if (rewardAdState_ == AdState::Showing || rewardAdState_ == AdState::Shown) {
        Info("Interstitial ad will not show because the reward ad is showing");
        return false;
    }
    switch (interstitialAdState_) {
        case AdState::None:
            Info("Interstitial ad will not show because there is no loaded interstitial ad to show, loading one now");
            // Goes straight to the network because the checks of LoadInterstitialAd have all been
            // passed at this point: initialized, enabled and state None.
            DoLoadInterstitialAd();
            return false;
        case AdState::Loading:
            Info(
                "Interstitial ad will not show because there is no loaded interstitial ad to show, the interstitial ad "
                "is currently being loaded");
            return false;
        // The state stays as it is here. The network has to report Showing, Shown and Closed for
        // the later calls to be answered correctly.
        case AdState::Loaded: DoShowInterstitialAd(); return true;
        case AdState::Showing: Info("Interstitial ad is about to show"); return false;
        case AdState::Shown: Info("Interstitial ad is already showing"); return false;
        case AdState::Wait: Info("Interstitial ad will not show because the AdState is set to Wait"); return false;
    }
    return false;
}

// The mirror image of ShowInterstitialAd: the interstitial's state blocks first, then the reward
// ad's own state decides. A change to the rules of one belongs in the other too, or the formats
// stop excluding each other both ways.
bool AdNetworkHandler::ShowRewardAd() {
    Info("Showing reward ad");
    if (!Accepts(rewardAdsEnabled, "Cannot show reward ad, network handler has not been initialized",
                 "Cannot show reward ad, reward ads have not been selected for this ad network"))
        return false;
    if (interstitialAdState_ == AdState::Showing || interstitialAdState_ == AdState::Shown) {
        Info("Reward ad will not show because the interstitial ad is showing");
        return false;
    }
    switch (rewardAdState_) {
        case AdState::None:
            Info("Reward ad will not show because there is no loaded reward ad to show, loading one now");
            DoLoadRewardAd();
            return false;
        case AdState::Loading:
            Info(
                "Reward ad will not show because there is no loaded reward ad to show, the reward ad is currently "
                "being loaded");
            return false;
        case AdState::Loaded: DoShowRewardAd(); return true;
        case AdState::Showing: Info("Reward ad is about to show"); return false;
        case AdState::Shown: Info("Reward ad is already showing"); return false;
        case AdState::Wait: Info("Reward ad will not show because the AdState is set to Wait"); return false;
    }
    return false;
}

// An unchanged status stops here, so the network is not told twice. Before initialization the
// value is just stored, and ConsentStatusUpdated is not called for it; a network's DoInitialize
// has to read consentStatus if it needs the value.
void AdNetworkHandler::SetConsentStatus(ConsentType status) {
    if (status == consentStatus) return;
    consentStatus = status;
    if (isInitialized) ConsentStatusUpdated();
}

// Gives 0 until the handler is initialized, so a layout that reserves this height reserves nothing
// before then.
float AdNetworkHandler::GetBannerHeightInPixels() { return isInitialized ? DoGetBannerHeightInPixels() : 0.f; }

// Unlike the height, this needs no initialization: both networks below answer from their settings.
MobileAdsSettings::BannerPosition AdNetworkHandler::GetBannerPosition() { return DoGetBannerPosition(); }

// The preload flag is an extra condition, not a replacement: LoadBannerAd still makes its own
// checks and logs a refusal. Its result is dropped.
void AdNetworkHandler::PreLoadBannerAd() {
    if (preLoadBannerAds) LoadBannerAd();
}
void AdNetworkHandler::PreLoadInterstitialAd() {
    if (preLoadInterstitialAds) LoadInterstitialAd();
}
void AdNetworkHandler::PreLoadRewardAd() {
    if (preLoadRewardAds) LoadRewardAd();
}

// ---------------------------------------------------------------- reports

void AdNetworkHandler::Report(AdState* state, AdState to, const char* line, const AdEvent& event) {
    // The state is stored before the event is raised, so a listener sees the new state. A listener
    // of OnInterstitialAdClosed can call LoadInterstitialAd at once and finds None; with the order
    // reversed it would be turned away because of Shown. A null state means there is nothing to
    // move, and then the value of "to" is ignored.
    Info(line);
    if (state) *state = to;
    event.Invoke();
}

// A failure puts the format back to None, which is what permits another load. An error of
// "timeout" gives "Banner Ad failed to load, error: timeout"; an empty one gives the line alone.
void AdNetworkHandler::ReportFailure(AdState* state, const char* line, const std::string& error, const AdEvent& event) {
    Error(error.empty() ? std::string(line) : std::string(line) + ", error: " + error);
    if (state) *state = AdState::None;
    event.Invoke();
}

// The banner has no state of its own in this machine.
void AdNetworkHandler::NotifyBannerAdLoading() {
    Report(nullptr, AdState::None, "Banner Ad loading", OnBannerAdLoading);
}
void AdNetworkHandler::NotifyBannerAdLoaded() { Report(nullptr, AdState::None, "Banner Ad loaded", OnBannerAdLoaded); }
void AdNetworkHandler::NotifyBannerAdFailedToLoad(const std::string& error) {
    ReportFailure(nullptr, "Banner Ad failed to load", error, OnBannerAdFailedToLoad);
}
void AdNetworkHandler::NotifyBannerAdShown() { Report(nullptr, AdState::None, "Banner Ad shown", OnBannerAdShown); }
void AdNetworkHandler::NotifyBannerAdHidden() { Report(nullptr, AdState::None, "Banner Ad hidden", OnBannerAdHidden); }

void AdNetworkHandler::NotifyInterstitialAdLoading() {
    Report(&interstitialAdState_, AdState::Loading, "Interstitial Ad loading", OnInterstitialAdLoading);
}
void AdNetworkHandler::NotifyInterstitialAdLoaded() {
    Report(&interstitialAdState_, AdState::Loaded, "Interstitial Ad loaded", OnInterstitialAdLoaded);
}
void AdNetworkHandler::NotifyInterstitialAdFailedToLoad(const std::string& error) {
    ReportFailure(&interstitialAdState_, "Interstitial Ad failed to load", error, OnInterstitialAdFailedToLoad);
}
void AdNetworkHandler::NotifyInterstitialAdShowing() {
    Report(&interstitialAdState_, AdState::Showing, "Interstitial Ad showing", OnInterstitialAdShowing);
}
void AdNetworkHandler::NotifyInterstitialAdShown() {
    Report(&interstitialAdState_, AdState::Shown, "Interstitial Ad shown", OnInterstitialAdShown);
}
void AdNetworkHandler::NotifyInterstitialAdClosed() {
    // Back to None: the next load is allowed but not started here.
    Report(&interstitialAdState_, AdState::None, "Interstitial Ad closed", OnInterstitialAdClosed);
}

void AdNetworkHandler::NotifyRewardAdLoading() {
    Report(&rewardAdState_, AdState::Loading, "Reward Ad loading", OnRewardAdLoading);
}
void AdNetworkHandler::NotifyRewardAdLoaded() {
    Report(&rewardAdState_, AdState::Loaded, "Reward Ad loaded", OnRewardAdLoaded);
}
void AdNetworkHandler::NotifyRewardAdFailedToLoad(const std::string& error) {
    ReportFailure(&rewardAdState_, "Reward Ad failed to load", error, OnRewardAdFailedToLoad);
}
void AdNetworkHandler::NotifyRewardAdShowing() {
    Report(&rewardAdState_, AdState::Showing, "Reward Ad showing", OnRewardAdShowing);
}
void AdNetworkHandler::NotifyRewardAdShown() {
    Report(&rewardAdState_, AdState::Shown, "Reward Ad shown", OnRewardAdShown);
}
void AdNetworkHandler::NotifyRewardAdClosed() {
    // The state is reset just when this ad was on screen. If a new load has already been reported
    // by the time the close arrives, the state is Loading or Loaded and is kept; resetting it
    // would forget the new ad and let a second load start. The log line and the event go out
    // either way.
    const bool wasOnScreen = rewardAdState_ == AdState::Showing || rewardAdState_ == AdState::Shown;
    Report(wasOnScreen ? &rewardAdState_ : nullptr, AdState::None, "Reward Ad closed", OnRewardAdClosed);
}
void AdNetworkHandler::NotifyRewardAdGranted(const std::string& rewardId, double rewardAmount) {
    // The amount as the general format prints it (10, 2.5).
    char amount[32];
    // 15 significant digits hide the rounding noise of a double: 0.1 + 0.2 prints as 0.3. The
    // longest result, with sign, point and a three-digit exponent, has 22 characters and fits the
    // buffer.
    std::snprintf(amount, sizeof amount, "%.15g", rewardAmount);
    Info("Reward Ad reward granted, rewardId: " + rewardId + ", rewardAmount: " + amount);
    // The state is left alone, so a grant may arrive before or after the close.
    OnRewardAdGranted.Invoke(rewardId, rewardAmount);
}

// ---------------------------------------------------------------- the two networks

void MainAdNetworkHandler::DoInitialize() {
    Log::Info(LogTag(), "Initializing AdMob, app id: " + settings_.mainNetworkConfig.Current().appId);
    Log::Error(LogTag(), "AdMob has not been set up in the ads settings, ads from this network will not load");
}

MobileAdsSettings::BannerPosition MainAdNetworkHandler::DoGetBannerPosition() {
    return settings_.mainNetworkConfig.Current().bannerPosition;
}

void SecondAdNetworkHandler::DoInitialize() {
    Log::Info(LogTag(), std::string("Initializing ") + MobileAdsSettings::SecondNetworkId +
                            ", game id: " + settings_.secondNetworkConfig.Current().gameId);
    Log::Error(LogTag(), std::string(MobileAdsSettings::SecondNetworkId) +
                             " has not been set up in the ads settings, ads from this network will not load");
}

// A height of 50 units of 1/160 inch, turned into pixels for the screen's density. 320 dpi gives
// 100, 420 dpi gives 131.25 and so 131, and 200 dpi gives 62.5, which goes to the even 62.
float SecondAdNetworkHandler::DoGetBannerHeightInPixels() {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(screenDpi_) * 50.0 / 160.0));
}

MobileAdsSettings::BannerPosition SecondAdNetworkHandler::DoGetBannerPosition() {
    return settings_.secondNetworkConfig.Current().bannerPosition;
}

}  // namespace Orvane
