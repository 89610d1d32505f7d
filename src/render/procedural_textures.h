#pragma once
// Pictures made in code: the tile face symbols that tell colours apart for colour-blind players,
// and the soft sprites of the particle effects. Each is drawn from a signed distance field on
// the CPU, so edges are anti-aliased at any size.
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "render/image.h"

namespace tessel::render {

enum class TileSymbol {
    Circle,
    Square,
    Triangle,
    Diamond,
    Star,
    Cross,
    Heart,
    Ring,
    Bars,
    Dots,
    Moon,
    Drop,
    Hexagon,
    Plus,
    Arrow,
    Wave,
};
inline constexpr int kTileSymbolCount = 16;

std::string_view TileSymbolName(TileSymbol symbol);
// Signed distance (negative inside) at p in [-1, 1]^2, y up, in units of half the picture.
float TileSymbolDistance(TileSymbol symbol, glm::vec2 p);
// White symbol on transparent, `size` x `size`.
Image MakeSymbolImage(TileSymbol symbol, int size = 128);
// All sixteen in a 4 x 4 grid of `cell`-sized squares, in enum order, row by row from the top.
Image MakeSymbolAtlas(int cell = 128);
// The atlas rectangle (x, y, w, h) of symbol `index` (wrapped into 0..15), v = 0 at the top.
glm::vec4 SymbolAtlasRect(int index);

// A soft round glow, white, alpha falling off from the centre.
Image MakeGlowImage(int size = 64);

// A glowing hexagonal ring (flat edges up and down), white: a bright band at `apothem` (of the
// half size) with a soft halo either side, clear in the middle.
Image MakeHexRingImage(int size = 128, float apothem = 0.62f);

enum class ParticleSprite { Glow, Star, Spark, Ring };
// Glow, star, spark and ring in a 2 x 2 grid.
Image MakeParticleAtlas(int cell = 64);
glm::vec4 ParticleAtlasRect(ParticleSprite sprite);

}  // namespace tessel::render
