#pragma once
// CPU-side pixels plus a lazily made GPU copy for the active renderer.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvane/engine/Types.h"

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

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // From an image file (PNG, JPEG); none when it cannot be read. The file is opened once. With
    // missing given, a file that cannot be opened sets it and logs nothing (the caller says why).
    static std::shared_ptr<Texture> Load(const std::string& path, bool* missing = nullptr);
    // From a packaged asset path relative to the assets folder.
    static std::shared_ptr<Texture> LoadAsset(std::string_view relativePath, bool* missing = nullptr);
    // A small version: the picture scaled down, proportions kept, so that neither side exceeds
    // maxSide (halved by an alpha-weighted 2 x 2 mean while at least twice that, then SDL's linear
    // stretch for what is left); one that fits already keeps its size. 0 is the full picture.
    static std::shared_ptr<Texture> LoadAsset(std::string_view relativePath, bool* missing, int maxSide);
    // The size a picture of width x height takes as a small version of maxSide.
    static PixelSize ScaledSize(int width, int height, int maxSide);
    // Starts decoding these PNG assets on up to `threads` worker threads, so that the decoding
    // overlaps whatever the caller does next. Load/LoadAsset of one of them takes its result: it
    // waits only for the image's size, and the pixels are waited for when first used (drawn,
    // read or uploaded). A file whose header reads but whose pixels do not decode becomes a
    // transparent texture of its size, with the error logged. Call it on the main thread.
    // With maxSide, the workers also make the small versions (see LoadAsset), and only a load of
    // that same maxSide takes them.
    static void PrefetchAssets(const std::vector<std::string>& relativePaths, int threads, int maxSide = 0);
    // From RGBA8 pixels (see PackRgba), row by row from the top; none for an empty size.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint32_t* rgba);
    // One white pixel: what untextured graphics draw with.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // One pixel, counted from the top-left; transparent black outside the texture.
    Color32 PixelAt(int x, int y) const;
    const std::string& Name() const { return name_; }
    // A number no other texture of this run has (an address may be reused once a texture is gone).
    std::uint64_t Id() const { return id_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The renderer's side (the GPU copies) is reached through the backend's typed functions in
    // backend/SdlRender.h, so that this header names no platform type.

private:
    friend struct TextureAccess;  // the backend's typed functions
    Texture() = default;
    static std::uint64_t NextId();
    std::uint64_t id_ = NextId();
    int width_ = 0, height_ = 0;
    // The platform's pixels and the GPU copy for one renderer (see backend/Texture.cpp). The
    // pixels of a prefetched image arrive from a worker: pending_ holds them until first use.
    struct Pending;
    mutable std::shared_ptr<Pending> pending_;
    mutable void* surface_ = nullptr;
    void WaitForPixels() const;
    void* gpu_ = nullptr;
    void* gpuOwner_ = nullptr;
    bool gpuFailed_ = false;  // gpuOwner_ refused this texture; not retried every frame
    // Intrusive list of the textures that hold a GPU copy (no allocation, safe at static teardown).
    Texture* gpuPrev_ = nullptr;
    Texture* gpuNext_ = nullptr;
    std::string name_;
    void DropGpu();
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Orvane
