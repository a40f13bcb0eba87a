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
    static inline DirectAdController* Instance = nullptr;

    const double APPOPEN_TIMEOUT = 4 * 60 * 60;  // seconds a loaded app-open ad may be shown
    double appOpenExpireTime = 0;                // UTC milliseconds after which it is not shown

    std::shared_ptr<FullScreenAd> appOpenAd;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedAd;
    std::shared_ptr<FullScreenAd> rewardedInterstitialAd;

    Event<> OnRewardedLoaded;
    Event<> OnRewardedEarned;
    Event<> OnInterstitialAdShowed;

    // Scene settings: the SDK to drive (not owned; it outlives the controller) and the ad settings.
    IAdsSdk* sdk = nullptr;
    DirectAdSettings settings;

    DirectAdController() = default;
    // A copy takes the settings; it has no ads and is not the instance.
    DirectAdController(const DirectAdController& o) : Component(o), sdk(o.sdk), settings(o.settings) {}
    ~DirectAdController() override;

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
    Context Ctx() const;
    static void AppStateChanged(const Context& ctx, DirectAdController* self, AppState state);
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

    std::shared_ptr<char> life_;
    bool away_ = false;
};

}  // namespace Orvane
