/*
 * Decides whether ads may run, builds one handler per ad network in use, and passes the game's
 * load and show calls to the handler configured for each ad type. Start initialises at once or
 * first asks a web endpoint whether the user is in the EEA; both paths lead to InitializeAds,
 * which holds back while required consent is missing and is tried again by SetConsentStatus.
 * Handler events travel back through Relay to the manager's own events, and failed loads can be
 * retried after a wait. The single live instance survives scene loads and saves its consent status
 * through the current SaveManager.
 */
#include "orvane/ads/MobileAdsManager.h"

#include "orvane/core/Json.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/Screen.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Web.h"

namespace Orvane {

namespace {

void Info(const std::string& m) { Log::Info(MobileAdsManager::LogTag, m); }
void Warning(const std::string& m) { Log::Warning(MobileAdsManager::LogTag, m); }
void Error(const std::string& m) { Log::Error(MobileAdsManager::LogTag, m); }

// The endpoint learns where the request comes from, so it is only asked over TLS; plain http is
// accepted for a server on this machine (local testing) and nowhere else. Empty when acceptable,
// else why not.
std::string CheckLocationAddress(const std::string& base) {
    if (base.empty()) return "no consent location address is configured";
    switch (ClassifyAddress(base)) {
        case AddressKind::Https:
        case AddressKind::Loopback: return {};
        case AddressKind::Insecure: return "the consent location address must use https";
        case AddressKind::Invalid: break;
    }
    return "the consent location address must start with https://";
}

}  // namespace

// Accepts a JSON object whose flag is a real boolean: true gives InEEA and false gives NotInEEA. A
// string "true", a number or broken JSON gives nullopt, which the caller keeps as Unknown.
std::optional<MobileAdsManager::UserLocation> MobileAdsManager::ReadLocationAnswer(std::string_view body) {
    std::optional<JsonNode> root = JsonNode::Parse(body);
    if (!root || !root->IsObject() || !root->HasKey("is_request_in_eea_or_unknown")) return std::nullopt;
    const JsonNode value = (*root)["is_request_in_eea_or_unknown"];
    if (!value.IsBool()) return std::nullopt;
    return value.AsBool() ? UserLocation::InEEA : UserLocation::NotInEEA;
}

const char* MobileAdsManager::UserLocationName(UserLocation l) {
    switch (l) {
        case UserLocation::Unknown: return "Unknown";
        case UserLocation::InEEA: return "InEEA";
        case UserLocation::NotInEEA: return "NotInEEA";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- instance

Ref<MobileAdsManager> MobileAdsManager::instance_;

// Finds or creates the manager on demand and gives null when there is no scene to hold it.
// InstanceSetUp may already have run from Awake; its flag makes a second call return at once.
MobileAdsManager* MobileAdsManager::Instance() {
    if (MobileAdsManager* live = instance_.Get()) return live;
    Scene* scene = SingletonScene::SearchScene();
    if (!scene) return nullptr;
    MobileAdsManager* found = scene->FindComponent<MobileAdsManager>(true);
    if (!found) found = &scene->CreateObject("MobileAdsManager").AddComponent<MobileAdsManager>();
    found->InstanceSetUp();
    return instance_.Get();
}

// The static flag keeps the hook to a single listener for the whole process, however often this is
// called. A screen event then calls Instance, which makes a manager if the scene has none.
void MobileAdsManager::AttachScreenHook() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    Screen::ScreenHook().Add([](Screen&, bool) { Instance(); });
}

// Claims the single slot, or destroys this object when another live manager holds it. instance_
// reads empty once its manager is gone, so a later one can take over. InitializeAds checks the
// flag set here, so a rejected duplicate cannot start ads.
void MobileAdsManager::InstanceSetUp() {
    if (state_->isInstanceInitialized) return;
    if (instance_ && instance_ != this) {
        Info("There is already an instance of MobileAdsManager in the scene, destroying second instance now.");
        GetObject().Destroy();
        return;
    }
    Info("Initializing instance");
    instance_ = this;
    state_->isInstanceInitialized = true;
    GetObject().SetKeepAcrossSceneLoads(true);
}

// Prefers the SaveManager singleton and falls back to searching this object's scene. savedBy
// records who holds the registration, so repeat calls with the same save manager do not register
// twice.
void MobileAdsManager::RegisterForSaving() {
    SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
    if (!saves) {
        Scene& scene = GetObject().GetScene();
        saves = scene.FindComponent<SaveManager>(true);
    }
    // A Ref: the save manager of a scene that is gone reads empty, even when the next one is made
    // where it was.
    if (!saves || state_->savedBy == saves) return;
    saves->Register(*this);
    state_->savedBy = saves;
}

// The order matters: LoadSave reads through savedBy, which RegisterForSaving fills in. The saved
// consent is then in place before Start looks at it.
void MobileAdsManager::Awake() {
    RegisterForSaving();
    LoadSave();
    InstanceSetUp();
}

// Moves the registration without calling LoadSave again, so the consent held in memory is not
// overwritten by a stored value.
void MobileAdsManager::Update() {
    // A scene change brings a new save manager; the state lives on here and is written by it.
    if (instance_ == this && SaveManager::Exists() && state_->savedBy != SaveManager::Instance()) RegisterForSaving();
}

// Runs once, and not for a duplicate that lost the slot in InstanceSetUp. The location is needed
// in one case alone: consent is unknown and required just in the EEA. With a saved answer or
// another setting the result does not depend on where the user is, so no request is sent.
void MobileAdsManager::Start() {
    if (instance_ != this || state_->started) return;
    state_->started = true;
    if (state_->consentStatus == ConsentType::Unknown &&
        MobileAdsSettings::Shared().consentSetting == MobileAdsSettings::ConsentSetting::RequireOnlyInEEA) {
        Info(
            "User consent is unknown and the consent setting is \"require only in EEA\", checking is user is in EEA "
            "now...");
        StartRoutine(CheckUserLocation());
    } else {
        InitializeAds();
    }
}

// ---------------------------------------------------------------- consent

Routine MobileAdsManager::CheckUserLocation() {
    const std::string base = MobileAdsSettings::Shared().consentLocationBaseAddress;
    UserLocation location = UserLocation::Unknown;
    if (std::string why = CheckLocationAddress(base); !why.empty()) {
        Info("Error when checking users location, error: " + why);
    } else {
        WebRequestPtr request = WebRequest::Make("GET", base + kLocationPath);
        WebClient::Current().Send(request);
        co_await Wait(request);
        if (request->GetResult() != WebRequest::Result::Success) {
            Info("Error when checking users location, error: " + request->Error());
        } else {
            if (std::optional<UserLocation> answer = ReadLocationAnswer(request->Text())) {
                location = *answer;
            } else {
                Info("Could not parse response, invalid or unexpected format");
            }
        }
    }
    state_->userLocation = location;
    Info(std::string("User location: ") + UserLocationName(location));
    // If consent was given while the request was under way, SetConsentStatus may already have
    // initialised the ads, and this call then returns at once.
    InitializeAds();
}

// For RequireOnlyInEEA, Unknown and InEEA both need consent and NotInEEA alone lifts it. A setting
// value outside the three cases also asks for consent.
bool MobileAdsManager::RequireUserConsent() const {
    switch (MobileAdsSettings::Shared().consentSetting) {
        case MobileAdsSettings::ConsentSetting::NotRequired: return false;
        case MobileAdsSettings::ConsentSetting::RequireAll: return true;
        case MobileAdsSettings::ConsentSetting::RequireOnlyInEEA: return state_->userLocation != UserLocation::NotInEEA;
    }
    return true;
}

// Takes 0 or 1. Another value, such as 2, logs an error and leaves the stored status and the
// handlers untouched.
void MobileAdsManager::SetConsentStatus(int consentStatus) {
    if (consentStatus == 1) {
        SetConsentStatus(ConsentType::Personalized);
    } else if (consentStatus == 0) {
        SetConsentStatus(ConsentType::NonPersonalized);
    } else {
        Error("Invalid constent status: " + std::to_string(consentStatus) +
              ". Must be either 0 (non-personalized) or 1 (personalized)");
    }
}

// Stores the status first because InitializeAds reads it. Once the ads are initialised the new
// status goes straight to each handler; before that, it is what lets a held-back InitializeAds go
// through.
void MobileAdsManager::SetConsentStatus(ConsentType consentStatus) {
    Info(std::string("Setting consent status to: ") + ConsentTypeName(consentStatus));
    state_->consentStatus = consentStatus;
    if (state_->isAdsInitialized) {
        for (auto& [id, handler] : networkHandlers) handler->SetConsentStatus(consentStatus);
    } else {
        InitializeAds();
    }
}

// ---------------------------------------------------------------- initialising

bool MobileAdsManager::AreAdsEnabled() const { return MobileAdsSettings::Shared().adsEnabled; }
bool MobileAdsManager::AreBannerAdsEnabled() const {
    return AreAdsEnabled() && MobileAdsSettings::Shared().CurrentPlatformSettings().bannerNetworkId !=
                                  MobileAdsSettings::DisabledNetworkId;
}
bool MobileAdsManager::AreInterstitialAdsEnabled() const {
    return AreAdsEnabled() && MobileAdsSettings::Shared().CurrentPlatformSettings().interstitialNetworkId !=
                                  MobileAdsSettings::DisabledNetworkId;
}
bool MobileAdsManager::AreRewardAdsEnabled() const {
    return AreAdsEnabled() && MobileAdsSettings::Shared().CurrentPlatformSettings().rewardNetworkId !=
                                  MobileAdsSettings::DisabledNetworkId;
}

// Each gate returns without setting isAdsInitialized, so a later call starts again from the top.
// Where consent is not required the status is not checked and may still be Unknown when it reaches
// the handlers.
void MobileAdsManager::InitializeAds() {
    if (!state_->isInstanceInitialized || state_->isAdsInitialized) return;
    Info("Initializing ads");
    if (!AreAdsEnabled()) {
        Info("Ads are not enabled in settings, ads will not be initialized or requested");
        return;
    }
    if (RequireUserConsent()) {
        if (state_->consentStatus == ConsentType::Unknown) {
            Info("Consent is required and has not been given, ads will not be initialized or requested");
            if (showConsentPopup && PopupManager::Exists()) PopupManager::Instance()->Show(consentPopupId);
            return;
        }
        Info(std::string("Consent type is set to: ") + ConsentTypeName(state_->consentStatus));
    }
    CreateNetworkHandlers();
    // Until this is set, Handler returns null and Load returns at once. It comes before the event
    // so that an OnInitialized listener can load an ad right away.
    state_->isAdsInitialized = true;
    OnInitialized.Invoke();
}

// The pointer stays owned by networkHandlers, so callers must not delete it. Null means no handler
// was made for that id.
AdNetworkHandler* MobileAdsManager::HandlerFor(const std::string& networkId) const {
    for (const auto& [id, handler] : networkHandlers)
        if (id == networkId) return handler.get();
    return nullptr;
}

// Makes one handler per distinct network id, not per ad type. With all types enabled, banner and
// interstitial on MainNetworkId and reward on SecondNetworkId, the first row creates a handler,
// the second finds it through HandlerFor and adds its own flag and relays, and the third creates
// another: two handlers for three types.
void MobileAdsManager::CreateNetworkHandlers() {
    networkHandlers.clear();
    const MobileAdsSettings& settings = MobileAdsSettings::Shared();
    const MobileAdsSettings::PlatformSettings& platform = settings.CurrentPlatformSettings();
    struct TypeRow {
        AdType type;
        bool enabled;
        const std::string& networkId;
        const char* name;
    };
    const TypeRow rows[] = {
        {AdType::Banner, AreBannerAdsEnabled(), platform.bannerNetworkId, "banner"},
        {AdType::Interstitial, AreInterstitialAdsEnabled(), platform.interstitialNetworkId, "interstitial"},
        {AdType::Reward, AreRewardAdsEnabled(), platform.rewardNetworkId, "reward"}};
    for (const TypeRow& row : rows) {
        if (!row.enabled) continue;
        AdNetworkHandler* handler = HandlerFor(row.networkId);
        if (!handler) {
            std::unique_ptr<AdNetworkHandler> made;
            if (row.networkId == MobileAdsSettings::MainNetworkId) {
                made = std::make_unique<MainAdNetworkHandler>(settings);
            } else if (row.networkId == MobileAdsSettings::SecondNetworkId) {
                made = std::make_unique<SecondAdNetworkHandler>(settings);
            } else {
                // An unknown id costs this ad type alone; the other rows go on. Handler later
                // finds nothing for the type, so loading or showing it reports it as not enabled.
                Error(std::string("Could not create ") + row.name +
                      " AdNetworkHandler: Unknown ad network id: " + row.networkId);
                continue;
            }
            // Taken before the move empties made. The handler stays at the same address when the
            // list grows, because the list holds a unique_ptr to it.
            handler = made.get();
            networkHandlers.emplace_back(row.networkId, std::move(made));
        }
        switch (row.type) {
            case AdType::Banner: handler->bannerAdsEnabled = true; break;
            case AdType::Interstitial: handler->interstitialAdsEnabled = true; break;
            case AdType::Reward: handler->rewardAdsEnabled = true; break;
        }
        Relay(*handler, row.type);
    }
    // A second pass, so a handler that serves several types has all its flags and relays in place
    // before Initialize. Consent goes in first, so the handler has it when it starts up.
    for (auto& [id, handler] : networkHandlers) {
        handler->SetConsentStatus(state_->consentStatus);
        handler->Initialize();
    }
}

// ---------------------------------------------------------------- handlers and requests

AdNetworkHandler* MobileAdsManager::Handler(AdType type) const {
    if (!state_->isAdsInitialized) return nullptr;
    const MobileAdsSettings::PlatformSettings& p = MobileAdsSettings::Shared().CurrentPlatformSettings();
    switch (type) {
        case AdType::Banner: return HandlerFor(p.bannerNetworkId);
        case AdType::Interstitial: return HandlerFor(p.interstitialNetworkId);
        case AdType::Reward: return HandlerFor(p.rewardNetworkId);
    }
    return nullptr;
}

AdNetworkHandler* MobileAdsManager::BannerAdHandler() const { return Handler(AdType::Banner); }
AdNetworkHandler* MobileAdsManager::InterstitialAdHandler() const { return Handler(AdType::Interstitial); }
AdNetworkHandler* MobileAdsManager::RewardAdHandler() const { return Handler(AdType::Reward); }

AdNetworkHandler::AdState MobileAdsManager::BannerAdState() const {
    AdNetworkHandler* h = BannerAdHandler();
    return h ? h->BannerAdState() : AdNetworkHandler::AdState::None;
}
AdNetworkHandler::AdState MobileAdsManager::InterstitialAdState() const {
    AdNetworkHandler* h = InterstitialAdHandler();
    return h ? h->InterstitialAdState() : AdNetworkHandler::AdState::None;
}
AdNetworkHandler::AdState MobileAdsManager::RewardAdState() const {
    AdNetworkHandler* h = RewardAdHandler();
    return h ? h->RewardAdState() : AdNetworkHandler::AdState::None;
}

namespace {
// Indexed by AdType's numeric value in Load and by the literals 0, 1 and 2 in the show and hide
// methods, so the order here must match the enum.
const char* NotEnabledLine(int type) {
    static const char* lines[] = {"Banner ads are not enabled", "Interstitial ads are not enabled",
                                  "Reward ads are not enabled"};
    return lines[type];
}
}  // namespace

RoutineId& MobileAdsManager::RetryOf(AdType type) {
    switch (type) {
        case AdType::Banner: return state_->bannerRetryRoutine;
        case AdType::Interstitial: return state_->interstitialRetryRoutine;
        case AdType::Reward: break;
    }
    return state_->rewardRetryRoutine;
}

// A stored id of 0 means no retry is waiting, so the slot is reset even after the routine is
// stopped.
void MobileAdsManager::StopRetry(AdType type) {
    RoutineId& id = RetryOf(type);
    if (id) StopRoutine(id);
    id = 0;
}

// Asking for a load cancels the waiting retry of the same type, which would otherwise fire later
// on top of this one.
void MobileAdsManager::Load(AdType type) {
    if (!state_->isAdsInitialized) return;
    AdNetworkHandler* h = Handler(type);
    if (!h) {
        Warning(NotEnabledLine(static_cast<int>(type)));
        return;
    }
    StopRetry(type);
    switch (type) {
        case AdType::Banner: h->LoadBannerAd(); break;
        case AdType::Interstitial: h->LoadInterstitialAd(); break;
        case AdType::Reward: h->LoadRewardAd(); break;
    }
}

void MobileAdsManager::LoadBannerAd() { Load(AdType::Banner); }
void MobileAdsManager::LoadInterstitialAd() { Load(AdType::Interstitial); }
void MobileAdsManager::LoadRewardAd() { Load(AdType::Reward); }

void MobileAdsManager::ShowBannerAd() {
    if (!state_->isAdsInitialized) return;
    if (AdNetworkHandler* h = BannerAdHandler()) {
        h->ShowBannerAd();
    } else {
        Warning(NotEnabledLine(0));
    }
}

void MobileAdsManager::HideBannerAd() {
    if (!state_->isAdsInitialized) return;
    if (AdNetworkHandler* h = BannerAdHandler()) {
        h->HideBannerAd();
    } else {
        Warning(NotEnabledLine(0));
    }
}

bool MobileAdsManager::ShowInterstitialAd() { return ShowInterstitialAd(nullptr); }

bool MobileAdsManager::ShowInterstitialAd(std::function<void()> onFinished) {
    if (!state_->isAdsInitialized) return false;
    AdNetworkHandler* h = InterstitialAdHandler();
    if (!h) {
        Warning(NotEnabledLine(1));
        return false;
    }
    // Stored before the show, so a close raised during the call finds it. An empty callback also
    // replaces the old one, so a callback from an earlier ad is not called for this one.
    onInterstitialAdClosedCallback = std::move(onFinished);
    return h->ShowInterstitialAd();
}

bool MobileAdsManager::ShowRewardAd() { return ShowRewardAd(nullptr, nullptr); }

bool MobileAdsManager::ShowRewardAd(std::function<void()> onClosedCallback,
                                    std::function<void(const std::string&, double)> onRewardGranted) {
    if (!state_->isAdsInitialized) return false;
    AdNetworkHandler* h = RewardAdHandler();
    if (!h) {
        Warning(NotEnabledLine(2));
        return false;
    }
    onRewardAdClosedCallback = std::move(onClosedCallback);
    onRewardGrantedCallback = std::move(onRewardGranted);
    return h->ShowRewardAd();
}

float MobileAdsManager::GetBannerHeightInPixels() const {
    AdNetworkHandler* h = BannerAdHandler();
    return h && h->isInitialized ? h->GetBannerHeightInPixels() : 0.f;
}

MobileAdsSettings::BannerPosition MobileAdsManager::GetBannerPosition() const {
    AdNetworkHandler* h = BannerAdHandler();
    return h ? h->GetBannerPosition() : MobileAdsSettings::BannerPosition::Bottom;
}

// ---------------------------------------------------------------- relays

Routine MobileAdsManager::RetryLoad(AdType type) {
    co_await WaitSeconds(retryWaitTime);
    RetryOf(type) = 0;  // the load below must not stop this very routine
    const bool none = type == AdType::Banner         ? BannerAdState() == AdNetworkHandler::AdState::None
                      : type == AdType::Interstitial ? InterstitialAdState() == AdNetworkHandler::AdState::None
                                                     : RewardAdState() == AdNetworkHandler::AdState::None;
    if (none) Load(type);
}

// The retry is set up before the event is raised, so a listener that calls Load itself cancels it
// through StopRetry. In the reverse order a retry would be left waiting on top of the listener's
// own load.
void MobileAdsManager::FailedToLoad(AdType type, const AdEvent& event) {
    if (retryLoadIfFailed) {
        StopRetry(type);
        RetryOf(type) = StartRoutine(RetryLoad(type));
    }
    event.Invoke();
}

// Runs once per enabled ad type and hooks that type's events alone, so a handler shared by two
// types is not hooked twice for the same event. Closing and granting call the callback of the last
// show first and the public event after it.
void MobileAdsManager::Relay(AdNetworkHandler& h, AdType type) {
    // The handlers are this manager's own; their relays end with it all the same.
    auto forward = [this](AdEvent& from, AdEvent& to) { from.AddListener(*this, [&to] { to.Invoke(); }); };
    switch (type) {
        case AdType::Banner:
            forward(h.OnBannerAdLoading, OnBannerAdLoading);
            forward(h.OnBannerAdLoaded, OnBannerAdLoaded);
            h.OnBannerAdFailedToLoad.AddListener(*this,
                                                 [this] { FailedToLoad(AdType::Banner, OnBannerAdFailedToLoad); });
            forward(h.OnBannerAdShown, OnBannerAdShown);
            forward(h.OnBannerAdHidden, OnBannerAdHidden);
            break;
        case AdType::Interstitial:
            forward(h.OnInterstitialAdLoading, OnInterstitialAdLoading);
            forward(h.OnInterstitialAdLoaded, OnInterstitialAdLoaded);
            h.OnInterstitialAdFailedToLoad.AddListener(
                *this, [this] { FailedToLoad(AdType::Interstitial, OnInterstitialAdFailedToLoad); });
            forward(h.OnInterstitialAdShowing, OnInterstitialAdShowing);
            forward(h.OnInterstitialAdShown, OnInterstitialAdShown);
            h.OnInterstitialAdClosed.AddListener(*this, [this] {
                if (onInterstitialAdClosedCallback) onInterstitialAdClosedCallback();
                OnInterstitialAdClosed.Invoke();
            });
            break;
        case AdType::Reward:
            forward(h.OnRewardAdLoading, OnRewardAdLoading);
            forward(h.OnRewardAdLoaded, OnRewardAdLoaded);
            h.OnRewardAdFailedToLoad.AddListener(*this,
                                                 [this] { FailedToLoad(AdType::Reward, OnRewardAdFailedToLoad); });
            forward(h.OnRewardAdShowing, OnRewardAdShowing);
            forward(h.OnRewardAdShown, OnRewardAdShown);
            h.OnRewardAdClosed.AddListener(*this, [this] {
                if (onRewardAdClosedCallback) onRewardAdClosedCallback();
                OnRewardAdClosed.Invoke();
            });
            h.OnRewardAdGranted.AddListener(*this, [this](const std::string& id, double amount) {
                if (onRewardGrantedCallback) onRewardGrantedCallback(id, amount);
                OnRewardAdGranted.Invoke(id, amount);
            });
            break;
    }
}

// ---------------------------------------------------------------- saving

WriteMap MobileAdsManager::Save() {
    return WriteMap{{"consent_status", static_cast<std::int32_t>(state_->consentStatus)}};
}

// Leaves the status as it is when no save manager is registered or nothing was stored.
void MobileAdsManager::LoadSave() {
    SaveManager* saves = state_->savedBy.Get();
    if (!saves) return;
    std::optional<JsonNode> part = saves->LoadSave(*this);
    if (!part) return;
    const std::int32_t status = (*part)["consent_status"].AsInt();
    // A number outside the three kinds is not a status anyone gave.
    if (status >= 0 && status <= 2) state_->consentStatus = static_cast<ConsentType>(status);
}

}  // namespace Orvane
