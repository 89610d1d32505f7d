/*
 * Checks the two tile looks and the slot plates built from them. The first test pins the face
 * order, the colour count and how distinct the colours are within a set and between the sets; the
 * second checks that materials keep the order of their set and that the slot plates differ.
 */
#include "supply/tile_palette.h"

#include <gtest/gtest.h>

#include <set>

namespace tessel {
namespace {

TEST(TilePaletteTest, TwoDifferentSetsOfEightColoursWithTheirOwnFaces) {
    const std::vector<std::string> faces1{"face_circle",  "face_square", "face_triangle",
                                          "face_diamond", "face_star",   "face_cross",
                                          "face_heart",   "face_ring"};
    const std::vector<std::string> faces2{"face_bars",    "face_dots", "face_moon",  "face_drop",
                                          "face_hexagon", "face_plus", "face_arrow", "face_wave"};
    EXPECT_EQ(FaceSprites(TileVisualSet1()), faces1);
    EXPECT_EQ(FaceSprites(TileVisualSet2()), faces2);
    for (const auto* set : {&TileVisualSet1(), &TileVisualSet2()}) {
        ASSERT_EQ(set->size(), static_cast<std::size_t>(kTileColorCount));
        // Equal colours collapse into one entry, so a duplicate makes the size check below fail.
        std::set<std::tuple<float, float, float>> colours;
        for (const TileColor& c : *set) {
            colours.insert({c.color.r, c.color.g, c.color.b});
            // Saturated: the strongest channel stands well above the weakest.
            const float hi = std::max({c.color.r, c.color.g, c.color.b});
            const float lo = std::min({c.color.r, c.color.g, c.color.b});
            // The leaf green comes nearest to this limit: (187 - 102) / 255 is about 0.33.
            EXPECT_GT(hi - lo, 0.3f) << c.name;
            EXPECT_FLOAT_EQ(c.color.a, 1.0f);
        }
        EXPECT_EQ(colours.size(), set->size());
    }
    int same = 0;
    for (int i = 0; i < kTileColorCount; ++i) {
        // Adds 1 for an index where both sets share a colour, so switching sets must recolour the
        // whole range.
        same += TileVisualSet1()[static_cast<std::size_t>(i)].color ==
                TileVisualSet2()[static_cast<std::size_t>(i)].color;
    }
    EXPECT_EQ(same, 0);
}

TEST(TilePaletteTest, MaterialsFollowTheSetAndSlotPlatesDiffer) {
    const auto materials = MakeTileMaterials(TileVisualSet2());
    ASSERT_EQ(materials.size(), 8u);
    for (std::size_t i = 0; i < materials.size(); ++i)
        EXPECT_EQ(materials[i]->color, TileVisualSet2()[i].color);
    const SlotMaterials slots = MakeSlotMaterials();
    EXPECT_NE(slots.normal->color, slots.selected->color);
    EXPECT_NE(slots.normal->color, slots.locked->color);
    EXPECT_NE(slots.selected->color, slots.locked->color);
}

}  // namespace
}  // namespace tessel
