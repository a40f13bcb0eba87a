// PNG files are decoded by the engine itself (libpng) and must give the pixels the image library
// gives, for every kind of PNG; screenshots must keep their exact bytes; pictures decoded ahead on
// workers must end up the same as pictures loaded on the spot.

#include "platform/sdl/Png.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempPath.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Texture.h"
#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

using TestSupport::TempPath;

// One kind of PNG file: colour type, bit depth, interlacing, a transparency chunk.
struct Kind {
    const char* name;
    int colorType;
    // Bits per sample, not per pixel. For a palette image it is the width of an index, so it also
    // sets how many palette entries are written: depth 4 gives 16.
    int depth;
    bool interlaced = false;
    // Palette kinds get an alpha value for each entry; grey and RGB kinds get a single key colour
    // instead. PNG does not allow this chunk in the colour types that carry their own alpha
    // channel, so leave it false for those.
    bool transparency = false;
};

// Writes a width x height image of `kind` with a pattern that uses the whole sample range.
void WriteKind(const std::string& path, const Kind& kind, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT here leaves only this helper, not the test that called it; the caller goes
    // on and fails at its own later checks.
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth,
                 kind.colorType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The largest sample value: 1 for depth 1, 255 for depth 8, 65535 for depth 16.
    const int maxSample = (1 << kind.depth) - 1;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(1u << kind.depth);
        // The casts keep the low byte, so the formulas may run past 255 or below 0: entry 7 has
        // red 259, stored as 3, and entry 24 has green -9, stored as 247.
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparency) {
            std::vector<png_byte> alpha(palette.size(), 255);
            // Entry 1 exists at every depth, as a 1-bit palette already has two entries; entry 2
            // needs the size check. Together they give one fully transparent and one half
            // transparent colour among opaque ones.
            alpha[1] = 0;
            if (alpha.size() > 2) alpha[2] = 128;
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    } else if (kind.transparency) {
        png_color_16 key{};
        // A grey image reads only the gray field and an RGB image only the other three. At depth 8
        // the grey key is 255 / 3 = 85.
        key.gray = key.red = static_cast<png_uint_16>(maxSample / 3);
        key.green = key.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // This writes the header, palette and transparency chunks, so all of them must be set before
    // it and no row may come earlier.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Packed rows round up to whole bytes: 13 pixels take 2 bytes at 1 bit and 7 bytes at 4 bits.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    // Gives 7 passes for Adam7 and 1 without interlacing. In each pass libpng is handed every full
    // row and picks out the pixels that belong to it, so the pattern must depend on x, y and c
    // alone and never on the pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            // Depths below 8 are OR-ed into the row, so bits left from the row before would mix
            // into this one.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    // The modulo keeps every value a valid sample, and for palettes a valid index.
                    // At 4 bits, x = 3, y = 2 gives 21 + 26 = 47, which becomes 15.
                    int v = (x * 7 + y * 13 + c * 29) % (maxSample + 1);
                    if (x == 0 && y == 0) v = maxSample / 3;  // the transparency key, where there is one
                    if (kind.depth == 16) {
                        // PNG stores 16-bit samples high byte first: 275 is written as 1, then 19.
                        const std::size_t at = (static_cast<std::size_t>(x * channels + c)) * 2;
                        row[at] = png_byte(v >> 8);
                        row[at + 1] = png_byte(v);
                    } else if (kind.depth == 8) {
                        row[static_cast<std::size_t>(x * channels + c)] = png_byte(v);
                    } else {
                        // Only grey and palette images may have fewer than 8 bits, and both have
                        // one channel, so the bit position needs no c. The leftmost pixel takes
                        // the highest bits: at depth 2, x = 5 starts at bit 10, which is byte 1
                        // shifted left by 8 - 2 - 2 = 4.
                        const int bit = x * kind.depth;
                        row[static_cast<std::size_t>(bit / 8)] |= png_byte(v << (8 - kind.depth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Destroying the write struct does not close a file opened by the caller. The tests read the
    // path right after this returns, so the buffered bytes must be flushed here.
    std::fclose(f);
}

// The image library's reading, in the form textures keep.
std::vector<Color32> ReferencePixels(const std::string& path, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    // RGBA32 names the order of bytes in memory, r, g, b, a, on any machine, so the four bytes
    // below can be read one by one. On failure the result is empty and width and height keep the
    // caller's values.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    width = rgba->w;
    height = rgba->h;
    std::vector<Color32> out;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            // Rows are stepped by pitch, which may be larger than w * 4.
            const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            out.push_back({p[0], p[1], p[2], p[3]});
        }
    SDL_FreeSurface(rgba);
    return out;
}

// Each test gets a folder of its own, which also serves as the assets folder, so
// LoadAsset("big.png") finds what the test wrote there. The assets folder is a process-wide
// setting and has to be put back for the tests that follow.
class PngFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempPath("png_files");
        std::filesystem::create_directories(folder_);
        // Must be read before the folder is replaced on the next line, or TearDown would restore
        // the temporary one.
        oldAssets_ = Files::AssetsFolder();
        Files::SetAssetsFolder(folder_);
    }
    void TearDown() override {
        Files::SetAssetsFolder(oldAssets_);
        std::filesystem::remove_all(folder_);
    }
    std::string folder_, oldAssets_;
};

TEST_F(PngFiles, EveryKindDecodesAsTheImageLibraryReadsIt) {
    const Kind kinds[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"gray1", PNG_COLOR_TYPE_GRAY, 1},
        {"gray2", PNG_COLOR_TYPE_GRAY, 2},
        {"gray4", PNG_COLOR_TYPE_GRAY, 4},
        {"gray8", PNG_COLOR_TYPE_GRAY, 8},
        {"gray16", PNG_COLOR_TYPE_GRAY, 16},
        {"gray_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette8_alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgb8_key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette4_interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = folder_ + "/" + kind.name + ".png";
        // A width of 13 is no multiple of 8, so packed rows end inside a byte and the Adam7 tiles
        // at the right and bottom edges are incomplete.
        WriteKind(path, kind, 13, 9);
        int w = 0, h = 0;
        const std::vector<Color32> expected = ReferencePixels(path, w, h);
        // An unreadable reference would leave w and h at 0 and nothing to compare, so the test
        // stops here.
        ASSERT_FALSE(expected.empty()) << IMG_GetError();
        auto t = Texture::Load(path);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->Width(), w);
        ASSERT_EQ(t->Height(), h);
        // Counts mismatches so that a badly decoded kind reports its first three pixels rather
        // than all 117. The counter moves only on a mismatch, because && skips it otherwise.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(t->PixelAt(x, y) == expected[static_cast<std::size_t>(y * w + x)]) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
    }
}

// The image library gives a grey image with a transparent grey level the colours of a palette it
// never filled; the grey levels, with that one transparent, are what the file says.
TEST_F(PngFiles, GreyWithATransparentLevelKeepsItsGreys) {
    const std::string path = folder_ + "/grey_key.png";
    WriteKind(path, {"gray8_key", PNG_COLOR_TYPE_GRAY, 8, false, true}, 13, 9);
    auto t = Texture::Load(path);
    ASSERT_TRUE(t);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            // The same pattern as WriteKind with one channel. The corner is not the only pixel at
            // the key level: x = 1, y = 6 gives 7 + 78 = 85 too, so transparency is expected by
            // value, not by position.
            const auto v = static_cast<std::uint8_t>(x == 0 && y == 0 ? 85 : (x * 7 + y * 13) % 256);
            EXPECT_EQ(t->PixelAt(x, y), (Color32{v, v, v, std::uint8_t(v == 85 ? 0 : 255)})) << x << "," << y;
        }
}

TEST_F(PngFiles, OtherKindsStillLoadThroughTheImageLibrary) {
    std::uint32_t px[4] = {PackRgba(250, 0, 0, 255), PackRgba(0, 250, 0, 255), PackRgba(0, 0, 250, 255),
                           PackRgba(250, 250, 250, 255)};
    auto source = Texture::FromPixels(2, 2, px);
    ASSERT_TRUE(source);
    const std::string bmp = folder_ + "/picture.bmp";
    ASSERT_EQ(SDL_SaveBMP(TextureSurface(*source), bmp.c_str()), 0) << SDL_GetError();
    auto t = Texture::Load(bmp);
    ASSERT_TRUE(t);
    // Four different colours in known places reveal swapped channels as well as flipped rows,
    // which matters for BMP since it usually stores its rows bottom up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t->PixelAt(i % 2, i / 2), UnpackRgba(px[i])) << i;
}

TEST_F(PngFiles, TruncatedFileIsAnErrorNamingIt) {
    const std::string whole = folder_ + "/whole.png", cut = folder_ + "/cut.png";
    WriteKind(whole, {"rgb8", PNG_COLOR_TYPE_RGB, 8}, 64, 64);
    std::string bytes = Files::ReadAllText(whole).value();
    ASSERT_TRUE(Files::WriteAllText(cut, bytes.substr(0, bytes.size() / 2)));
    // Created after the files are prepared, so the count below covers the load alone.
    CaptureSink log;
    EXPECT_FALSE(Texture::Load(cut));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reason after the colon is left open.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("[Texture] Cannot load " + cut + ": ", 0), 0u)
        << log.Texts(LogLevel::Error)[0];
}

// Screenshots compared with cmp across versions need the bytes the image library wrote.
TEST_F(PngFiles, SavedFilesHaveTheImageLibrarysBytes) {
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, format);
        ASSERT_TRUE(s);
        auto* p = static_cast<std::uint8_t*>(s->pixels);
        // Fills the whole pitch, including any padding after a row. The i / 7 term keeps the bytes
        // from repeating every 256: i = 14 gives 434 + 2 = 436, stored as 180.
        for (int i = 0; i < s->pitch * s->h; ++i) p[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
        const std::string ours = folder_ + "/ours.png", theirs = folder_ + "/theirs.png";
        std::string error;
        ASSERT_TRUE(SavePng(s, ours, error)) << error;
        ASSERT_EQ(IMG_SavePNG(s, theirs.c_str()), 0) << IMG_GetError();
        // Both saves were asserted first, since two failed reads could also compare equal.
        EXPECT_EQ(Files::ReadAllText(ours), Files::ReadAllText(theirs));
        SDL_FreeSurface(s);
    }
    std::string error;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_FALSE(SavePng(s, folder_ + "/no_such_folder/x.png", error));
    EXPECT_FALSE(error.empty());
    SDL_FreeSurface(s);
}

TEST_F(PngFiles, PrefetchedPicturesMatchPicturesLoadedOnTheSpot) {
    WriteKind(folder_ + "/big.png", {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 700, 500);
    WriteKind(folder_ + "/small.png", {"palette4", PNG_COLOR_TYPE_PALETTE, 4}, 30, 20);
    // The bad inputs fail at different stages: no file at all, a file that is no image, and below
    // a picture cut off halfway through its bytes.
    ASSERT_TRUE(Files::WriteAllText(folder_ + "/garbage.png", "not an image"));
    std::string bytes = Files::ReadAllText(folder_ + "/big.png").value();
    ASSERT_TRUE(Files::WriteAllText(folder_ + "/cut.png", bytes.substr(0, bytes.size() / 2)));

    Texture::PrefetchAssets({"big.png", "small.png", "missing.png", "garbage.png", "cut.png"}, 2);
    CaptureSink log;
    for (const char* name : {"big.png", "small.png"}) {
        SCOPED_TRACE(name);
        // A prefetched picture is handed out once, so this has to be the first load of the name.
        auto ahead = Texture::LoadAsset(name);
        auto now = Texture::LoadAsset(name);  // a second load decodes on the spot
        ASSERT_TRUE(ahead && now);
        EXPECT_EQ(ahead->Name(), name);
        ASSERT_EQ(ahead->Width(), now->Width());
        ASSERT_EQ(ahead->Height(), now->Height());
        const SDL_Surface* a = TextureSurface(*ahead);
        const SDL_Surface* b = TextureSurface(*now);
        ASSERT_TRUE(a && b);
        // The raw bytes below are comparable only if both surfaces have the same pixel format.
        EXPECT_EQ(a->format->format, b->format->format);
        // Compares w * 4 bytes of each row, 2800 for the big picture, and steps each surface by
        // its own pitch, so padding plays no part.
        for (int y = 0; y < a->h; ++y)
            ASSERT_EQ(
                std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                            static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4),
                0)
                << "row " << y;
    }
    // The bad files were prefetched along with these two, yet nothing is logged for them until
    // they are asked for.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    bool missing = false;
    EXPECT_FALSE(Texture::LoadAsset("missing.png", &missing));
    EXPECT_TRUE(missing);
    // Cleared so that the true left by the load before cannot pass for an answer about this one.
    missing = false;
    EXPECT_FALSE(Texture::LoadAsset("garbage.png", &missing));
    EXPECT_FALSE(missing);
    // One error after two failed loads: the absent file is reported through the flag alone, the
    // garbage through the log.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("[Texture] Cannot load " + folder_ + "/garbage.png", 0), 0u);

    // The header reads, the pixels do not: the promised size stays, drawn as nothing, said when used.
    auto cut = Texture::LoadAsset("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Width(), 700);
    EXPECT_EQ(cut->Height(), 500);
    EXPECT_EQ(cut->PixelAt(10, 10), (Color32{0, 0, 0, 0}));
    // Counted after PixelAt, since the damage is reported on use; entry 0 is still the garbage
    // file's.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[1].rfind("[Texture] Cannot load " + folder_ + "/cut.png", 0), 0u);
}

TEST_F(PngFiles, PrefetchedPictureDroppedUnusedStopsItsDecoding) {
    // Large enough that decoding is likely to be still under way when the texture is dropped.
    WriteKind(folder_ + "/big.png", {"rgb8", PNG_COLOR_TYPE_RGB, 8}, 2000, 2000);
    Texture::PrefetchAssets({"big.png"}, 1);
    CaptureSink log;
    auto t = Texture::LoadAsset("big.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 2000);
    t.reset();  // waits only for the worker's current row; frees what it made (ASan checks)
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // Loading it again decodes it whole.
    auto again = Texture::LoadAsset("big.png");
    ASSERT_TRUE(again);
    // An RGB file has no alpha, so a decoded pixel reads 255, while one that was never decoded
    // would read 0 as in the cut picture. The last pixel of the last row shows that decoding
    // reached the end.
    EXPECT_EQ(again->PixelAt(1999, 1999).a, 255);
}

TEST(SmallVersions, ScaledSizeKeepsTheProportionsAndNeverGrows) {
    // The longer side becomes maxSide and the other follows, rounded: 333 * 500 / 999 = 166.7
    // gives 167. A side never drops below 1 (3 * 100 / 5000 = 0.06 gives 1), a picture that
    // already fits is unchanged, and a maxSide of 0 means no limit.
    struct Case {
        int w, h, maxSide;
        PixelSize expected;
    } cases[] = {
        {1024, 1024, 256, {256, 256}}, {1024, 512, 256, {256, 128}},  {300, 1000, 100, {30, 100}},
        {200, 100, 256, {200, 100}},   {1024, 1024, 0, {1024, 1024}}, {5000, 3, 100, {100, 1}},
        {999, 333, 500, {500, 167}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture::ScaledSize(c.w, c.h, c.maxSide), c.expected) << c.w << "x" << c.h << " to " << c.maxSide;
}

// Four quadrants, each a flat colour, one of them transparent red: a small version keeps each
// quadrant's colour, and the transparent one lends no red to its neighbours.
TEST_F(PngFiles, SmallVersionsAverageByAlphaAndMatchWhetherPrefetchedOrNot) {
    const int n = 64;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool right = x >= n / 2, bottom = y >= n / 2;
            // The last quadrant is partly transparent to show that colours stay straight:
            // multiplied by its alpha, the red of 40 would come back as 31.
            px[static_cast<std::size_t>(y * n + x)] = !right && !bottom  ? PackRgba(255, 0, 0, 0)
                                                      : right && !bottom ? PackRgba(0, 0, 255, 255)
                                                      : !right           ? PackRgba(0, 255, 0, 255)
                                                                         : PackRgba(40, 80, 120, 200);
        }
    TexturePtr full = Texture::FromPixels(n, n, px.data());
    ASSERT_TRUE(full);
    std::string error;
    ASSERT_TRUE(SavePng(TextureSurface(*full), folder_ + "/quads.png", error)) << error;

    for (int side : {16, 12}) {  // halvings only; halvings then a linear stretch
        SCOPED_TRACE(side);
        // Prefetched anew for each size, because the first load below uses it up and the second
        // has to work from the file.
        Texture::PrefetchAssets({"quads.png"}, 1, side);
        TexturePtr ahead = Texture::LoadAsset("quads.png", nullptr, side);
        TexturePtr now = Texture::LoadAsset("quads.png", nullptr, side);
        ASSERT_TRUE(ahead && now);
        ASSERT_EQ(ahead->Width(), side);
        ASSERT_EQ(ahead->Height(), side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) ASSERT_EQ(ahead->PixelAt(x, y), now->PixelAt(x, y)) << x << "," << y;
        // For 16 this samples at 4 and 12 with the seam at 8; for 12 at 3 and 9 with the seam at
        // 6.
        const int q = side / 4;  // inside each quadrant, away from the seams
        // Only alpha is checked, as the colour of a fully transparent pixel cannot be seen.
        EXPECT_EQ(now->PixelAt(q, q).a, 0);
        EXPECT_EQ(now->PixelAt(3 * q, q), (Color32{0, 0, 255, 255}));
        EXPECT_EQ(now->PixelAt(q, 3 * q), (Color32{0, 255, 0, 255}));
        EXPECT_EQ(now->PixelAt(3 * q, 3 * q), (Color32{40, 80, 120, 200}));
    }
    // A halving whose 2 x 2 block straddles transparent red and opaque blue comes out blue, half seen.
    std::vector<std::uint32_t> seam(12);
    // Two equal rows of six: columns 0 to 2 transparent red, 3 to 5 opaque blue. The change falls
    // at an odd column, so the middle 2 x 2 block takes columns 2 and 3, one of each.
    for (int i = 0; i < 12; ++i)
        seam[static_cast<std::size_t>(i)] = i % 6 < 3 ? PackRgba(255, 0, 0, 0) : PackRgba(0, 0, 255, 255);
    TexturePtr seamFull = Texture::FromPixels(6, 2, seam.data());
    ASSERT_TRUE(seamFull);
    ASSERT_TRUE(SavePng(TextureSurface(*seamFull), folder_ + "/seam.png", error)) << error;
    TexturePtr halved = Texture::LoadAsset("seam.png", nullptr, 3);
    ASSERT_TRUE(halved);
    ASSERT_EQ(halved->Width(), 3);
    ASSERT_EQ(halved->Height(), 1);
    // Alpha is the plain mean, (0 + 0 + 255 + 255) / 4 = 127.5, rounded to 128. Colour is weighted
    // by alpha, so the red counts for nothing; a plain mean would give purple.
    EXPECT_EQ(halved->PixelAt(1, 0), (Color32{0, 0, 255, 128}));
    EXPECT_EQ(halved->PixelAt(2, 0), (Color32{0, 0, 255, 255}));
    // The full picture is another texture: a small version is never handed out for it.
    TexturePtr whole = Texture::LoadAsset("quads.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Width(), n);
}

}  // namespace
}  // namespace Orvane
