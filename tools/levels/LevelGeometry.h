#pragma once
// The exact checks of a level's pieces in integer arithmetic: orientation, the board, overlaps, the
// covered area, outlines and corners. Needs nothing of the engine.

#include "LevelShape.h"
#include "ProblemReport.h"

namespace Orvane::Shardfit {

void CheckLevelGeometry(const LevelShape& shape, ProblemReport& report);

}  // namespace Orvane::Shardfit
