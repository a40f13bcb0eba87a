#pragma once
// PNG files to and from SDL surfaces, on libpng directly: the image library would bring a dozen
// decoders (and their libraries) the game never uses into every start.

#include <SDL.h>

#include <atomic>
#include <string>

namespace Orvane {

// Whether the stream starts with the PNG signature; reads those bytes and goes back.
bool IsPng(SDL_RWops* rw);

// Called once the size is known, before the pixels are decoded.
using PngHeaderFn = void (*)(void* user, int width, int height);

// Decodes a whole PNG stream into a new RGBA32 surface; closes rw when closeRw. Palette, grey,
// transparency-key and 16-bit images come out as 8-bit RGBA (16-bit channels keep their high
// byte); gamma is not applied. Null with the reason in error. Once *cancel is set, decoding stops
// at the next row and fails.
SDL_Surface* DecodePng(SDL_RWops* rw, bool closeRw, std::string& error, PngHeaderFn onHeader = nullptr,
                       void* user = nullptr, const std::atomic<bool>* cancel = nullptr);

// Writes the surface as an 8-bit RGBA PNG (RGB when it has no alpha channel). False with the
// reason in error; a file left half-written is removed.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace Orvane
