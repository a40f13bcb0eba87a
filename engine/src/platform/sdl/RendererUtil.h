#pragma once
// Helpers the two backends share.

#include <SDL.h>

#include "orvane/engine/DrawList.h"

namespace Orvane {

// Destroys a renderer after dropping the textures' GPU copies made for it, which SDL would
// otherwise free behind their backs.
void DestroyRendererAndTextures(SDL_Renderer* renderer);

// An RGBA32 surface with the list drawn on it by the software renderer; null (logged) on failure.
SDL_Surface* RenderToSurface(const DrawList& list, int width, int height);

}  // namespace Orvane
