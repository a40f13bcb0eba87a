// Laying the settings file's sections on the game's objects.

#include "GameConfig.h"
#include "orvane/engine/Texture.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GameManager.h"
#include "orvane/remote/APIIntergration.h"

namespace Orvane::Shardfit {

// An absent setting leaves the target untouched. That is why the defaults have to be in place
// before Apply runs; a default assigned afterwards would override the file.
template <class T, class U>
static void Set(const std::optional<T>& value, U& target) {
    if (value) target = *value;
}

// Called while the managers object is still inactive, so the manager wakes with the file's values.
void Apply(const GameManagerSettings& s, GameManager& gm) {
    Set(s.hintCoinCost, gm.hintCoinCost);
    Set(s.numLevelsForReward, gm.numLevelsForReward);
    Set(s.numCoinsRewarded, gm.numCoinsRewarded);
    Set(s.numLevelsBetweenAds, gm.numLevelsBetweenAds);
    Set(s.minTimeBetweenAds, gm.minTimeBetweenAds);
    Set(s.unlockAllPacks, gm.unlockAllPacks);
    Set(s.unlockAllLevels, gm.unlockAllLevels);
    Set(s.freeHints, gm.freeHints);
}

void Apply(const GameAreaSettings& s, GameArea& area) {
    Set(s.spaceBetweenContainers, area.spaceBetweenContainers);
    Set(s.showGridLines, area.showGridLines);
    Set(s.gridLineColor, area.gridLineColor);
    Set(s.gridLineThickness, area.gridLineThickness);
    Set(s.polygonsInRow, area.polygonsInRow);
    Set(s.polygonsFitCell, area.polygonsFitCell);
    Set(s.keepTrayPiecesInsideCells, area.keepTrayPiecesInsideCells);
    Set(s.polygonGhostAlpha, area.polygonGhostAlpha);
    Set(s.polygonColors, area.polygonColors);
    Set(s.hintMinAlpha, area.hintMinAlpha);
    Set(s.hintMaxAlpha, area.hintMaxAlpha);
    Set(s.hintAnimDuration, area.hintAnimDuration);
    // The file holds paths, so they are loaded here rather than copied. A path that does not load
    // is dropped, so three paths with one bad give two textures; if none loads, the area keeps the
    // textures it had.
    if (s.polygonTextures) {
        std::vector<TexturePtr> textures;
        for (const std::string& path : *s.polygonTextures)
            if (TexturePtr t = Texture::LoadAsset(path)) textures.push_back(std::move(t));
        if (!textures.empty()) area.polygonTextures = std::move(textures);
    }
}

void Apply(const RemoteSettings& s, APIIntergration& client) {
    Set(s.APIURL, client.APIURL);
    Set(s.auth, client.auth);
    Set(s.notificationURL, client.notificationURL);
    Set(s.coinCount, client.coinCount);
}

}  // namespace Orvane::Shardfit
