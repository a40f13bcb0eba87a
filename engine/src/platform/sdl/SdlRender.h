#pragma once
// What the SDL side of the engine needs of textures and draw lists, typed. Internal to the engine
// (and its tests): no public header names a platform type.

#include <SDL.h>

#include <string>

#include "backend/Raster.h"
#include "orvane/engine/DrawList.h"
#include "orvane/engine/Texture.h"

namespace Orvane {

// Takes ownership of a surface (any format; converted to RGBA32). None for null or on failure.
TexturePtr TextureFromSurface(SDL_Surface* surface);
// The texture's RGBA32 pixels, owned by the texture.
SDL_Surface* TextureSurface(const Texture& texture);
// The GPU copy for this renderer, made on first use (and again after a renderer change); null
// when the renderer cannot take it (logged once).
SDL_Texture* TextureForRenderer(Texture& texture, SDL_Renderer* renderer);
// Drops every texture's GPU copy made for this renderer. Call it before SDL_DestroyRenderer
// (which frees them behind our back) and after SDL_RENDER_DEVICE_RESET (which loses them).
void ReleaseRendererTextures(SDL_Renderer* renderer);

// Renders a draw list with an SDL renderer (both backends use it).
void RenderDrawList(SDL_Renderer* renderer, const DrawList& list);

// Whether a window here is drawn on the CPU (backend/Raster.h) instead of through an SDL renderer:
// where the only GL is a software rasteriser itself. Each SDL platform answers; the reason, for
// the log, in `why`.
bool DrawWindowOnCpu(std::string& why);

}  // namespace Orvane
