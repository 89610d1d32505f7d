// The face symbols must be told apart at a glance: each one distinct, anti-aliased, centred
// with a margin; and the atlas must hold exactly the single pictures.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "render/procedural_textures.h"

namespace tessel::render {
namespace {

// Averages the alpha channel: the index starts at 3 and steps by 4, so colour bytes are skipped.
// The result runs from 0 for a clear picture to 1 for a solid one, and a half-transparent pixel
// counts as about half.
double Coverage(const Image& img) {
    double sum = 0.0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i] / 255.0;
    return sum / (img.width * img.height);
}

TEST(TileSymbols, EachIsWhiteAntiAliasedAndLeavesAMargin) {
    std::set<std::string> names;
    for (int i = 0; i < kTileSymbolCount; ++i) {
        const auto symbol = static_cast<TileSymbol>(i);
        SCOPED_TRACE(std::string(TileSymbolName(symbol)));
        names.insert(std::string(TileSymbolName(symbol)));
        const Image img = MakeSymbolImage(symbol, 128);
        ASSERT_EQ(img.width, 128);
        const double c = Coverage(img);
        // A symbol must cover between 8% and 55% of its picture, so neither a hairline nor a
        // nearly solid block passes.
        EXPECT_GT(c, 0.08);
        EXPECT_LT(c, 0.55);
        int partial = 0;
        glm::dvec2 centroid(0.0);
        double mass = 0.0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const glm::u8vec4 p = img.Pixel(x, y);
                EXPECT_EQ(p.r, 255);
                if (p.a > 0 && p.a < 255) ++partial;
                // The margin is 8 of 128 pixels on a side, a sixteenth of the picture. Smoothed
                // edges count too, since alpha must be exactly 0 there.
                if (x < 8 || y < 8 || x >= 120 || y >= 120) {
                    EXPECT_EQ(p.a, 0) << x << "," << y;
                }
                centroid += glm::dvec2(x, y) * (p.a / 255.0);
                mass += p.a / 255.0;
            }
        }
        EXPECT_GT(partial, 60) << "edges should be smooth";
        // Alpha-weighted mean position. The coverage check above does not stop the test when it
        // fails, so a blank picture would reach this line with a mass of 0 and give NaN, which
        // fails the two checks below as well.
        centroid /= mass;
        EXPECT_NEAR(centroid.x, 64.0, 16.0);
        EXPECT_NEAR(centroid.y, 64.0, 16.0);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kTileSymbolCount));
}

TEST(TileSymbols, EveryPairDiffersInALargeArea) {
    std::vector<Image> all;
    for (int i = 0; i < kTileSymbolCount; ++i)
        all.push_back(MakeSymbolImage(static_cast<TileSymbol>(i), 64));
    for (int a = 0; a < kTileSymbolCount; ++a) {
        for (int b = a + 1; b < kTileSymbolCount; ++b) {
            int differing = 0;
            for (size_t i = 3; i < all[a].rgba.size(); i += 4) {
                // Counts a pixel when one picture is mostly opaque and the other mostly clear
                // there; small differences along smoothed edges stay under the threshold.
                differing += std::abs(int(all[a].rgba[i]) - int(all[b].rgba[i])) > 128;
            }
            // Integer division gives 4096 / 40 = 102, so at least 103 pixels, about 2.5% of the
            // picture, must differ.
            EXPECT_GT(differing, 64 * 64 / 40)
                << TileSymbolName(static_cast<TileSymbol>(a)) << " vs "
                << TileSymbolName(static_cast<TileSymbol>(b));
        }
    }
}

TEST(TileSymbols, DistanceIsNegativeInsideAndPositiveFarOut) {
    for (int i = 0; i < kTileSymbolCount; ++i) {
        const auto s = static_cast<TileSymbol>(i);
        // Points near two opposite corners must be outside for each symbol, which catches a shape
        // whose sign is flipped or that spills past its margin.
        EXPECT_GT(TileSymbolDistance(s, {0.95f, 0.95f}), 0.0f) << TileSymbolName(s);
        EXPECT_GT(TileSymbolDistance(s, {-0.95f, -0.95f}), 0.0f) << TileSymbolName(s);
    }
    EXPECT_LT(TileSymbolDistance(TileSymbol::Circle, {0.0f, 0.0f}), 0.0f);
    EXPECT_GT(TileSymbolDistance(TileSymbol::Ring, {0.0f, 0.0f}), 0.0f) << "a ring is hollow";
    EXPECT_LT(TileSymbolDistance(TileSymbol::Ring, {0.44f, 0.0f}), 0.0f);
    // The arrow points up: wide near the top, narrow shaft below.
    EXPECT_LT(TileSymbolDistance(TileSymbol::Arrow, {0.3f, 0.15f}), 0.0f);
    EXPECT_GT(TileSymbolDistance(TileSymbol::Arrow, {0.3f, -0.4f}), 0.0f);
}

TEST(TileSymbols, AtlasCellsMatchTheSinglePictures) {
    const Image atlas = MakeSymbolAtlas(32);
    ASSERT_EQ(atlas.width, 128);
    ASSERT_EQ(atlas.height, 128);
    for (int i = 0; i < kTileSymbolCount; ++i) {
        const Image one = MakeSymbolImage(static_cast<TileSymbol>(i), 32);
        const glm::vec4 r = SymbolAtlasRect(i);
        // The rectangle holds fractions of the 128-pixel atlas. Symbol 6 sits in column 2, row 1,
        // so x0 = 0.5 * 128 = 64 and y0 = 0.25 * 128 = 32.
        const int x0 = static_cast<int>(r.x * 128.0f);
        const int y0 = static_cast<int>(r.y * 128.0f);
        EXPECT_FLOAT_EQ(r.z, 0.25f);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(atlas.Pixel(x0 + x, y0 + y), one.Pixel(x, y)) << "symbol " << i;
            }
        }
    }
    EXPECT_EQ(SymbolAtlasRect(17), SymbolAtlasRect(1));
    // Negative indices must wrap upwards; a bare % in C++ would leave -1 as it is.
    EXPECT_EQ(SymbolAtlasRect(-1), SymbolAtlasRect(15));
}

TEST(GlowTexture, BrightestInTheMiddleFadingToNothingAtTheEdge) {
    const Image g = MakeGlowImage(64);
    EXPECT_GT(g.Pixel(32, 32).a, 200);
    EXPECT_EQ(g.Pixel(0, 0).a, 0);
    EXPECT_EQ(g.Pixel(63, 32).a, 0);
    // Walks right from the middle and lets neighbours be equal, because rounding to 8 bits can
    // give two pixels the same alpha.
    for (int x = 33; x < 63; ++x) EXPECT_LE(g.Pixel(x, 32).a, g.Pixel(x - 1, 32).a);
}

TEST(ParticleAtlas, FourSpritesInTheirQuarters) {
    const Image a = MakeParticleAtlas(32);
    ASSERT_EQ(a.width, 64);
    for (ParticleSprite s : {ParticleSprite::Glow, ParticleSprite::Star, ParticleSprite::Spark,
                             ParticleSprite::Ring}) {
        const glm::vec4 r = ParticleAtlasRect(s);
        // 64 is the atlas side, two cells of 32, so each offset comes out as 0 or 32.
        const int x0 = static_cast<int>(r.x * 64.0f);
        const int y0 = static_cast<int>(r.y * 64.0f);
        int lit = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) lit += a.Pixel(x0 + x, y0 + y).a > 32;
        }
        EXPECT_GT(lit, 20) << static_cast<int>(s);
        EXPECT_LT(a.Pixel(x0, y0).a, 8) << "corners stay clear";
    }
    // The ring is hollow, the glow is not.
    const glm::vec4 ring = ParticleAtlasRect(ParticleSprite::Ring);
    // Adding 16 lands in the middle of the 32-pixel cell, where the ring must be clear.
    EXPECT_LT(a.Pixel(static_cast<int>(ring.x * 64) + 16, static_cast<int>(ring.y * 64) + 16).a, 8);
    EXPECT_GT(a.Pixel(16, 16).a, 150);
}

}  // namespace
}  // namespace tessel::render
