#pragma once
// Writes a batch of generated level files on a worker thread, one level per step: draw the number of
// pieces, dissect the board, chain and orient every piece clockwise, cut it into triangles by ear
// clipping, and write the level text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvane/core/JsonWriter.h"
#include "orvane/core/Worker.h"
#include "orvane/generator/Graph.h"
#include "orvane/generator/PuzzleRandom.h"

namespace Orvane::Shardfit {

class PuzzleCreatorWorker : public Orvane::Worker {
public:
    // Returns an empty text when the level passes, otherwise what is wrong with it.
    using LevelCheck = std::function<std::string(const std::string& levelText)>;

    struct WrittenLevel {
        std::string path;
        std::int32_t pieces = 0;
        // Levels drawn and discarded before this one: boards that could not be closed, and with a
        // check the levels that failed it.
        std::int32_t redraws = 0;
    };

    PuzzleCreatorWorker(std::int32_t numLevels, std::int32_t minShapes, std::int32_t maxShapes,
                        std::string filenamePrefix, std::string outFolderPath, bool overwrite,
                        std::shared_ptr<PuzzleRandom> random);

    // Authoring options; set before the worker starts.
    // Milliseconds since 1970 UTC for the level timestamp; the system clock by default.
    void SetTimeSource(std::function<double()> timeSource) { timeSource_ = std::move(timeSource); }
    // Levels that fail the check, or whose making fails, are drawn again instead of ending the run.
    // Without a check only boards that cannot be closed are. Either way a level ends the run after
    // maxDrawsPerLevel discarded draws.
    void SetLevelCheck(LevelCheck check, std::int32_t maxDrawsPerLevel = 1000);

    // Files written so far; read once Stopped() is true.
    const std::vector<WrittenLevel>& WrittenLevels() const { return written_; }

    // --- the steps of one level, public for tests and benchmarks ----------------------------------
    static std::vector<std::vector<Point2D>> GetTriangles(const std::vector<PolygonRef>& polygons);
    static void SetPointsClockwise(Polygon& polygon);
    static std::vector<Point2D> GetTriangles(const Polygon& polygon);
    static bool IsClockwise(const std::vector<PointRef>& points);
    static bool IsClockwise(const std::vector<Point2D>& points);
    static bool ContainsAnyOtherPoint(const Point2D (&triangle)[3], const std::vector<PointRef>& polygonPoints);
    static bool IsPointInTriangle(const Point2D& point, const Point2D& triPoint1, const Point2D& triPoint2,
                                  const Point2D& triPoint3);
    static float Sign(const Point2D& p1, const Point2D& p2, const Point2D& p3);
    static std::string CreateLevelFileContents(const Puzzle& puzzle,
                                               const std::vector<std::vector<Point2D>>& polygonTriangles,
                                               double timeMilliseconds);
    static WriteMap GetPolygonData(const std::vector<Point2D>& points);
    // Nearest whole millisecond, halves to even.
    static std::uint64_t RoundTimestamp(double milliseconds);
    static std::string PrintEdges(const std::vector<EdgeRef>& edges);
    static std::string PrintPoints(const std::vector<PointRef>& points);

protected:
    void Begin() override;
    void DoWork() override;

private:
    std::string GetFilename() const;
    std::string GetUniqueFilename() const;
    // One drawn level as file text; throws when the dissection or triangulation fails.
    std::string DrawLevel(std::int32_t& pieces);

    std::int32_t numLevels;
    std::int32_t minShapes;
    std::int32_t maxShapes;
    std::string filenamePrefix;
    std::string outFolderPath;
    bool overwrite;
    std::shared_ptr<PuzzleRandom> random;
    std::int32_t numLevelsGenerated = 0;

    std::function<double()> timeSource_;
    LevelCheck check_;
    std::int32_t maxDrawsPerLevel_ = 1000;
    std::vector<WrittenLevel> written_;
};

}  // namespace Orvane::Shardfit
