/*
 * Compares the board's level with the one seen last in every frame to notice a start or an end,
 * and collects one line per frame in memory, which reaches the file only when the component is
 * destroyed.
 */
#include "FramePacing.h"

#include <cstdio>
#include <cstdlib>

#include "orvane/engine/Files.h"
#include "orvane/engine/Time.h"

namespace Orvane::Shardfit {

void FramePacing::Update() {
    if (gameArea && gameArea->ActiveLevelData() != plannedLevel_) {
        // A level that ends: its completion sequence runs for the next seconds.
        if (plannedLevel_ && !gameArea->ActiveLevelData()) completeLeft_ = kCompletionSeconds;
        // Remembered at once, so a level's plan is printed a single time; null after an end, which
        // skips the loop.
        plannedLevel_ = gameArea->ActiveLevelData();
        const float h = GetObject().GetScene().Canvas().screenSize.y;
        for (std::size_t i = 0; plannedLevel_ && i < gameArea->PolygonObjects().size(); ++i) {
            const auto index = static_cast<std::int32_t>(i);
            const Vector2 from = gameArea->MarkerScreenPoint(index), to = gameArea->SolutionScreenPoint(index);
            // Flips y for the window: at a height of 1000, a point at 300 is printed as 700.
            std::fprintf(stderr, "plan %d %.0f %.0f %.0f %.0f\n", index, static_cast<double>(from.x),
                         static_cast<double>(h - from.y), static_cast<double>(to.x), static_cast<double>(h - to.y));
        }
    }
    const char* what = "-";
    if (gameArea && gameArea->IsPointerActive() && gameArea->ActivePolygonIndex() >= 0)
        what = "drag";
    else if (completeLeft_ > 0)
        what = "complete";
    // Runs on during a drag as well, and below zero, where it simply counts as over.
    completeLeft_ -= Time::DeltaTime();
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %s", static_cast<double>(Time::DeltaTime()) * 1000.0, what);
    lines_.emplace_back(line);
}

void FramePacing::OnDestroy() {
    std::string text;
    for (const std::string& l : lines_) text += l + "\n";
    Files::ReplaceAtomically(path, text);
}

void AddFramePacingIfAsked(Object& parent, GameArea& area) {
    const char* path = std::getenv("SHARDFIT_PACING_LOG");
    // An empty value counts as unset.
    if (!path || !*path) return;
    auto& pacing = parent.AddComponent<FramePacing>();
    pacing.path = path;
    pacing.gameArea = &area;
}

}  // namespace Orvane::Shardfit
