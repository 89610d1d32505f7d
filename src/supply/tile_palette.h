#pragma once
// The looks of tiles and slots: two visual sets of eight colours, each colour with its own face
// picture so that colours can be told apart without seeing colour, and the three slot plates.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/render_components.h"

namespace tessel {

struct TileColor {
    std::string name;
    glm::vec4 color;
    std::string face;  // sprite on the tile's top and bottom
};

inline constexpr int kTileColorCount = 8;

// Set 1 is the classic look, set 2 the refreshed one (chosen by the remote "use_visual_ver2").
const std::vector<TileColor>& TileVisualSet1();
const std::vector<TileColor>& TileVisualSet2();

std::vector<engine::MaterialPtr> MakeTileMaterials(const std::vector<TileColor>& set);
std::vector<std::string> FaceSprites(const std::vector<TileColor>& set);

struct SlotMaterials {
    engine::MaterialPtr normal;
    engine::MaterialPtr selected;
    engine::MaterialPtr locked;
};
SlotMaterials MakeSlotMaterials();

}  // namespace tessel
