#pragma once
// One level: its file (a packaged text resource), read and parsed lazily, at most once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvane/game/LevelModel.h"

namespace Orvane::Shardfit {

// Handle of a packaged level file: an asset path, or text given directly (levels made at run time,
// tests). Released by LevelData once its text has been read.
struct LevelFile {
    std::string assetPath;
    std::optional<std::string> text;

    static LevelFile FromAsset(std::string relativePath) { return {std::move(relativePath), std::nullopt}; }
    static LevelFile FromText(std::string text) { return {std::string(), std::move(text)}; }
    // The whole text; nothing when the asset cannot be read.
    std::optional<std::string> Read() const;
};

class LevelData {
public:
    LevelData(LevelFile levelFile, std::string packId, std::int32_t levelIndex);

    // The file's text, read on first use; the handle is released afterwards.
    const std::string& LevelFileText();

    const std::string& Timestamp();
    std::int32_t GridSize();
    const std::vector<PolygonData>& PolygonDatas();

    // Reads and parses the text once; later calls do nothing. A text that is not JSON, or whose
    // pieces have a coordinate outside the grid (LevelParse::OnGrid, the rule of the level check),
    // leaves an empty timestamp, grid size 0 and no pieces.
    void ParseLevelFile();

    const std::string& Id() const { return id_; }
    const std::string& PackId() const { return packId_; }
    std::int32_t LevelIndex() const { return levelIndex_; }
    bool IsLevelFileParsed() const { return isLevelFileParsed_; }
    bool HasLevelFile() const { return levelFile_.has_value(); }
    // The parsed timestamp field as is (ParseLevelFile must have run).
    const std::string& TimestampField() const { return timestamp_; }

    static std::string MakeId(const std::string& packId, std::int32_t levelIndex);

private:
    std::optional<LevelFile> levelFile_;
    std::string levelFileText_;
    bool isLevelFileParsed_ = false;
    std::string timestamp_;
    std::int32_t gridSize_ = 0;
    std::vector<PolygonData> polygonDatas_;
    std::string id_;
    std::string packId_;
    std::int32_t levelIndex_ = 0;
};

}  // namespace Orvane::Shardfit
