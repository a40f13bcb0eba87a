#include "orvane/game/SavedProgress.h"

#include <cmath>
#include <limits>

namespace Orvane::Shardfit {
namespace {
// Counters are stepped by one per level; keep loaded values clear of the int32 ends so that the
// step can never overflow, whatever the file says.
constexpr std::int32_t kCounterLimit = 1 << 30;

std::int32_t ClampCounter(std::int32_t v, std::int32_t lo) {
    if (v < lo) return lo;
    if (v > kCounterLimit) return kCounterLimit;
    return v;
}
}  // namespace

LevelSaveData::LevelSaveData(LevelData& levelData) {
    levelData.ParseLevelFile();
    timestamp = levelData.TimestampField();
}

LevelSaveData::LevelSaveData(const JsonNode& saveData) { LoadSave(saveData); }

void LevelSaveData::LoadSave(const JsonNode& saveData) {
    timestamp = saveData["timestamp"].AsString();
    for (JsonNode placed : saveData["placed_positions"].Elements())
        placedPositions[placed["index"].AsInt()] = Vector2(placed["x"].AsFloat(), placed["y"].AsFloat());
    for (JsonNode hint : saveData["hints_displayed"].Elements()) hintsDisplayed.insert(hint.AsInt());
}

WriteMap LevelSaveData::Save() const {
    WriteList placed;
    placed.reserve(placedPositions.size());
    for (const auto& [index, position] : placedPositions) {
        WriteMap entry;
        entry.Reserve(3);
        entry.Set("index", index);
        entry.Set("x", position.x);
        entry.Set("y", position.y);
        placed.emplace_back(std::move(entry));
    }
    WriteList hints;
    hints.reserve(hintsDisplayed.size());
    for (std::int32_t index : hintsDisplayed) hints.emplace_back(index);
    // Built with Set and moves: an initializer list would copy every nested list.
    WriteMap record;
    record.Reserve(3);
    record.Set("timestamp", timestamp);
    record.Set("placed_positions", std::move(placed));
    record.Set("hints_displayed", std::move(hints));
    return record;
}

void LevelSaveData::DropInvalidEntries(std::size_t pieceCount) {
    auto outside = [pieceCount](std::int32_t index) {
        return index < 0 || static_cast<std::size_t>(index) >= pieceCount;
    };
    std::erase_if(placedPositions, [&](const auto& entry) {
        return outside(entry.first) || !std::isfinite(entry.second.x) || !std::isfinite(entry.second.y);
    });
    std::erase_if(hintsDisplayed, outside);
}

WriteMap GameProgress::Save() const {
    WriteList packs;
    packs.reserve(unlockedPacks.size());
    for (const std::string& id : unlockedPacks) packs.emplace_back(id);
    WriteMap part;
    part.Reserve(6);
    part.Set("unlocked_packs", std::move(packs));
    part.Set("last_completed", SaveLastCompleteLevels());
    part.Set("level_save_datas", SaveLevelDatas());
    part.Set("num_levels_till_ad", NumLevelsTillAd);
    part.Set("last_ad_timestamp", LastAdTimestamp);
    part.Set("num_levels_completed", NumLevelsCompleted);
    return part;
}

WriteList GameProgress::SaveLastCompleteLevels() const {
    WriteList out;
    out.reserve(packLastCompletedLevel.size());
    for (const auto& [packId, level] : packLastCompletedLevel) {
        WriteMap entry;
        entry.Reserve(2);
        entry.Set("pack_id", packId);
        entry.Set("last_completed_level", level);
        out.emplace_back(std::move(entry));
    }
    return out;
}

WriteList GameProgress::SaveLevelDatas() const {
    WriteList out;
    out.reserve(levelSaveDatas.size());
    for (const auto& [id, record] : levelSaveDatas) {
        WriteMap entry;
        entry.Reserve(2);
        entry.Set("id", id);
        entry.Set("data", record.Save());
        out.emplace_back(std::move(entry));
    }
    return out;
}

bool GameProgress::LoadSave(const std::optional<JsonNode>& gamePart) {
    if (!gamePart) return false;
    const JsonNode& part = *gamePart;
    LoadUnlockedPacks(part["unlocked_packs"]);
    LoadLastCompleteLevels(part["last_completed"]);
    LoadLevelSaveDatas(part["level_save_datas"]);
    // The ad counter counts down below zero while no interstitial shows; the reward counter is a count.
    NumLevelsTillAd = ClampCounter(part["num_levels_till_ad"].AsInt(), -kCounterLimit);
    double last = part["last_ad_timestamp"].AsDouble();
    LastAdTimestamp = std::isfinite(last) ? last : 0;
    NumLevelsCompleted = ClampCounter(part["num_levels_completed"].AsInt(), 0);
    return true;
}

void GameProgress::LoadUnlockedPacks(const JsonNode& array) {
    for (JsonNode id : array.Elements()) unlockedPacks.insert(id.AsString());
}

void GameProgress::LoadLastCompleteLevels(const JsonNode& array) {
    for (JsonNode entry : array.Elements()) {
        std::int32_t level = entry["last_completed_level"].AsInt();
        // Below 0 means no completed level, which is what a missing entry says; the top is kept
        // clear so that "entry + 1" (levels completed) cannot overflow.
        if (level < 0) continue;
        if (level > kCounterLimit) level = kCounterLimit;
        packLastCompletedLevel[entry["pack_id"].AsString()] = level;
    }
}

void GameProgress::LoadLevelSaveDatas(const JsonNode& array) {
    for (JsonNode entry : array.Elements())
        levelSaveDatas.insert_or_assign(entry["id"].AsString(), LevelSaveData(entry["data"]));
}

LevelSaveData& GameProgress::RecordFor(LevelData& levelData) {
    const std::string& current = levelData.Timestamp();
    auto it = levelSaveDatas.find(levelData.Id());
    if (it != levelSaveDatas.end()) {
        if (it->second.timestamp == current) {
            it->second.DropInvalidEntries(levelData.PolygonDatas().size());
            return it->second;
        }
        levelSaveDatas.erase(it);
    }
    return levelSaveDatas.insert_or_assign(levelData.Id(), LevelSaveData(levelData)).first->second;
}

}  // namespace Orvane::Shardfit
