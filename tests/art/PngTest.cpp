/*
 * Encodes pixel buffers as PNG and reads them back through SDL_image, so that a mistake in the
 * encoder cannot be hidden by a matching one in a decoder of our own. The round trip runs for RGB
 * and RGBA, and buffers or formats that do not fit are expected to throw.
 */
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "art/Png.h"
#include "art/Random.h"

namespace Orvane::Shardfit::Art {
namespace {

// Decodes with SDL_image into 8-bit RGBA rows, or an empty vector.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& png, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 hands the stream over to SDL_image, which closes it on failure too, so the early
    // return leaks nothing.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < h; ++y) {
        // Rows are copied one by one because pitch may be larger than w * 4, and the padding must
        // not reach the result.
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
        // Even rows are noise and odd rows a gradient that wraps at 256: x = 36, y = 21, c = 3
        // gives 465, stored as 209.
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
            // The decoded side always has four bytes per pixel: channel 2 of pixel 10 is byte 42
            // there, but byte 32 in an RGB source.
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(decoded[static_cast<std::size_t>(i * 4 + c)], pixels[static_cast<std::size_t>(i * channels + c)])
                    << "pixel " << i << " channel " << c << " of " << channels;
            if (channels == 3) {
                ASSERT_EQ(decoded[static_cast<std::size_t>(i * 4 + 3)], 255);
            }
        }
    }
}

TEST(ArtPng, ABufferOfTheWrongSizeIsRefused) {
    // 4 x 4 pixels of 3 channels need 48 bytes, so this is one short. The next two buffers match
    // their stated sizes, which leaves the channel count and the zero width as the reasons to
    // refuse.
    EXPECT_THROW(EncodePng(4, 4, 3, std::vector<std::uint8_t>(47)), std::invalid_argument);
    EXPECT_THROW(EncodePng(4, 4, 2, std::vector<std::uint8_t>(32)), std::invalid_argument);
    EXPECT_THROW(EncodePng(0, 4, 4, {}), std::invalid_argument);
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
