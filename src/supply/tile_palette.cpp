/*
 * Holds the colours, face names and materials that give tiles and slots their looks. The two
 * visual sets are built once and shared by reference; MakeTileMaterials and FaceSprites walk a set
 * in order, so index i means the same colour in the set, the materials and the faces.
 */
#include "supply/tile_palette.h"

#include <memory>

namespace tessel {
namespace {

// Dividing by 255.0f keeps the fractions that an integer division would drop: 239 becomes about
// 0.937. Alpha is fixed at opaque.
glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace

const std::vector<TileColor>& TileVisualSet1() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<TileColor> set{
        {"coral", Rgb(239, 83, 80), "face_circle"},    {"leaf", Rgb(102, 187, 106), "face_square"},
        {"sky", Rgb(66, 165, 245), "face_triangle"},   {"sun", Rgb(255, 202, 40), "face_diamond"},
        {"grape", Rgb(171, 71, 188), "face_star"},     {"lagoon", Rgb(38, 198, 218), "face_cross"},
        {"tangerine", Rgb(255, 143, 0), "face_heart"}, {"rose", Rgb(236, 64, 122), "face_ring"},
    };
    return set;
}

const std::vector<TileColor>& TileVisualSet2() {
    static const std::vector<TileColor> set{
        {"cherry", Rgb(229, 57, 53), "face_bars"},     {"mint", Rgb(0, 200, 150), "face_dots"},
        {"cobalt", Rgb(57, 73, 171), "face_moon"},     {"lemon", Rgb(253, 216, 53), "face_drop"},
        {"violet", Rgb(126, 87, 194), "face_hexagon"}, {"peach", Rgb(255, 138, 101), "face_plus"},
        {"lime", Rgb(156, 204, 101), "face_arrow"},    {"magenta", Rgb(216, 27, 96), "face_wave"},
    };
    return set;
}

std::vector<engine::MaterialPtr> MakeTileMaterials(const std::vector<TileColor>& set) {
    std::vector<engine::MaterialPtr> materials;
    materials.reserve(set.size());
    for (const TileColor& c : set) {
        // A fresh material per call, so changing one leaves the shared set alone.
        auto m = std::make_shared<engine::Material>();
        m->name = "tile_" + c.name;
        m->color = c.color;
        materials.push_back(std::move(m));
    }
    return materials;
}

std::vector<std::string> FaceSprites(const std::vector<TileColor>& set) {
    std::vector<std::string> faces;
    faces.reserve(set.size());
    for (const TileColor& c : set) faces.push_back(c.face);
    return faces;
}

SlotMaterials MakeSlotMaterials() {
    auto make = [](const char* name, glm::vec4 color, float emission) {
        auto m = std::make_shared<engine::Material>();
        m->name = name;
        m->color = color;
        m->emission = emission;
        return m;
    };
    // The order must match the fields normal, selected, locked; they share one type, so a swap
    // would still compile.
    return {make("slot_normal", Rgb(214, 222, 235), 0.0f),
            make("slot_selected", Rgb(255, 241, 168), 0.35f),
            make("slot_locked", Rgb(120, 126, 140), 0.0f)};
}

}  // namespace tessel
