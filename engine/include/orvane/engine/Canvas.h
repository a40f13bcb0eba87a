#pragma once
// The frame's canvas pass and hit test (see Canvas.cpp).

#include "orvane/engine/DrawList.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class Graphic;

// Runs layout groups, rebuilds dirty meshes and fills the draw list in hierarchy order.
void BuildDrawList(Scene& scene, DrawList& list);
// The topmost graphic under a screen point that accepts hits (see EventSystem::Raycast).
Graphic* RaycastGraphic(const Scene& scene, Vector2 screenPoint);

}  // namespace Orvane
