#include "orvane/game/LevelData.h"

#include <algorithm>

#include "orvane/core/JsonWriter.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/game/LevelParse.h"

namespace Orvane::Shardfit {
namespace {
std::string VectorText(Vector2 v) {
    return "(" + Utilities::FormatGeneral(v.x, 7) + ", " + Utilities::FormatGeneral(v.y, 7) + ")";
}
}  // namespace

TriangleData::TriangleData(Vector2 a, Vector2 b, Vector2 c) : p1(a), p2(b), p3(c) {
    float minX = std::min({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y});
    float maxX = std::max({a.x, b.x, c.x});
    float maxY = std::max({a.y, b.y, c.y});
    Bounds = Rect(minX, minY, maxX - minX, maxY - minY);
}

std::string TriangleData::ToString() const {
    return "a:" + VectorText(p1) + " - b:" + VectorText(p2) + " - c:" + VectorText(p3);
}

std::optional<std::string> LevelFile::Read() const {
    if (text) return text;
    return Files::ReadAsset(assetPath);
}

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
    isLevelFileParsed_ = true;
    LevelParse::Parsed parsed;
    const std::string& text = LevelFileText();
    if (!LevelParse::ParseCanonical(text, parsed) && !LevelParse::ParseGeneric(text, parsed)) return;
    timestamp_ = std::move(parsed.timestamp);
    gridSize_ = parsed.gridSize;
    polygonDatas_ = std::move(parsed.polygons);
}

void LevelData::ParsePolygonBounds(PolygonData& polygonData, const JsonNode& boundsJson) {
    polygonData.gridBounds =
        Rect(boundsJson.At(0).AsFloat(), boundsJson.At(1).AsFloat(), boundsJson.At(2).AsFloat(), boundsJson.At(3).AsFloat());
}

void LevelData::ParsePolygonTriangles(PolygonData& polygonData, const JsonNode& trianglePointsJson) {
    std::vector<TriangleData> triangles;
    std::size_t count = trianglePointsJson.IsArray() ? trianglePointsJson.Count() : 0;
    triangles.reserve((count + 5) / 6);
    for (std::size_t k = 0; k < count; k += 6) {
        auto at = [&](std::size_t i) { return trianglePointsJson.At(k + i).AsFloat(); };
        triangles.emplace_back(Vector2(at(0), at(1)), Vector2(at(2), at(3)), Vector2(at(4), at(5)));
    }
    polygonData.triangles = std::move(triangles);
}

}  // namespace Orvane::Shardfit
