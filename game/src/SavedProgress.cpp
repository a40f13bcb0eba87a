/*
 * Converts a player's progress and per-level state between the JSON save and memory. Loading
 * starts at GameProgress::LoadSave, which fills the pack and level containers and brings the
 * counters and the ad time into range as it reads. Saving walks the same state through templates
 * into either a text writer or a value builder, so both outputs share keys and order. RecordFor
 * ties a level to its stored record by comparing timestamps.
 */
#include "orvane/game/SavedProgress.h"

#include <cmath>
#include <limits>

namespace Orvane::Shardfit {
namespace {
// Counters are stepped by one per level; keep loaded values clear of the int32 ends so that the
// step can never overflow, whatever the file says.
constexpr std::int32_t kCounterLimit = 1 << 30;

// Past the milliseconds a double counts exactly (some 285,000 years) a time is no time; a number
// beyond what the save's reader holds reads as the largest double and lands here too.
constexpr double kLatestTimestamp = 9007199254740992.0;

// lo is returned as it is, so it must not exceed kCounterLimit. With lo 0, a loaded 2000000000
// becomes 1073741824 and -5 becomes 0.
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

// Adds to what the record already holds; nothing is cleared first. A piece index listed twice
// keeps the position read last. Indexes and coordinates are taken unchecked, since the number of
// pieces is not known here; DropInvalidEntries tests them later.
void LevelSaveData::LoadSave(const JsonNode& saveData) {
    timestamp = saveData["timestamp"].AsString();
    for (JsonNode placed : saveData["placed_positions"].Elements())
        placedPositions[placed["index"].AsInt()] = Vector2(placed["x"].AsFloat(), placed["y"].AsFloat());
    for (JsonNode hint : saveData["hints_displayed"].Elements()) hintsDisplayed.insert(hint.AsInt());
}

namespace {
// One walk of a record's state, for the text writer (the save file) and the map builder (Save()).
template <class Out>
void WriteRecord(const LevelSaveData& record, Out& out) {
    // The number given to BeginObject equals the count of Key calls directly inside it, so adding
    // a field means raising it as well.
    out.BeginObject(3);
    out.Key("timestamp");
    out.Value(record.timestamp);
    out.Key("placed_positions");
    out.BeginArray(record.placedPositions.size());
    for (const auto& [index, position] : record.placedPositions) {
        out.BeginObject(3);
        out.Key("index");
        out.Value(index);
        out.Key("x");
        out.Value(position.x);
        out.Key("y");
        out.Value(position.y);
        out.EndObject();
    }
    out.EndArray();
    out.Key("hints_displayed");
    out.BeginArray(record.hintsDisplayed.size());
    for (std::int32_t index : record.hintsDisplayed) out.Value(index);
    out.EndArray();
    out.EndObject();
}

template <class Out>
void WriteLastCompleted(const GameProgress& progress, Out& out) {
    out.BeginArray(progress.packLastCompletedLevel.size());
    for (const auto& [packId, level] : progress.packLastCompletedLevel) {
        out.BeginObject(2);
        out.Key("pack_id");
        out.Value(packId);
        out.Key("last_completed_level");
        out.Value(level);
        out.EndObject();
    }
    out.EndArray();
}

template <class Out>
void WriteLevelRecords(const GameProgress& progress, Out& out) {
    out.BeginArray(progress.levelSaveDatas.size());
    for (const auto& [id, record] : progress.levelSaveDatas) {
        out.BeginObject(2);
        out.Key("id");
        out.Value(id);
        out.Key("data");
        WriteRecord(record, out);
        out.EndObject();
    }
    out.EndArray();
}

template <class Out>
void WriteGame(const GameProgress& progress, Out& out) {
    out.BeginObject(6);
    out.Key("unlocked_packs");
    out.BeginArray(progress.unlockedPacks.size());
    for (const std::string& id : progress.unlockedPacks) out.Value(id);
    out.EndArray();
    out.Key("last_completed");
    WriteLastCompleted(progress, out);
    out.Key("level_save_datas");
    WriteLevelRecords(progress, out);
    out.Key("num_levels_till_ad");
    out.Value(progress.NumLevelsTillAd);
    out.Key("last_ad_timestamp");
    out.Value(progress.LastAdTimestamp);
    out.Key("num_levels_completed");
    out.Value(progress.NumLevelsCompleted);
    out.EndObject();
}

// Built has to match the outermost call of the walk: WriteMap for a walk that begins with
// BeginObject, WriteList for one that begins with BeginArray.
template <class Built, class Walk>
Built Build(Walk walk) {
    WriteValueBuilder builder;
    walk(builder);
    return std::get<Built>(builder.Take().v);
}
}  // namespace

WriteMap LevelSaveData::Save() const {
    return Build<WriteMap>([this](WriteValueBuilder& out) { WriteRecord(*this, out); });
}

// Only indexes from 0 to pieceCount - 1 stay: with 5 pieces, 4 is kept while 5 and -1 go, and with
// 0 pieces both containers end up empty. A placement is also dropped if either coordinate is
// infinite or NaN.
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
    return Build<WriteMap>([this](WriteValueBuilder& out) { WriteGame(*this, out); });
}

void GameProgress::Write(JsonTextWriter& out) const { WriteGame(*this, out); }

WriteList GameProgress::SaveLastCompleteLevels() const {
    return Build<WriteList>([this](WriteValueBuilder& out) { WriteLastCompleted(*this, out); });
}

WriteList GameProgress::SaveLevelDatas() const {
    return Build<WriteList>([this](WriteValueBuilder& out) { WriteLevelRecords(*this, out); });
}

// Without a game part the result is false and the members keep their values. Otherwise the lists
// are merged into the containers, while the three numbers are overwritten.
bool GameProgress::LoadSave(const std::optional<JsonNode>& gamePart) {
    if (!gamePart) return false;
    const JsonNode& part = *gamePart;
    LoadUnlockedPacks(part["unlocked_packs"]);
    LoadLastCompleteLevels(part["last_completed"]);
    LoadLevelSaveDatas(part["level_save_datas"]);
    // The ad counter counts down below zero while no interstitial shows; the reward counter is a count.
    NumLevelsTillAd = ClampCounter(part["num_levels_till_ad"].AsInt(), -kCounterLimit);
    double last = part["last_ad_timestamp"].AsDouble();
    // NaN fails this comparison and so becomes 0, as an infinite value does; negative times within
    // the limit are kept.
    LastAdTimestamp = std::abs(last) <= kLatestTimestamp ? last : 0;
    NumLevelsCompleted = ClampCounter(part["num_levels_completed"].AsInt(), 0);
    return true;
}

void GameProgress::LoadUnlockedPacks(const JsonNode& array) {
    for (JsonNode id : array.Elements()) unlockedPacks.insert(id.AsString());
}

// If a pack is listed twice, the later usable level wins even when it is lower; a negative one is
// skipped and leaves the earlier level in place.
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

// A repeated id replaces the whole earlier record; the two are not merged.
void GameProgress::LoadLevelSaveDatas(const JsonNode& array) {
    for (JsonNode entry : array.Elements())
        levelSaveDatas.insert_or_assign(entry["id"].AsString(), LevelSaveData(entry["data"]));
}

// A stored record is kept only if its timestamp equals the level's. Otherwise a fresh one replaces
// it, because piece indexes saved under another timestamp may mean other pieces. The result refers
// to the record inside levelSaveDatas, so the caller's changes to it are part of the next Save.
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
