#pragma once
// The catalogue: bundles of packs of levels, loaded from assets/catalogue.json.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/engine/Json.h"
#include "orvane/engine/Scene.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {

enum class PackUnlockType : std::int32_t { None = 0, Coins = 1, Stars = 2 };

// "None", "Coins", "Stars"; nothing for any other text.
std::optional<PackUnlockType> ParsePackUnlockType(std::string_view text);
const char* ToString(PackUnlockType type);

class PackInfo {
public:
    std::string packId;
    std::string packName;
    std::string packDescription;
    PackUnlockType unlockType = PackUnlockType::None;
    std::int32_t unlockAmount = 0;
    std::vector<std::string> levelFiles;  // asset paths

    // One LevelData per level file, in order, made on first use; the same list afterwards.
    std::vector<LevelData>& LevelDatas();

private:
    std::optional<std::vector<LevelData>> levelDatas_;
};

struct BundleInfo {
    std::string bundleName;
    Ref<Object> packListItemTemplate;  // set by the app
    // Held by pointer so that a PackInfo keeps its address (events and the active pack refer to it).
    std::vector<std::unique_ptr<PackInfo>> packInfos;
};

// Where a level's board picture and a pack's card-size cover lie among the assets:
// "textures/<packId>/<NN>.png" with NN the level's number (index + 1) in two digits, and
// "textures/covers/<packId>.png". Every level has its own picture; the cover is the first level's.
std::string LevelPicturePath(std::string_view packId, std::int32_t levelIndex);
std::string PackCoverPath(std::string_view packId);

using AssetExistsFn = std::function<bool(const std::string& relativePath)>;
// The picture a level's board shows: its own where it is among the assets, else its pack's cover
// (the browser build fetches the level pictures in the background, after the first screens).
// assetExists decides whether a file is there (default: the file under the assets folder).
std::string LevelPictureOrCover(std::string_view packId, std::int32_t levelIndex,
                                const AssetExistsFn& assetExists = {});

// Loads the catalogue text. On any fault (text not JSON, wrong types, an empty or repeated pack id,
// an unknown unlock type, a negative or non-integer amount, a level file that does not exist) one
// error line per fault names its place, e.g.
//   [Catalogue] bundles[0].packs[2].unlockType: unknown unlock type "Gems"
// and the result is nothing: the game never runs on part of a catalogue.
// assetExists decides whether a level file exists (default: the file under the assets folder).
std::optional<std::vector<BundleInfo>> LoadCatalogue(std::string_view text, const AssetExistsFn& assetExists = {});
// The same on the document of a text already parsed by JsonNode::Parse (or a reader that agrees with
// it), nothing standing for a text that is not a JSON document.
std::optional<std::vector<BundleInfo>> LoadCatalogue(const std::optional<JsonNode>& root,
                                                     const AssetExistsFn& assetExists = {});
// Reads "catalogue.json" from the assets and loads it.
std::optional<std::vector<BundleInfo>> LoadCatalogueAsset(std::string_view relativePath = "catalogue.json",
                                                          const AssetExistsFn& assetExists = {});

}  // namespace Orvane::Shardfit
