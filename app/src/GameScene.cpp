/*
 * Builds the whole game scene in code: managers, the top bar, four screens, the popups and the
 * links between them. BuildGameScene calls one builder per part; each makes its objects under a
 * given parent and returns plain pointers, which later builders and the managers' tables use. The
 * managers object stays inactive until those tables are filled, then it is switched on, and only
 * after that are saved progress and amounts read for Continue and the counters. Screens and popups
 * are reached by string ids, so an id in a Show call must match the one registered here.
 * RegisterGameScene stores the builder under the scene's name, and PrefetchGameSceneImages can
 * start loading the pictures beforehand.
 */
#include "GameScene.h"

#include <cstdlib>
#include <unordered_map>

#include "AdsScene.h"
#include "Autoplay.h"
#include "FramePacing.h"
#include "RemoteScene.h"
#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/SoundSynth.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Json.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Prefs.h"
#include "orvane/game/BundleScreen.h"
#include "orvane/game/Catalogue.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GameManager.h"
#include "orvane/game/LevelCompletePopup.h"
#include "orvane/game/LevelScreens.h"
#include "orvane/game/PolygonImage.h"
#include "orvane/ui/Build.h"
#include "orvane/ui/RowLayout.h"
#include "orvane/ui/SettingsPopup.h"
#include "orvane/ui/SwipePager.h"

namespace Orvane::Shardfit {

namespace {

// Light tints: a veil over the picture, so neighbouring pieces differ while the picture reads.
std::vector<Color> DefaultPolygonColors() {
    // Fills the list from the packaged palette first and falls back to the built-in tints only
    // when that gives nothing. A missing asset, a text that does not parse and a list without one
    // usable entry all end in the same fallback, so the result is never empty.
    std::vector<Color> colors;
    if (auto text = Files::ReadAsset("palette.json")) {
        const JsonNode palette = JsonNode::Parse(*text).value_or(JsonNode());
        for (const JsonNode c : palette["polygonColors"].Elements()) {
            // An entry needs at least red, green and blue; shorter or non-array entries are
            // dropped without a message and the rest still count. A fourth number is the alpha,
            // otherwise it is 1: [0.9, 0.8, 1] becomes (0.9, 0.8, 1, 1).
            if (!c.IsArray() || c.Count() < 3) continue;
            colors.emplace_back(c[0].AsFloat(), c[1].AsFloat(), c[2].AsFloat(), c.Count() > 3 ? c[3].AsFloat() : 1.f);
        }
    }
    // The fallback is all or nothing. A palette with a single valid entry gives a list of one
    // colour, not that colour plus the built-in six.
    if (colors.empty()) {
        colors = {Color(1.00f, 0.93f, 0.86f, 1), Color(0.88f, 0.95f, 1.00f, 1), Color(0.93f, 1.00f, 0.90f, 1),
                  Color(1.00f, 0.90f, 0.95f, 1), Color(0.95f, 0.92f, 1.00f, 1), Color(1.00f, 0.98f, 0.86f, 1)};
    }
    return colors;
}

// Borrowed pointers into the bar that BuildHud made; the scene's objects own what they point at.
// The two icon transforms are the landing marks of flying coins and stars, and BuildHud leaves
// neither of them null.
struct Hud {
    Object* root = nullptr;
    CanvasGroup* back = nullptr;
    Text* header = nullptr;
    NumberCounter* coins = nullptr;
    NumberCounter* stars = nullptr;
    RectTransform* coinIcon = nullptr;
    RectTransform* starIcon = nullptr;
};

// The text inside a counter, which BuildGameScene hands to the currency manager so that coins are
// written straight into the bar.
Text* CounterText(NumberCounter& counter) { return counter.text.Get(); }

// The bar over every screen: back button, header, star and coin counters, always in one place.
Hud BuildHud(Object& parent, const Theme& th) {
    Hud hud;
    hud.root = &ui::Fill(parent, "hud");
    // The column is pinned to the middle with the theme's reference width and stretches only in
    // height. On a wider display the bar therefore keeps its width and stays centred instead of
    // spreading to the edges.
    Object& column = ui::MakeRect({.name = "column",
                                   .parent = hud.root,
                                   .anchorMin = {0.5f, 0},
                                   .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    Object& safe = ui::Fill(column, "safe_area");
    // The bar hangs below this panel, so one adjustment for the screen's insets and the banner ad
    // moves the back button, the header and the counters together.
    auto& safePanel = safe.AddComponent<SafeAreaPanel>();
    safePanel.adjustForSafeArea = true;
    safePanel.adjustForBannerAd = true;
    const float m = th.safeMargin;
    const float barHeight = th.touchTarget + th.lipHeight;
    // Stretched between the sides with 2 * m taken off the width, which leaves a margin of m left
    // and right. The pivot is on the top edge, so the position of -m is the same margin above the
    // bar.
    Object& bar = ui::MakeRect({.name = "top_bar",
                                .parent = &safe,
                                .anchorMin = {0, 1},
                                .anchorMax = {1, 1},
                                .pivot = {0.5f, 1},
                                .position = {0, -m},
                                .size = {-2 * m, barHeight}});
    PressableButton& back = ui::MakeButton({.name = "back_button",
                                            .parent = &bar,
                                            .anchor = Vector2{0, 0.5f},
                                            .pivot = {0, 0.5f},
                                            .label = "<",
                                            .icon = "icons/back.png",
                                            .style = ui::ButtonStyle::Round,
                                            .onClick = [] {
                                                // The screen manager is looked up at the tap, not
                                                // captured, so a tap while there is none does
                                                // nothing.
                                                if (ScreenManager* sm = ScreenManager::Instance()) sm->Back();
                                            }});
    // The group lets the back button be made untappable without deactivating it. TopBar receives
    // it, and the screen-switch listener in BuildGameScene sets its two input flags.
    hud.back = &back.GetObject().AddComponent<CanvasGroup>();
    // The room the back button takes, its gap included. The header loses this much width and moves
    // right by half of it, so only its left edge shifts: with a slot of 120 the text is 120
    // narrower, its centre moves 60, and its right edge stays where it was.
    const float leftSlot = th.touchTarget + th.grid * 1.5f;
    hud.header = &ui::MakeText({.name = "header",
                                .parent = &bar,
                                .anchorMin = {0, 0},
                                .anchorMax = {0.55f, 1},
                                .position = {leftSlot * 0.5f, th.lipHeight * 0.5f},
                                .size = {-leftSlot, -th.lipHeight},
                                .text = "",
                                .role = TextRole::Title,
                                .bold = true,
                                .align = TextAnchor::MiddleLeft});
    Object& right = ui::MakeRect({.name = "counters",
                                  .parent = &bar,
                                  .anchorMin = {1, 0},
                                  .anchorMax = {1, 1},
                                  .pivot = {1, 0.5f},
                                  .position = {0, th.lipHeight * 0.5f},
                                  .size = {th.referenceSize.x * 0.5f, -th.lipHeight}});
    // Packed towards the right end, so the coin counter, added last, sits at the edge of the bar
    // and the star counter to its left.
    auto& row = right.AddComponent<RowLayout>();
    row.align = RowLayout::Align::End;
    row.spacing = th.grid;
    hud.stars = &ui::MakeCounter({.name = "stars", .parent = &right, .size = {200, 80}, .icon = "icons/star.png"});
    hud.coins = &ui::MakeCounter({.name = "coins", .parent = &right, .size = {232, 80}, .icon = "icons/coin.png"});
    // The coin icon is where flying coins land.
    for (Object* child : hud.coins->GetObject().Children())
        if (child->GetComponent<Image>()) hud.coinIcon = &child->Transform();
    // Without a picture among the counter's direct children the counter itself becomes the landing
    // place, so the coin animation always has a target.
    if (!hud.coinIcon) hud.coinIcon = &hud.coins->GetObject().Transform();
    // The same search for the star counter. There is no break, so with several pictures among the
    // children the last one is taken.
    for (Object* child : hud.stars->GetObject().Children())
        if (child->GetComponent<Image>()) hud.starIcon = &child->Transform();
    if (!hud.starIcon) hud.starIcon = &hud.stars->GetObject().Transform();
    return hud;
}

// What BuildGameScene needs again after the popups are built: the popups it registers by id, the
// switches and the reset button that WireSettings connects, and the two buttons that the
// autoplayer is given. All are borrowed from the scene.
struct Popups {
    LevelCompletePopup* levelComplete = nullptr;
    PressableButton* next = nullptr;
    PressableButton* menu = nullptr;
    PurchasePackPopup* purchase = nullptr;
    Popup* notEnoughStars = nullptr;
    Popup* notEnoughCoins = nullptr;
    SettingsPopup* settings = nullptr;
    Popup* saveNotRead = nullptr;
    ToggleSlider* vibrationToggle = nullptr;
    ToggleSlider* reducedMotionToggle = nullptr;
    PressableButton* resetProgress = nullptr;
    ConfirmPopup* confirm = nullptr;
};

// A popup that explains a shortfall: its icon, the message (filled when it shows), and OK.
ShortfallPopup& MessagePopup(Object& parent, const std::string& name, const std::string& title,
                             ShortfallPopup::Kind kind, const std::string& icon, BundleScreen& bundles,
                             const Theme& th) {
    // The text is left empty and only the kind is set, because ShortfallPopup writes its own
    // message when it shows. The bundle screen is passed in as a reference, so it has to be built
    // before any of these popups.
    ui::PopupFrame frame = ui::MakePopupFrame({.name = name, .parent = &parent, .title = title, .size = {840, 760}});
    auto& popup = ui::AddPopup<ShortfallPopup>(frame, 0.3f);
    popup.kind = kind;
    popup.bundleScreen = &bundles;
    // The icon takes the top 128 units of the body. The message below it loses 272 of height and
    // sits 16 below the middle, so it starts 136 + 16 = 152 from the top, 24 under the icon, and
    // ends 136 - 16 = 120 above the bottom.
    ui::MakeImage({.name = "icon",
                   .parent = frame.body,
                   .anchor = Vector2{0.5f, 1},
                   .pivot = {0.5f, 1},
                   .position = {0, 0},
                   .size = {128, 128},
                   .asset = icon});
    // Between the icon and the room kept at the bottom for an offer.
    popup.messageText = &ui::MakeText({.name = "message",
                                       .parent = frame.body,
                                       .anchorMin = {0, 0},
                                       .anchorMax = {1, 1},
                                       .position = {0, -16},
                                       .size = {-64, -272},
                                       .text = "",
                                       .color = th.text,
                                       .wrap = true});
    PressableButton& ok = ui::MakeButton({.name = "ok_button", .parent = frame.buttons, .label = "OK"});
    // The popup is captured by reference. The button sits in that popup's own frame, so the two
    // belong to the same part of the scene.
    ok.onClick.Add([&popup] { popup.Hide(true); });
    return popup;
}

// A popup that tells the player one thing: its icon, the message and OK.
Popup& NoticePopup(Object& parent, const std::string& name, const std::string& title, const std::string& message,
                   const std::string& icon, const Theme& th) {
    // Unlike MessagePopup, the message is fixed when the scene is built. Its area also starts 152
    // from the top (80 + 72) but runs down to 8 above the bottom (80 - 72), since no room is kept
    // for an offer.
    ui::PopupFrame frame = ui::MakePopupFrame({.name = name, .parent = &parent, .title = title, .size = {840, 640}});
    Popup& popup = ui::AddPopup(frame, 0.3f);
    ui::MakeImage({.name = "icon",
                   .parent = frame.body,
                   .anchor = Vector2{0.5f, 1},
                   .pivot = {0.5f, 1},
                   .position = {0, 0},
                   .size = {128, 128},
                   .asset = icon});
    ui::MakeText({.name = "message",
                  .parent = frame.body,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 1},
                  .position = {0, -72},
                  .size = {-64, -160},
                  .text = message,
                  .color = th.text,
                  .wrap = true});
    PressableButton& ok = ui::MakeButton({.name = "ok_button", .parent = frame.buttons, .label = "OK"});
    ok.onClick.Add([&popup] { popup.Hide(true); });
    return popup;
}

// The popups are made in the order they should lie over one another, all under the same parent, so
// a new one belongs before the confirmation at the end. The HUD and the bundle screen must exist
// already: their icons and references are stored in the popups here.
Popups BuildPopups(Object& parent, Object& coinLayer, const Hud& hud, BundleScreen& bundles, const Theme& th) {
    Popups p;
    {
        // A card along the bottom, below the board, over a clear backdrop: the finished picture
        // stays in view, whole, while the star and the reward play.
        ui::PopupFrame frame = ui::MakePopupFrame(
            {.name = "popup_level_complete", .parent = &parent, .title = "Level complete!", .size = {1000, 660}});
        // The backdrop's Panel is what would darken the board. It is disabled rather than removed
        // with its object, and TouchBlocker is added so that the clear backdrop still stands
        // between taps and the screens below.
        frame.backdrop->GetComponent<Panel>()->SetEnabled(false);
        frame.backdrop->AddComponent<TouchBlocker>();
        RectTransform& card = frame.card->Transform();
        // Anchor and pivot both go to the bottom centre, so the position's height is simply the
        // gap under the card. All three have to change together; with the pivot left in the
        // middle, half of the card would hang lower.
        card.anchorMin = card.anchorMax = Vector2(0.5f, 0);
        card.pivot = Vector2(0.5f, 0);
        card.anchoredPosition = Vector2(0, th.safeMargin);
        frame.title->SetColor(th.accent);
        frame.title->fontSize = th.displaySize;
        auto& popup = ui::AddPopup<LevelCompletePopup>(frame, 0.3f);
        p.levelComplete = &popup;
        popup.titleText = frame.title;
        popup.starImage = &ui::MakeImage({.name = "star",
                                          .parent = frame.body,
                                          .anchor = Vector2{0, 0.5f},
                                          .pivot = {0, 0.5f},
                                          .position = {8, 0},
                                          .size = {220, 220},
                                          .asset = "icons/star.png"});
        popup.subtitleText = &ui::MakeText({.name = "subtitle",
                                            .parent = frame.body,
                                            .anchorMin = {0, 1},
                                            .anchorMax = {1, 1},
                                            .pivot = {0.5f, 1},
                                            .position = {0, 8},
                                            .size = {0, 48},
                                            .text = "",
                                            .role = TextRole::Body,
                                            .color = th.text});
        // Starts hidden, so an empty line is not shown; the popup holds the text and can switch
        // its object on when it has something to say.
        popup.subtitleText->GetObject().SetActive(false);
        // Progress towards the next coin reward, with its reward box beside it.
        Object& reward = ui::MakePanel({.name = "reward",
                                        .parent = frame.body,
                                        .anchor = Vector2{1, 0.5f},
                                        .pivot = {1, 0.5f},
                                        .position = {0, -12},
                                        .size = {660, 236},
                                        .color = th.raised,
                                        .radius = th.cardRadius,
                                        .raycastTarget = false});
        ui::MakeText({.name = "reward_caption",
                      .parent = &reward,
                      .anchor = Vector2{0, 1},
                      .pivot = {0, 1},
                      .position = {32, -24},
                      .size = {380, 48},
                      .text = "Next reward",
                      .role = TextRole::Caption,
                      .color = th.mutedText,
                      .align = TextAnchor::MiddleLeft});
        popup.rewardProgressBar = &ui::MakeProgressBar({.name = "reward_progress",
                                                        .parent = &reward,
                                                        .anchor = Vector2{0, 0.5f},
                                                        .pivot = {0, 0.5f},
                                                        .position = {32, -4},
                                                        .size = {380, 36},
                                                        .color = th.accent});
        popup.rewardProgressText = &ui::MakeText({.name = "reward_progress_text",
                                                  .parent = &reward,
                                                  .anchor = Vector2{0, 0.5f},
                                                  .pivot = {0, 0.5f},
                                                  .position = {32, -68},
                                                  .size = {380, 56},
                                                  .text = "0 / 10",
                                                  .role = TextRole::Body,
                                                  .bold = true,
                                                  .align = TextAnchor::MiddleLeft});
        Object& box = ui::MakeRect({.name = "reward_box",
                                    .parent = &reward,
                                    .anchor = Vector2{1, 0.5f},
                                    .pivot = {1, 0.5f},
                                    .position = {-24, -8},
                                    .size = {200, 170}});
        // One group over the whole reward box, so the coin and the amount can be faded together
        // while the progress bar beside them stays as it is.
        popup.rewardCoinContainer = &box.AddComponent<CanvasGroup>();
        Image& coin = ui::MakeImage({.name = "reward_coin",
                                     .parent = &box,
                                     .anchor = Vector2{0.5f, 1},
                                     .pivot = {0.5f, 1},
                                     .size = {104, 104},
                                     .asset = "icons/coin.png"});
        popup.coinRewardObject = &coin.GetObject();
        popup.rewardCoinAmountText = &ui::MakeText({.name = "reward_amount",
                                                    .parent = &box,
                                                    .anchor = Vector2{0.5f, 0},
                                                    .pivot = {0.5f, 0},
                                                    .size = {200, 56},
                                                    .text = "x100",
                                                    .role = TextRole::Title,
                                                    .bold = true,
                                                    .color = th.accent});
        auto& coins = frame.root->AddComponent<CoinAnimationController>();
        // The target lies in the HUD layer and the flying coins are put in the coin layer, both
        // outside this popup. That lets them leave the card and cross to the bar on top of
        // everything else.
        coins.animateToMarker = hud.coinIcon;
        coins.coinAnimationContainer = &coinLayer.Transform();
        coins.amountPerCoin = 10;
        coins.animationDuration = 0.7f;
        coins.explodeAnimationDuration = 0.35f;
        coins.minExpodeForce = 120;
        coins.maxExpodeForce = 260;
        popup.coinAnimationController = &coins;
        // The star's flight uses the same layer as the coins but ends at the star counter's icon,
        // and the popup gets the counter itself as well, next to the place where the star lands.
        popup.starFlightMarker = hud.starIcon;
        popup.starFlightContainer = &coinLayer.Transform();
        popup.starCounter = hud.stars;
        // After a pack's last level the way back to the packs is the one main action.
        p.menu = &ui::MakeButton({.name = "menu_button",
                                  .parent = frame.buttons,
                                  .size = {480, th.buttonHeight},
                                  .label = "More packs",
                                  .icon = "icons/play.png"});
        // The three buttons of this popup close it with an action name: "back_to_bundle_list",
        // "back_to_level_list" or "next_level". The names are what tells the receiver where to go,
        // so renaming one here means renaming it there too.
        p.menu->onClick.Add([&popup] { popup.HideWithAction("back_to_bundle_list"); });
        PressableButton& levels = ui::MakeButton(
            {.name = "levels_button", .parent = frame.buttons, .label = "Levels", .style = ui::ButtonStyle::Secondary});
        levels.onClick.Add([&popup] { popup.HideWithAction("back_to_level_list"); });
        popup.levelListButton = &levels.GetObject();
        p.next = &ui::MakeButton(
            {.name = "next_button", .parent = frame.buttons, .label = "Next", .icon = "icons/play.png"});
        p.next->onClick.Add([&popup] { popup.HideWithAction("next_level"); });
        // The popup gets the objects of its buttons, not just their clicks, so that it can choose
        // which of them to show for the level just finished. Next and More packs are both made
        // here, whichever is needed.
        popup.nextLevelButton = &p.next->GetObject();
        popup.backToMenuButton = &p.menu->GetObject();
        // The system back key cannot dismiss this popup. Closing it that way would bring none of
        // the action names above, so the player leaves through one of the buttons.
        popup.canAndroidBackClosePopup = false;
    }
    {
        ui::PopupFrame frame = ui::MakePopupFrame(
            {.name = "popup_purchase_pack", .parent = &parent, .title = "Unlock pack", .size = {860, 700}});
        auto& popup = ui::AddPopup<PurchasePackPopup>(frame, 0.3f);
        p.purchase = &popup;
        // The message takes the upper 55 percent of the body (anchors 0.45 to 1), and the price
        // row is centred at a quarter of the height, so long pack texts wrap without reaching the
        // price.
        popup.messageText = &ui::MakeText({.name = "message",
                                           .parent = frame.body,
                                           .anchorMin = {0, 0.45f},
                                           .anchorMax = {1, 1},
                                           .size = {-64, 0},
                                           .text = "",
                                           .color = th.mutedText,
                                           .wrap = true});
        Object& price =
            ui::MakeRect({.name = "price", .parent = frame.body, .anchor = Vector2{0.5f, 0.25f}, .size = {400, 120}});
        ui::MakeImage({.name = "coin",
                       .parent = &price,
                       .anchor = Vector2{0, 0.5f},
                       .pivot = {0, 0.5f},
                       .size = {104, 104},
                       .asset = "icons/coin.png"});
        // Shifted by 64 and narrowed by 128, the amount starts 128 from the row's left and reaches
        // its right end. The coin is 104 wide at the left, which leaves a gap of 24 between the
        // two.
        popup.amountText = &ui::MakeText({.name = "amount",
                                          .parent = &price,
                                          .anchorMin = {0, 0},
                                          .anchorMax = {1, 1},
                                          .position = {64, 0},
                                          .size = {-128, 0},
                                          .text = "x 0",
                                          .role = TextRole::Display,
                                          .bold = true,
                                          .color = th.accent});
        PressableButton& cancel = ui::MakeButton({.name = "cancel_button",
                                                  .parent = frame.buttons,
                                                  .label = "Not now",
                                                  .style = ui::ButtonStyle::Secondary});
        cancel.onClick.Add([&popup] { popup.Hide(true); });
        PressableButton& unlock = ui::MakeButton({.name = "unlock_button",
                                                  .parent = frame.buttons,
                                                  .label = "Unlock",
                                                  .icon = "icons/lock.png",
                                                  .style = ui::ButtonStyle::Accent});
        // The button only asks the popup to unlock and does not hide it itself, so what follows,
        // whether the pack opens or the coins fall short, is the popup's decision.
        unlock.onClick.Add([&popup] { popup.Unlock(); });
    }
    // The two shortfall popups differ only in kind, title and icon. The kind has to agree with the
    // id each one is registered under in BuildGameScene, or a lack of stars would be explained as
    // a lack of coins.
    p.notEnoughStars = &MessagePopup(parent, "popup_not_enough_stars", "Not enough stars", ShortfallPopup::Kind::Stars,
                                     "icons/star.png", bundles, th);
    p.notEnoughCoins = &MessagePopup(parent, "popup_not_enough_coins", "Not enough coins", ShortfallPopup::Kind::Coins,
                                     "icons/coin.png", bundles, th);
    p.saveNotRead = &NoticePopup(
        parent, "popup_save_not_read", "Progress not read",
        "Your saved progress could not be read, so the game starts afresh. A copy of it was kept on this device.",
        "icons/settings.png", th);
    {
        ui::PopupFrame frame =
            ui::MakePopupFrame({.name = "popup_settings", .parent = &parent, .title = "Settings", .size = {860, 1120}});
        auto& settings = ui::AddPopup<SettingsPopup>(frame, 0.3f);
        p.settings = &settings;
        // Rows are placed by multiples of this step from the top of the body. With a grid of 16,
        // for example, the step is 136, the four rows start at 0, -136, -272 and -408, and the
        // reset button at -544 - 16 = -560. A new row means moving the button down by one step and
        // giving the frame more height.
        const float rowHeight = 120, step = rowHeight + th.grid;
        auto toggleRow = [&](const std::string& name, const std::string& caption, float y) {
            return &ui::MakeToggleRow(
                {.name = name, .parent = frame.body, .caption = caption, .y = y, .height = rowHeight, .theme = &th});
        };
        // Music and sounds go to SettingsPopup's own fields. The next two switches are returned in
        // Popups instead, because WireSettings ties them to preferences of this game.
        settings.musicToggle = toggleRow("music_toggle", "Music", 0);
        settings.soundToggle = toggleRow("sound_toggle", "Sounds", -step);
        p.vibrationToggle = toggleRow("vibration_toggle", "Vibration", -2 * step);
        p.reducedMotionToggle = toggleRow("reduced_motion_toggle", "Reduced motion", -3 * step);
        p.resetProgress = &ui::MakeButton({.name = "reset_progress_button",
                                           .parent = frame.body,
                                           .anchor = Vector2{0.5f, 1},
                                           .pivot = {0.5f, 1},
                                           .position = {0, -4 * step - th.grid},
                                           .size = {520, th.buttonHeight},
                                           .label = "Reset progress",
                                           .icon = "icons/reset.png",
                                           .style = ui::ButtonStyle::Ghost});
        PressableButton& done = ui::MakeButton({.name = "done_button", .parent = frame.buttons, .label = "Done"});
        done.onClick.Add([&settings] { settings.Hide(false); });
    }
    // Last, so that it lies over the popup that asks (the settings).
    {
        ui::PopupFrame frame =
            ui::MakePopupFrame({.name = "popup_confirm", .parent = &parent, .title = "", .size = {840, 640}});
        // Title and message are empty because one popup serves every question; AskFirst supplies
        // both, and the word on the confirming button, each time it is shown.
        auto& confirm = ui::AddPopup<ConfirmPopup>(frame, 0.3f);
        p.confirm = &confirm;
        confirm.titleText = frame.title;
        confirm.messageText = &ui::MakeText({.name = "message",
                                             .parent = frame.body,
                                             .anchorMin = {0, 0},
                                             .anchorMax = {1, 1},
                                             .size = {-64, -32},
                                             .text = "",
                                             .color = th.text,
                                             .wrap = true});
        PressableButton& cancel = ui::MakeButton(
            {.name = "cancel_button", .parent = frame.buttons, .label = "Cancel", .style = ui::ButtonStyle::Secondary});
        cancel.onClick.Add([&confirm] { confirm.Hide(true); });
        PressableButton& ok = ui::MakeButton(
            {.name = "confirm_button", .parent = frame.buttons, .label = "Reset", .style = ui::ButtonStyle::Danger});
        // Only this button goes through Confirm, which is what lets ConfirmPopup::IsConfirmed tell
        // it apart from Cancel and other ways of closing in AskFirst.
        ok.onClick.Add([&confirm] { confirm.Confirm(); });
        // The label is handed over so that the popup can replace the word "Reset" with the one it
        // is shown with.
        confirm.confirmLabel = ok.label;
    }
    return p;
}

// The confirmation popup, then the action if confirmed; without the popup manager, the action at once.
void AskFirst(const std::string& title, const std::string& message, std::function<void()> action) {
    // The action is kept by value in the callback, because the answer comes long after this
    // function has returned. Whatever the action captures by reference must therefore live as long
    // as the popup can stay open; the callers here capture screens and managers of the scene.
    PopupManager* pm = PopupManager::Instance();
    if (!pm) {
        action();
        return;
    }
    // The order is title, message, confirm label, as the popup expects it. The label is made a
    // std::string on purpose: a bare literal would be a character pointer, another type than the
    // two entries before it. It is fixed to "Reset", which suits both present callers.
    pm->Show("confirm", DataList{title, message, std::string("Reset")},
             [action](bool cancelled, const std::optional<DataList>& out) {
                 // Closing the popup without confirming also ends up here, so the result is tested
                 // before anything is done.
                 if (ConfirmPopup::IsConfirmed(cancelled, out)) action();
             });
}

// The parts of the home screen that are used after it is built: the screen for the screen manager
// and the ads, and the two buttons that refreshHome restyles and shows or hides.
struct MainParts {
    Screen* screen = nullptr;
    PressableButton* play = nullptr;
    PressableButton* continueButton = nullptr;
};

// Packs counted through the bundles in catalogue order: how the pack last played is kept.
int PackNumber(GameManager& gm, const PackInfo* pack) {
    // Zero-based and running on across bundles: with bundles of 3 and 4 packs, the second pack of
    // the second bundle is number 4. Packs are compared by address, so the pointer must come from
    // this manager's own catalogue. A pack that is not found gives -1, which the caller must not
    // save.
    int n = 0;
    for (BundleInfo& bundle : gm.BundleInfos())
        for (auto& p : bundle.packInfos) {
            if (p.get() == pack) return n;
            ++n;
        }
    return -1;
}
// The reverse of PackNumber: the count runs in the same order, and a negative number or one past
// the last pack gives null. Both loops must keep the same order, since a number is saved by one
// and read back through the other.
PackInfo* PackAt(GameManager& gm, int number) {
    int n = 0;
    for (BundleInfo& bundle : gm.BundleInfos())
        for (auto& p : bundle.packInfos)
            if (n++ == number) return p.get();
    return nullptr;
}

// Holds a pack's number, not its id, so a saved value depends on the catalogue's order: packs
// added at the end leave it valid, while one inserted earlier shifts what it points at. A missing
// key means that no level has been started yet.
constexpr const char* kLastPackPref = "last_pack";

// What "Continue" starts: the first open level not yet completed of the pack last played, or of the
// next open pack after it when that one is done; none before the first level is played.
std::pair<PackInfo*, LevelData*> ContinueTarget(GameManager& gm) {
    if (!Prefs::HasKey(kLastPackPref)) return {nullptr, nullptr};
    const int last = Prefs::GetInt(kLastPackPref, -1);
    // The walk starts at the saved pack itself and ends when PackAt runs out of packs. If packs 4
    // and 5 follow each other, 4 is finished and 5 is locked, the search goes on to 6. It never
    // turns back: open levels in packs before the saved one are not considered, and then there is
    // no target.
    for (int number = last; PackInfo* pack = PackAt(gm, number); ++number) {
        if (gm.IsPackLocked(*pack)) continue;
        // Locked levels are passed over as well as completed ones, so the level returned can be
        // started at once. A pack with nothing left to play falls through to the next number.
        for (LevelData& level : pack->LevelDatas())
            if (!gm.IsLevelCompleted(level) && !gm.IsLevelLocked(level)) return {pack, &level};
    }
    // Both pointers are null together, and callers take this as a reason to hide Continue or to
    // ignore the tap.
    return {nullptr, nullptr};
}

// Every pack card's small picture, made on two workers while the rest of the scene is built: the
// first view of a bundle page only uploads them.
void PrefetchCardPictures(const std::vector<BundleInfo>& bundles) {
    // The paths and the side are the ones the pack card's packPicture asks for later. Keep the two
    // in step, or the work done here is for pictures that nobody requests.
    std::vector<std::string> pictures;
    for (const BundleInfo& bundle : bundles)
        for (const auto& pack : bundle.packInfos) pictures.push_back(PackCoverPath(pack->packId));
    Texture::PrefetchAssets(pictures, 2, kCardPictureSide);
}

MainParts BuildMain(Object& screens, const Theme& th) {
    // The id "main" is compared literally in the two screen-switch listeners of BuildGameScene,
    // which control the back button and Continue, so it cannot be changed here alone.
    ui::ScreenFrame frame = ui::MakeScreenFrame<MainScreen>({.name = "screen_main", .parent = &screens, .id = "main"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Fade, 0.3f);
    ui::MakeText({.name = "title",
                  .parent = frame.body,
                  .anchor = Vector2{0.5f, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -40},
                  .size = {1000, 140},
                  .text = "SHARDFIT",
                  .role = TextRole::Display,
                  .bold = true,
                  .shadow = true});
    // The display role sets a size shared with other headings; the game's name is made larger
    // afterwards. It is found again by the name given just above, so renaming the object would
    // leave FindChild without a match.
    frame.body->FindChild("title")->GetComponent<Text>()->fontSize = 132;
    ui::MakeText({.name = "tagline",
                  .parent = frame.body,
                  .anchor = Vector2{0.5f, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -190},
                  .size = {1000, 60},
                  .text = "Drag the shards. Make the picture whole.",
                  .color = th.mutedText});
    Object& card = ui::MakePanel({.name = "hero",
                                  .parent = frame.body,
                                  .anchor = Vector2{0.5f, 0.57f},
                                  .size = {700, 700},
                                  .color = th.surface,
                                  .radius = th.cardRadius,
                                  .shadow = true,
                                  .raycastTarget = false});
    // Stretched over the card with 40 taken off each way, so a rim of 20 shows all around: a 660
    // square picture on the 700 square card. Path and side match the request in
    // PrefetchGameSceneImages.
    ui::MakeImage({.name = "picture",
                   .parent = &card,
                   .anchorMin = {0, 0},
                   .anchorMax = {1, 1},
                   .size = {-40, -40},
                   .texture = ui::LoadTexture(kHomePicture, kHomePictureSide),
                   .preserveAspect = false});
    MainParts parts;
    parts.screen = frame.screen;
    // Play leads to the bundles; once a level has been played, Continue beside it takes the main
    // place and starts the next level of that pack.
    Object& row = ui::MakeRect({.name = "play_row",
                                .parent = frame.body,
                                .anchorMin = {0, 0},
                                .anchorMax = {1, 0},
                                .pivot = {0.5f, 0},
                                .position = {0, 200},
                                .size = {0, 160}});
    // The layout places whichever of the two buttons are active, which is why Continue can come
    // and go without setting positions by hand.
    row.AddComponent<RowLayout>().spacing = th.grid * 2;
    parts.continueButton =
        &ui::MakeButton({.name = "continue_button",
                         .parent = &row,
                         .size = {600, 160},
                         .label = "Continue",
                         .icon = "icons/play.png",
                         .onClick =
                             [] {
                                 // Everything is looked up at the tap. The target is worked out
                                 // again instead of being remembered from the last refresh, so it
                                 // reflects the progress and the locks of that moment.
                                 GameManager* gm = GameManager::Instance();
                                 if (!gm) return;
                                 auto [pack, level] = ContinueTarget(*gm);
                                 if (!pack || !level) return;
                                 // The event goes out before the level starts, so listeners
                                 // already know the pack when StartLevel runs. The home screen
                                 // skips the bundle list, where a pack would otherwise be chosen.
                                 if (auto* events = GameEventManager::Instance())
                                     events->SendEvent(GameEventManager::PackSelectedEventId, DataList{pack});
                                 gm->StartLevel(*pack, *level);
                             },
                         .labelRole = TextRole::Display});
    // Hidden until refreshHome has found a level to continue with. The progress it depends on is
    // not loaded yet at this point, because the managers are still asleep.
    parts.continueButton->GetObject().SetActive(false);
    parts.play = &ui::MakeButton({.name = "play_button",
                                  .parent = &row,
                                  .size = {640, 160},
                                  .label = "Play",
                                  .icon = "icons/play.png",
                                  .onClick =
                                      [] {
                                          // Goes to the pack bundles by id, the one BuildBundles
                                          // gives its screen.
                                          if (ScreenManager* sm = ScreenManager::Instance()) sm->Show("bundles");
                                      },
                                  .labelRole = TextRole::Display});
    ui::MakeButton({.name = "settings_button",
                    .parent = frame.body,
                    .anchor = Vector2{0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {0, 40},
                    .label = "Settings",
                    .icon = "icons/settings.png",
                    .style = ui::ButtonStyle::Ghost,
                    .onClick = [] {
                        if (PopupManager* pm = PopupManager::Instance()) pm->Show("settings");
                    }});
    return parts;
}

// One card of the pack list, the template every pooled item is copied from.
// A pack's picture in a raised frame `side` square, `inset` from the parent's left, centred on its
// height: on the pack cards and the level list's header.
Image& FramedPackPicture(Object& parent, float inset, float side, const Theme& th) {
    // The picture is inset by 12 in all, so a rim of 6 of the raised colour shows on each side.
    // The returned image has no texture yet; the pack card and the level list set one through
    // their packPicture functions.
    Object& frame = ui::MakePanel({.name = "picture_frame",
                                   .parent = &parent,
                                   .anchor = Vector2{0, 0.5f},
                                   .pivot = {0, 0.5f},
                                   .position = {inset, 0},
                                   .size = {side, side},
                                   .color = th.raised,
                                   .radius = 24,
                                   .raycastTarget = false});
    return ui::MakeImage({.name = "picture",
                          .parent = &frame,
                          .anchorMin = {0, 0},
                          .anchorMax = {1, 1},
                          .size = {-12, -12},
                          .preserveAspect = false});
}

// Builds the one inactive card under the templates object; the list's copies take over its texts,
// picture loader and lock parts. Sizes inside are absolute units on a card of 1000 by 272, so a
// new card size means checking the offsets below.
Object& BuildPackCard(Object& templates, const Theme& th) {
    const Vector2 size{1000, 272};
    Object& card = ui::MakePanel({.name = "pack_card",
                                  .parent = &templates,
                                  .size = size,
                                  .color = th.surface,
                                  .radius = th.cardRadius,
                                  .shadow = true});
    // Switched off before the components are added, so they are not started on the template
    // itself. A copy has to be activated before it shows.
    card.SetActive(false);
    auto& button = card.AddComponent<Button>();
    button.tint = false;
    card.AddComponent<ButtonSound>().soundId = "card-tap";
    auto& item = card.AddComponent<PackListItem>();
    const float pic = size.y - 48;
    // The picture is square, 272 - 48 = 224 high and wide, which leaves 24 above and below it,
    // equal to the inset from the left.
    item.pictureImage = &FramedPackPicture(card, 24, pic, th);
    // The small versions stay for the scene's life (a few hundred KB each), so paging back to a
    // bundle never decodes again; every card copy shares them.
    item.packPicture =
        [cards = std::make_shared<std::unordered_map<std::string, TexturePtr>>()](const std::string& packId) {
            // The first request for a pack makes an empty slot, and the reference writes the
            // loaded texture into it. A load that returns null leaves the slot empty, so the next
            // request tries again. The map is held by a shared pointer, so copies of this function
            // use the same map and do not start empty ones.
            TexturePtr& picture = (*cards)[packId];
            if (!picture) picture = ui::LoadTexture(PackCoverPath(packId), kCardPictureSide);
            return picture;
        };
    // Where the texts begin: 24 + 224 + 32 = 280. The name is pivoted on its left edge and
    // narrowed by 280 + 24, so on a 1000 wide card it runs from 280 to 976.
    const float left = 24 + pic + 32;
    item.nameText = &ui::MakeText({.name = "name",
                                   .parent = &card,
                                   .anchorMin = {0, 1},
                                   .anchorMax = {1, 1},
                                   .pivot = {0, 1},
                                   .position = {left, -28},
                                   .size = {-left - 24, 64},
                                   .text = "Pack",
                                   .role = TextRole::Title,
                                   .bold = true,
                                   .align = TextAnchor::MiddleLeft});
    item.descriptionText = &ui::MakeText({.name = "description",
                                          .parent = &card,
                                          .anchorMin = {0, 1},
                                          .anchorMax = {1, 1},
                                          .pivot = {0, 1},
                                          .position = {left, -96},
                                          .size = {-left - 32, 96},
                                          .text = "",
                                          .role = TextRole::Caption,
                                          .color = th.mutedText,
                                          .align = TextAnchor::UpperLeft,
                                          .wrap = true});
    item.progressBarContainer = &ui::MakeProgressBar({.name = "progress",
                                                      .parent = &card,
                                                      .anchor = Vector2{0, 0},
                                                      .pivot = {0, 0},
                                                      .position = {left, 36},
                                                      .size = {440, 28}});
    item.progressText = &ui::MakeText({.name = "progress_text",
                                       .parent = &card,
                                       .anchor = Vector2{1, 0},
                                       .pivot = {1, 0},
                                       .position = {-32, 24},
                                       .size = {200, 52},
                                       .text = "0 / 30",
                                       .role = TextRole::Body,
                                       .bold = true,
                                       .align = TextAnchor::MiddleRight});
    // Locked: the picture dims under a lock and the chip says what opens the pack; the texts stay
    // at full contrast, so the description reads (about 6:1 on the card).
    Object& locked = ui::MakeRect({.name = "locked", .parent = &card, .anchorMin = {0, 0}, .anchorMax = {1, 1}});
    // A single container for everything that marks a locked pack, so that one switch shows or
    // hides the veil, the lock and the chip together.
    item.lockedContainer = &locked;
    // Offset, side and corner radius repeat those of the framed picture, so the veil covers it
    // exactly. Change them together with the FramedPackPicture call above.
    Object& veil = ui::MakePanel({.name = "picture_veil",
                                  .parent = &locked,
                                  .anchor = Vector2{0, 0.5f},
                                  .pivot = {0, 0.5f},
                                  .position = {24, 0},
                                  .size = {pic, pic},
                                  .color = Color(0.02f, 0.03f, 0.07f, 0.6f),
                                  .radius = 24,
                                  .raycastTarget = false});
    ui::MakeImage({.name = "picture_lock", .parent = &veil, .size = {88, 88}, .asset = "icons/lock.png"});
    Object& chip = ui::MakePanel({.name = "lock_chip",
                                  .parent = &locked,
                                  .anchor = Vector2{1, 0},
                                  .pivot = {1, 0},
                                  .position = {-24, 20},
                                  .size = {300, 88},
                                  .color = th.raised,
                                  .radius = 44,
                                  .raycastTarget = false});
    ui::MakeImage({.name = "lock",
                   .parent = &chip,
                   .anchor = Vector2{0, 0.5f},
                   .pivot = {0, 0.5f},
                   .position = {16, 0},
                   .size = {60, 60},
                   .asset = "icons/lock.png"});
    // Makes one of two rows that occupy the same place on the chip, so only one of them should be
    // shown at a time: stars or coins. The row is returned as the container to switch, and its
    // number is passed back through the text reference.
    auto amountRow = [&](const char* name, const char* icon, Ref<Text>& text) {
        // Moved right by 40 and narrowed by 80, the row starts 80 from the chip's left edge, just
        // past the lock, which ends at 16 + 60 = 76.
        Object& row = ui::MakeRect({.name = name,
                                    .parent = &chip,
                                    .anchorMin = {0, 0},
                                    .anchorMax = {1, 1},
                                    .position = {40, 0},
                                    .size = {-80, 0}});
        ui::MakeImage({.name = "icon",
                       .parent = &row,
                       .anchor = Vector2{1, 0.5f},
                       .pivot = {1, 0.5f},
                       .position = {-8, 0},
                       .size = {56, 56},
                       .asset = icon});
        // The right end is kept free for the icon: a shift of -36 and 72 less width end the number
        // 72 before the row's edge, while the icon takes 8 + 56 = 64, leaving a gap of 8.
        text = &ui::MakeText({.name = "amount",
                              .parent = &row,
                              .anchorMin = {0, 0},
                              .anchorMax = {1, 1},
                              .position = {-36, 0},
                              .size = {-72, 0},
                              .text = "0",
                              .role = TextRole::Title,
                              .bold = true,
                              .color = th.accent,
                              .align = TextAnchor::MiddleRight});
        return &row;
    };
    item.starsLockedContainer = amountRow("stars_locked", "icons/star.png", item.starsUnlockAmountText);
    item.coinsLockedContainer = amountRow("coins_locked", "icons/coin.png", item.coinsUnlockAmountText);
    return card;
}

// Needs the catalogue in place, because the number of page dots is fixed here and the bundles
// receive their card template. Bundles added afterwards would have neither.
BundleScreen& BuildBundles(Object& screens, Object& templates, GameManager& gm, const Theme& th) {
    ui::ScreenFrame frame =
        ui::MakeScreenFrame<BundleScreen>({.name = "screen_bundles", .parent = &screens, .id = "bundles"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.35f);
    // The frame holds the screen through a more general pointer. The cast is valid because
    // MakeScreenFrame was given the same type two lines up; the two must be changed together. The
    // other screen builders do the same.
    auto& screen = static_cast<BundleScreen&>(*frame.screen);
    Object& header = ui::MakeRect({.name = "bundle_header",
                                   .parent = frame.body,
                                   .anchorMin = {0, 1},
                                   .anchorMax = {1, 1},
                                   .pivot = {0.5f, 1},
                                   .size = {0, 120}});
    // No onClick is given for the arrows: the screen receives both buttons and turns the pages
    // itself.
    screen.leftBundleButton = &ui::MakeButton({.name = "left_arrow",
                                               .parent = &header,
                                               .anchor = Vector2{0, 0.5f},
                                               .pivot = {0, 0.5f},
                                               .label = "<",
                                               .icon = "icons/arrow_left.png",
                                               .style = ui::ButtonStyle::Round});
    screen.rightBundleButton = &ui::MakeButton({.name = "right_arrow",
                                                .parent = &header,
                                                .anchor = Vector2{1, 0.5f},
                                                .pivot = {1, 0.5f},
                                                .label = ">",
                                                .icon = "icons/arrow_right.png",
                                                .style = ui::ButtonStyle::Round});
    // 280 less than the header's width leaves 140 free on each side, so that the bundle's name
    // stays clear of the arrows.
    screen.bundleText = &ui::MakeText({.name = "bundle_name",
                                       .parent = &header,
                                       .anchorMin = {0, 0},
                                       .anchorMax = {1, 1},
                                       .size = {-280, 0},
                                       .text = "",
                                       .role = TextRole::Display,
                                       .bold = true,
                                       .shadow = true});
    // Lowered by 72 and 144 shorter, the list begins 144 below the top of the body, which is the
    // 120 high header and a gap of 24, and reaches the bottom.
    ui::VerticalList list = ui::MakeVerticalList({.name = "pack_list",
                                                  .parent = frame.body,
                                                  .position = {0, -72},
                                                  .size = {0, -144},
                                                  .spacing = 32,
                                                  .padding = Padding{0, 0, 16, 48}});
    screen.packListContainer = &list.content->Transform();
    screen.packListScrollRect = list.scroll;
    // Bundles turn with a sideways swipe too; dots under the header say which page is shown.
    list.content->AddComponent<SwipePager>().scroll = list.scroll;
    const std::size_t pages = gm.BundleInfos().size();
    // Each page is allowed 40 units. A dot and its spacing take 36 and the last one needs no
    // spacing, so the row always fits: five pages get 200 and use 164. An empty catalogue gives a
    // row of no width and no dots.
    Object& dots = ui::MakeRect({.name = "page_dots",
                                 .parent = &header,
                                 .anchor = Vector2{0.5f, 0},
                                 .pivot = {0.5f, 1},
                                 .position = {0, 4},
                                 .size = {static_cast<float>(pages) * 40.f, 24}});
    dots.AddComponent<RowLayout>().spacing = 16;
    for (std::size_t i = 0; i < pages; ++i)
        screen.pageDots.push_back(ui::MakePanel({.name = "dot",
                                                 .parent = &dots,
                                                 .size = {20, 20},
                                                 .color = th.mutedText,
                                                 .radius = 10,
                                                 .raycastTarget = false})
                                      .GetComponent<Graphic>());
    screen.pageDotOn = th.accent;
    // The same colour as the dots are built with, but at an alpha of 0.45, so that the dot of the
    // current page stands out by brightness as well as hue.
    screen.pageDotOff = Color(th.mutedText.r, th.mutedText.g, th.mutedText.b, 0.45f);
    Object& card = BuildPackCard(templates, th);
    // One template is shared by all bundles, so a change to the card shows on every page. The loop
    // takes the bundles by reference; with copies the catalogue itself would stay without a
    // template.
    for (BundleInfo& bundle : gm.BundleInfos()) bundle.packListItemTemplate = &card;
    return screen;
}

LevelListScreen& BuildLevelList(Object& screens, Object& templates, const Theme& th) {
    ui::ScreenFrame frame =
        ui::MakeScreenFrame<LevelListScreen>({.name = "screen_pack_levels", .parent = &screens, .id = "pack_levels"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.35f);
    auto& screen = static_cast<LevelListScreen&>(*frame.screen);
    // The pack's header: its picture, its name and how far the player is.
    const float headerHeight = 232;
    // The header starts 8 below the body's top and is 232 high, so it ends at 240. The level list
    // further down is shortened by 232 + 24 = 256 and shifted by half of that, so it begins at 256
    // and leaves 16 between the two.
    Object& header = ui::MakePanel({.name = "pack_header",
                                    .parent = frame.body,
                                    .anchorMin = {0, 1},
                                    .anchorMax = {1, 1},
                                    .pivot = {0.5f, 1},
                                    .position = {0, -8},
                                    .size = {0, headerHeight},
                                    .color = th.surface,
                                    .radius = th.cardRadius,
                                    .shadow = true,
                                    .raycastTarget = false});
    // The same layout as on the pack card with other numbers: a picture of 232 - 40 = 192, and
    // texts from 20 + 192 + 32 = 244.
    const float pic = headerHeight - 40;
    screen.packPictureImage = &FramedPackPicture(header, 20, pic, th);
    // No map of textures is kept here, unlike on the pack cards: each call asks LoadTexture again.
    // Only one such picture is on the screen at a time.
    screen.packPicture = [](const std::string& packId) {
        return ui::LoadTexture(PackCoverPath(packId), kCardPictureSide);
    };
    const float left = 20 + pic + 32;
    screen.packNameText = &ui::MakeText({.name = "pack_name",
                                         .parent = &header,
                                         .anchorMin = {0, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0, 1},
                                         .position = {left, -32},
                                         .size = {-left - 32, 80},
                                         .text = "",
                                         .role = TextRole::Display,
                                         .bold = true,
                                         .align = TextAnchor::MiddleLeft});
    screen.packProgressBar = &ui::MakeProgressBar({.name = "pack_progress",
                                                   .parent = &header,
                                                   .anchor = Vector2{0, 0},
                                                   .pivot = {0, 0},
                                                   .position = {left, 48},
                                                   .size = {480, 32}});
    screen.packProgressText = &ui::MakeText({.name = "pack_progress_text",
                                             .parent = &header,
                                             .anchor = Vector2{1, 0},
                                             .pivot = {1, 0},
                                             .position = {-32, 36},
                                             .size = {200, 56},
                                             .text = "0 / 30",
                                             .role = TextRole::Title,
                                             .bold = true,
                                             .align = TextAnchor::MiddleRight});
    // The levels as a grid of tiles, five to a row.
    ui::VerticalList list = ui::MakeVerticalList({.name = "level_list",
                                                  .parent = frame.body,
                                                  .position = {0, -(headerHeight + 24) * 0.5f},
                                                  .size = {0, -(headerHeight + 24)},
                                                  .spacing = 0,
                                                  .padding = Padding{0, 0, 24, 48}});
    // The list helper brings a vertical layout of its own. It is switched off because the grid
    // added below arranges the same children, and two layouts would fight over their positions.
    list.layout->SetEnabled(false);
    // Five tiles and the four gaps between them fill the width inside the margins. With a
    // reference width of 1080 and margins of 40, for example, a tile is (1080 - 80 - 96) / 5 =
    // 180.8. The 5, the 4 and the grid's constraintCount belong together: six to a row would need
    // 6, 5 and 6.
    const float gap = 24, tile = (th.referenceSize.x - 2 * th.safeMargin - 4 * gap) / 5;
    auto& grid = list.content->AddComponent<FittedGridLayout>();
    grid.constraintCount = 5;
    grid.cellSize = Vector2(tile, tile);
    grid.spacing = Vector2(gap, gap);
    grid.padding = Padding{0, 0, 24, 48};
    grid.childAlignment = ChildAlignment::UpperLeft;
    screen.levelListContainer = &list.content->Transform();
    screen.levelListScrollRect = list.scroll;

    // The template of one level, inactive like the pack card. Its root only catches taps; all that
    // is visible hangs under the face.
    Object& row = ui::MakeRect({.name = "level_tile", .parent = &templates, .size = {tile, tile}});
    row.SetActive(false);
    // A clear Panel is still a target for touches, while the face and its icons are not meant to
    // be. The tile therefore answers over its full square whatever state the face is in.
    row.AddComponent<Panel>().SetColor(Color::Clear());  // the whole tile takes the tap
    row.AddComponent<Button>().tint = false;
    auto& item = row.AddComponent<LevelListItem>();
    Object& face = ui::MakePanel({.name = "face",
                                  .parent = &row,
                                  .anchorMin = {0, 0},
                                  .anchorMax = {1, 1},
                                  .color = th.surface,
                                  .radius = th.buttonRadius,
                                  .shadow = true,
                                  .raycastTarget = false});
    item.face = face.GetComponent<Graphic>();
    // Dimming acts on the face with its number and icons, and leaves the clear root, and with it
    // the tap area, alone.
    item.dimGroup = &face.AddComponent<CanvasGroup>();
    // The surface moved 22 percent of the way to the success colour, so finished levels are tinted
    // but remain quieter than the next level, which gets the full primary colour.
    item.completedColor = Mix(th.surface, th.success, 0.22f);
    item.nextColor = th.primary;
    item.lockedColor = th.surface;
    item.levelNumberText = &ui::MakeText({.name = "number",
                                          .parent = &face,
                                          .anchorMin = {0, 0.5f},
                                          .anchorMax = {1, 1},
                                          .position = {0, -8},
                                          .size = {-16, -8},
                                          .text = "LVL 1",
                                          .role = TextRole::Body,
                                          .bold = true});
    // All icons are built at the same spot in the lower part of the face, one for each state. The
    // item receives the three and must show no more than one, or they would lie on top of each
    // other.
    auto icon = [&](const char* name, const char* asset, Color color) -> Graphic* {
        Image& image = ui::MakeImage({.name = name,
                                      .parent = &face,
                                      .anchor = Vector2{0.5f, 0.3f},
                                      .size = {64, 64},
                                      .asset = asset,
                                      .color = color});
        return &image;
    };
    item.playIcon = icon("play_icon", "icons/play.png", th.onColor);
    item.completeIcon = icon("complete_icon", "icons/tick.png", th.success);
    item.lockedIcon = icon("locked_icon", "icons/lock.png", th.mutedText);
    // The screen takes the item component as its template, whereas the bundles take the card's
    // object.
    screen.levelListItemTemplate = &item;
    return screen;
}

struct GameParts {
    GameScreen* screen = nullptr;
    GameArea* area = nullptr;
};

// Lays out the board area above the button row, gives the area its defaults, lets the settings
// file override them, and wires hint, reset, the tutorial finger and the level pictures.
GameParts BuildGame(Object& screens, Object& templates, const GameConfig& config, const Theme& th) {
    ui::ScreenFrame frame = ui::MakeScreenFrame<GameScreen>({.name = "screen_game", .parent = &screens, .id = "game"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Fade, 0.3f);
    auto& screen = static_cast<GameScreen&>(*frame.screen);
    // The board and tray take the body above the button row.
    const float buttonsHeight = th.buttonHeight + th.grid * 2;
    // The height lost to the buttons is taken from the bottom only: less height by buttonsHeight
    // together with a lift of half of it leaves the top edge in place.
    Object& areaObject = ui::MakeRect({.name = "game_area",
                                       .parent = frame.body,
                                       .anchorMin = {0, 0},
                                       .anchorMax = {1, 1},
                                       .position = {0, buttonsHeight * 0.5f},
                                       .size = {0, -buttonsHeight}});
    // Kept inactive while GameArea is added and set up, and activated after Apply, so the area
    // starts with its final template, containers and settings. Fields it reads on starting have to
    // be set before that activation.
    areaObject.SetActive(false);
    areaObject.AddComponent<Panel>().SetColor(Color::Clear());  // presses anywhere on the area reach it
    Object& board = ui::MakePanel({.name = "board",
                                   .parent = &areaObject,
                                   .color = Color(0.02f, 0.03f, 0.08f, 0.55f),
                                   .radius = 12,
                                   .raycastTarget = false});
    Object& tray = ui::MakePanel(
        {.name = "tray", .parent = &areaObject, .color = th.surface, .radius = th.cardRadius, .raycastTarget = false});
    // The layout centres the pieces in the tray. GameArea gets this component, not just the
    // object, as its polygonContainer.
    auto& grid = tray.AddComponent<GridLayoutGroup>();
    grid.spacing = Vector2(th.grid, th.grid);
    grid.padding = Padding{24, 24, 24, 24};
    grid.childAlignment = ChildAlignment::MiddleCenter;
    // Every piece on the board and in the tray is made from this. The outline takes no touches, so
    // presses are judged by the PolygonImage alone.
    Object& piece = ui::MakeRect({.name = "piece_template", .parent = &templates});
    piece.AddComponent<PolygonImage>();
    piece.AddComponent<PolygonOutline>().raycastTarget = false;
    piece.SetActive(false);
    auto& area = areaObject.AddComponent<GameArea>();
    area.polygonImageTemplate = &piece;
    area.boardContainer = &board.Transform();
    area.polygonContainer = &grid;
    // From here to Apply stand the game's defaults. Each one can be replaced by the key of the
    // same name in the settings file's game area section.
    area.spaceBetweenContainers = 32;
    area.gridLineColor = Color(1, 1, 1, 0.28f);
    area.gridLineThickness = 3;
    area.polygonGhostAlpha = 0.35f;
    area.keepTrayPiecesInsideCells = true;
    area.polygonColors = DefaultPolygonColors();
    // The board's picture is loaded when a level starts (GameScreen) and released when the screen hides.
    area.polygonTextures = {Texture::White()};
    area.hintMinAlpha = 0.25f;
    area.hintMaxAlpha = 0.75f;
    area.hintAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    area.hintAnimDuration = 0.9f;
    // Must follow the defaults above: the settings are optionals, and only those that are set
    // replace a value. Called earlier, it would have its values overwritten by the defaults.
    Apply(config.gameArea, area);
    areaObject.SetActive(true);
    screen.gameArea = &area;

    // Hint and Reset are both anchored to the middle of the bottom edge, Hint by its right side at
    // -grid and Reset by its left side at +grid, so there is a gap of two grid units between them.
    PressableButton& hint = ui::MakeButton({.name = "hint_button",
                                            .parent = frame.body,
                                            .anchor = Vector2{0.5f, 0},
                                            .pivot = {1, 0},
                                            .position = {-th.grid, 0},
                                            .size = {400, th.buttonHeight},
                                            .label = "Hint",
                                            .icon = "icons/hint.png",
                                            .style = ui::ButtonStyle::Accent});
    hint.onClick.Add([&screen] { screen.OnHintClicked(); });
    // A badge on the button's upper right corner: 60 high with its centre 8 below the button's
    // top, it sticks out 22 above. It takes no touches of its own.
    Object& cost = ui::MakePanel({.name = "hint_cost",
                                  .parent = &hint.GetObject(),
                                  .anchor = Vector2{1, 1},
                                  .position = {-24, -8},
                                  .size = {140, 60},
                                  .color = th.background,
                                  .radius = 30,
                                  .raycastTarget = false});
    ui::MakeImage({.name = "coin",
                   .parent = &cost,
                   .anchor = Vector2{0, 0.5f},
                   .pivot = {0, 0.5f},
                   .position = {8, 0},
                   .size = {44, 44},
                   .asset = "icons/coin.png"});
    // Moved right by 24 and narrowed by 56, the number starts 28 + 24 = 52 from the badge's left,
    // exactly where the coin ends (8 + 44), and stops 4 before the right edge.
    screen.hintCostText = &ui::MakeText({.name = "cost",
                                         .parent = &cost,
                                         .anchorMin = {0, 0},
                                         .anchorMax = {1, 1},
                                         .position = {24, 0},
                                         .size = {-56, 0},
                                         .text = "50",
                                         .role = TextRole::Body,
                                         .bold = true,
                                         .color = th.accent});
    PressableButton& reset = ui::MakeButton({.name = "reset_button",
                                             .parent = frame.body,
                                             .anchor = Vector2{0.5f, 0},
                                             .pivot = {0, 0},
                                             .position = {th.grid, 0},
                                             .size = {400, th.buttonHeight},
                                             .label = "Reset",
                                             .icon = "icons/reset.png",
                                             .style = ui::ButtonStyle::Secondary});
    // With more than one piece on the board, a reset asks first.
    reset.onClick.Add([&screen, &area] {
        // Counted afresh at every tap. With no piece or one on the board there is little to lose
        // and the reset runs at once; from two on the question appears, with the number counted
        // now in its text.
        int onBoard = 0;
        for (const PolygonObject& p : area.PolygonObjects()) onBoard += p.isOnBoard ? 1 : 0;
        if (onBoard <= 1)
            screen.OnResetClicked();
        else
            AskFirst("Start over?", "The " + std::to_string(onBoard) + " pieces on the board go back to the tray.",
                     [&screen] { screen.OnResetClicked(); });
    });
    // The first level's finger: a light disc with a ring, over everything of the game screen.
    Object& hand = ui::MakePanel({.name = "tutorial_hand",
                                  .parent = frame.body,
                                  .size = {104, 104},
                                  .color = Color(1, 1, 1, 0.78f),
                                  .radius = 52,
                                  .outline = 8,
                                  .outlineColor = Color(1, 1, 1, 0.95f),
                                  .shadow = true,
                                  .raycastTarget = false});
    // Invisible until TutorialHand shows it. The component sits on the screen's root instead of on
    // the hand, so it can work while the hand itself is inactive.
    hand.SetActive(false);
    auto& tutorial = frame.root->AddComponent<TutorialHand>();
    tutorial.gameArea = &area;
    tutorial.hand = &hand.Transform();
    // Names the pack the finger belongs to; it has to equal that pack's id in the catalogue.
    tutorial.packId = "first_steps";
    // Each level's own picture (its pack's cover until the picture is there), unless the settings
    // file chose the pictures.
    if (!config.gameArea.polygonTextures)
        screen.levelTexture = [](const LevelData& level) {
            // The white texture stands in when neither the level's picture nor the cover can be
            // loaded, so the caller never gets null. When the settings file names textures this
            // function is not set at all, and the ones put in by Apply stay in use.
            TexturePtr t = ui::LoadTexture(LevelPictureOrCover(level.PackId(), level.LevelIndex()));
            return t ? t : Texture::White();
        };
    return {&screen, &area};
}

// These keys are where the two switches are stored; another spelling would make saved choices fall
// back to the defaults.
constexpr const char* kVibrationPref = "vibration";
constexpr const char* kReducedMotionPref = "reduced_motion";

// The settings that are the game's: vibration on a settle, reduced motion on the board, and reset
// progress after a confirmation; and the game screen's reset, which asks first when more than one
// piece lies on the board.
void WireSettings(Popups& popups, GameManager& gm, GameArea& area) {
    // Reads the stored choice once, so the board has it from the first level on. The default of
    // each switch is written twice, here or in the settle handler and again in prefSwitches, and
    // both must agree: reduced motion off, vibration on.
    area.reducedMotion = SettingsPopup::PrefOn(kReducedMotionPref, false);
    area.onPieceSettled = [] {
        // The preference is read at every settled piece, so a change in the settings works from
        // the next piece on. That is why the vibration switch needs no callback below.
        if (!SettingsPopup::PrefOn(kVibrationPref, true)) return;
        if (Engine* e = Engine::Current()) e->GetBackend().Vibrate(18);
    };
    // Each entry holds the switch, its key, its default and what to run on a change. Reduced
    // motion needs the callback because the area keeps its own copy of the value, which would
    // otherwise stay as it was when the scene was built.
    popups.settings->prefSwitches = {
        {popups.vibrationToggle, kVibrationPref, true, nullptr},
        {popups.reducedMotionToggle, kReducedMotionPref, false, [&area](bool on) { area.reducedMotion = on; }}};
    popups.resetProgress->onClick.Add([&g = gm] {
        AskFirst(
            "Reset progress?",
            "Every completed level, level in progress and star is forgotten. Coins and packs you bought stay.", [&g] {
                g.ResetProgress();
                // Runs only after the reset, so the home screen is refreshed from the cleared
                // progress. When the player is on the home screen already, no switch is made. The
                // test for the manager comes first because there may be none.
                if (ScreenManager* sm = ScreenManager::Instance(); sm && sm->CurrentScreenId() != sm->HomeScreenId())
                    sm->BackTo(sm->HomeScreenId());
            });
    });
}

}  // namespace

// The order of the steps matters. Managers are created asleep and the catalogue is loaded first,
// since the bundle screen counts its pages from it; the HUD and the bundle screen come before the
// popups that refer to them; the tables of screens, popups and currencies are filled before the
// managers wake. What reads saved state comes last.
void BuildGameScene(Scene& s, const GameConfig& config, bool autoplay) {
    const Theme& th = DefaultTheme();
    Object& root = ui::MakeRoot(s, "shardfit");

    Object& managers = ui::MakeRect({.name = "managers", .parent = &root});
    // An inactive object does not wake its components, so they can be added and configured in
    // peace. Without this each manager would start as it is added, with empty tables.
    managers.SetActive(false);
    managers.AddComponent<SaveManager>();
    managers.AddComponent<GameEventManager>();
    auto& currencies = managers.AddComponent<CurrencyManager>();
    auto& sounds = managers.AddComponent<SoundManager>();
    sounds.soundInfos = SoundSynth::DefaultSoundInfos();
    auto& popupManager = managers.AddComponent<PopupManager>();
    auto& screenManager = managers.AddComponent<ScreenManager>();
    auto& gm = managers.AddComponent<GameManager>();
    // A catalogue that cannot be loaded is logged, but the scene is still built: the player gets
    // working menus without packs. The list is moved into the place the manager already holds, so
    // anything else that refers to it sees the content.
    if (auto bundles = LoadCatalogueAsset()) {
        *gm.bundleInfos = std::move(*bundles);
    } else {
        Log::Error("GameManager", "The catalogue could not be loaded: no levels to play");
    }
    // After the catalogue, because the paths come from it, and before the screens, so the workers
    // can decode while the rest is being built.
    PrefetchCardPictures(gm.BundleInfos());
    Apply(config.gameManager, gm);
    // Remote rewards: attached to the completion hook before the interstitial is.
    BuildRemoteRewards(s, config.remote, gm);

    // The parent of the pack card, level tile and piece templates. Being inactive itself, it keeps
    // them from being drawn even if one of them were switched on by mistake.
    Object& templates = ui::MakeRect({.name = "templates", .parent = &root});
    templates.SetActive(false);
    // Later siblings are drawn over earlier ones, so this order is the stacking: screens, the bar
    // above them, popups over the bar, and the coin layer on top so that coins and the star can
    // fly out of a popup to the bar.
    Object& screensRoot = ui::Fill(root, "screens");
    Object& hudLayer = ui::Fill(root, "hud_layer");
    Object& popupsRoot = ui::Fill(root, "popups");
    Object& coinLayer = ui::Fill(root, "coin_layer");

    Hud hud = BuildHud(hudLayer, th);
    // The coin counter's text is given to the currency manager, which writes the amount as coins
    // land. Stars get no text, since the listener at the end of this function moves their counter.
    currencies.currencyInfos = {{"coins", 200, {false, CounterText(*hud.coins)}}, {"stars", 0, {false, nullptr}}};

    MainParts main = BuildMain(screensRoot, th);
    BundleScreen& bundles = BuildBundles(screensRoot, templates, gm, th);
    LevelListScreen& levels = BuildLevelList(screensRoot, templates, th);
    GameParts game = BuildGame(screensRoot, templates, config, th);
    // The ids are carried by the screens themselves, so this list only has to hold every screen
    // that Show may be asked for.
    screenManager.screens = {main.screen, &bundles, &levels, game.screen};

    Popups popups = BuildPopups(popupsRoot, coinLayer, hud, bundles, th);
    // The ids that Show is called with: "settings" by the home screen's button, "confirm" by
    // AskFirst. A popup that is built but missing here cannot be reached by its id.
    popupManager.popupInfos = {{"level_complete", popups.levelComplete},
                               {"purchase_pack", popups.purchase},
                               {"not_enough_stars", popups.notEnoughStars},
                               {"not_enough_coins", popups.notEnoughCoins},
                               {"settings", popups.settings},
                               {"confirm", popups.confirm},
                               {MainScreen::kSaveNotReadPopupId, popups.saveNotRead}};
    WireSettings(popups, gm, *game.area);

    auto& topBar = hud.root->AddComponent<TopBar>();
    topBar.backButton = hud.back;
    topBar.headerText = hud.header;
    // The back button takes taps only where there is a screen to go back from.
    screenManager.OnSwitchingScreens.AddListener(*hud.back,
                                                 [back = hud.back](const std::string&, const std::string& to) {
                                                     // One comparison sets both flags: on "main" the
                                                     // button neither reacts nor catches the touch, on
                                                     // every other screen it does both.
                                                     back->interactable = back->blocksRaycasts = to != "main";
                                                 });
    // The state for the home screen, set by hand because the listener has not run yet.
    hud.back->interactable = hud.back->blocksRaycasts = false;

    AddFramePacingIfAsked(managers, *game.area);
    // Added while the managers are still asleep, so the player component finds all its references
    // filled when it starts. It gets the same buttons and screens that a person would use.
    if (autoplay) {
        auto& player = managers.AddComponent<Autoplay>();
        player.playButton = main.play;
        player.bundleScreen = &bundles;
        player.levelListScreen = &levels;
        player.gameArea = game.area;
        player.levelCompletePopup = popups.levelComplete;
        player.nextLevelButton = popups.next;
        player.backToMenuButton = popups.menu;
    }
    // Everything assigned above is seen by the managers as they wake here. Set-up that they read
    // on waking belongs before this line; code that asks for loaded progress or amounts belongs
    // after it.
    managers.SetActive(true);
    // The home screen's Continue follows the pack last played, kept across runs.
    gm.levelStartHook.Add([&g = gm] {
        // The pack is turned into its number at the start of every level, whether that came from
        // the list, Next or Continue. An unknown pack gives -1 and leaves the saved number as it
        // is.
        const int number = PackNumber(g, g.ActivePackInfo());
        // Saves only when the number changes, so playing on within a pack writes nothing. HasKey
        // is asked as well because a missing key must be written even if the value read for it
        // happens to equal the number, as with pack 0 and a default of 0; otherwise Continue would
        // never appear.
        if (number >= 0 && (!Prefs::HasKey(kLastPackPref) || Prefs::GetInt(kLastPackPref) != number))
            Prefs::SetInt(kLastPackPref, number);
    });
    // Captures the buttons and the manager, but no target: what can be continued is worked out on
    // each call.
    auto refreshHome = [continueButton = main.continueButton, play = main.play, &g = gm] {
        const bool canContinue = ContinueTarget(g).first != nullptr;
        continueButton->GetObject().SetActive(canContinue);
        // Alone, Play is 640 wide in the primary style. Beside the 600 wide Continue it shrinks to
        // 360 and becomes secondary, so the two and their gap take 960 plus two grid units.
        play->GetObject().Transform().sizeDelta.x = canContinue ? 360 : 640;
        ui::RestyleButton(*play, canContinue ? ui::ButtonStyle::Secondary : ui::ButtonStyle::Primary);
    };
    screenManager.OnSwitchingScreens.AddListener(*main.play, [refreshHome](const std::string&, const std::string& to) {
        // Progress may have moved on while another screen was open, so the buttons are brought up
        // to date on each return to the home screen.
        if (to == "main") refreshHome();
    });
    // The first view, before any switch of screens. It has to stay after the managers are
    // activated, because it asks them which levels are completed or locked.
    refreshHome();
    // Advertising: built once the managers are awake (the ads manager saves after them).
    BuildAds(s, config,
             {.gameManager = &gm,
              .popupManager = &popupManager,
              .popupsRoot = &popupsRoot,
              .coinLayer = &coinLayer,
              .coinMarker = hud.coinIcon,
              .homeScreen = main.screen,
              .gameScreen = game.screen});
    // Counters show the loaded amounts from the first frame.
    hud.coins->SetValueImmediate(currencies.GetAmount("coins"));
    // Set without counting, so the bar does not run up from zero at every start.
    hud.stars->SetValueImmediate(currencies.GetAmount("stars"));
    // Stars count up when earned. Coins that are won fly to the counter, which counts up coin by coin
    // through the currency text; coins spent show at once.
    currencies.OnCurrencyChanged.AddListener(*hud.coins, [coins = hud.coins, stars = hud.stars](const std::string& id) {
        // The manager is fetched anew and may be gone by the time a change is reported; then the
        // counters are left as they are.
        CurrencyManager* c = CurrencyManager::Instance();
        if (!c) return;
        const std::int32_t amount = c->GetAmount(id);
        if (id == "stars") stars->SetValue(amount);
        // Compares the new amount with the number on display. With 120 shown, spending 50 gives
        // 70, which is lower and is set at once; winning 100 gives 220, which is not lower, so the
        // flying coins are left to count it up. The shown text must stay plain digits, because
        // atoi stops at the first other character.
        if (id == "coins" && coins->text && amount < std::atoi(coins->text->GetText().c_str()))
            coins->SetValueImmediate(amount);
    });
}

// The icons that the builders above name as assets. Keep the list in step with them: an icon left
// out is not loaded ahead, and one no longer used is loaded for nothing.
std::vector<std::string> GameSceneImages() {
    return {"icons/coin.png",     "icons/star.png",       "icons/back.png",        "icons/play.png",
            "icons/settings.png", "icons/arrow_left.png", "icons/arrow_right.png", "icons/lock.png",
            "icons/tick.png",     "icons/hint.png",       "icons/reset.png"};
}

// Two calls, because the side given to the first applies to its whole list: the home picture is
// wanted at the size BuildMain asks for, the icons without such a limit.
void PrefetchGameSceneImages() {
    Texture::PrefetchAssets({kHomePicture}, 1, kHomePictureSide);
    Texture::PrefetchAssets(GameSceneImages(), 2);
}

// Only registers the builder; nothing is built until the engine loads the scene by this name. The
// settings are captured by value, so the caller's object may be gone by then, and every load of
// the scene starts from the same settings.
void RegisterGameScene(const GameConfig& config, bool autoplay) {
    Engine::RegisterScene(kGameSceneName, [config, autoplay](Scene& s) { BuildGameScene(s, config, autoplay); });
}

}  // namespace Orvane::Shardfit
