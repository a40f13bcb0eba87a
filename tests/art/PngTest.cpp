/*
 * Encodes pixel buffers as PNG and has SDL_image read them back, so the result is judged by a
 * decoder that shares no code with the encoder. Full-colour images must return byte for byte.
 * Palette images first pass through Quantize, whose palette and indices feed EncodeIndexedPng, and
 * may differ by a tolerance set for each case. Inputs whose size, channel count or indices do not
 * fit must throw.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "art/Png.h"
#include "art/Quantize.h"
#include "art/Random.h"

namespace Orvane::Shardfit::Art {
namespace {

// Decodes with SDL_image into 8-bit RGBA rows, or an empty vector.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& png, int& w, int& h) {
    // The stream reads straight from the vector's memory, so png has to outlive the load. The 1 in
    // the next call hands the stream over to SDL_image, which closes it on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return {};
    // Whatever format the file had, the surface becomes four bytes per pixel, which on a
    // little-endian machine lie in memory as R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < h; ++y) {
        // Rows start pitch bytes apart, which may be more than w * 4, so each row is copied on its
        // own to leave any padding out.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(ArtPng, AnotherDecoderReadsBackEveryPixel) {
    // Noise defeats no filter, gradients favour some: both kinds of rows, odd sizes, both formats.
    Random random(3);
    for (int channels : {3, 4}) {
        const int w = 37, h = 23;
        std::vector<std::uint8_t> pixels;
        // Even rows hold noise; odd rows rise by 7 per pixel and wrap at 256.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    pixels.push_back(y % 2 == 0 ? static_cast<std::uint8_t>(random.Below(256))
                                                : static_cast<std::uint8_t>(x * 7 + y * 3 + c * 50));
        int dw = 0, dh = 0;
        const auto decoded = Decode(EncodePng(w, h, channels, pixels), dw, dh);
        ASSERT_FALSE(decoded.empty()) << IMG_GetError();
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        for (int i = 0; i < w * h; ++i) {
            // The decoded side has four bytes per pixel whatever went in: with three channels,
            // pixel 2 starts at byte 8 there but at byte 6 in the source.
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(decoded[static_cast<std::size_t>(i * 4 + c)],
                          pixels[static_cast<std::size_t>(i * channels + c)])
                    << "pixel " << i << " channel " << c << " of " << channels;
            // An image stored without alpha must come back opaque.
            if (channels == 3) {
                ASSERT_EQ(decoded[static_cast<std::size_t>(i * 4 + 3)], 255);
            }
        }
    }
}

// A picture with few colours comes back exactly through the palette; a smooth one with many comes
// back within a few levels of each channel, as the decoder of another library reads it.
TEST(ArtPng, PaletteImagesReadBackThroughAnotherDecoder) {
    struct Case {
        const char* name;
        int colours;
        int tolerance;
    };
    // The tolerance also picks the picture: 0 draws the flat blocks, anything else the gradient.
    for (const Case& k : {Case{"four colours", 4, 0}, Case{"a smooth two-hue gradient", 256, 16}}) {
        const int w = 61, h = 40;
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (k.tolerance == 0) {
                    // Four values of q give four colours: x = 20, y = 10 gives q = 2 and the
                    // colour 160, 120, 90.
                    const int q = (x / 16 + y / 10) % 4;
                    rgb.insert(rgb.end(),
                               {static_cast<std::uint8_t>(q * 80), static_cast<std::uint8_t>(200 - q * 40), 90});
                } else {
                    // At the far corner, x = 60 and y = 39, this gives 240, 234 and 135, so no
                    // channel wraps and the picture has no sudden jumps.
                    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 6),
                                           static_cast<std::uint8_t>(255 - x * 2)});
                }
            }
        const IndexedImage image = Quantize(rgb, k.colours);
        // The palette is a flat list of three bytes per colour. Fewer colours than asked for are
        // fine, more are not.
        ASSERT_LE(image.palette.size(), static_cast<std::size_t>(3 * k.colours)) << k.name;
        int dw = 0, dh = 0;
        const auto decoded = Decode(EncodeIndexedPng(w, h, image.palette, image.indices), dw, dh);
        ASSERT_FALSE(decoded.empty()) << k.name << ": " << IMG_GetError();
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        int worst = 0;
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(decoded[static_cast<std::size_t>(i * 4 + c)] -
                                                 rgb[static_cast<std::size_t>(i * 3 + c)]));
        EXPECT_LE(worst, k.tolerance) << k.name;
    }
    EXPECT_THROW(EncodeIndexedPng(2, 1, {0, 0, 0}, {0, 1}), std::invalid_argument);  // an index beyond the palette
}

// Each call breaks one condition. 4 x 4 x 3 needs 48 bytes and gets 47; the 32 bytes do match two
// channels, so there it is the channel count that is refused; the empty buffer matches a width of
// 0, so there it is the width.
TEST(ArtPng, ABufferOfTheWrongSizeIsRefused) {
    EXPECT_THROW(EncodePng(4, 4, 3, std::vector<std::uint8_t>(47)), std::invalid_argument);
    EXPECT_THROW(EncodePng(4, 4, 2, std::vector<std::uint8_t>(32)), std::invalid_argument);
    EXPECT_THROW(EncodePng(0, 4, 4, {}), std::invalid_argument);
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
