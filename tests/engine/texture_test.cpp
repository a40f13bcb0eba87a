// Textures: CPU pixels in RGBA byte order, loading, and the per-renderer GPU copy.

#include "orvane/engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TempPath.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

using TestSupport::TempPath;

// Checks pixels on their way from packed integers, SDL surfaces and PNG files into a Texture, and
// from there to a copy for an SDL renderer. RGBA byte order is the common ground: the tests build
// input with PackRgba and read it back with PixelAt. The file tests work in a temporary folder and
// put the shared assets folder back afterwards. The GPU tests draw to memory and must release a
// renderer's copies before destroying that renderer.
TEST(Texture, PackRgbaIsByteOrder) {
    const std::uint32_t p = PackRgba(1, 2, 3, 4);
    std::uint8_t bytes[4];
    // Copying the bytes out shows their order in memory, which shifting the integer would not. On
    // a little-endian machine the packed value here is 0x04030201.
    std::memcpy(bytes, &p, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(UnpackRgba(p), (Color32{1, 2, 3, 4}));
}

TEST(Texture, FromPixelsKeepsRowsFromTheTop) {
    // All six pixels differ, so a flipped row or swapped column shows. Pixel (0, 1) is index 1 * 3
    // + 0 = 3, which is 13, 14, 15, 16.
    const std::uint32_t px[6] = {PackRgba(1, 2, 3, 4),     PackRgba(5, 6, 7, 8),     PackRgba(9, 10, 11, 12),
                                 PackRgba(13, 14, 15, 16), PackRgba(17, 18, 19, 20), PackRgba(21, 22, 23, 24)};
    auto t = Texture::FromPixels(3, 2, px);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    ASSERT_EQ(TextureSurface(*t)->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(t->PixelAt(x, y), UnpackRgba(px[y * 3 + x])) << x << "," << y;
}

TEST(Texture, FromPixelsRefusesEmptyInput) {
    const std::uint32_t px = 0;
    struct Case {
        int w, h;
        const std::uint32_t* data;
    };
    // The first three cases have a valid pointer, so the size alone must cause the refusal; the
    // last has a valid size and no data.
    for (Case c : {Case{0, 1, &px}, Case{1, 0, &px}, Case{-2, 3, &px}, Case{1, 1, nullptr}})
        EXPECT_FALSE(Texture::FromPixels(c.w, c.h, c.data)) << c.w << "x" << c.h;
}

TEST(Texture, FromSurfaceConvertsToRgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(s);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    // Three bytes per pixel and two pixels fill the single row, so padding at the end of a row
    // does not come into it.
    const std::uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(p, rgb, 6);
    auto t = TextureFromSurface(s);  // takes ownership
    ASSERT_TRUE(t);
    ASSERT_EQ(TextureSurface(*t)->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    // The source has no alpha channel; the conversion must fill in 255, or the picture would be
    // see-through.
    EXPECT_EQ(t->PixelAt(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(t->PixelAt(1, 0), (Color32{40, 50, 60, 255}));
    EXPECT_FALSE(TextureFromSurface(nullptr));
}

TEST(Texture, WhiteIsOneSharedWhitePixel) {
    const auto& w = Texture::White();
    ASSERT_TRUE(w);
    EXPECT_EQ(w.get(), Texture::White().get());
    EXPECT_EQ(w->Width(), 1);
    EXPECT_EQ(w->Height(), 1);
    EXPECT_EQ(w->PixelAt(0, 0), (Color32{255, 255, 255, 255}));
    // With a size of 1, index 1 is already outside. Such reads give transparent black and are not
    // clamped to the edge, which would give white.
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) EXPECT_EQ(w->PixelAt(x, y), (Color32{0, 0, 0, 0}));
}

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempPath("texture_assets");
        std::filesystem::create_directories(folder_ + "/img");
        // The assets folder is set for the whole process, so the old one is kept to be restored in
        // TearDown.
        oldAssets_ = Files::AssetsFolder();
    }
    void TearDown() override {
        Files::SetAssetsFolder(oldAssets_);
        std::filesystem::remove_all(folder_);
    }
    // A 3 x 2 PNG with a distinct pixel in each corner and half alpha in one.
    void WritePng(const std::string& path) {
        std::uint32_t px[6];
        // Red runs 0, 40, 80, 120, 160 and the last pixel is replaced below. So (1, 0) has red 40,
        // and (2, 1), index 5, has the half alpha.
        for (int i = 0; i < 6; ++i) px[i] = PackRgba(std::uint8_t(40 * i), 100, 200, 255);
        px[5] = PackRgba(7, 8, 9, 128);
        auto t = Texture::FromPixels(3, 2, px);
        ASSERT_TRUE(t);
        ASSERT_EQ(IMG_SavePNG(TextureSurface(*t), path.c_str()), 0) << IMG_GetError();
    }
    std::string folder_, oldAssets_;
};

TEST_F(TextureFiles, LoadReadsAPng) {
    const std::string path = folder_ + "/a.png";
    WritePng(path);
    auto t = Texture::Load(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->PixelAt(1, 0), (Color32{40, 100, 200, 255}));
    // PNG is lossless, so the values match exactly, and colour is not multiplied by alpha on the
    // way.
    EXPECT_EQ(t->PixelAt(2, 1), (Color32{7, 8, 9, 128}));
    EXPECT_EQ(t->Name(), path);
}

TEST_F(TextureFiles, LoadAssetReadsFromTheAssetsFolder) {
    WritePng(folder_ + "/img/b.png");
    Files::SetAssetsFolder(folder_);
    auto t = Texture::LoadAsset("img/b.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 3);
    // The name stays as it was asked for, relative to the assets folder, while Load above keeps
    // the full path.
    EXPECT_EQ(t->Name(), "img/b.png");
}

TEST_F(TextureFiles, UnreadableFilesGiveNoneAndAnError) {
    const std::string garbage = folder_ + "/garbage.png";
    ASSERT_TRUE(Files::WriteAllText(garbage, "not an image"));
    // Two ways to fail: a file that is not there, and one that can be read but not decoded.
    for (const std::string& path : {folder_ + "/missing.png", garbage}) {
        // A new sink for each path, so the count of one error below belongs to that path alone.
        CaptureSink log;
        EXPECT_FALSE(Texture::Load(path)) << path;
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << path;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the reason after it free.
        EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("[Texture] Cannot load " + path, 0), 0u)
            << log.Texts(LogLevel::Error)[0];
    }
}

// Gives each test a software renderer that draws into a 4 x 4 surface, so no window or graphics
// device is needed.
class TextureGpu : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface_);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and the renderer may then
        // still be null.
        if (renderer_) {
            ReleaseRendererTextures(renderer_);
            SDL_DestroyRenderer(renderer_);
        }
        // Freed last, since the renderer draws into it.
        SDL_FreeSurface(surface_);
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(TextureGpu, MadeOnceThenReused) {
    const std::uint32_t px = PackRgba(1, 2, 3, 4);
    auto t = Texture::FromPixels(1, 1, &px);
    ASSERT_TRUE(t);
    SDL_Texture* a = TextureForRenderer(*t, renderer_);
    ASSERT_TRUE(a);
    // The same pointer again means the copy was kept and not uploaded a second time.
    EXPECT_EQ(TextureForRenderer(*t, renderer_), a);
    SDL_BlendMode mode{};
    ASSERT_EQ(SDL_GetTextureBlendMode(a, &mode), 0);
    // Without blending the alpha of the pixels would have no effect when the copy is drawn.
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(a, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(TextureForRenderer(*t, nullptr), nullptr);
}

// After ReleaseRenderer the texture must not hand out the dropped copy (SDL frees it with the
// renderer) but make a fresh one when asked again.
TEST_F(TextureGpu, ReleaseRendererDropsOnlyThatRenderersCopies) {
    const std::uint32_t px = PackRgba(9, 9, 9, 255);
    auto a = Texture::FromPixels(1, 1, &px);
    auto b = Texture::FromPixels(1, 1, &px);
    ASSERT_TRUE(a && b);

    SDL_Surface* otherSurface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* other = SDL_CreateSoftwareRenderer(otherSurface);
    ASSERT_TRUE(other);
    // Each texture gets a copy on a different renderer, so releasing one renderer must affect a
    // and leave b alone.
    TextureForRenderer(*a, renderer_);
    SDL_Texture* bOther = TextureForRenderer(*b, other);
    ASSERT_TRUE(bOther);

    ReleaseRendererTextures(renderer_);
    EXPECT_EQ(TextureForRenderer(*b, other), bOther);  // untouched
    SDL_Texture* again = TextureForRenderer(*a, renderer_);
    // The new copy is not compared with the old address, because a freed address may be handed out
    // again. Querying it shows that it is a live texture.
    ASSERT_TRUE(again);
    int w = 0;
    EXPECT_EQ(SDL_QueryTexture(again, nullptr, nullptr, &w, nullptr), 0);
    EXPECT_EQ(w, 1);

    ReleaseRendererTextures(other);
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(otherSurface);
    b.reset();  // must not touch the destroyed renderer's texture
}

}  // namespace
}  // namespace Orvane
