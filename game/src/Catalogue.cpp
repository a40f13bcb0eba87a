/*
 * Turns a JSON catalogue into bundles, packs and level file names, and builds picture paths from
 * pack ids. The three loading functions end in one pass of a short-lived Loader, which walks the
 * bundles, their packs and their level files, logging and counting each fault with the place where
 * it was found. A single fault rejects the whole catalogue, so a caller gets either a fully
 * checked result or nullopt. Loading checks that level files exist but does not parse them; a pack
 * does that when its levels are first asked for.
 */
#include "orvane/game/Catalogue.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane::Shardfit {

// The match is exact and case-sensitive. Unknown text gives nullopt and not None, so that "coins"
// can be reported as a fault instead of passing as a pack without a lock type.
std::optional<PackUnlockType> ParsePackUnlockType(std::string_view text) {
    if (text == "None") return PackUnlockType::None;
    if (text == "Coins") return PackUnlockType::Coins;
    if (text == "Stars") return PackUnlockType::Stars;
    return std::nullopt;
}

const char* ToString(PackUnlockType type) {
    switch (type) {
        case PackUnlockType::None: return "None";
        case PackUnlockType::Coins: return "Coins";
        case PackUnlockType::Stars: return "Stars";
    }
    return "None";
}

// The index counts from zero and the file names from one, padded to two digits: index 0 of pack
// "a" gives textures/a/01.png, index 99 gives textures/a/100.png.
std::string LevelPicturePath(std::string_view packId, std::int32_t levelIndex) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(levelIndex) + 1);
    return "textures/" + std::string(packId) + "/" + number + ".png";
}

std::string PackCoverPath(std::string_view packId) { return "textures/covers/" + std::string(packId) + ".png"; }

// An empty assetExists falls back to the real asset lookup. The cover path is returned without a
// check of its own.
std::string LevelPictureOrCover(std::string_view packId, std::int32_t levelIndex, const AssetExistsFn& assetExists) {
    std::string picture = LevelPicturePath(packId, levelIndex);
    const bool present = assetExists ? assetExists(picture) : Files::AssetExists(picture);
    return present ? picture : PackCoverPath(packId);
}

// Built on the first call and kept, so a later change to levelFiles is not picked up. The position
// in levelFiles becomes the level's index within the pack.
std::vector<LevelData>& PackInfo::LevelDatas() {
    if (!levelDatas_) {
        levelDatas_.emplace();
        levelDatas_->reserve(levelFiles.size());
        for (std::size_t i = 0; i < levelFiles.size(); ++i)
            levelDatas_->emplace_back(LevelFile::FromAsset(levelFiles[i]), packId, static_cast<std::int32_t>(i));
    }
    return *levelDatas_;
}

namespace {

class Loader {
public:
    explicit Loader(const AssetExistsFn& exists) : exists_(exists) {}

    // Except for an absent root, a fault does not end the walk, so one run logs as many faults as
    // it can find. The decision falls at the end, on faults_.
    std::optional<std::vector<BundleInfo>> Load(const std::optional<JsonNode>& root) {
        if (!root) {
            Fail("catalogue.json", "not a JSON document");
            return std::nullopt;
        }
        if (!root->IsObject()) Fail("catalogue.json", "the root must be an object");
        JsonNode bundles = (*root)["bundles"];
        if (!bundles.IsArray()) Fail("bundles", "must be an array");

        std::vector<BundleInfo> out;
        std::size_t b = 0;
        for (JsonNode bundleJson : bundles.Elements()) {
            // The counter moves before any continue, so the logged position still matches the JSON
            // after a skipped entry.
            std::string at = "bundles[" + std::to_string(b++) + "]";
            BundleInfo bundle;
            if (!bundleJson.IsObject()) {
                Fail(at, "must be an object");
                continue;
            }
            bundle.bundleName = OptionalString(bundleJson, "bundleName", at);
            JsonNode packs = bundleJson["packs"];
            if (!packs.IsArray()) Fail(at + ".packs", "must be an array");
            std::size_t p = 0;
            for (JsonNode packJson : packs.Elements()) {
                std::string packAt = at + ".packs[" + std::to_string(p++) + "]";
                // LoadPack gives null just for an entry that is not an object. A pack with other
                // faults is still added, which does no harm because the count rejects the whole
                // result.
                if (auto pack = LoadPack(packJson, packAt)) bundle.packInfos.push_back(std::move(pack));
            }
            out.push_back(std::move(bundle));
        }
        if (faults_ > 0) {
            Log::Error("Catalogue", "Rejected with " + std::to_string(faults_) + (faults_ == 1 ? " fault" : " faults"));
            return std::nullopt;
        }
        return out;
    }

private:
    void Fail(const std::string& at, const std::string& what) {
        ++faults_;
        Log::Error("Catalogue", at + ": " + what);
    }

    // A missing key is allowed and reads as an empty string; a key that is present with another
    // type is a fault.
    std::string OptionalString(const JsonNode& obj, const char* key, const std::string& at) {
        JsonNode v = obj[key];
        if (v.IsMissing()) return {};
        if (!v.IsString()) {
            Fail(at + "." + key, "must be a string");
            return {};
        }
        return v.AsString();
    }

    std::unique_ptr<PackInfo> LoadPack(const JsonNode& json, const std::string& at) {
        if (!json.IsObject()) {
            Fail(at, "must be an object");
            return nullptr;
        }
        auto pack = std::make_unique<PackInfo>();
        JsonNode id = json["packId"];
        if (!id.IsString() || id.AsString().empty()) {
            Fail(at + ".packId", "must be a non-empty string");
        } else {
            pack->packId = id.AsString();
            // ids_ lives as long as the loader, so an id repeated in a different bundle is caught
            // as well.
            if (!ids_.insert(pack->packId).second) Fail(at + ".packId", "repeats the pack id \"" + pack->packId + "\"");
        }
        pack->packName = OptionalString(json, "packName", at);
        pack->packDescription = OptionalString(json, "packDescription", at);

        JsonNode type = json["unlockType"];
        std::optional<PackUnlockType> unlockType =
            type.IsString() ? ParsePackUnlockType(type.AsString()) : std::nullopt;
        if (!unlockType) {
            Fail(at + ".unlockType", type.IsString() ? "unknown unlock type \"" + type.AsString() + "\""
                                                     : std::string("must be one of \"None\", \"Stars\", \"Coins\""));
        } else {
            pack->unlockType = *unlockType;
        }

        JsonNode amount = json["unlockAmount"];
        if (!amount.IsMissing()) {
            double v = amount.AsDouble();
            // Comparing with the truncated value turns away fractions such as 2.5, and the range
            // test must pass before the cast, since converting a double that does not fit an int32
            // is undefined. A missing amount keeps the default of PackInfo.
            if (!amount.IsNumber() || v != std::trunc(v) || v < 0 || v > std::numeric_limits<std::int32_t>::max())
                Fail(at + ".unlockAmount", "must be a whole number from 0 to 2147483647");
            else
                pack->unlockAmount = static_cast<std::int32_t>(v);
        }

        JsonNode files = json["levelFiles"];
        if (!files.IsArray()) Fail(at + ".levelFiles", "must be an array");
        std::size_t f = 0;
        for (JsonNode file : files.Elements()) {
            std::string fileAt = at + ".levelFiles[" + std::to_string(f++) + "]";
            if (!file.IsString() || file.AsString().empty()) {
                Fail(fileAt, "must be a non-empty string");
                continue;
            }
            std::string path = file.AsString();
            if (!Exists(path)) Fail(fileAt, "level file \"" + path + "\" does not exist");
            pack->levelFiles.push_back(std::move(path));
        }
        return pack;
    }

    bool Exists(const std::string& path) const {
        if (exists_) return exists_(path);
        return Files::AssetExists(path);
    }

    // A reference, not a copy: the checker must outlive the loader. Both callers meet this by
    // creating the loader and running it within one expression.
    const AssetExistsFn& exists_;
    std::set<std::string> ids_;
    int faults_ = 0;
};

}  // namespace

std::optional<std::vector<BundleInfo>> LoadCatalogue(std::string_view text, const AssetExistsFn& assetExists) {
    return Loader(assetExists).Load(JsonNode::Parse(text));
}

std::optional<std::vector<BundleInfo>> LoadCatalogue(const std::optional<JsonNode>& root,
                                                     const AssetExistsFn& assetExists) {
    return Loader(assetExists).Load(root);
}

std::optional<std::vector<BundleInfo>> LoadCatalogueAsset(std::string_view relativePath,
                                                          const AssetExistsFn& assetExists) {
    std::optional<std::string> text = Files::ReadAsset(relativePath);
    if (!text) {
        Log::Error("Catalogue", std::string(relativePath) + ": cannot be read");
        return std::nullopt;
    }
    return LoadCatalogue(*text, assetExists);
}

}  // namespace Orvane::Shardfit
