/*
 * Drives interstitial, rewarded, rewarded interstitial, app-open and banner ads directly through
 * an IAdsSdk, with one controller alive across scenes. Awake claims the instance, sets up the SDK
 * and requests the first three full-screen ads. SDK callbacks may arrive on another thread, so
 * they carry a Context that logs on the spot and moves any work on the controller to the main
 * thread, where it is dropped if the controller is gone. App-open ads are tried at the start and
 * on return to the foreground, and a stored flag suppresses one after another full-screen ad.
 */
#include "orvane/ads/DirectAdController.h"

#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Prefs.h"
#include "orvane/engine/Time.h"

namespace Orvane {

// The log texts of one ad format. The two "with error" members are prefixes ending in ": ", to
// which the SDK's message is added. SDK callbacks keep references to these objects, so they must
// have static lifetime; a temporary would be gone when an ad is clicked or closed.
struct AdStatusLines {
    const char* failedWithError;
    const char* failed;
    const char* loaded;
    const char* opening;
    const char* closed;
    const char* impression;
    const char* click;
    const char* failedToShow;
    const char* paid;
};

// The texts are the controller's own, spelling included.
static const AdStatusLines kInterstitial{"Interstitial ad failed to load with error: ",
                                         "Interstitial ad failed to load.",
                                         "Interstitial ad loaded.",
                                         "Interstitial ad opening.",
                                         "Interstitial ad closed.",
                                         "Interstitial ad recorded an impression.",
                                         "Interstitial ad recorded a click.",
                                         "Interstitial ad failed to show with error: ",
                                         "Interstitial ad received a paid event."};
static const AdStatusLines kRewarded{"Rewarded ad failed to load with error: ",
                                     "Rewarded ad failed to load.",
                                     "Rewarded ad loaded.",
                                     "Rewarded ad opening.",
                                     "Rewarded ad closed.",
                                     "Rewarded ad recorded an impression.",
                                     "Rewarded ad recorded a click.",
                                     "Rewarded ad failed to show with error: ",
                                     "Rewarded ad received a paid event."};
static const AdStatusLines kRewardedInterstitial{"Rewarded intersitial ad failed to load with error: ",
                                                 "Rewarded intersitial ad failed to load.",
                                                 "Rewarded interstitial ad loaded.",
                                                 "Rewarded intersitial ad opening.",
                                                 "Rewarded intersitial ad closed.",
                                                 "Rewarded intersitial ad recorded an impression.",
                                                 "Rewarded intersitial ad recorded a click.",
                                                 "Rewarded intersitial ad failed to show with error: ",
                                                 "Rewarded intersitial ad received a paid event."};
static const AdStatusLines kAppOpen{"App open ad failed to load with error: ",
                                    "App open ad failed to load.",
                                    "App Open ad loaded. Please background the app and return.",
                                    "App open ad opened.",
                                    "App open ad closed.",
                                    "App open ad recorded an impression.",
                                    "App open ad recorded a click.",
                                    "App open ad failed to show with error: ",
                                    "App open ad received a paid event."};
// RequestBannerAd installs its own load callbacks and removes the one for a failed show, so the
// members "failed" and "failedToShow" are not used for banners.
static const AdStatusLines kBanner{"Banner ad failed to load with error: ",
                                   "",
                                   "Banner ad loaded.",
                                   "Banner ad opening.",
                                   "Banner ad closed.",
                                   "Banner ad recorded an impression.",
                                   "Banner ad recorded a click.",
                                   "",
                                   "Banner ad received a paid event."};

namespace {
std::string PaidLine(const char* line, const AdValue& value) {
    // The controller's own format, unbalanced parenthesis included.
    return std::string(line) + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value);
}

// Prints 10 as "10" and 2.5 as "2.5", where std::to_string would give "10.000000" and "2.500000".
std::string Amount(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", amount);
    return text;
}
}  // namespace

// What a callback on the SDK's thread may use: the SDK (alive while it calls back), the
// controller's life token and the controller itself. Only the main thread touches the controller,
// and only while it lives: the token says its memory is still there, then a Ref (main thread only)
// says whether it is destroyed, which it is from the moment it is marked, before its OnDestroy.
struct DirectAdController::Context {
    // May be null when no SDK is set. Status then logs once on the calling thread, and Main drops
    // its task.
    IAdsSdk* sdk;
    std::weak_ptr<char> life;
    DirectAdController* self;
    // With an SDK each message is written twice, at once on the calling thread and again on the
    // main thread. The queued part holds its own copy of the text, since the caller's string may
    // be gone by then.
    void Status(const std::string& message) const {
        Log::Info(message);
        if (sdk) sdk->RunOnMainThread([message] { Log::Info(message); });
    }
    void Main(std::function<void()> task) const {
        if (!sdk) return;
        sdk->RunOnMainThread([life = life, self = self, task = std::move(task)] {
            // Tested when the task runs, not when it is queued, so a controller destroyed in
            // between is noticed. The order matters: the token must be seen alive before self is
            // touched to build the Ref.
            if (life.lock() && Ref<DirectAdController>(self)) task();
        });
    }
};

Ref<DirectAdController> DirectAdController::Instance;

// Made anew for each use and captured by value. It holds the life token weakly, so a waiting
// callback does not count as the controller being alive. After OnDestroy has reset the token,
// tasks given to Main are dropped.
DirectAdController::Context DirectAdController::Ctx() { return Context{sdk, state_->life, this}; }

void DirectAdController::PrintStatus(const std::string& message) { Ctx().Status(message); }

void DirectAdController::OnMainThread(std::function<void()> task) { Ctx().Main(std::move(task)); }

AdRequest DirectAdController::CreateAdRequest() const {
    AdRequest request;
    request.keywords.push_back(settings.keyword);
    return request;
}

void DirectAdController::Awake() {
    // A second controller removes its own object and leaves before isInstance is set. Its
    // OnDestroy then returns early and does not take the app state listener away from the first
    // one.
    if (Instance) {
        GetObject().Destroy();
        return;
    }
    Instance = this;
    state_->isInstance = true;
    // Must exist before the first Ctx() below. A Context made without it would have an expired
    // token, and its main-thread tasks, the loaded ads among them, would be lost.
    state_->life = std::make_shared<char>(0);
    GetObject().SetKeepAcrossSceneLoads(true);
    // Without an SDK the controller still stays as the Instance; the requests then log their line
    // and load nothing.
    if (!sdk) {
        Log::Warning("DirectAdController", "No advertising SDK is set: no ads will be shown");
        return;
    }
    sdk->SetiOSAppPauseOnBackground(true);
    RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = RequestConfiguration::ChildDirected::Unspecified;
    configuration.testDeviceIds = settings.testDeviceIds;
    sdk->SetRequestConfiguration(configuration);
    // The callback does no more than log. The loads below are requested straight away and do not
    // wait for it.
    sdk->Initialize([ctx = Ctx()] { ctx.Main([] { Log::Info("Initialization complete."); }); });
    // Goes to the static function with a Context, because the listener may be called on the SDK's
    // thread, where the controller must not be touched.
    sdk->SetAppStateListener([ctx = Ctx()](AppState state) { AppStateChanged(ctx, state); });
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadAppOpenAd();
}

void DirectAdController::Start() {
    // The flag is cleared first, since a 1 left in it would make ShowAppOpenAd skip the ad. The
    // app-open ad was requested in Awake; if it has not arrived yet, nothing is shown here.
    if (Instance != this) return;
    Prefs::SetInt(kRewardedWatchedKey, 0);
    ShowAppOpenAd();
}

// Instance reads empty by itself from the moment this controller is destroyed.
void DirectAdController::OnDestroy() {
    // Just the controller that claimed the instance has anything to undo. Resetting the token
    // expires the copies held by callbacks, so tasks still queued for the main thread do nothing;
    // after that the SDK is told to stop reporting app state.
    if (!state_->isInstance) return;
    state_->isInstance = false;
    state_->life.reset();
    if (sdk) sdk->SetAppStateListener(nullptr);
}

// Builds the callbacks shared by the formats. onClosed is extra work after the closing line: it
// goes through Main, so it may use the controller, while null means the close is just logged.
AdListener DirectAdController::ListenerFor(const AdStatusLines& lines, std::function<void()> onClosed) {
    // Called back on the SDK's thread: the first write of each line happens there, the rest on the
    // main thread.
    const Context ctx = Ctx();
    AdListener l;
    l.onOpened = [ctx, &lines] { ctx.Status(lines.opening); };
    l.onClosed = [ctx, &lines, onClosed = std::move(onClosed)] {
        ctx.Status(lines.closed);
        if (onClosed) ctx.Main(onClosed);
    };
    l.onImpression = [ctx, &lines] { ctx.Status(lines.impression); };
    l.onClicked = [ctx, &lines] { ctx.Status(lines.click); };
    l.onFailedToShow = [ctx, &lines](const AdError& e) { ctx.Status(lines.failedToShow + e.message); };
    l.onPaid = [ctx, &lines](const AdValue& v) { ctx.Status(PaidLine(lines.paid, v)); };
    return l;
}

// Ends in one of three ways: an error, no error but no ad, or an ad. onLoaded runs for the last
// alone, on the main thread, with a non-null ad and a living controller. That is why the callers
// can capture "this" and use the ad unchecked.
void DirectAdController::Load(AdFormat format, const std::string& adUnitId, const AdStatusLines& lines,
                              std::function<void(std::shared_ptr<FullScreenAd>)> onLoaded) {
    if (!sdk) return;
    sdk->Load(format, adUnitId, CreateAdRequest(),
              [ctx = Ctx(), &lines, onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad,
                                                                    std::optional<AdError> error) {
                  if (error) {
                      ctx.Status(lines.failedWithError + error->message);
                      return;
                  }
                  if (!ad) {
                      ctx.Status(lines.failed);
                      return;
                  }
                  ctx.Status(lines.loaded);
                  // The task shares ownership of the ad, which keeps it alive until the main
                  // thread gets to it.
                  ctx.Main([onLoaded, ad] { onLoaded(ad); });
              });
}

void DirectAdController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    // The old ad is destroyed before its successor is requested. DestroyInterstitialAd keeps the
    // pointer, so a non-null interstitialAd does not yet mean an ad that can be shown;
    // ShowInterstitialAd asks CanShowAd as well.
    DestroyInterstitialAd();
    Load(AdFormat::Interstitial, settings.interstitialAdUnitId, kInterstitial,
         [this](std::shared_ptr<FullScreenAd> ad) {
             interstitialAd = ad;
             // Closing the ad requests the next one, which keeps one in stock. A failed load does
             // not lead back here, so the chain stops until someone requests again.
             ad->SetListener(ListenerFor(kInterstitial, [this] { RequestAndLoadInterstitialAd(); }));
         });
}

void DirectAdController::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    // The previous ad is not destroyed first: rewardedAd keeps it until the new one arrives and
    // replaces it.
    Load(AdFormat::Rewarded, settings.rewardedAdUnitId, kRewarded, [this](std::shared_ptr<FullScreenAd> ad) {
        rewardedAd = ad;
        ad->SetListener(ListenerFor(kRewarded, [this] { RequestAndLoadRewardedAd(); }));
        // Raised after the field and the listener are set, so a handler can call ShowRewardedAd
        // directly.
        OnRewardedLoaded.Invoke();
    });
}

// Not part of the first loads in Awake, and its listener has no reload on close. Whoever wants
// this format has to request it each time.
void DirectAdController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    Load(AdFormat::RewardedInterstitial, settings.rewardedInterstitialAdUnitId, kRewardedInterstitial,
         [this](std::shared_ptr<FullScreenAd> ad) {
             rewardedInterstitialAd = ad;
             ad->SetListener(ListenerFor(kRewardedInterstitial, nullptr));
         });
}

void DirectAdController::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    DestroyAppOpenAd();
    Load(AdFormat::AppOpen, settings.appOpenAdUnitId, kAppOpen, [this](std::shared_ptr<FullScreenAd> ad) {
        appOpenAd = ad;
        // APPOPEN_TIMEOUT is in seconds and the clock in milliseconds: a timeout of 60 would set
        // the expiry 60000 after now. It is counted from the moment this task runs on the main
        // thread.
        state_->appOpenExpireTime = Time::UtcNowMilliseconds() + APPOPEN_TIMEOUT * 1000.0;
        // One app-open ad per run: no reload on close.
        ad->SetListener(ListenerFor(kAppOpen, nullptr));
    });
}

void DirectAdController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // Set before the ad is shown. An ad that takes the app out of the foreground would
        // otherwise be followed by an app-open ad on the return; with the flag at 1, ShowAppOpenAd
        // lets that one pass.
        Prefs::SetInt(kRewardedWatchedKey, 1);
        OnInterstitialAdShowed.Invoke();
        interstitialAd->Show();
    } else {
        PrintStatus("Interstitial ad is not ready yet.");
    }
}

void DirectAdController::ShowRewardedAd() {
    if (!rewardedAd) {
        PrintStatus("Rewarded ad is not ready yet.");
        return;
    }
    // The SDK may call this on its own thread, so "this" is used inside the Main task alone. The
    // amount is copied out because the reward is a reference handed to the callback and the task
    // runs later.
    rewardedAd->Show([ctx = Ctx(), this](const AdReward& reward) {
        ctx.Main([this, amount = reward.amount] {
            Prefs::SetInt(kRewardedWatchedKey, 1);
            OnRewardedEarned.Invoke();
            RequestAndLoadRewardedAd();
            PrintStatus("Rewarded ad granted a reward: " + Amount(amount));
        });
    });
}

void DirectAdController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        PrintStatus("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    // Here the reward is just logged: no flag, no event and no reload, so no main-thread task is
    // needed.
    rewardedInterstitialAd->Show([ctx = Ctx()](const AdReward& reward) {
        ctx.Status("Rewarded interstitial granded a reward: " + Amount(reward.amount));
    });
}

bool DirectAdController::IsAppOpenAdAvailable() const {
    // The expiry time is set together with appOpenAd, so testing the pointer first means the time
    // belongs to this ad. The moment of expiry itself counts as too late.
    return appOpenAd && appOpenAd->CanShowAd() && Time::UtcNowMilliseconds() < state_->appOpenExpireTime;
}

void DirectAdController::ShowAppOpenAd() {
    // The flag suppresses one attempt. After an interstitial it is 1: the first return shows
    // nothing and writes 0, and the next return shows the ad if it is still available. An attempt
    // without an available ad clears the flag as well.
    if (IsAppOpenAdAvailable() && Prefs::GetInt(kRewardedWatchedKey, 0) != 1) {
        appOpenAd->Show();
        return;
    }
    Prefs::SetInt(kRewardedWatchedKey, 0);
}

void DirectAdController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
}

void DirectAdController::DestroyAppOpenAd() {
    // Unlike the interstitial, the pointer is dropped too, so no app-open ad is available until
    // the new load arrives.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
}

void DirectAdController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    if (!sdk) return;
    // Comes after the SDK check, so without an SDK an existing banner stays. With one, the old
    // view is removed before the new one is created, and two banners do not lie on top of each
    // other.
    DestroyBannerAd();
    bannerView = sdk->CreateBannerView(settings.bannerAdUnitId, AdSize::Banner(), AdPosition::Top);
    AdListener l = ListenerFor(kBanner, nullptr);
    l.onFailedToShow = nullptr;
    l.onLoaded = [ctx = Ctx()] { ctx.Status(kBanner.loaded); };
    l.onLoadFailed = [ctx = Ctx()](const AdError& e) { ctx.Status(kBanner.failedWithError + e.message); };
    // The listener goes in before LoadAd, so that a result reported at once is not missed.
    bannerView->SetListener(std::move(l));
    bannerView->LoadAd(CreateAdRequest());
}

void DirectAdController::DestroyBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

// The engine's pause call and the SDK's app state listener can both report the same trip to the
// background. They share the "away" flag: the first return clears it and tries the app-open ad,
// and the second finds it false and does nothing.
void DirectAdController::OnApplicationPause(bool paused) {
    if (Instance != this) return;
    if (paused) {
        state_->away = true;
    } else if (state_->away) {
        ReturnedToForeground();
    }
}

void DirectAdController::OnAppStateChanged(AppState state) { AppStateChanged(Ctx(), state); }

// Static and given a Context because it may run off the main thread. Here ctx.self is just copied
// as a pointer; it is followed inside the task, after Main has checked that the controller lives.
void DirectAdController::AppStateChanged(const Context& ctx, AppState state) {
    // Usually on the SDK's thread: only the log line here, the reaction on the main thread.
    Log::Info(std::string("App State is ") + AppStateName(state));
    ctx.Main([self = ctx.self, state] {
        if (state == AppState::Background) {
            self->state_->away = true;
        } else if (self->state_->away) {
            self->ReturnedToForeground();
        }
    });
}

void DirectAdController::ReturnedToForeground() {
    // Cleared before the ad is tried, so another report of the same return does not try it again.
    state_->away = false;
    ShowAppOpenAd();
}

void DirectAdController::OpenAdInspector() {
    PrintStatus("Opening Ad inspector.");
    if (!sdk) return;
    // The callback logs through its own Context and needs nothing from the controller, so it works
    // even if the controller is destroyed while the inspector is open.
    sdk->OpenAdInspector([ctx = Ctx()](std::optional<AdError> error) {
        ctx.Status(error ? "Ad inspector failed to open with error: " + error->message
                         : std::string("Ad inspector opened successfully."));
    });
}

void DirectAdController::LoadConsentScene() {
    // Does nothing when no engine is current. The scene name comes from the settings and is passed
    // on unchecked.
    if (Engine* engine = Engine::Current()) engine->LoadScene(settings.consentSceneName);
}

}  // namespace Orvane
