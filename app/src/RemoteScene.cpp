/*
 * Builds the remote rewards client and a small notice for it to show, then connects the client to
 * the game's completion hook. The root stays inactive while the notice is made and the client gets
 * its panel, text, settings and token, and it is switched on once they are in place. From then on
 * a completion reaches the client through its static instance.
 */
#include "RemoteScene.h"

#include <cstdlib>

#include "orvane/core/SafeAreaPanel.h"
#include "orvane/game/GameManager.h"
#include "orvane/remote/APIIntergration.h"
#include "orvane/ui/Build.h"

namespace Orvane::Shardfit {

APIIntergration& BuildRemoteRewards(Scene& scene, const RemoteSettings& settings, GameManager& gm) {
    const Theme& th = DefaultTheme();
    Object& root = ui::MakeRoot(scene, "remote_rewards");
    root.SetActive(false);
    Object& safe = ui::Fill(root, "safe_area");
    safe.AddComponent<SafeAreaPanel>();

    // A small card under the top bar; it lets every tap through to the game.
    const float top = th.safeMargin + th.touchTarget + th.lipHeight + th.grid * 2;
    Object& panel = ui::MakePanel({.name = "remote_notice",
                                   .parent = &safe,
                                   .anchor = Vector2{0.5f, 1},
                                   .pivot = {0.5f, 1},
                                   .position = {0, -top},
                                   .size = {720, 200},
                                   .color = th.raised,
                                   .outline = 3,
                                   .outlineColor = th.accent,
                                   .shadow = true,
                                   .raycastTarget = false});
    auto& group = panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    group.blocksRaycasts = false;
    // The coin icon, or a gold disc where the icon is missing (as the counters draw it).
    if (TexturePtr coin = ui::LoadTexture("icons/coin.png")) {
        ui::MakeImage({.name = "coin",
                       .parent = &panel,
                       .anchor = Vector2{0, 0.5f},
                       .pivot = {0, 0.5f},
                       .position = {40, 0},
                       .size = {112, 112},
                       .texture = coin});
    } else {
        // A radius of half the side turns the 96 square into a disc. It starts at 48 where the
        // icon starts at 40, so both are centred on x = 96.
        ui::MakePanel({.name = "coin",
                       .parent = &panel,
                       .anchor = Vector2{0, 0.5f},
                       .pivot = {0, 0.5f},
                       .position = {48, 0},
                       .size = {96, 96},
                       .color = th.accent,
                       .radius = 48,
                       .outline = 5,
                       .outlineColor = th.accentLip,
                       .raycastTarget = false});
    }
    // The shift of 88 and the width cut of 216 leave 108 + 88 = 196 on the left, clear of the
    // coin, and 20 on the right.
    Text& text = ui::MakeText({.name = "remote_notice_text",
                               .parent = &panel,
                               .anchorMin = {0, 0},
                               .anchorMax = {1, 1},
                               .position = {88, 0},
                               .size = {-216, -32},
                               .role = TextRole::Body,
                               .bold = true,
                               .color = th.text,
                               .align = TextAnchor::MiddleLeft});
    panel.SetActive(false);

    auto& client = root.AddComponent<APIIntergration>();
    client.popupPanel = &panel;
    client.cointext = &text;
    Apply(settings, client);
    // The environment is a fallback for settings that carry no token. It is read after Apply, so
    // Apply cannot overwrite it; with the variable unset the client stays as Apply left it.
    if (!settings.auth)
        if (const char* token = std::getenv(kRemoteTokenVariable)) client.auth = token;
    root.SetActive(true);

    // Looks the client up at each completion instead of capturing it, so a client that is gone by
    // then is skipped.
    gm.completionHook.Add([] {
        if (APIIntergration* c = APIIntergration::instance.Get()) c->AddCoin();
    });
    return client;
}

}  // namespace Orvane::Shardfit
