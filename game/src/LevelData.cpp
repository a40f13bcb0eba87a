/*
 * Holds one level of a pack and parses its file on demand. The first getter that needs level
 * content pulls the text through LevelFileText, parses it once and caches the result; later calls
 * return the cached fields.
 */
#include "orvane/game/LevelData.h"

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/LevelParse.h"

namespace Orvane::Shardfit {

std::optional<std::string> LevelFile::Read() const {
    if (text) return text;
    return Files::ReadAsset(assetPath);
}

// MakeId has to read packId before the move empties it, so id_ must be declared ahead of packId_
// in the class.
LevelData::LevelData(LevelFile levelFile, std::string packId, std::int32_t levelIndex)
    : levelFile_(std::move(levelFile)),
      id_(MakeId(packId, levelIndex)),
      packId_(std::move(packId)),
      levelIndex_(levelIndex) {}

std::string LevelData::MakeId(const std::string& packId, std::int32_t levelIndex) {
    return packId + "_" + std::to_string(levelIndex);
}

const std::string& LevelData::LevelFileText() {
    if (levelFileText_.empty() && levelFile_) {
        std::optional<std::string> text = levelFile_->Read();
        if (!text) Log::Error("LevelData", "Level file could not be read: \"" + levelFile_->assetPath + "\"");
        levelFileText_ = text ? std::move(*text) : std::string();
        // Dropping the source means a failed or empty read is neither repeated nor logged again.
        levelFile_.reset();
    }
    return levelFileText_;
}

const std::string& LevelData::Timestamp() {
    ParseLevelFile();
    return timestamp_;
}

std::int32_t LevelData::GridSize() {
    ParseLevelFile();
    return gridSize_;
}

const std::vector<PolygonData>& LevelData::PolygonDatas() {
    ParseLevelFile();
    return polygonDatas_;
}

void LevelData::ParseLevelFile() {
    if (isLevelFileParsed_) return;
    // Set before the work, so a level that fails to parse is not tried again and keeps its initial
    // fields.
    isLevelFileParsed_ = true;
    LevelParse::Parsed parsed;
    const std::string& text = LevelFileText();
    if (!LevelParse::ParseGeneric(text, parsed) || !parsed.onGrid) return;
    timestamp_ = std::move(parsed.timestamp);
    gridSize_ = parsed.gridSize;
    polygonDatas_ = std::move(parsed.polygons);
}

}  // namespace Orvane::Shardfit
