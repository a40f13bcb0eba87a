#include "GameScene.h"

#include <cstdlib>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "AdsScene.h"
#include "Autoplay.h"
#include "RemoteScene.h"
#include "orvane/core/CoinAnimationController.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/SoundSynth.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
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

namespace Orvane::Shardfit {

namespace {

// Light tints: a veil over the picture, so neighbouring pieces differ while the picture reads.
std::vector<Color> DefaultPolygonColors() {
    std::vector<Color> colors;
    if (auto text = Files::ReadAsset("palette.json")) {
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object() && json["polygonColors"].is_array()) {
            for (const auto& c : json["polygonColors"]) {
                if (!c.is_array() || c.size() < 3) continue;
                colors.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.f);
            }
        }
    }
    if (colors.empty()) {
        colors = {Color(1.00f, 0.93f, 0.86f, 1), Color(0.88f, 0.95f, 1.00f, 1), Color(0.93f, 1.00f, 0.90f, 1),
                  Color(1.00f, 0.90f, 0.95f, 1), Color(0.95f, 0.92f, 1.00f, 1), Color(1.00f, 0.98f, 0.86f, 1)};
    }
    return colors;
}

struct Hud {
    Object* root = nullptr;
    CanvasGroup* back = nullptr;
    Text* header = nullptr;
    NumberCounter* coins = nullptr;
    NumberCounter* stars = nullptr;
    RectTransform* coinIcon = nullptr;
};

Text* CounterText(NumberCounter& counter) { return counter.text.Get(); }

// The bar over every screen: back button, header, star and coin counters, always in one place.
Hud BuildHud(Object& parent, const Theme& th) {
    Hud hud;
    hud.root = &ui::Fill(parent, "hud");
    Object& column = ui::MakeRect({.name = "column", .parent = hud.root, .anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 1}, .size = {th.referenceSize.x, 0}});
    Object& safe = ui::Fill(column, "safe_area");
    safe.AddComponent<SafeAreaPanel>();
    const float m = th.safeMargin;
    const float barHeight = th.touchTarget + th.lipHeight;
    Object& bar = ui::MakeRect({.name = "top_bar", .parent = &safe, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                .position = {0, -m}, .size = {-2 * m, barHeight}});
    PressableButton& back = ui::MakeButton({.name = "back_button", .parent = &bar, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f},
                                            .label = "<", .icon = "icons/back.png", .style = ui::ButtonStyle::Round,
                                            .onClick = [] {
                                                if (ScreenManager* sm = ScreenManager::Instance()) sm->Back();
                                            }});
    hud.back = &back.GetObject().AddComponent<CanvasGroup>();
    const float leftSlot = th.touchTarget + th.grid * 1.5f;
    hud.header = &ui::MakeText({.name = "header", .parent = &bar, .anchorMin = {0, 0}, .anchorMax = {0.55f, 1},
                                .position = {leftSlot * 0.5f, th.lipHeight * 0.5f}, .size = {-leftSlot, -th.lipHeight},
                                .text = "", .role = TextRole::Title, .bold = true, .align = TextAnchor::MiddleLeft});
    Object& right = ui::MakeRect({.name = "counters", .parent = &bar, .anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, 0.5f},
                                  .position = {0, th.lipHeight * 0.5f}, .size = {th.referenceSize.x * 0.5f, -th.lipHeight}});
    auto& row = right.AddComponent<RowLayout>();
    row.align = RowLayout::Align::End;
    row.spacing = th.grid;
    hud.stars = &ui::MakeCounter({.name = "stars", .parent = &right, .size = {200, 80}, .icon = "icons/star.png"});
    hud.coins = &ui::MakeCounter({.name = "coins", .parent = &right, .size = {232, 80}, .icon = "icons/coin.png"});
    // The coin icon is where flying coins land.
    for (Object* child : hud.coins->GetObject().Children())
        if (child->GetComponent<Image>()) hud.coinIcon = &child->Transform();
    if (!hud.coinIcon) hud.coinIcon = &hud.coins->GetObject().Transform();
    return hud;
}

struct Popups {
    LevelCompletePopup* levelComplete = nullptr;
    PressableButton* next = nullptr;
    PressableButton* menu = nullptr;
    PurchasePackPopup* purchase = nullptr;
    Popup* notEnoughStars = nullptr;
    Popup* notEnoughCoins = nullptr;
    SettingsPopup* settings = nullptr;
};

Popup& MessagePopup(Object& parent, const std::string& name, const std::string& title, const std::string& message,
                    const std::string& icon, const Theme& th) {
    ui::PopupFrame frame = ui::MakePopupFrame({.name = name, .parent = &parent, .title = title, .size = {840, 640}});
    Popup& popup = ui::AddPopup(frame, 0.3f);
    ui::MakeImage({.name = "icon", .parent = frame.body, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, 0},
                   .size = {128, 128}, .asset = icon});
    ui::MakeText({.name = "message", .parent = frame.body, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {0, -72},
                  .size = {-64, -160}, .text = message, .color = th.mutedText, .wrap = true});
    PressableButton& ok = ui::MakeButton({.name = "ok_button", .parent = frame.buttons, .label = "OK"});
    ok.onClick.Add([&popup] { popup.Hide(true); });
    return popup;
}

Popups BuildPopups(Object& parent, Object& coinLayer, const Hud& hud, const Theme& th) {
    Popups p;
    {
        ui::PopupFrame frame = ui::MakePopupFrame({.name = "popup_level_complete", .parent = &parent, .title = "Level complete!", .size = {900, 1000}});
        frame.title->SetColor(th.accent);
        frame.title->fontSize = th.displaySize;
        auto& popup = ui::AddPopup<LevelCompletePopup>(frame, 0.3f);
        p.levelComplete = &popup;
        popup.starImage = &ui::MakeImage({.name = "star", .parent = frame.body, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1},
                                           .position = {0, -8}, .size = {260, 260}, .asset = "icons/star.png"});
        // Progress towards the next coin reward, with its reward box beside it.
        Object& reward = ui::MakePanel({.name = "reward", .parent = frame.body, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                        .position = {0, 24}, .size = {760, 260}, .color = th.raised, .radius = th.cardRadius, .raycastTarget = false});
        ui::MakeText({.name = "reward_caption", .parent = &reward, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24},
                      .size = {700, 48}, .text = "Next reward", .role = TextRole::Caption, .color = th.mutedText});
        popup.rewardProgressBar = &ui::MakeProgressBar({.name = "reward_progress", .parent = &reward, .anchor = Vector2{0, 0.5f},
                                                         .pivot = {0, 0.5f}, .position = {40, -8}, .size = {420, 36}, .color = th.accent});
        popup.rewardProgressText = &ui::MakeText({.name = "reward_progress_text", .parent = &reward, .anchor = Vector2{0, 0.5f},
                                                   .pivot = {0, 0.5f}, .position = {40, -76}, .size = {420, 56}, .text = "0 / 10",
                                                   .role = TextRole::Body, .bold = true, .align = TextAnchor::MiddleLeft});
        Object& box = ui::MakeRect({.name = "reward_box", .parent = &reward, .anchor = Vector2{1, 0.5f}, .pivot = {1, 0.5f},
                                    .position = {-40, -16}, .size = {220, 160}});
        popup.rewardCoinContainer = &box.AddComponent<CanvasGroup>();
        Image& coin = ui::MakeImage({.name = "reward_coin", .parent = &box, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1},
                                     .size = {104, 104}, .asset = "icons/coin.png"});
        popup.coinRewardObject = &coin.GetObject();
        popup.rewardCoinAmountText = &ui::MakeText({.name = "reward_amount", .parent = &box, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                                     .size = {220, 56}, .text = "x100", .role = TextRole::Title, .bold = true, .color = th.accent});
        auto& coins = frame.root->AddComponent<CoinAnimationController>();
        coins.animateToMarker = hud.coinIcon;
        coins.coinAnimationContainer = &coinLayer.Transform();
        coins.amountPerCoin = 10;
        coins.animationDuration = 0.7f;
        coins.explodeAnimationDuration = 0.35f;
        coins.minExpodeForce = 120;
        coins.maxExpodeForce = 260;
        popup.coinAnimationController = &coins;
        p.menu = &ui::MakeButton({.name = "menu_button", .parent = frame.buttons, .label = "Packs", .style = ui::ButtonStyle::Secondary});
        p.menu->onClick.Add([&popup] { popup.HideWithAction("back_to_bundle_list"); });
        PressableButton& levels = ui::MakeButton({.name = "levels_button", .parent = frame.buttons, .label = "Levels", .style = ui::ButtonStyle::Secondary});
        levels.onClick.Add([&popup] { popup.HideWithAction("back_to_level_list"); });
        p.next = &ui::MakeButton({.name = "next_button", .parent = frame.buttons, .label = "Next", .icon = "icons/play.png"});
        p.next->onClick.Add([&popup] { popup.HideWithAction("next_level"); });
        popup.nextLevelButton = &p.next->GetObject();
        popup.backToMenuButton = &p.menu->GetObject();
        popup.canAndroidBackClosePopup = false;
    }
    {
        ui::PopupFrame frame = ui::MakePopupFrame({.name = "popup_purchase_pack", .parent = &parent, .title = "Unlock pack", .size = {860, 700}});
        auto& popup = ui::AddPopup<PurchasePackPopup>(frame, 0.3f);
        p.purchase = &popup;
        popup.messageText = &ui::MakeText({.name = "message", .parent = frame.body, .anchorMin = {0, 0.45f}, .anchorMax = {1, 1},
                                            .size = {-64, 0}, .text = "", .color = th.mutedText, .wrap = true});
        Object& price = ui::MakeRect({.name = "price", .parent = frame.body, .anchor = Vector2{0.5f, 0.25f}, .size = {400, 120}});
        ui::MakeImage({.name = "coin", .parent = &price, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f}, .size = {104, 104}, .asset = "icons/coin.png"});
        popup.amountText = &ui::MakeText({.name = "amount", .parent = &price, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {64, 0},
                                           .size = {-128, 0}, .text = "x 0", .role = TextRole::Display, .bold = true, .color = th.accent});
        PressableButton& cancel = ui::MakeButton({.name = "cancel_button", .parent = frame.buttons, .label = "Not now", .style = ui::ButtonStyle::Secondary});
        cancel.onClick.Add([&popup] { popup.Hide(true); });
        PressableButton& unlock = ui::MakeButton({.name = "unlock_button", .parent = frame.buttons, .label = "Unlock", .icon = "icons/lock.png",
                                                  .style = ui::ButtonStyle::Accent});
        unlock.onClick.Add([&popup] { popup.Unlock(); });
    }
    p.notEnoughStars = &MessagePopup(parent, "popup_not_enough_stars", "Not enough stars",
                                     "Each level you complete for the first time earns a star. Earn more to open this pack.",
                                     "icons/star.png", th);
    p.notEnoughCoins = &MessagePopup(parent, "popup_not_enough_coins", "Not enough coins",
                                     "Complete more levels: every few first completions pay out coins.", "icons/coin.png", th);
    {
        ui::PopupFrame frame = ui::MakePopupFrame({.name = "popup_settings", .parent = &parent, .title = "Settings", .size = {800, 640}});
        auto& settings = ui::AddPopup<SettingsPopup>(frame, 0.3f);
        p.settings = &settings;
        auto toggleRow = [&](const std::string& name, const std::string& caption, float y) {
            Object& row = ui::MakePanel({.name = name + "_row", .parent = frame.body, .anchorMin = {0, 1}, .anchorMax = {1, 1},
                                         .pivot = {0.5f, 1}, .position = {0, y}, .size = {0, 128}, .color = th.raised,
                                         .radius = th.buttonRadius, .raycastTarget = false});
            ui::MakeText({.name = name + "_caption", .parent = &row, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {th.grid * 2, 0},
                          .size = {-th.grid * 4, 0}, .text = caption, .role = TextRole::Title, .bold = true, .align = TextAnchor::MiddleLeft});
            return &ui::MakeToggle({.name = name, .parent = &row, .anchor = Vector2{1, 0.5f}, .pivot = {1, 0.5f}, .position = {-th.grid * 2, 0}});
        };
        settings.musicToggle = toggleRow("music_toggle", "Music", 0);
        settings.soundToggle = toggleRow("sound_toggle", "Sounds", -128 - th.grid * 2);
        PressableButton& done = ui::MakeButton({.name = "done_button", .parent = frame.buttons, .label = "Done"});
        done.onClick.Add([&settings] { settings.Hide(false); });
    }
    return p;
}

struct MainParts {
    Screen* screen = nullptr;
    PressableButton* play = nullptr;
};

std::string PackPicture(const std::string& packId) { return "textures/" + packId + ".png"; }

// Every pack card's small picture, made on two workers while the rest of the scene is built: the
// first view of a bundle page only uploads them.
void PrefetchCardPictures(const std::vector<BundleInfo>& bundles) {
    std::vector<std::string> pictures;
    for (const BundleInfo& bundle : bundles)
        for (const auto& pack : bundle.packInfos) pictures.push_back(PackPicture(pack->packId));
    Texture::PrefetchAssets(pictures, 2, kCardPictureSide);
}

MainParts BuildMain(Object& screens, const Theme& th) {
    ui::ScreenFrame frame = ui::MakeScreenFrame<MainScreen>({.name = "screen_main", .parent = &screens, .id = "main"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Fade, 0.3f);
    ui::MakeText({.name = "title", .parent = frame.body, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -40},
                  .size = {1000, 140}, .text = "SHARDFIT", .role = TextRole::Display, .bold = true, .shadow = true});
    frame.body->FindChild("title")->GetComponent<Text>()->fontSize = 132;
    ui::MakeText({.name = "tagline", .parent = frame.body, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -190},
                  .size = {1000, 60}, .text = "Drag the shards. Make the picture whole.", .color = th.mutedText});
    Object& card = ui::MakePanel({.name = "hero", .parent = frame.body, .anchor = Vector2{0.5f, 0.52f}, .size = {760, 760},
                                  .color = th.surface, .radius = th.cardRadius, .shadow = true, .raycastTarget = false});
    ui::MakeImage({.name = "picture", .parent = &card, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40},
                   .texture = ui::LoadTexture(kHomePicture, kHomePictureSide), .preserveAspect = false});
    MainParts parts;
    parts.screen = frame.screen;
    parts.play = &ui::MakeButton({.name = "play_button", .parent = frame.body, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                  .position = {0, 200}, .size = {640, 160}, .label = "Play", .icon = "icons/play.png",
                                  .onClick = [] {
                                      if (ScreenManager* sm = ScreenManager::Instance()) sm->Show("bundles");
                                  },
                                  .labelRole = TextRole::Display});
    ui::MakeButton({.name = "settings_button", .parent = frame.body, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 40},
                    .label = "Settings", .icon = "icons/settings.png", .style = ui::ButtonStyle::Ghost, .onClick = [] {
                        if (PopupManager* pm = PopupManager::Instance()) pm->Show("settings");
                    }});
    return parts;
}

// One card of the pack list, the template every pooled item is copied from.
Object& BuildPackCard(Object& templates, const Theme& th) {
    const Vector2 size{1000, 272};
    Object& card = ui::MakePanel({.name = "pack_card", .parent = &templates, .size = size, .color = th.surface, .radius = th.cardRadius, .shadow = true});
    card.SetActive(false);
    auto& button = card.AddComponent<Button>();
    button.tint = false;
    auto& item = card.AddComponent<PackListItem>();
    const float pic = size.y - 48;
    Object& frameObj = ui::MakePanel({.name = "picture_frame", .parent = &card, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f},
                                      .position = {24, 0}, .size = {pic, pic}, .color = th.raised, .radius = 24, .raycastTarget = false});
    item.pictureImage = &ui::MakeImage({.name = "picture", .parent = &frameObj, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-12, -12},
                                         .preserveAspect = false});
    // The small versions stay for the scene's life (a few hundred KB each), so paging back to a
    // bundle never decodes again; every card copy shares them.
    item.packPicture = [cards = std::make_shared<std::unordered_map<std::string, TexturePtr>>()](const std::string& packId) {
        TexturePtr& picture = (*cards)[packId];
        if (!picture) picture = ui::LoadTexture(PackPicture(packId), kCardPictureSide);
        return picture;
    };
    const float left = 24 + pic + 32;
    item.nameText = &ui::MakeText({.name = "name", .parent = &card, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1},
                                    .position = {left, -28}, .size = {-left - 24, 64}, .text = "Pack", .role = TextRole::Title,
                                    .bold = true, .align = TextAnchor::MiddleLeft});
    item.descriptionText = &ui::MakeText({.name = "description", .parent = &card, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1},
                                           .position = {left, -96}, .size = {-left - 32, 96}, .text = "", .role = TextRole::Caption,
                                           .color = th.mutedText, .align = TextAnchor::UpperLeft, .wrap = true});
    item.progressBarContainer = &ui::MakeProgressBar({.name = "progress", .parent = &card, .anchor = Vector2{0, 0}, .pivot = {0, 0},
                                                       .position = {left, 36}, .size = {440, 28}});
    item.progressText = &ui::MakeText({.name = "progress_text", .parent = &card, .anchor = Vector2{1, 0}, .pivot = {1, 0},
                                        .position = {-32, 24}, .size = {200, 52}, .text = "0 / 30", .role = TextRole::Body, .bold = true,
                                        .align = TextAnchor::MiddleRight});
    Object& locked = ui::MakePanel({.name = "locked", .parent = &card, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .color = Color(0.02f, 0.03f, 0.07f, 0.55f),
                                    .radius = th.cardRadius, .raycastTarget = false});
    item.lockedContainer = &locked;
    Object& chip = ui::MakePanel({.name = "lock_chip", .parent = &locked, .anchor = Vector2{1, 0}, .pivot = {1, 0}, .position = {-24, 20},
                                  .size = {300, 88}, .color = th.raised, .radius = 44, .raycastTarget = false});
    ui::MakeImage({.name = "lock", .parent = &chip, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f}, .position = {16, 0}, .size = {60, 60},
                   .asset = "icons/lock.png"});
    auto amountRow = [&](const char* name, const char* icon, Ref<Text>& text) {
        Object& row = ui::MakeRect({.name = name, .parent = &chip, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {40, 0}, .size = {-80, 0}});
        ui::MakeImage({.name = "icon", .parent = &row, .anchor = Vector2{1, 0.5f}, .pivot = {1, 0.5f}, .position = {-8, 0}, .size = {56, 56}, .asset = icon});
        text = &ui::MakeText({.name = "amount", .parent = &row, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {-36, 0}, .size = {-72, 0},
                              .text = "0", .role = TextRole::Title, .bold = true, .color = th.accent, .align = TextAnchor::MiddleRight});
        return &row;
    };
    item.starsLockedContainer = amountRow("stars_locked", "icons/star.png", item.starsUnlockAmountText);
    item.coinsLockedContainer = amountRow("coins_locked", "icons/coin.png", item.coinsUnlockAmountText);
    return card;
}

BundleScreen& BuildBundles(Object& screens, Object& templates, GameManager& gm, const Theme& th) {
    ui::ScreenFrame frame = ui::MakeScreenFrame<BundleScreen>({.name = "screen_bundles", .parent = &screens, .id = "bundles"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.35f);
    auto& screen = static_cast<BundleScreen&>(*frame.screen);
    Object& header = ui::MakeRect({.name = "bundle_header", .parent = frame.body, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                   .size = {0, 120}});
    screen.leftBundleButton = &ui::MakeButton({.name = "left_arrow", .parent = &header, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f},
                                                .label = "<", .icon = "icons/arrow_left.png", .style = ui::ButtonStyle::Round});
    screen.rightBundleButton = &ui::MakeButton({.name = "right_arrow", .parent = &header, .anchor = Vector2{1, 0.5f}, .pivot = {1, 0.5f},
                                                 .label = ">", .icon = "icons/arrow_right.png", .style = ui::ButtonStyle::Round});
    screen.bundleText = &ui::MakeText({.name = "bundle_name", .parent = &header, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-280, 0},
                                        .text = "", .role = TextRole::Display, .bold = true, .shadow = true});
    ui::VerticalList list = ui::MakeVerticalList({.name = "pack_list", .parent = frame.body, .position = {0, -72}, .size = {0, -144},
                                                  .spacing = 32, .padding = Padding{0, 0, 16, 48}});
    screen.packListContainer = &list.content->Transform();
    screen.packListScrollRect = list.scroll;
    Object& card = BuildPackCard(templates, th);
    for (BundleInfo& bundle : gm.BundleInfos()) bundle.packListItemTemplate = &card;
    return screen;
}

LevelListScreen& BuildLevelList(Object& screens, Object& templates, const Theme& th) {
    ui::ScreenFrame frame = ui::MakeScreenFrame<LevelListScreen>({.name = "screen_pack_levels", .parent = &screens, .id = "pack_levels"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.35f);
    auto& screen = static_cast<LevelListScreen&>(*frame.screen);
    screen.packNameText = &ui::MakeText({.name = "pack_name", .parent = frame.body, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                          .size = {0, 120}, .text = "", .role = TextRole::Display, .bold = true, .shadow = true});
    ui::VerticalList list = ui::MakeVerticalList({.name = "level_list", .parent = frame.body, .position = {0, -72}, .size = {0, -144},
                                                  .spacing = 0, .padding = Padding{0, 0, 8, 48}});
    screen.levelListContainer = &list.content->Transform();
    screen.levelListScrollRect = list.scroll;

    Object& row = ui::MakeRect({.name = "level_row", .parent = &templates, .size = {1000, 168}});
    row.SetActive(false);
    ui::MakePanel({.name = "background", .parent = &row, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, -24}, .color = th.surface,
                   .radius = th.buttonRadius, .shadow = true, .raycastTarget = false});
    row.AddComponent<Panel>().SetColor(Color::Clear());  // the whole row takes the tap
    row.AddComponent<Button>().tint = false;
    auto& item = row.AddComponent<LevelListItem>();
    item.levelNumberText = &ui::MakeText({.name = "number", .parent = &row, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {48, 0},
                                           .size = {-96, 0}, .text = "LVL 1", .role = TextRole::Title, .bold = true, .align = TextAnchor::MiddleLeft});
    auto icon = [&](const char* name, const char* asset, Color color) -> Graphic* {
        Image& image = ui::MakeImage({.name = name, .parent = &row, .anchor = Vector2{1, 0.5f}, .pivot = {1, 0.5f}, .position = {-48, 0},
                                      .size = {88, 88}, .asset = asset, .color = color});
        return &image;
    };
    item.playIcon = icon("play_icon", "icons/play.png", th.primary);
    item.completeIcon = icon("complete_icon", "icons/tick.png", th.success);
    item.lockedIcon = icon("locked_icon", "icons/lock.png", th.mutedText);
    screen.levelListItemTemplate = &item;
    return screen;
}

struct GameParts {
    GameScreen* screen = nullptr;
    GameArea* area = nullptr;
};

GameParts BuildGame(Object& screens, Object& templates, const GameConfig& config, const Theme& th) {
    ui::ScreenFrame frame = ui::MakeScreenFrame<GameScreen>({.name = "screen_game", .parent = &screens, .id = "game"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Fade, 0.3f);
    auto& screen = static_cast<GameScreen&>(*frame.screen);
    // The board and tray take the body above the button row.
    const float buttonsHeight = th.buttonHeight + th.grid * 2;
    Object& areaObject = ui::MakeRect({.name = "game_area", .parent = frame.body, .anchorMin = {0, 0}, .anchorMax = {1, 1},
                                       .position = {0, buttonsHeight * 0.5f}, .size = {0, -buttonsHeight}});
    areaObject.SetActive(false);
    areaObject.AddComponent<Panel>().SetColor(Color::Clear());  // presses anywhere on the area reach it
    Object& board = ui::MakePanel({.name = "board", .parent = &areaObject, .color = Color(0.02f, 0.03f, 0.08f, 0.55f), .radius = 12,
                                   .raycastTarget = false});
    Object& tray = ui::MakePanel({.name = "tray", .parent = &areaObject, .color = th.surface, .radius = th.cardRadius, .raycastTarget = false});
    auto& grid = tray.AddComponent<GridLayoutGroup>();
    grid.spacing = Vector2(th.grid, th.grid);
    grid.padding = Padding{24, 24, 24, 24};
    grid.childAlignment = ChildAlignment::MiddleCenter;
    Object& piece = ui::MakeRect({.name = "piece_template", .parent = &templates});
    piece.AddComponent<PolygonImage>();
    piece.SetActive(false);
    auto& area = areaObject.AddComponent<GameArea>();
    area.polygonImageTemplate = &piece;
    area.boardContainer = &board.Transform();
    area.polygonContainer = &grid;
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
    Apply(config.gameArea, area);
    areaObject.SetActive(true);
    screen.gameArea = &area;

    PressableButton& hint = ui::MakeButton({.name = "hint_button", .parent = frame.body, .anchor = Vector2{0.5f, 0}, .pivot = {1, 0},
                                            .position = {-th.grid, 0}, .size = {400, th.buttonHeight}, .label = "Hint", .icon = "icons/hint.png",
                                            .style = ui::ButtonStyle::Accent});
    hint.onClick.Add([&screen] { screen.OnHintClicked(); });
    Object& cost = ui::MakePanel({.name = "hint_cost", .parent = &hint.GetObject(), .anchor = Vector2{1, 1}, .position = {-24, -8},
                                  .size = {140, 60}, .color = th.background, .radius = 30, .raycastTarget = false});
    ui::MakeImage({.name = "coin", .parent = &cost, .anchor = Vector2{0, 0.5f}, .pivot = {0, 0.5f}, .position = {8, 0}, .size = {44, 44},
                   .asset = "icons/coin.png"});
    screen.hintCostText = &ui::MakeText({.name = "cost", .parent = &cost, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {24, 0},
                                          .size = {-56, 0}, .text = "50", .role = TextRole::Body, .bold = true, .color = th.accent});
    PressableButton& reset = ui::MakeButton({.name = "reset_button", .parent = frame.body, .anchor = Vector2{0.5f, 0}, .pivot = {0, 0},
                                             .position = {th.grid, 0}, .size = {400, th.buttonHeight}, .label = "Reset", .icon = "icons/reset.png",
                                             .style = ui::ButtonStyle::Secondary});
    reset.onClick.Add([&screen] { screen.OnResetClicked(); });
    // Each pack's own picture, unless the settings file chose the pictures.
    if (!config.gameArea.polygonTextures)
        screen.packTexture = [](const std::string& packId) {
            TexturePtr t = ui::LoadTexture(PackPicture(packId));
            if (!t) t = ui::LoadTexture(kHomePicture);
            return t ? t : Texture::White();
        };
    return {&screen, &area};
}

}  // namespace

void BuildGameScene(Scene& s, const GameConfig& config, bool autoplay) {
    const Theme& th = DefaultTheme();
    Object& root = ui::MakeRoot(s, "shardfit");

    Object& managers = ui::MakeRect({.name = "managers", .parent = &root});
    managers.SetActive(false);
    managers.AddComponent<SaveManager>();
    managers.AddComponent<GameEventManager>();
    auto& currencies = managers.AddComponent<CurrencyManager>();
    auto& sounds = managers.AddComponent<SoundManager>();
    sounds.soundInfos = SoundSynth::DefaultSoundInfos();
    auto& popupManager = managers.AddComponent<PopupManager>();
    auto& screenManager = managers.AddComponent<ScreenManager>();
    auto& gm = managers.AddComponent<GameManager>();
    if (auto bundles = LoadCatalogueAsset()) {
        *gm.bundleInfos = std::move(*bundles);
    } else {
        Log::Error("GameManager", "The catalogue could not be loaded: no levels to play");
    }
    PrefetchCardPictures(gm.BundleInfos());
    Apply(config.gameManager, gm);
    // Remote rewards: attached to the completion hook before the interstitial is.
    BuildRemoteRewards(s, config.remote, gm);

    Object& templates = ui::MakeRect({.name = "templates", .parent = &root});
    templates.SetActive(false);
    Object& screensRoot = ui::Fill(root, "screens");
    Object& hudLayer = ui::Fill(root, "hud_layer");
    Object& popupsRoot = ui::Fill(root, "popups");
    Object& coinLayer = ui::Fill(root, "coin_layer");

    Hud hud = BuildHud(hudLayer, th);
    currencies.currencyInfos = {{"coins", 200, {false, CounterText(*hud.coins)}}, {"stars", 0, {false, nullptr}}};

    MainParts main = BuildMain(screensRoot, th);
    BundleScreen& bundles = BuildBundles(screensRoot, templates, gm, th);
    LevelListScreen& levels = BuildLevelList(screensRoot, templates, th);
    GameParts game = BuildGame(screensRoot, templates, config, th);
    screenManager.screens = {main.screen, &bundles, &levels, game.screen};

    Popups popups = BuildPopups(popupsRoot, coinLayer, hud, th);
    popupManager.popupInfos = {{"level_complete", popups.levelComplete},   {"purchase_pack", popups.purchase},
                               {"not_enough_stars", popups.notEnoughStars}, {"not_enough_coins", popups.notEnoughCoins},
                               {"settings", popups.settings}};

    auto& topBar = hud.root->AddComponent<TopBar>();
    topBar.backButton = hud.back;
    topBar.headerText = hud.header;
    // The back button takes taps only where there is a screen to go back from.
    screenManager.OnSwitchingScreens.AddListener(*hud.back, [back = hud.back](const std::string&, const std::string& to) {
        back->interactable = back->blocksRaycasts = to != "main";
    });
    hud.back->interactable = hud.back->blocksRaycasts = false;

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
    managers.SetActive(true);
    // Advertising: built once the managers are awake (the ads manager saves after them).
    BuildAds(s, config, {.gameManager = &gm, .popupManager = &popupManager, .popupsRoot = &popupsRoot, .coinLayer = &coinLayer,
                         .coinMarker = hud.coinIcon, .homeScreen = main.screen, .gameScreen = game.screen});
    // Counters show the loaded amounts from the first frame.
    hud.coins->SetValueImmediate(currencies.GetAmount("coins"));
    hud.stars->SetValueImmediate(currencies.GetAmount("stars"));
    // Stars count up when earned. Coins that are won fly to the counter, which counts up coin by coin
    // through the currency text; coins spent show at once.
    currencies.OnCurrencyChanged.AddListener(*hud.coins, [coins = hud.coins, stars = hud.stars](const std::string& id) {
        CurrencyManager* c = CurrencyManager::Instance();
        if (!c) return;
        const std::int32_t amount = c->GetAmount(id);
        if (id == "stars") stars->SetValue(amount);
        if (id == "coins" && coins->text && amount < std::atoi(coins->text->GetText().c_str())) coins->SetValueImmediate(amount);
    });
}

std::vector<std::string> GameSceneImages() {
    return {"icons/coin.png",        "icons/star.png",        "icons/back.png", "icons/play.png",
            "icons/settings.png",    "icons/arrow_left.png",  "icons/arrow_right.png",
            "icons/lock.png",        "icons/tick.png",        "icons/hint.png", "icons/reset.png"};
}

void PrefetchGameSceneImages() {
    Texture::PrefetchAssets({kHomePicture}, 1, kHomePictureSide);
    Texture::PrefetchAssets(GameSceneImages(), 2);
}

void RegisterGameScene(const GameConfig& config, bool autoplay) {
    Engine::RegisterScene(kGameSceneName, [config, autoplay](Scene& s) { BuildGameScene(s, config, autoplay); });
}

}  // namespace Orvane::Shardfit
