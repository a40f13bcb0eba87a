/*
 * Keeps the pixels of a texture in an SDL surface and makes the copy for a renderer when that
 * renderer first asks for it. Surfaces from files and raw pixels pass through TextureFromSurface,
 * which brings them to RGBA32, the layout PixelAt reads. A texture that has tried a renderer,
 * successfully or not, is linked into the list at g_boundHead through its own gpuPrev_ and
 * gpuNext_ until DropGpu takes it out. Textures must be released for a renderer before it is
 * destroyed, because SDL destroys the renderer's textures with it. The list has no lock, so
 * binding and dropping belong on one thread.
 */
#include "orvane/engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "backend/SdlRender.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {
// Textures bound to a renderer (a GPU copy or a refusal). Plain pointer: constant-initialised,
// so textures released during static destruction never touch a destroyed container.
Texture* g_boundHead = nullptr;
}  // namespace

// The typed view of a texture's platform parts.
struct TextureAccess {
    static SDL_Surface* Surface(const Texture& t) { return static_cast<SDL_Surface*>(t.surface_); }
    static SDL_Texture* Gpu(const Texture& t) { return static_cast<SDL_Texture*>(t.gpu_); }
    static SDL_Texture* ForRenderer(Texture& t, SDL_Renderer* renderer);
    static void Release(SDL_Renderer* renderer);
    static TexturePtr Make(SDL_Surface* rgba);
};

// Dropping the GPU copy also unlinks the texture, so the list never leads to a destroyed one.
Texture::~Texture() {
    DropGpu();
    if (surface_) SDL_FreeSurface(TextureAccess::Surface(*this));
}

// Tests the owner and not gpu_, because a refused upload leaves gpu_ null while the texture is
// still in the list.
void Texture::DropGpu() {
    if (!gpuOwner_) return;
    if (gpu_) SDL_DestroyTexture(TextureAccess::Gpu(*this));
    gpu_ = nullptr;
    gpuOwner_ = nullptr;
    gpuFailed_ = false;
    // With A, B, C in the list, dropping B joins A to C; dropping A, which has no gpuPrev_, moves
    // the head to B.
    if (gpuPrev_) gpuPrev_->gpuNext_ = gpuNext_;
    else g_boundHead = gpuNext_;
    if (gpuNext_) gpuNext_->gpuPrev_ = gpuPrev_;
    gpuPrev_ = gpuNext_ = nullptr;
}

void TextureAccess::Release(SDL_Renderer* renderer) {
    Texture* t = g_boundHead;
    while (t) {
        // Read first, since DropGpu clears gpuNext_.
        Texture* next = t->gpuNext_;
        if (t->gpuOwner_ == renderer) t->DropGpu();
        t = next;
    }
}

SDL_Texture* TextureAccess::ForRenderer(Texture& t, SDL_Renderer* renderer) {
    if (!renderer || !t.surface_) return nullptr;
    // Also the way out after a refused upload: the result is null again, with no new attempt and
    // no second log line, until the texture is dropped or another renderer asks.
    if (t.gpuOwner_ == renderer) return Gpu(t);
    // A texture holds a copy for one renderer at a time, so alternating between two uploads it
    // again at every switch.
    t.DropGpu();
    t.gpuOwner_ = renderer;
    t.gpuNext_ = g_boundHead;
    if (g_boundHead) g_boundHead->gpuPrev_ = &t;
    g_boundHead = &t;

    SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer, Surface(t));
    t.gpu_ = gpu;
    if (!gpu) {
        t.gpuFailed_ = true;
        Log::Error("Texture", "Cannot upload " + (t.name_.empty() ? std::string("texture") : t.name_) + " (" +
                                  std::to_string(t.width_) + "x" + std::to_string(t.height_) + "): " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    // Smooth scaling on the GPU. The software renderer samples triangles nearest anyway, and its
    // linear rectangle path allocates on every draw; nearest keeps its quads and triangles alike.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
        SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
    return gpu;
}

// Takes ownership of the surface, which must be non-null and already RGBA32; the texture's
// destructor frees it.
TexturePtr TextureAccess::Make(SDL_Surface* rgba) {
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    return t;
}

Texture::GpuCopy Texture::ForRenderer(void* renderer) {
    return {TextureAccess::ForRenderer(*this, static_cast<SDL_Renderer*>(renderer))};
}
void Texture::ReleaseRenderer(void* renderer) { TextureAccess::Release(static_cast<SDL_Renderer*>(renderer)); }

SDL_Surface* TextureSurface(const Texture& texture) { return TextureAccess::Surface(texture); }
SDL_Texture* TextureForRenderer(Texture& texture, SDL_Renderer* renderer) {
    return TextureAccess::ForRenderer(texture, renderer);
}
void ReleaseRendererTextures(SDL_Renderer* renderer) { TextureAccess::Release(renderer); }

Color32 Texture::PixelAt(int x, int y) const {
    const SDL_Surface* s = TextureAccess::Surface(*this);
    if (!s || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows are pitch bytes apart, which may be more than width * 4: with a pitch of 16 and a width
    // of 3, pixel (2, 1) starts at byte 16 + 8 = 24. RGBA32 means the bytes lie in the order R, G,
    // B, A on any endianness.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch +
                    static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Owns the surface from the call on, whatever the outcome: it is either wrapped as it is or freed
// once converted, even when the conversion fails. Callers must not use or free it afterwards.
TexturePtr TextureFromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            Log::Error("Texture", std::string("Cannot convert surface: ") + SDL_GetError());
            return nullptr;
        }
    }
    return TextureAccess::Make(rgba);
}

// Expects width * height pixels with no gaps between rows, each with its bytes in memory as R, G,
// B, A. They are copied, so the caller keeps its buffer.
std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint32_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Texture", std::string("Cannot make surface: ") + SDL_GetError());
        return nullptr;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    // Row by row, because the surface may pad its rows while the source does not.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::size_t>(y) * s->pitch, rgba + static_cast<std::size_t>(y) * width, rowBytes);
    return TextureFromSurface(s);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Error("Texture", "Cannot load " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = TextureFromSurface(s);
    if (t) t->SetName(path);
    return t;
}

std::shared_ptr<Texture> Texture::LoadAsset(std::string_view relativePath) {
    auto t = Load(Files::AssetPath(relativePath));
    // Replaces the full path that Load set as the name; a failed load is still logged under the
    // full path.
    if (t) t->SetName(std::string(relativePath));
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Made at the first call and then shared. A failure is kept as well, so callers can get a null
    // pointer for the rest of the run.
    static const std::shared_ptr<Texture> white = [] {
        const std::uint32_t px = PackRgba(255, 255, 255, 255);
        auto t = FromPixels(1, 1, &px);
        if (t) t->SetName("white");
        return t;
    }();
    return white;
}

}  // namespace Orvane
