// Text measuring and rendering through the system font, and the bounded render cache.

#include "orvane/engine/Fonts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/SdlRender.h"

namespace Orvane {
namespace {

// Fonts is driven here through its static calls: Measure gives the size a text needs, Render gives
// a texture of that size, and the cache hands out the same texture again for the same request. The
// cache and its capacity belong to the process, not to a test, so each test starts from an empty
// cache and TearDown restores the capacity that the eviction test lowers. Stats reads a texture's
// pixels back, so that the tests can judge the ink itself.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Fonts::Init()) << "the DejaVu fonts must be installed";
        Fonts::ClearCache();
    }
    void TearDown() override {
        Fonts::SetCacheCapacity(512);
        Fonts::ClearCache();
    }
};

struct AlphaStats {
    int opaque = 0;
    int nonWhiteInk = 0;  // pixels with alpha whose colour is not white
};

// Steps from row to row by pitch, because a surface may pad its rows beyond w * 4 bytes. It takes
// four bytes a pixel in the order red, green, blue, alpha. Alpha over 200 counts as solid ink,
// which leaves out the soft edges of glyphs, while the colour check takes in even the faintest
// pixel.
AlphaStats Stats(const Texture& t) {
    AlphaStats s;
    const SDL_Surface* surf = TextureSurface(t);
    for (int y = 0; y < surf->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surf->pixels) + y * surf->pitch;
        for (int x = 0; x < surf->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            if (p[3] > 200) ++s.opaque;
            if (p[3] > 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) ++s.nonWhiteInk;
        }
    }
    return s;
}

TEST_F(FontsTest, MeasureGrowsWithLengthAndSize) {
    const Vector2 short16 = Fonts::Measure("Level", 16);
    const Vector2 long16 = Fonts::Measure("Level complete", 16);
    const Vector2 short32 = Fonts::Measure("Level", 32);
    EXPECT_GT(short16.x, 0);
    EXPECT_GT(short16.y, 0);
    EXPECT_GT(long16.x, short16.x);
    EXPECT_EQ(long16.y, short16.y);  // one line either way
    // Twice the size should give about twice the extent; 1.6 leaves room for hinting and for
    // rounding to whole pixels.
    EXPECT_GT(short32.x, short16.x * 1.6f);
    EXPECT_GT(short32.y, short16.y * 1.6f);
    EXPECT_GT(Fonts::Measure("Level", 16, FontStyle::Bold).x, short16.x);
}

TEST_F(FontsTest, MeasureOfEmptyTextIsALineHigh) {
    const Vector2 empty = Fonts::Measure("", 20);
    EXPECT_EQ(empty.x, 0);
    EXPECT_EQ(empty.y, Fonts::Measure("x", 20).y);
}

TEST_F(FontsTest, InvalidSizesGiveNothing) {
    for (int size : {0, -5}) {
        EXPECT_EQ(Fonts::Measure("abc", size), Vector2{}) << size;
        EXPECT_FALSE(Fonts::Render("abc", size)) << size;
    }
    // Empty text still measures a line high, but with no width there is nothing to draw, so Render
    // returns null even at a valid size.
    EXPECT_FALSE(Fonts::Render("", 20));
}

TEST_F(FontsTest, RenderIsWhiteInkOnTransparent) {
    auto t = Fonts::Render("Shardfit 123", 24);
    ASSERT_TRUE(t);
    const Vector2 size = Fonts::Measure("Shardfit 123", 24);
    EXPECT_EQ(t->Width(), int(size.x));
    EXPECT_EQ(t->Height(), int(size.y));
    // Stops the test here on another layout, where Stats would read the wrong byte as alpha.
    ASSERT_EQ(TextureSurface(*t)->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    const AlphaStats s = Stats(*t);
    EXPECT_GT(s.opaque, 50);
    // A filled background would pass the lower bound; this upper one catches it.
    EXPECT_LT(s.opaque, t->Width() * t->Height() / 2);
    EXPECT_EQ(s.nonWhiteInk, 0);
}

TEST_F(FontsTest, NonAsciiTextRenders) {
    // The literal is split after \xBC because a hex escape swallows every hex digit that follows,
    // and the b and e of "ber" are hex digits.
    auto t = Fonts::Render(
        "Stufe \xC3\xBC"
        "ber \xE2\x98\x85",
        20);  // "über ★"
    ASSERT_TRUE(t);
    EXPECT_GT(Stats(*t).opaque, 10);
}

TEST_F(FontsTest, WrappingAndLineBreaksMakeMoreLines) {
    const std::string text = "one two three four five six seven eight";
    auto single = Fonts::Render(text, 18);
    auto wrapped = Fonts::Render(text, 18, FontStyle::Regular, 120);
    auto broken = Fonts::Render("first\nsecond", 18);
    ASSERT_TRUE(single && wrapped && broken);
    const int line = single->Height();
    EXPECT_GE(wrapped->Height(), 3 * line);
    EXPECT_LE(wrapped->Width(), 120);
    EXPECT_GE(broken->Height(), 2 * line);
    // The texture is as wide as its longest line, so a break makes it narrower than both words
    // side by side.
    EXPECT_LT(broken->Width(), Fonts::Measure("first second", 18).x);
}

TEST_F(FontsTest, CacheReturnsTheSameTextureForTheSameKey) {
    auto a = Fonts::Render("Coins: 10", 20);
    ASSERT_TRUE(a);
    EXPECT_EQ(Fonts::Render("Coins: 10", 20), a);
    EXPECT_EQ(Fonts::CacheSize(), 1u);
    // Every part of the key tells renders apart.
    const std::vector<TexturePtr> others = {Fonts::Render("Coins: 11", 20), Fonts::Render("Coins: 10", 21),
                                            Fonts::Render("Coins: 10", 20, FontStyle::Bold),
                                            Fonts::Render("Coins: 10", 20, FontStyle::Regular, 50)};
    for (std::size_t i = 0; i < others.size(); ++i) {
        ASSERT_TRUE(others[i]) << i;
        EXPECT_NE(others[i], a) << i;
    }
    // The first render and four variants that each differ from it in one part: text, size, style
    // or wrap width. The repeated call added no entry.
    EXPECT_EQ(Fonts::CacheSize(), 5u);
    Fonts::ClearCache();
    EXPECT_EQ(Fonts::CacheSize(), 0u);
    // The test still holds a, so its address cannot be reused and a different pointer proves a new
    // render.
    EXPECT_NE(Fonts::Render("Coins: 10", 20), a);
}

// A counter that changes every frame makes a new text each time; the cache must stay bounded and
// keep what was used most recently.
TEST_F(FontsTest, CacheIsBoundedAndKeepsRecentlyUsedRenders) {
    Fonts::SetCacheCapacity(8);
    auto keep = Fonts::Render("title", 20);
    auto first = Fonts::Render("0", 20);
    ASSERT_TRUE(keep && first);
    for (int i = 1; i < 40; ++i) {
        ASSERT_TRUE(Fonts::Render(std::to_string(i), 20));
        // This lookup counts as a use and keeps "title" off the end of the queue. With room for 8,
        // "title" and "0" to "6" fill the cache; "7" then pushes out "0", the entry unused for
        // longest.
        ASSERT_EQ(Fonts::Render("title", 20), keep) << "evicted although used at " << i;
        ASSERT_LE(Fonts::CacheSize(), 8u);
    }
    EXPECT_EQ(Fonts::CacheSize(), 8u);
    EXPECT_EQ(Fonts::Render("39", 20), Fonts::Render("39", 20));
    // "0" was evicted: a new render (first is still held, so the address cannot be reused).
    EXPECT_NE(Fonts::Render("0", 20), first);

    // Lowering the capacity evicts at once, without waiting for the next render.
    Fonts::SetCacheCapacity(2);
    EXPECT_EQ(Fonts::CacheSize(), 2u);
}

}  // namespace
}  // namespace Orvane
