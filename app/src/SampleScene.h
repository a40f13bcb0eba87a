#pragma once

namespace Orvane::Shardfit {

// Registers the framework showcase as the scene "sample", and as "sample_tour" playing itself
// through by real pointer events.
void RegisterSampleScene();

}  // namespace Orvane::Shardfit
