#pragma once
// CPU-side pixels plus a lazily made GPU copy for the active renderer.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "orvane/engine/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace Orvane {

// One RGBA8 pixel as the uint32 the pixel functions take: bytes R, G, B, A in memory order.
inline std::uint32_t PackRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
    else
        return std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | std::uint32_t{a};
}
inline Color32 UnpackRgba(std::uint32_t p) {
    if constexpr (std::endian::native == std::endian::little)
        return {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), std::uint8_t(p >> 24)};
    else
        return {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // From an image file (PNG, JPEG) through SDL_image; none when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // From a packaged asset path relative to the assets folder.
    static std::shared_ptr<Texture> LoadAsset(std::string_view relativePath);
    // From RGBA8 pixels (see PackRgba), row by row from the top; none for an empty size.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint32_t* rgba);
    // Takes ownership of a surface (any format; converted to RGBA32).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // One white pixel: what untextured graphics draw with.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Surface* Surface() const { return surface_; }
    // The GPU texture for this renderer, made on first use (and again after a renderer change);
    // null when the renderer cannot take it (logged once).
    SDL_Texture* ForRenderer(SDL_Renderer* renderer);
    // Drops every texture's GPU copy made for this renderer. Call it before SDL_DestroyRenderer
    // (which frees them behind our back) and after SDL_RENDER_DEVICE_RESET (which loses them).
    static void ReleaseRenderer(SDL_Renderer* renderer);
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* gpuOwner_ = nullptr;
    bool gpuFailed_ = false;  // gpuOwner_ refused this texture; not retried every frame
    // Intrusive list of the textures that hold a GPU copy (no allocation, safe at static teardown).
    Texture* gpuPrev_ = nullptr;
    Texture* gpuNext_ = nullptr;
    std::string name_;
    void DropGpu();
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Orvane
