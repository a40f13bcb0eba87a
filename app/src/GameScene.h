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
// The images the scene loads whole while it is built: main decodes them ahead.
std::vector<std::string> GameSceneImages();
// Pictures away from the board are small versions (Texture::LoadAsset with a largest side): the
// home picture, and a pack card's, which the workers make for every pack while the scene is built.
inline constexpr const char* kHomePicture = "textures/first_steps/01.png";  // the first level's picture
inline constexpr int kHomePictureSide = 512;
inline constexpr int kCardPictureSide = 256;
// Starts decoding GameSceneImages and the home picture's small version on workers.
void PrefetchGameSceneImages();

}  // namespace Orvane::Shardfit
