#pragma once
// The advertising SDK as the direct ad controller sees it: exactly the operations it uses. The
// SDK calls back on a thread of its own; RunOnMainThread is its executor for the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* AdFormatName(AdFormat format);

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);

struct AdError {
    int code = 0;
    std::string message;
};

// A paid event's value: micro-units of the currency.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct RequestConfiguration {
    enum class ChildDirected { Unspecified, True, False };
    ChildDirected tagForChildDirectedTreatment = ChildDirected::Unspecified;
    std::vector<std::string> testDeviceIds;
};

// What a full-screen ad or a banner reports while on screen; every callback on the SDK's thread.
struct AdListener {
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void(const AdError&)> onFailedToShow;
    std::function<void(const AdValue&)> onPaid;
    // Banners only.
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    // Loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Rewarded kinds call onReward (SDK thread) when the reward is earned.
    virtual void Show(std::function<void(const AdReward&)> onReward = {}) = 0;
    virtual void Destroy() = 0;
    // Replaces the listener; set it before showing.
    virtual void SetListener(AdListener listener) = 0;
};

struct AdSize {
    int width = 320, height = 50;  // density-independent points
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
    virtual void SetListener(AdListener listener) = 0;
};

// The ad, or none and an error; none and no error also happens.
using AdLoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

class IAdsSdk {
public:
    virtual ~IAdsSdk() = default;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // Foreground and background notifications, on the SDK's thread.
    virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback callback) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    // Nothing or the error, on the SDK's thread.
    virtual void OpenAdInspector(std::function<void(std::optional<AdError>)> callback) = 0;
    // Any thread: runs the task on the main thread's next update.
    virtual void RunOnMainThread(std::function<void()> task) = 0;
};

}  // namespace Orvane
