#pragma once
// Drives the advertising SDK itself: one loaded ad of each full-screen kind, reloaded after it
// closes, an app-open ad when the app returns to the foreground, a banner on request. The SDK
// calls back on its own thread; everything that touches game state is handed to its main-thread
// executor, so OnRewardedLoaded, OnRewardedEarned and OnInterstitialAdShowed are raised on the main
// thread only. One controller lives for the whole run (a second one destroys itself).

#include <memory>
#include <string>
#include <vector>

#include "orvane/ads/AdsSdk.h"
#include "orvane/core/FreshCopy.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Scene.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

struct AdStatusLines;

struct DirectAdSettings {
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string rewardedInterstitialAdUnitId;
    std::string appOpenAdUnitId;
    std::vector<std::string> testDeviceIds;  // a fixed emulator id and one device id
    std::string keyword;                     // added to every ad request
    std::string consentSceneName;
};

class DirectAdController : public Component {
    ORVANE_COMPONENT(DirectAdController)
public:
    static constexpr const char* kRewardedWatchedKey = "RewardedWatched";
    // The live controller; empty from the moment it is destroyed.
    static Ref<DirectAdController> Instance;

    static constexpr double APPOPEN_TIMEOUT = 4 * 60 * 60;  // seconds a loaded app-open ad may be shown

    // The SDK's ads, each none until loaded. A copy of the controller has none of them and no
    // listeners on its events.
    FreshCopy<std::shared_ptr<FullScreenAd>> appOpenAd;
    FreshCopy<std::shared_ptr<BannerView>> bannerView;
    FreshCopy<std::shared_ptr<FullScreenAd>> interstitialAd;
    FreshCopy<std::shared_ptr<FullScreenAd>> rewardedAd;
    FreshCopy<std::shared_ptr<FullScreenAd>> rewardedInterstitialAd;

    FreshCopy<Event<>> OnRewardedLoaded;
    FreshCopy<Event<>> OnRewardedEarned;
    FreshCopy<Event<>> OnInterstitialAdShowed;

    // Scene settings: the SDK to drive (not owned and not a component: the host that owns it lives
    // as long as the controller) and the ad settings.
    IAdsSdk* sdk = nullptr;
    DirectAdSettings settings;

    void ShowInterstitialAd();
    void ShowRewardedAd();
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void ShowRewardedInterstitialAd();
    void ShowAppOpenAd();
    void RequestBannerAd();
    void DestroyBannerAd();
    void DestroyInterstitialAd();
    void DestroyAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    // UTC milliseconds after which the loaded app-open ad is not shown.
    double AppOpenExpireTime() const { return state_->appOpenExpireTime; }
    void OnAppStateChanged(AppState state);
    void OpenAdInspector();
    void LoadConsentScene();

    // A rewarded ad is loaded and can be shown now.
    bool IsRewardedAdReady() const { return rewardedAd && rewardedAd->CanShowAd(); }

    // The message in the debug log now, and once more on the main thread's next update. Any thread.
    void PrintStatus(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    struct Context;
    Context Ctx();
    static void AppStateChanged(const Context& ctx, AppState state);
    AdRequest CreateAdRequest() const;
    // Runs on the main thread's next update, unless the controller is gone by then.
    void OnMainThread(std::function<void()> task);
    // Status lines of one kind of ad, and how it reacts to being closed.
    AdListener ListenerFor(const AdStatusLines& lines, std::function<void()> onClosed);
    void Load(AdFormat format, const std::string& adUnitId, const AdStatusLines& lines,
              std::function<void(std::shared_ptr<FullScreenAd>)> onLoaded);
    // One decision per return to the foreground, whether the engine's resume or the SDK's
    // notification brings it first.
    void ReturnedToForeground();

    // Run-time state; a copy is not the instance and has no life token of its own until it wakes.
    struct State {
        bool isInstance = false;
        std::shared_ptr<char> life;  // the SDK's callbacks hold it weakly
        bool away = false;
        double appOpenExpireTime = 0;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
