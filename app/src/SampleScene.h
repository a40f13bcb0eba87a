#pragma once

namespace Orvane::Shardfit {

// Registers the engine sample as the scene "sample".
void RegisterSampleScene();

}  // namespace Orvane::Shardfit
