/*
 * Builds the advertising side of the game scene: ad services, reward offers, the consent and
 * reward notices, and the hooks that show interstitials. BuildAds is the main path. It settles and
 * shares the settings first, then sets up the SDK host and direct controller if ads are enabled,
 * then the ads manager, popups and buttons, and finally the game hooks. Services are created
 * inactive, filled in, then activated, and that order matters because their components wake on
 * activation. Popups and callers meet through shared popup ids, and most callbacks look their
 * singleton up when they run and do nothing if it is absent.
 */
#include "AdsScene.h"

#include "Autoplay.h"
#include "GameScene.h"
#include "TestAdViews.h"
#include "orvane/ads/AdsSettingsFile.h"
#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/ads/RewardAdButton.h"
#include "orvane/ads/TestAdSdk.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/Utilities.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GameManager.h"
#include "orvane/ui/Build.h"

namespace Orvane::Shardfit {

namespace {

// The currency id that MakeRewardButton gives each offer, so the offers built here all pay into
// the same balance.
constexpr const char* kCoins = "coins";

// Depth-first search that tests the object itself before its children and returns the first match,
// or null. Names such as "body" can occur in several places, so callers narrow the root first: the
// shortfall offer finds its popup, then the "body" inside it.
Object* FindNamed(Object& o, std::string_view name) {
    if (o.Name() == name) return &o;
    for (Object* c : o.Children())
        if (Object* f = FindNamed(*c, name)) return f;
    return nullptr;
}

// A coin to look at and to copy for the flight: the coin icon, or a gold disc while it is missing.
Object& MakeCoin(Object& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, float size,
                 const Theme& th) {
    // With no texture the coin is drawn as a panel whose radius is half its size, which makes it
    // round. At size 200 that gives a radius of 100 and an outline of 16.
    if (TexturePtr icon = ui::LoadTexture("icons/coin.png"))
        return ui::MakeImage({.name = name,
                              .parent = &parent,
                              .anchor = anchor,
                              .pivot = pivot,
                              .position = position,
                              .size = {size, size},
                              .texture = icon})
            .GetObject();
    return ui::MakePanel({.name = name,
                          .parent = &parent,
                          .anchor = anchor,
                          .pivot = pivot,
                          .position = position,
                          .size = {size, size},
                          .color = th.accent,
                          .radius = size * 0.5f,
                          .outline = size * 0.08f,
                          .outlineColor = th.accentLip,
                          .raycastTarget = false});
}

// Layout and look of one offer. The reward amount and the low-balance threshold are passed to
// MakeRewardButton separately, because they come from the settings and not from the place where
// the button sits.
struct RewardButtonSpec {
    std::string name;
    Object* parent = nullptr;
    Vector2 anchor, pivot, position, size;
    std::string label;
    std::string icon;
    ui::ButtonStyle style = ui::ButtonStyle::Success;
    TextRole labelRole = TextRole::Title;
    // When false, the offer does not depend on the balance, as on the home screen and in the
    // shortfall popup. The chip by the hint button sets it to true.
    bool lowOnly = false;
};

// The offer: a holder with the reward component, and the visible button inside it, which the
// component shows only while an ad can be watched.
RewardAdButton& MakeRewardButton(const RewardButtonSpec& s, const RewardButtonSettings& settings,
                                 std::int32_t lowThreshold) {
    // The holder carries the component and stays active while the face is switched on and off. A
    // component on the face itself would be deactivated together with it and could not bring the
    // button back.
    Object& holder = ui::MakeRect({.name = s.name,
                                   .parent = s.parent,
                                   .anchor = s.anchor,
                                   .pivot = s.pivot,
                                   .position = s.position,
                                   .size = s.size});
    PressableButton& face = ui::MakeButton({.name = "offer",
                                            .parent = &holder,
                                            .anchor = Vector2{0.5f, 0.5f},
                                            .size = s.size,
                                            .label = s.label,
                                            .icon = s.icon,
                                            .style = s.style,
                                            .labelRole = s.labelRole});
    auto& reward = holder.AddComponent<RewardAdButton>();
    reward.currencyId = kCoins;
    reward.amountToReward = settings.amountToReward;
    reward.uiContainer = &face.GetObject();
    reward.button = &face;
    // The threshold below is filled in whatever this flag says, so callers pass a value even for
    // offers that ignore the balance.
    reward.showOnlyWhenCurrencyIsLow = s.lowOnly;
    reward.currencyShowTheshold = lowThreshold;
    reward.showRewardGrantedPopup = true;
    reward.rewardGrantedPopupId = kRewardGrantedPopupId;
    // The face starts hidden, so no offer is visible before the component has decided that one can
    // be shown.
    face.GetObject().SetActive(false);
    return reward;
}

// Builds the notice that reward offers open through kRewardGrantedPopupId. It only creates and
// wires the parts; BuildAds must still add the popup to the popup manager's list and initialise
// it.
RewardAdGrantedPopup& BuildRewardNotice(Object& parent, const AdsSceneParts& parts, const Theme& th) {
    ui::PopupFrame frame =
        ui::MakePopupFrame({.name = "popup_reward_granted", .parent = &parent, .title = "Reward!", .size = {760, 760}});
    frame.title->SetColor(th.accent);
    auto& popup = ui::AddPopup<RewardAdGrantedPopup>(frame, 0.3f);
    ui::MakeText({.name = "caption",
                  .parent = frame.body,
                  .anchor = Vector2{0.5f, 1},
                  .pivot = {0.5f, 1},
                  .size = {640, 56},
                  .text = "Thanks for watching",
                  .role = TextRole::Body,
                  .color = th.mutedText});
    // The popup keeps plain pointers to the coin, the amount text and the flight controller. The
    // first two are children of its own frame, so they belong to the same object tree as the
    // popup.
    popup.coinObject = &MakeCoin(*frame.body, "reward_coin", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 24}, 200, th);
    popup.amountText = &ui::MakeText({.name = "amount",
                                      .parent = frame.body,
                                      .anchor = Vector2{0.5f, 0},
                                      .pivot = {0.5f, 0},
                                      .size = {640, 96},
                                      .text = "x 0",
                                      .role = TextRole::Display,
                                      .bold = true,
                                      .color = th.accent});
    // The flight runs on past the notice's fade-out, so it does not live on the notice (a hidden
    // popup is deactivated, which would stop the coins' burst).
    Object& flight = parts.coinLayer ? ui::Fill(*parts.coinLayer, "reward_coin_flight") : *frame.root;
    // With a coin layer, the controller sits on its own object there and uses the layer as its
    // container. Without one, it sits on the notice's root and the container is null.
    auto& coins = flight.AddComponent<CoinAnimationController>();
    coins.animateToMarker = parts.coinMarker;
    coins.coinAnimationContainer = parts.coinLayer ? &parts.coinLayer->Transform() : nullptr;
    coins.amountPerCoin = 5;
    coins.animationDuration = 0.7f;
    coins.explodeAnimationDuration = 0.35f;
    coins.minExpodeForce = 120;
    coins.maxExpodeForce = 260;
    popup.coinAnimationController = &coins;
    PressableButton& collect = ui::MakeButton(
        {.name = "collect_button", .parent = frame.buttons, .label = "Collect", .style = ui::ButtonStyle::Accent});
    // The capture is of the component that the local reference names, not of the reference
    // variable, so it remains usable after this function has returned.
    collect.onClick.AddListener(popup, [&popup] { popup.Hide(false); });
    return popup;
}

// Non-owning pointers into the consent popup. They all stay null when BuildAds has no popup
// manager or popups root, so users must allow for null.
struct ConsentParts {
    Popup* popup = nullptr;
    PressableButton* personalized = nullptr;
    PressableButton* nonPersonalized = nullptr;
};

// Both answers follow the same steps: record the status with the ads manager, 0 for
// non-personalised or 1 for personalised, then hide the popup. If there is no manager the popup
// still closes, so the player is not held up by it.
ConsentParts BuildConsentPopup(Object& parent, const Theme& th) {
    ui::PopupFrame frame = ui::MakePopupFrame({.name = "popup_consent",
                                               .parent = &parent,
                                               .title = "Ads and your data",
                                               .size = {920, 880},
                                               .buttonSize = {380, 120}});
    ConsentParts parts;
    Popup& popup = ui::AddPopup(frame, 0.3f);
    popup.canAndroidBackClosePopup = false;  // an answer is needed
    parts.popup = &popup;
    ui::MakeText(
        {.name = "message",
         .parent = frame.body,
         .anchorMin = {0, 0},
         .anchorMax = {1, 1},
         .size = {-48, -24},
         .text = "Shardfit is free because of ads. May our ad partners use data about how you play to show ads that "
                 "suit you? Either way you see the same number of ads.",
         .color = th.mutedText,
         .wrap = true});
    parts.nonPersonalized = &ui::MakeButton({.name = "non_personalized_button",
                                             .parent = frame.buttons,
                                             .label = "No, thanks",
                                             .style = ui::ButtonStyle::Secondary});
    parts.nonPersonalized->onClick.AddListener(popup, [&popup] {
        // The manager is looked up at the click and not captured, because this popup is built
        // before BuildAds activates the manager.
        if (MobileAdsManager* ads = MobileAdsManager::Instance()) ads->SetConsentStatus(0);
        popup.Hide(false);
    });
    parts.personalized =
        &ui::MakeButton({.name = "personalized_button", .parent = frame.buttons, .label = "Personalise"});
    parts.personalized->onClick.AddListener(popup, [&popup] {
        if (MobileAdsManager* ads = MobileAdsManager::Instance()) ads->SetConsentStatus(1);
        popup.Hide(false);
    });
    return parts;
}

// The scene the direct controller's LoadConsentScene opens: the SDK's own consent form, whose
// answer is the ads manager's consent, then back to the game.
void BuildConsentScene(Scene& s) {
    const Theme& th = DefaultTheme();
    Object& root = ui::MakeRoot(s, "consent_scene");
    ui::MakePanel({.name = "background",
                   .parent = &root,
                   .anchorMin = {0, 0},
                   .anchorMax = {1, 1},
                   .color = th.backgroundTop,
                   .radius = 0,
                   .gradientBottom = th.background});
    ui::MakeText({.name = "title",
                  .parent = &root,
                  .anchor = Vector2{0.5f, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -120},
                  .size = {1000, 140},
                  .text = "SHARDFIT",
                  .role = TextRole::Display,
                  .bold = true,
                  .shadow = true});
    // This way out leaves the consent status as it was. It is built before the SDK check below, so
    // the scene can be left even when no form appears.
    ui::MakeButton({.name = "back_button",
                    .parent = &root,
                    .anchor = Vector2{0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {0, 120},
                    .size = {640, th.buttonHeight},
                    .label = "Back to the game",
                    .style = ui::ButtonStyle::Ghost,
                    .onClick = [] {
                        if (Engine* e = Engine::Current()) e->LoadScene(kGameSceneName);
                    }});
    TestAdSdkHost* host = TestAdSdkHost::Current();
    // Without a host or an SDK there is no form to show, and the scene stays up with just its
    // title and back button.
    if (!host || !host->Sdk()) return;
    TestAdSdk* sdk = host->Sdk();
    // The form's callback does no work of its own but queues it with RunOnMainThread, so the ads
    // manager and the engine are touched there only. The answer is copied into the inner lambda,
    // since the callback's parameter is gone by the time that runs. Consent is stored before the
    // game scene is loaded.
    sdk->ShowConsentForm([sdk](bool personalized) {
        sdk->RunOnMainThread([personalized] {
            if (MobileAdsManager* ads = MobileAdsManager::Instance()) ads->SetConsentStatus(personalized ? 1 : 0);
            if (Engine* e = Engine::Current()) e->LoadScene(kGameSceneName);
        });
    });
}

// Scene objects that stay across scene loads and stand alone at the root, made inactive so their
// settings are in place before they wake.
template <class T>
T& MakeService(Scene& scene, const char* name) {
    Object& o = scene.CreateObject(name);
    // Deactivated before the component is added, so adding it does not wake it. The caller must
    // call SetActive(true) once the fields are set, or the service stays asleep.
    o.SetActive(false);
    return o.AddComponent<T>();
}

}  // namespace

// Ties interstitials to two moments of play, each with its own source: the ads manager at level
// start and the direct controller at completion. Each call adds listeners again, so it is meant to
// run once for a given GameManager.
void AttachAdHooks(GameManager& gm) {
    // Level start: an interstitial from the ads manager, paced by level count and time.
    gm.levelStartHook.AddListener(gm, [&g = gm] {
        g.PaceInterstitial(Utilities::SystemTimeInMilliseconds(), [] {
            MobileAdsManager* ads = MobileAdsManager::Instance();
            // The result goes back to PaceInterstitial: false when there is no manager, otherwise
            // whatever ShowInterstitialAd reports.
            return ads && ads->ShowInterstitialAd();
        });
    });
    // Completion, in this order: the remote rewards client's AddCoin (its own entry, attached
    // before this one by the remote rewards side), then the direct controller's unpaced
    // interstitial, shown only when one is loaded.
    gm.completionHook.Add([] {
        // The controller is created only when ads are enabled, so a null instance here is an
        // ordinary case and completion carries on without an ad.
        if (DirectAdController* direct = DirectAdController::Instance.Get()) direct->ShowInterstitialAd();
    });
}

// Each member of parts is optional: a null one skips what depends on it, and the rest is still
// built. The services do not depend on parts at all.
void BuildAds(Scene& scene, const GameConfig& config, const AdsSceneParts& parts) {
    const Theme& th = DefaultTheme();
    // The asset supplies the base values, and the "ads" section of the config, if present, is
    // applied on top. A failure there is logged and does not stop the build, which goes on with
    // the settings as they then stand.
    AdsSettings settings = LoadAdsSettingsAsset();
    if (config.ads) {
        std::string error;
        std::vector<std::string> warnings;  // written when the file was read
        if (!ApplyAdsSettings(*config.ads, "--config", "ads", settings, error, warnings)) Log::Error("Ads", error);
    }
    // Shared before the ads manager is created and activated further down, so the final values,
    // config included, are in place when it wakes.
    MobileAdsSettings::SetShared(settings.mobileAds);
    MobileAdsManager::AttachScreenHook();

    if (settings.mobileAds.adsEnabled) {
        // The SDK and its views outlive the scene, like the controller that drives them.
        TestAdSdkHost* host = TestAdSdkHost::Current();
        // The host survives scene loads, so on a later build it is found and reused. In that case
        // its settings, views and back key handler remain those of the first build.
        if (!host) {
            // The order counts: the host gets its settings while the root is inactive, activation
            // wakes host and views, and only then is Sdk() used to attach the presenter.
            Object& root = ui::MakeRoot(scene, "TestAdSdk");
            root.SetActive(false);
            root.SetKeepAcrossSceneLoads(true);
            host = &root.AddComponent<TestAdSdkHost>();
            host->settings = settings.testSdk;
            TestAdViews& views = root.AddComponent<TestAdViews>();
            root.SetActive(true);
            host->Sdk()->SetPresenter(&views);
            // As the SDK's own views do on a device, the ads take the back key while they show.
            ScreenManager::SetBackKeyTaker([] {
                // Looked up on each key press, so nothing here holds a pointer to the views. With
                // no views the result is false and the key is left to its usual handling.
                TestAdViews* shown = TestAdViews::Current();
                return shown && shown->TakeBackKey();
            });
        }
        auto& direct = MakeService<DirectAdController>(scene, "DirectAdController");
        // The SDK comes from the host, whether it was just made or kept from an earlier scene, and
        // is set before the controller is activated.
        direct.sdk = host->Sdk();
        direct.settings = settings.directAds;
        direct.GetObject().SetActive(true);
        // An empty name means that no consent scene is registered. Otherwise the configured name
        // is bound to BuildConsentScene, for LoadConsentScene to open.
        if (!settings.directAds.consentSceneName.empty())
            Engine::RegisterScene(settings.directAds.consentSceneName, [](Scene& s) { BuildConsentScene(s); });
    }

    auto& ads = MakeService<MobileAdsManager>(scene, "MobileAdsManager");
    ads.showConsentPopup = true;
    ads.consentPopupId = kConsentPopupId;

    // Popups, initialised here as the popup manager has woken already.
    ConsentParts consent;
    // Both are needed: the root to hold the popups and the manager to find them by id. If either
    // is missing, consent keeps its null pointers and neither popup exists.
    if (parts.popupManager && parts.popupsRoot) {
        RewardAdGrantedPopup& notice = BuildRewardNotice(*parts.popupsRoot, parts, th);
        consent = BuildConsentPopup(*parts.popupsRoot, th);
        // The ids must be the same ones given to the reward buttons and to the ads manager's
        // consentPopupId, as they are the only link between a request and its popup.
        parts.popupManager->popupInfos.push_back({kRewardGrantedPopupId, &notice});
        parts.popupManager->popupInfos.push_back({kConsentPopupId, consent.popup});
        notice.Initialize();
        consent.popup->Initialize();
    }
    // Activated only after the consent popup is registered and initialised, so that a manager
    // asking for consent as it wakes has a popup to show.
    ads.GetObject().SetActive(true);

    const std::int32_t hintCost = parts.gameManager ? parts.gameManager->HintCoinCost() : 50;
    // A configured threshold wins, even when it is 0. Otherwise it is one less than the hint cost,
    // the largest balance that cannot pay for a hint: a cost of 50 gives 49. A cost of 0 would
    // give -1 and is held at 0.
    const std::int32_t lowThreshold = settings.rewardButtons.currencyShowTheshold.value_or(std::max(0, hintCost - 1));
    // A reward of 25 gives "+25 coins", so the home and shortfall offers read "Watch an ad: +25
    // coins", while the chip by the hint button shows only "+25".
    const std::string plus = "+" + std::to_string(settings.rewardButtons.amountToReward) + " coins";
    // Without a home screen, or a "body" object inside it, the offer, the ad choices button and
    // the developer buttons are all left out.
    if (Object* home = parts.homeScreen ? FindNamed(parts.homeScreen->GetObject(), "body") : nullptr) {
        MakeRewardButton({.name = "reward_ad_button",
                          .parent = home,
                          .anchor = {0.5f, 0},
                          .pivot = {0.5f, 0},
                          .position = {0, 384},
                          .size = {600, 104},
                          .label = "Watch an ad: " + plus,
                          .labelRole = TextRole::Body},
                         settings.rewardButtons, lowThreshold);
        // On the Settings button's line and as tall (48 px and more at the reference size).
        ui::MakeButton({.name = "ad_choices_button",
                        .parent = home,
                        .anchor = Vector2{0, 0},
                        .pivot = {0, 0},
                        .position = {0, 40},
                        .size = {240, th.buttonHeight},
                        .label = "Ad choices",
                        .style = ui::ButtonStyle::Ghost,
                        .onClick =
                            [] {
                                // Opens the same popup that asks for consent, so a player can
                                // change an earlier answer.
                                if (PopupManager* pm = PopupManager::Instance()) pm->Show(kConsentPopupId);
                            },
                        .labelRole = TextRole::Caption});
        if (App::IsDevelopmentBuild() && settings.mobileAds.adsEnabled) {
            // The controller's operations that nothing in the game calls, for developers.
            struct DevAction {
                const char* name;
                const char* label;
                void (*run)(DirectAdController&);
            };
            // The lambdas capture nothing, which lets them convert to the plain function pointers
            // in run. The banner entry is a toggle: it destroys the banner if bannerView is set
            // and requests one if not.
            const DevAction actions[] = {
                {"ad_inspector_button", "Inspector", [](DirectAdController& d) { d.OpenAdInspector(); }},
                {"test_banner_button", "Banner",
                 [](DirectAdController& d) { d.bannerView ? d.DestroyBannerAd() : d.RequestBannerAd(); }},
                {"consent_form_button", "Consent", [](DirectAdController& d) { d.LoadConsentScene(); }}};
            // Centre of the first of three buttons, with the step added after each: -330, 0, 330.
            // At 300 wide this leaves a gap of 30 between neighbours.
            float x = -330;
            for (const DevAction& a : actions) {
                // Copied so that the click handler owns its pointer. The actions array is local
                // and is gone when BuildAds returns, so a reference to its entry would dangle.
                auto run = a.run;
                ui::MakeButton({.name = a.name,
                                .parent = home,
                                .anchor = Vector2{0.5f, 1},
                                .pivot = {0.5f, 1},
                                .position = {x, -262},
                                .size = {300, 80},
                                .label = a.label,
                                .style = ui::ButtonStyle::Ghost,
                                .onClick =
                                    [run] {
                                        if (DirectAdController* d = DirectAdController::Instance.Get()) run(*d);
                                    },
                                .labelRole = TextRole::Caption});
                x += 330;
            }
        }
    }
    // Where coins run short, the offer of a reward ad (shown only while one is ready).
    if (Object* shortfall = parts.popupsRoot ? FindNamed(*parts.popupsRoot, "popup_not_enough_coins") : nullptr)
        if (Object* body = FindNamed(*shortfall, "body"))
            MakeRewardButton({.name = "shortfall_reward_ad_button",
                              .parent = body,
                              .anchor = {0.5f, 0},
                              .pivot = {0.5f, 0},
                              .position = {0, 0},
                              .size = {560, 104},
                              .label = "Watch an ad: " + plus,
                              .icon = "icons/coin.png",
                              .labelRole = TextRole::Body},
                             settings.rewardButtons, std::numeric_limits<std::int32_t>::max());
    // The pivot is the middle of the chip's left edge, measured from the bottom centre of the
    // body. With a height of 64 and its centre at buttonHeight - 4, the chip reaches from 36 below
    // buttonHeight to 28 above it.
    if (Object* game = parts.gameScreen ? FindNamed(parts.gameScreen->GetObject(), "body") : nullptr) {
        // A chip on the hint button's upper left edge, only while the coins do not pay for a hint:
        // above the button's label and below the tray.
        MakeRewardButton({.name = "hint_reward_ad_button",
                          .parent = game,
                          .anchor = {0.5f, 0},
                          .pivot = {0, 0.5f},
                          .position = {-416 + th.grid, th.buttonHeight - 4},
                          .size = {200, 64},
                          .label = "+" + std::to_string(settings.rewardButtons.amountToReward),
                          .icon = "icons/coin.png",
                          .labelRole = TextRole::Body,
                          .lowOnly = true},
                         settings.rewardButtons, lowThreshold);
    }

    // Without a game manager no hooks are attached, so neither level start nor completion triggers
    // an interstitial from here.
    if (parts.gameManager) AttachAdHooks(*parts.gameManager);

    // Gives the automatic player the consent popup and the button it is to answer with, the
    // non-personalised one. Both are null if the popups were not built.
    if (Autoplay* player = scene.FindComponent<Autoplay>(true)) {
        player->consentPopup = consent.popup;
        player->consentAnswerButton = consent.nonPersonalized;
    }
}

}  // namespace Orvane::Shardfit
