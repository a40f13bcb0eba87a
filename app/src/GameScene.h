#pragma once
// The game's scene: managers, the four screens, the popups and the shared top bar.

#include <string>
#include <vector>

#include "GameConfig.h"

namespace Orvane {
class Scene;
}

namespace Orvane::Shardfit {

inline constexpr const char* kGameSceneName = "game";

// Registers the scene "game" with the settings of the config file and, when asked, autoplay.
void RegisterGameScene(const GameConfig& config, bool autoplay);
void BuildGameScene(Scene& scene, const GameConfig& config, bool autoplay);
// The images the scene loads while it is built, largest first: main decodes them ahead.
std::vector<std::string> GameSceneImages();

}  // namespace Orvane::Shardfit
