/*
 * Converts between PNG streams and SDL surfaces by driving libpng over SDL_RWops. DecodePng and
 * SavePng handle the streams, surfaces and error strings, while Decode and Encode hold the libpng
 * calls. The read and write callbacks turn a short transfer into a libpng error, which OnPngError
 * stores in PngErrors before jumping back to the setjmp of the running Decode or Encode. That
 * branch frees what was allocated so far and returns false.
 */
#include "platform/sdl/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Orvane {
namespace {

// libpng reports errors by longjmp: the code between setjmp and the end of a decode or an encode
// holds nothing with a destructor, and the message waits in a plain buffer.
struct PngErrors {
    char message[256] = {};
};

// libpng requires an error handler that does not return, so this ends in a jump. The message is
// copied first, cut to 255 characters, because it is read after the png structs are gone.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message ? message : "PNG error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromRw(png_structp png, png_bytep data, png_size_t length) {
    auto* rw = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(rw, data, 1, length) != length) png_error(png, "the file ends inside the image");
}

void WriteToRw(png_structp png, png_bytep data, png_size_t length) {
    auto* rw = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWwrite(rw, data, 1, length) != length) png_error(png, "cannot write the file");
}

void FlushRw(png_structp) {}

// Decodes into *out; false with errors filled in. Kept free of C++ objects with destructors (see
// PngErrors).
bool Decode(SDL_RWops* rw, PngErrors& errors, SDL_Surface** out, PngHeaderFn onHeader, void* user,
            const std::atomic<bool>* cancel) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Both pointers change after setjmp and are read after a longjmp; without volatile their
    // values would be indeterminate there and the clean-up could free a wrong address.
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    // Each png_error below lands in this branch. A null info skips setjmp altogether, and pointers
    // that are still null are fine for both free calls.
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info) std::snprintf(errors.message, sizeof errors.message, "out of memory");
        SDL_FreeSurface(surface);
        SDL_free(rows);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, rw, ReadFromRw);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);

    // Everything becomes 8-bit RGBA, as the textures keep it.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Only images with neither an alpha channel nor a tRNS chunk need the filler. An RGB pixel 10,
    // 20, 30 becomes 10, 20, 30, 255.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Gives 7 for an Adam7 image and 1 otherwise. It has to come before png_read_update_info,
    // which applies the chosen conversions and makes png_get_rowbytes report the converted size.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows are read straight into a surface with 4 bytes per pixel, so a row of another size
    // would overrun or misplace pixels: 100 pixels must give 400 bytes.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected pixel layout after conversion");
    if (width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF) png_error(png, "image too large");
    if (onHeader) onHeader(user, static_cast<int>(width), static_cast<int>(height));

    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) png_error(png, "cannot make the surface");
    rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = static_cast<png_bytep>(surface->pixels) +
                  static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch);
    // Row by row (each pass of an interlaced image fills them all again), so a cancel is heard.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            // Cancelling takes the error path, so the half-filled surface and the row table are
            // freed there.
            if (cancel && cancel->load(std::memory_order_relaxed)) png_error(png, "cancelled");
            png_read_row(png, rows[y], nullptr);
        }
    }
    // Reads the chunks after the pixels; an error in them still fails the decode and frees the
    // surface.
    png_read_end(png, nullptr);
    SDL_free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *out = surface;
    return true;
}

// Expects pixels already in the layout that alpha selects, RGBA32 or RGB24, which SavePng converts
// to first. rw stays open for the caller.
bool Encode(SDL_Surface* rgba, bool alpha, SDL_RWops* rw, PngErrors& errors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info) std::snprintf(errors.message, sizeof errors.message, "out of memory");
        SDL_free(rows);
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, rw, WriteToRw, FlushRw);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * static_cast<std::size_t>(rgba->h)));
    if (!rows) png_error(png, "out of memory");
    for (int y = 0; y < rgba->h; ++y)
        rows[y] =
            static_cast<png_bytep>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    SDL_free(rows);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool IsPng(SDL_RWops* rw) {
    unsigned char signature[8] = {};
    const Sint64 start = SDL_RWtell(rw);
    const bool png = SDL_RWread(rw, signature, 1, sizeof signature) == sizeof signature &&
                     png_sig_cmp(signature, 0, sizeof signature) == 0;
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return png;
}

SDL_Surface* DecodePng(SDL_RWops* rw, bool closeRw, std::string& error, PngHeaderFn onHeader, void* user,
                       const std::atomic<bool>* cancel) {
    if (!rw) {
        error = "no data";
        return nullptr;
    }
    PngErrors errors;
    SDL_Surface* surface = nullptr;
    // The surface is still null after a failure, because Decode hands it over only at its end.
    if (!Decode(rw, errors, &surface, onHeader, user, cancel)) error = errors.message;
    if (closeRw) SDL_RWclose(rw);
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (!surface) {
        error = "no image";
        return false;
    }
    const bool alpha = surface->format->Amask != 0;
    const Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // A surface already in the target format is used as it is, which is why the free at the end
    // compares the two pointers.
    SDL_Surface* converted = surface->format->format == format ? surface : SDL_ConvertSurfaceFormat(surface, format, 0);
    if (!converted) {
        error = SDL_GetError();
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    PngErrors errors;
    bool ok = rw && Encode(converted, alpha, rw, errors);
    if (!rw)
        error = SDL_GetError();
    else if (!ok)
        error = errors.message;
    // Closing can flush buffered data, so a full disk may show up only here. An earlier encode
    // error keeps its message.
    if (rw && SDL_RWclose(rw) != 0 && ok) {
        ok = false;
        error = SDL_GetError();
    }
    // When the open failed nothing was written, so whatever is at the path stays.
    if (rw && !ok) std::remove(path.c_str());
    if (converted != surface) SDL_FreeSurface(converted);
    return ok;
}

}  // namespace Orvane
