#pragma once
// The game's advertising: the ads manager, the direct ad controller on the test SDK with its views,
// the reward buttons on the home and game screens, the reward notice and the consent popup, and
// the calls of the game flow at level start and completion.

#include "GameConfig.h"

namespace Orvane {
class Object;
class PopupManager;
class RectTransform;
class Scene;
class Screen;
}  // namespace Orvane

namespace Orvane::Shardfit {

class GameManager;

inline constexpr const char* kRewardGrantedPopupId = "reward_granted";
inline constexpr const char* kConsentPopupId = "consent";

struct AdsSceneParts {
    GameManager* gameManager = nullptr;
    PopupManager* popupManager = nullptr;  // awake already: the popups added here are initialised here
    Object* popupsRoot = nullptr;
    Object* coinLayer = nullptr;          // where flying coins are drawn
    RectTransform* coinMarker = nullptr;  // the hud's coin icon, where they land
    Screen* homeScreen = nullptr;
    Screen* gameScreen = nullptr;
};

// Builds it all into the scene; call once the game's managers are awake. With the ads switched off
// in the settings only the ads manager is made, and it says so.
void BuildAds(Scene& scene, const GameConfig& config, const AdsSceneParts& parts);

// The game flow's calls: a paced interstitial from the ads manager at every level start, and the
// direct controller's interstitial at every completion.
void AttachAdHooks(GameManager& gm);

}  // namespace Orvane::Shardfit
