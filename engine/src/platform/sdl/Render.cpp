/*
 * Draws a DrawList through an SDL_Renderer, and also into a surface, a pixel vector or a PNG file.
 * RenderDrawList does the drawing for whatever renderer it is given. The off-screen functions
 * check the size, make or wrap an RGBA32 surface and let DrawOnSurface run a short-lived software
 * renderer on it. Failures to make the surface, start that renderer or write the file are logged
 * and reported as null or false.
 */
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "backend/SoftwareGeometry.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Texture.h"
#include "platform/sdl/Png.h"
#include "platform/sdl/RendererUtil.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {

// RenderDrawList hands DrawVertex arrays to SDL_RenderGeometry by reinterpret_cast, without
// copying. A changed size or offset in either struct has to stop the build, or SDL would read the
// wrong fields.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, x) == offsetof(SDL_Vertex, position.x));
static_assert(offsetof(DrawVertex, y) == offsetof(SDL_Vertex, position.y));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color.r));
static_assert(offsetof(DrawVertex, a) == offsetof(SDL_Vertex, color.a));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord.x));
static_assert(offsetof(DrawVertex, v) == offsetof(SDL_Vertex, tex_coord.y));

void RenderDrawList(SDL_Renderer* renderer, const DrawList& list) {
    if (!renderer) return;
    const Color32 clear = ToColor32(list.clearColor);
    // clipOn starts out false, so the renderer has to start unclipped as well; a rectangle left
    // from earlier use would cut the first unclipped commands.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    // Untextured geometry blends with the draw blend mode, which SDL starts at "none".
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    const int vertexCount = static_cast<int>(list.vertices.size());
    const std::size_t indexTotal = list.indices.size();
    bool clipOn = false;
    ClipRect clip;
    // Shared by all calls, so a bad list redrawn every frame logs one line, not one per frame.
    static bool reportedBadRange = false;

    // Only SDL's own rasteriser has the integer range that large triangles overflow (see
    // SoftwareGeometry.h). Its pieces are kept across frames, so a frame that redraws the same list
    // allocates nothing.
    thread_local SoftwareGeometry softwareGeometry;
    SDL_RendererInfo info{};
    PixelBox target;
    // Also fills target with the output size, the right and bottom limits for the clipping below.
    // If either query fails, the commands take the plain path.
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                          SDL_GetRendererOutputSize(renderer, &target.x1, &target.y1) == 0;
    if (software) softwareGeometry.Begin();

    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        // The sum is made in size_t so that it does not wrap in a narrower index type. With 6
        // indices in the list, firstIndex 3 and indexCount 6 reach 9, and the command is skipped
        // before SDL reads past the array.
        if (std::size_t{cmd.firstIndex} + cmd.indexCount > indexTotal) {
            if (!reportedBadRange) {
                reportedBadRange = true;
                Log::Error("Render", "A draw command reaches past the index list; such commands are skipped");
            }
            continue;
        }
        if (cmd.clip.enabled) {
            // An empty clip shows nothing; skipping does not depend on how a renderer reads empty rects.
            if (cmd.clip.w <= 0 || cmd.clip.h <= 0) continue;
            if (!clipOn || !(clip == cmd.clip)) {
                const SDL_Rect r{cmd.clip.x, cmd.clip.y, cmd.clip.w, cmd.clip.h};
                SDL_RenderSetClipRect(renderer, &r);
                clip = cmd.clip;
                clipOn = true;
            }
        } else if (clipOn) {
            SDL_RenderSetClipRect(renderer, nullptr);
            clipOn = false;
        }
        SDL_Texture* texture = nullptr;
        if (cmd.texture) {
            texture = TextureForRenderer(*cmd.texture, renderer);
            if (!texture) continue;  // a failed upload draws nothing rather than a solid patch
        }
        if (software) {
            PixelBox visible = target;
            // The visible box is the clip cut to the target, held as edges rather than sizes: x
            // -10 and width 50 on a target 640 wide give 0 to 40.
            if (clipOn)
                visible = {std::max(clip.x, 0), std::max(clip.y, 0), std::min(clip.x + clip.w, target.x1),
                           std::min(clip.y + clip.h, target.y1)};
            const TextureSize size =
                cmd.texture ? TextureSize{cmd.texture->Width(), cmd.texture->Height()} : TextureSize{};
            // True means the command is dealt with here: its pieces are drawn, or nothing if no
            // indices came out. False falls through to the plain call with the list's own
            // vertices.
            if (softwareGeometry.Fit(list, cmd, size, visible, target)) {
                const std::vector<int>& indices = softwareGeometry.Indices();
                if (!indices.empty())
                    SDL_RenderGeometry(renderer, texture,
                                       reinterpret_cast<const SDL_Vertex*>(softwareGeometry.Vertices().data()),
                                       static_cast<int>(softwareGeometry.Vertices().size()), indices.data(),
                                       static_cast<int>(indices.size()));
                continue;
            }
        }
        SDL_RenderGeometry(renderer, texture, vertices, vertexCount, list.indices.data() + cmd.firstIndex,
                           static_cast<int>(cmd.indexCount));
    }
    if (clipOn) SDL_RenderSetClipRect(renderer, nullptr);
}

void DestroyRendererAndTextures(SDL_Renderer* renderer) {
    if (!renderer) return;
    ReleaseRendererTextures(renderer);
    SDL_DestroyRenderer(renderer);
}

namespace {

// Draws the list on the surface with a software renderer made for it.
bool DrawOnSurface(SDL_Surface* surface, const DrawList& list) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error("Render", std::string("Cannot start the software renderer: ") + SDL_GetError());
        return false;
    }
    RenderDrawList(renderer, list);
    // SDL queues render commands; the flush carries them out on the surface before the renderer
    // and its textures go.
    SDL_RenderFlush(renderer);
    DestroyRendererAndTextures(renderer);
    return true;
}

bool CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Render", "Cannot draw into an empty image");
        return false;
    }
    // Four bytes per pixel make the pitch, which SDL takes as an int: 536870911 is the widest that
    // passes, with a pitch of 2147483644.
    if (width > std::numeric_limits<int>::max() / 4) {
        Log::Error("Render", "Cannot make an image " + std::to_string(width) + " pixels wide");
        return false;
    }
    return true;
}

}  // namespace

SDL_Surface* RenderToSurface(const DrawList& list, int width, int height) {
    if (!CheckSize(width, height)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("Render", std::string("Cannot make the image: ") + SDL_GetError());
        return nullptr;
    }
    if (!DrawOnSurface(surface, list)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool RenderToPixels(const DrawList& list, int width, int height, std::vector<std::uint32_t>& rgba) {
    if (!CheckSize(width, height)) {
        rgba.clear();
        return false;
    }
    // Drawn straight into the caller's pixels (RGBA32 keeps the bytes in PackRgba's order); the
    // clear covers every pixel, so pixels of the same size are reused as they are.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The surface borrows the vector's memory: rgba must not be resized while it exists, and
    // SDL_FreeSurface leaves the pixels in place.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("Render", std::string("Cannot make the image: ") + SDL_GetError());
        rgba.clear();
        return false;
    }
    const bool ok = DrawOnSurface(surface, list);
    SDL_FreeSurface(surface);
    if (!ok) rgba.clear();
    return ok;
}

bool RenderToPng(const DrawList& list, int width, int height, const std::string& pngPath) {
    SDL_Surface* surface = RenderToSurface(list, width, height);
    // RenderToSurface has logged its own reason; SavePng only returns one, so it is logged below.
    if (!surface) return false;
    std::string error;
    const bool ok = SavePng(surface, pngPath, error);
    if (!ok) Log::Error("Render", "Cannot write " + pngPath + ": " + error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace Orvane
