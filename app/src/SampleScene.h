#pragma once

namespace Orvane::Shardfit {

// Registers the framework showcase as the scenes "sample" and "showcase", as "sample_tour" playing
// itself through by real pointer events, and as "sample_kit" opening on the UI kit screen.
void RegisterSampleScene();

}  // namespace Orvane::Shardfit
