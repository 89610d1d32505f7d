#pragma once
// Where a cached layer holds pixels, found once when it is drawn, so copying it each frame
// touches only those places: a software rasteriser pays for every pixel it covers.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "render/ui_renderer.h"

namespace tessel::render {

struct LayerTiles {
    std::vector<Rect> opaque;   // every pixel fully opaque: copied without blending
    std::vector<Rect> blended;  // some pixel partly see-through: blended over the frame
};

// Splits `size` into square tiles of `tile` pixels (the last row and column may be smaller),
// drops the tiles whose pixels are all zero and sorts the others. `rgba` holds size.x * size.y
// pixels, row after row; the rectangles use the same rows, so either orientation works.
// Neighbouring tiles of one kind are joined; no two rectangles overlap.
LayerTiles FindLayerTiles(const uint8_t* rgba, glm::ivec2 size, int tile);

// The screen less `holes`, as rectangles that overlap neither each other nor a hole: bands
// between the holes' edges, split around the holes crossing them. They share the holes' edges
// exactly, so the rasteriser gives each pixel to one of them or to a hole, never to both.
std::vector<Rect> ScreenWithout(const std::vector<Rect>& holes, glm::ivec2 viewport);

}  // namespace tessel::render
