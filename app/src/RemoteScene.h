#pragma once
// The remote rewards client of the game scene, with its notice over the game.

#include "GameConfig.h"

namespace Orvane {
class APIIntergration;
class Scene;
}  // namespace Orvane

namespace Orvane::Shardfit {

class GameManager;

// The environment variable that may hold the database token instead of the settings file.
inline constexpr const char* kRemoteTokenVariable = "SHARDFIT_REMOTE_TOKEN";

// Makes the client (a root object that stays across scene loads, the notice under it) with the
// settings and attaches its grant to the completion hook. Call it before anything else attaches
// there: the grant comes before the interstitial.
APIIntergration& BuildRemoteRewards(Scene& scene, const RemoteSettings& settings, GameManager& gm);

}  // namespace Orvane::Shardfit
