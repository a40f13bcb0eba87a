#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "art/Artwork.h"
#include "art/Review.h"

namespace Orvane::Shardfit::Art {
namespace {

TEST(ArtArtwork, EveryPackOfTheCatalogueHasItsOwnPictures) {
    std::ifstream in(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json");
    ASSERT_TRUE(in) << "no catalogue";
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    std::set<std::string> pictures;
    for (const Picture& p : Pictures())
        EXPECT_TRUE(pictures.insert(p.packId).second) << "two pictures for " << p.packId;
    std::set<std::string> packs;
    for (const auto& bundle : catalogue.at("bundles")) {
        for (const auto& pack : bundle.at("packs")) {
            packs.insert(pack.at("packId").get<std::string>());
            // A picture for every level: a pack of more levels would show some without one.
            EXPECT_LE(pack.at("levelFiles").size(), static_cast<std::size_t>(kLevelsPerPack)) << pack.at("packId");
        }
    }
    EXPECT_EQ(pictures, packs);
    std::set<std::string> icons;
    for (const Icon& i : Icons()) EXPECT_TRUE(icons.insert(i.name).second) << "two icons called " << i.name;
}

TEST(ArtArtwork, ThePaletteFileHoldsLightOpaqueTints) {
    const nlohmann::json palette = nlohmann::json::parse(PaletteJson());
    const auto& colors = palette.at("polygonColors");
    // The loop below uses one index for both lists, so a difference in length has to end the test
    // here.
    ASSERT_EQ(colors.size(), PolygonColors().size());
    ASSERT_GE(colors.size(), 2u);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        ASSERT_EQ(colors[i].size(), 4u);
        const Tint& t = PolygonColors()[i];
        const double channels[] = {t.r, t.g, t.b};
        for (int c = 0; c < 3; ++c) {
            // The tolerance leaves room for three decimals in the text: 0.8764 written as 0.876 is
            // off by 0.0004.
            EXPECT_NEAR(colors[i][static_cast<std::size_t>(c)].get<double>(), channels[c], 5e-4) << t.name;
            // A veil over the picture, not paint: no channel is taken down by more than a fifth.
            EXPECT_GE(channels[c], 0.8) << t.name;
            EXPECT_LE(channels[c], 1.0) << t.name;
        }
        EXPECT_EQ(colors[i][3].get<double>(), 1.0) << t.name;
    }
}

TEST(ArtArtwork, IconsAreTransparentAroundTheirShape) {
    for (const Icon& icon : Icons()) {
        const Canvas c = icon.draw(kIconSize);
        ASSERT_EQ(c.Width(), kIconSize) << icon.name;
        // A clear margin all round, and a shape that fills a fair part of the square.
        double ink = 0, margin = 0;
        for (int y = 0; y < kIconSize; ++y) {
            for (int x = 0; x < kIconSize; ++x) {
                const float a = c.Pixel(x, y).a;
                ink += a;
                if (x < 2 || y < 2 || x >= kIconSize - 2 || y >= kIconSize - 2) margin += a;
            }
        }
        // Compared exactly, because even one faint antialiased pixel in the two outermost rows or
        // columns breaks the margin.
        EXPECT_EQ(margin, 0.0) << icon.name;
        EXPECT_GT(ink, 0.08 * kIconSize * kIconSize) << icon.name;
    }
}

// Every level's picture at 128 px (the size a player tells pieces apart at a glance): at most a third
// of it near-black and at most a third near-white, or pieces cut from there cannot be told apart.
// Drawn at that size, as every measure in a picture is a fraction of its side.
TEST(ArtArtwork, EveryPictureKeepsNeighbouringPiecesDistinguishable) {
    for (const Picture& p : Pictures()) {
        double darkest = 0, lightest = 0;
        for (int level = 0; level < kLevelsPerPack; ++level) {
            const ToneShares tones = MeasureTones(p.draw(128, level));
            EXPECT_LE(tones.dark, 1.0 / 3) << p.packId << " level " << level + 1 << " is mostly near-black";
            EXPECT_LE(tones.light, 1.0 / 3) << p.packId << " level " << level + 1 << " is mostly near-white";
            darkest = std::max(darkest, tones.dark);
            lightest = std::max(lightest, tones.light);
        }
        RecordProperty(std::string(p.packId) + "_dark_max", std::to_string(darkest));
        RecordProperty(std::string(p.packId) + "_light_max", std::to_string(lightest));
    }
}

// The shares of a picture that is half black and a quarter white are what they are.
TEST(ArtArtwork, ToneSharesCountNearBlackAndNearWhitePixels) {
    Canvas c(8, 8, Rgba{0.5f, 0.5f, 0.5f, 1});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (y < 4) c.Pixel(x, y) = Rgba{0.05f, 0.1f, 0.3f, 1};    // navy: under 0.12
            if (y >= 6) c.Pixel(x, y) = Rgba{0.95f, 0.95f, 0.9f, 1};  // ivory: over 0.92
        }
    const ToneShares tones = MeasureTones(c);
    EXPECT_DOUBLE_EQ(tones.dark, 0.5);
    EXPECT_DOUBLE_EQ(tones.light, 0.25);
}

// Light and dark structure, each picture at 24 px as grey levels, centred and scaled to unit
// deviation: a recolouring (or a seed the drawing ignores) leaves it as it was.
std::vector<double> Structure(const Canvas& c) {
    const Canvas small = c.Resized(24, 24);
    std::vector<double> v;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const Rgba& p = small.Pixel(x, y);
            v.push_back(0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
        }
    double mean = 0, var = 0;
    for (double g : v) mean += g;
    mean /= static_cast<double>(v.size());
    for (double g : v) var += (g - mean) * (g - mean);
    const double dev = std::sqrt(var / static_cast<double>(v.size())) + 1e-9;
    for (double& g : v) g = (g - mean) / dev;
    return v;
}

// Two levels of a pack are two pictures, not one recoloured: their light and dark structure differs
// (a recolouring keeps it: correlation 0.97 and more), for every pair of the first levels.
TEST(ArtArtwork, LevelsOfAPackAreDifferentCompositions) {
    constexpr int kCompared = 6;
    const auto correlate = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
        return sum / static_cast<double>(a.size());
    };
    for (const Picture& p : Pictures()) {
        std::vector<std::vector<double>> structures;
        for (int level = 0; level < kCompared; ++level) structures.push_back(Structure(p.draw(96, level)));
        // The measure does see a recolouring as the same picture: the first level under an orange veil.
        Canvas veiled = p.draw(96, 0);
        for (int y = 0; y < veiled.Height(); ++y)
            for (int x = 0; x < veiled.Width(); ++x)
                veiled.Pixel(x, y) = Lerp(veiled.Pixel(x, y), Rgba{1, 0.5f, 0.25f, 1}, 0.3);
        EXPECT_GT(correlate(Structure(veiled), structures[0]), 0.97) << p.packId;
        for (int a = 0; a < kCompared; ++a)
            for (int b = a + 1; b < kCompared; ++b) {
                const double correlation =
                    correlate(structures[static_cast<std::size_t>(a)], structures[static_cast<std::size_t>(b)]);
                EXPECT_LT(correlation, 0.93)
                    << p.packId << ": levels " << a + 1 << " and " << b + 1 << " look alike (" << correlation << ")";
            }
    }
}

TEST(ArtArtwork, APictureIsTheSameEveryTimeItIsDrawn) {
    for (const Picture& p : Pictures()) {
        const auto first = p.draw(64, 7).ToRgb8(), second = p.draw(64, 7).ToRgb8();
        EXPECT_EQ(first, second) << p.packId;
    }
}

}  // namespace
}  // namespace Orvane::Shardfit::Art
