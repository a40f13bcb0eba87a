#pragma once
// The settings file of `--config`: JSON whose keys override the scene's settings. Sections name the
// object they set ("gameManager", "gameArea", "ads", "remote"); a key of the wrong type or an unreadable
// file is an error that names the file and the key, an unknown key a warning.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvane/core/Json.h"
#include "orvane/engine/Types.h"

namespace Orvane {
class APIIntergration;
}

namespace Orvane::Shardfit {

class GameManager;
class GameArea;

struct GameManagerSettings {
    std::optional<std::int32_t> hintCoinCost, numLevelsForReward, numCoinsRewarded, numLevelsBetweenAds,
        minTimeBetweenAds;
    std::optional<bool> unlockAllPacks, unlockAllLevels, freeHints;
};

struct GameAreaSettings {
    std::optional<float> spaceBetweenContainers, gridLineThickness, polygonGhostAlpha, hintMinAlpha, hintMaxAlpha,
        hintAnimDuration;
    std::optional<bool> showGridLines, polygonsFitCell, keepTrayPiecesInsideCells;
    std::optional<std::int32_t> polygonsInRow;
    std::optional<Color> gridLineColor;
    std::optional<std::vector<Color>> polygonColors;
    std::optional<std::vector<std::string>> polygonTextures;  // packaged asset paths
};

// The rewards service. The token may also come from the environment (SHARDFIT_REMOTE_TOKEN); error
// lines name its key, never its value.
struct RemoteSettings {
    std::optional<std::string> APIURL, auth, notificationURL;
    std::optional<std::int32_t> coinCount;
};

struct GameConfig {
    GameManagerSettings gameManager;
    GameAreaSettings gameArea;
    // The "ads" section, checked when the file is read and laid over the shipped ads settings (the
    // asset "MobileAdSettings") when the scene is built.
    std::optional<JsonNode> ads;
    RemoteSettings remote;
    // Each warning line as written (unknown keys).
    std::vector<std::string> warnings;
};

// Reads and checks the whole file. On failure `error` says what is wrong, naming the file and the key.
bool LoadGameConfig(const std::string& path, GameConfig& out, std::string& error);
// Parses a text the same way (`name` stands for the file in messages).
bool ParseGameConfig(const std::string& text, const std::string& name, GameConfig& out, std::string& error);

void Apply(const GameManagerSettings& s, GameManager& gm);
void Apply(const GameAreaSettings& s, GameArea& area);
void Apply(const RemoteSettings& s, APIIntergration& client);

}  // namespace Orvane::Shardfit
