#pragma once
// Our own advertising SDK: it serves test ads only, shows them through a presenter that draws in
// the game's window, and calls back on a thread of its own as a real SDK does. Its thread keeps
// engine time: the host component hands it "now" every frame and waits until everything due by
// then has run, so a headless run on the manual clock plays out the same every time. Load delay,
// fill, show failures and the reward are settings, drawn from one seeded source in request order.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvane/ads/AdsSdk.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

struct TestAdSdkSettings {
    float initializeDelaySeconds = 0.2f;
    float loadDelaySeconds = 1.0f;
    float fillRate = 1.0f;           // share of loads answered with an ad; the rest get "No fill."
    float emptyResponseRate = 0.0f;  // share of loads answered with neither an ad nor an error
    float showFailureRate = 0.0f;    // share of shows that fail instead of opening
    double rewardAmount = 10;
    std::string rewardType = "coins";
    float rewardCountdownSeconds = 5.0f;  // a rewarded ad grants its reward after this long on screen
    std::int64_t paidValueMicros = 0;     // a paid event after each impression when above 0
    std::string paidCurrencyCode = "USD";
    std::uint64_t seed = 1;
};

// One line of the ad inspector.
struct AdInspectorRow {
    std::string format;
    std::string adUnitId;
    std::string state;
};

// Draws the test SDK's ads. Called on the main thread only.
class IAdPresenter {
public:
    struct FullScreenView {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        double rewardAmount = 0;
        std::string rewardType;
        double rewardAt = 0;  // engine seconds when the reward is granted; 0 for kinds without one
        std::function<void()> onClose;
        std::function<void()> onClick;
    };
    struct BannerSpec {
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Top;
        std::function<void()> onClick;
    };
    virtual ~IAdPresenter() = default;
    virtual void ShowFullScreen(const FullScreenView& view) = 0;
    virtual void RewardGranted() = 0;
    virtual void HideFullScreen() = 0;
    virtual void ShowBanner(const BannerSpec& banner) = 0;
    virtual void HideBanner() = 0;
    // The rows are asked for again while the inspector is open.
    virtual void ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) = 0;
    virtual void ShowConsentForm(std::function<void(bool personalized)> onAnswer) = 0;
};

class TestAdSdk final : public IAdsSdk {
public:
    explicit TestAdSdk(const TestAdSdkSettings& settings);
    ~TestAdSdk() override;
    TestAdSdk(const TestAdSdk&) = delete;
    TestAdSdk& operator=(const TestAdSdk&) = delete;

    // IAdsSdk
    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onComplete) override;
    void SetAppStateListener(std::function<void(AppState)> listener) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, AdLoadCallback callback) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void OpenAdInspector(std::function<void(std::optional<AdError>)> callback) override;
    void RunOnMainThread(std::function<void()> task) override;

    // Beyond what the controller uses: the consent form (answered on the SDK's thread).
    void ShowConsentForm(std::function<void(bool personalized)> onAnswer);

    // Main thread: the presenter (none: full-screen ads fail to show), the frame's engine time
    // (runs everything due by then on the SDK's thread and waits for it), the executor's tasks,
    // and the app going to the background or coming back. A presenter that is a component is
    // used only while it lives: once it is destroyed the SDK has none, as after SetPresenter(nullptr).
    void SetPresenter(IAdPresenter* presenter);
    void Advance(double now);
    // Engine time of the earliest task still to run on the SDK's thread; infinity when none.
    double NextDue() const;
    void RunMainThreadTasks();
    void NotifyAppPaused(bool paused);
    // Stops the thread; what is still due is dropped.
    void Shutdown();

    bool IsInitialized() const;
    const RequestConfiguration& Configuration() const;
    std::vector<AdInspectorRow> InspectorRows() const;
    // The last keywords of a request, for tests.
    std::vector<std::string> LastRequestKeywords() const;

    struct Core;

private:
    static std::vector<AdInspectorRow> Rows(const Core& core);
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

// Owns the test SDK on a root object that stays across scene loads: hands it the frame's time,
// runs its main-thread tasks in its update and tells it when the app pauses and resumes.
class TestAdSdkHost : public Component {
    ORVANE_COMPONENT(TestAdSdkHost)
public:
    TestAdSdkSettings settings;

    TestAdSdk* Sdk() const { return state_->sdk.get(); }
    // The live host, if any: the first that woke, until it is destroyed.
    static TestAdSdkHost* Current() { return current_.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // A copy has no SDK of its own (no thread) until it wakes.
    struct State {
        std::unique_ptr<TestAdSdk> sdk;
    };
    NotCopied<State> state_;
    static Ref<TestAdSdkHost> current_;
};

}  // namespace Orvane
