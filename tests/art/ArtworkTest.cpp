/*
 * Checks that the artwork agrees with the data that refers to it. One test compares the pictures
 * with the packs listed in the catalogue file, one compares the palette text with the colours in
 * code, and one draws each icon and measures its alpha. The tests share no state and can run in
 * any order.
 */
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "art/Artwork.h"

namespace Orvane::Shardfit::Art {
namespace {

TEST(ArtArtwork, EveryPackOfTheCatalogueHasItsOwnPicture) {
    std::ifstream in(std::string(SHARDFIT_SOURCE_DIR) + "/assets/catalogue.json");
    ASSERT_TRUE(in) << "no catalogue";
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    std::set<std::string> pictures;
    for (const Picture& p : Pictures()) EXPECT_TRUE(pictures.insert(p.packId).second) << "two pictures for " << p.packId;
    std::set<std::string> packs;
    for (const auto& bundle : catalogue.at("bundles"))
        for (const auto& pack : bundle.at("packs")) packs.insert(pack.at("packId").get<std::string>());
    // Comparing whole sets catches both directions: a pack that has no picture and a picture whose
    // pack is not in the catalogue.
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

}  // namespace
}  // namespace Orvane::Shardfit::Art
