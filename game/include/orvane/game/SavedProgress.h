#pragma once
// What the game keeps across runs: the progress record of each level in progress, completed
// levels per pack, packs bought with coins and the reward and interstitial counters. The game
// manager owns a GameProgress and is the save file participant "game"; its Save() and LoadSave()
// forward here.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "orvane/core/Json.h"
#include "orvane/core/JsonWriter.h"
#include "orvane/engine/Types.h"
#include "orvane/game/LevelData.h"

namespace Orvane::Shardfit {

class LevelSaveData {
public:
    std::string timestamp;
    std::map<std::int32_t, Vector2> placedPositions;
    std::set<std::int32_t> hintsDisplayed;

    LevelSaveData() = default;
    // An empty record for the level (parsed now if it was not yet), stamped with its timestamp.
    explicit LevelSaveData(LevelData& levelData);
    // A record read from its saved object.
    explicit LevelSaveData(const JsonNode& saveData);

    void LoadSave(const JsonNode& saveData);
    WriteMap Save() const;

    // Drops what cannot belong to a level of pieceCount pieces: placements and hints of piece
    // indices outside [0, pieceCount) and placements at positions that are not finite.
    void DropInvalidEntries(std::size_t pieceCount);
};

class GameProgress {
public:
    static constexpr const char* kSaveId = "game";

    std::set<std::string> unlockedPacks;
    std::map<std::string, std::int32_t> packLastCompletedLevel;
    std::map<std::string, LevelSaveData> levelSaveDatas;
    std::int32_t NumLevelsTillAd = 0;
    double LastAdTimestamp = 0;
    std::int32_t NumLevelsCompleted = 0;

    // The "game" map.
    WriteMap Save() const;
    // The same, written straight as text (what ConvertToJsonString(Save()) gives).
    void Write(JsonTextWriter& out) const;
    WriteList SaveLastCompleteLevels() const;
    WriteList SaveLevelDatas() const;

    // Fills the state from the "game" part; false (state untouched) when there is none.
    bool LoadSave(const std::optional<JsonNode>& gamePart);
    void LoadUnlockedPacks(const JsonNode& array);
    void LoadLastCompleteLevels(const JsonNode& array);
    void LoadLevelSaveDatas(const JsonNode& array);

    // The progress record to use when the level starts: the stored one if its timestamp matches
    // the level's, else a new empty one stored under the level's id (a stale record is dropped).
    LevelSaveData& RecordFor(LevelData& levelData);
};

}  // namespace Orvane::Shardfit
