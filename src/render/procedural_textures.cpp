/*
 * Draws the tile symbols, the glow, the hexagon ring and the particle sprites on the CPU, pixel by
 * pixel, from formulas. Small distance functions give the distance from a point to an outline,
 * negative inside a filled shape, and TileSymbolDistance combines them into symbols. DrawSymbol
 * and Paint map pixels to a square from -1 to 1 with y up and store the result as alpha over
 * white. The atlas makers place several pictures in one image, and the matching rect functions
 * must use the same cell layout. Nothing is kept between calls.
 */
#include "render/procedural_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tessel::render {

namespace {

using glm::vec2;

constexpr float kPi = 3.14159265358979f;

// Zero counts as positive, so multiplying by the result never wipes out a distance, as a plain
// sign of 0 would for a point on the extension of an edge.
float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}
float Dot2(vec2 v) {
    return glm::dot(v, v);
}

float Circle(vec2 p, float r) {
    return glm::length(p) - r;
}

// b is the half size with the rounding included: r is taken off the box and added back. With b =
// 0.47 and r = 0.05, the point (0.47, 0) gives 0.05 - 0.05 = 0. r must not exceed the smaller half
// size.
float RoundBox(vec2 p, vec2 b, float r) {
    const vec2 q = glm::abs(p) - b + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Unsigned, so callers subtract a thickness to get a shape. Clamping h gives round ends; a and b
// must differ, or it divides by zero.
float Segment(vec2 p, vec2 a, vec2 b) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    const vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = Sign(e0.x * e2.y - e0.y * e2.x);
    // x holds the squared distance to an edge and y the side of it, positive inside. The
    // componentwise minimum keeps the nearest edge and turns y negative if the point is outside
    // any of them. s makes the winding of the corners irrelevant.
    const vec2 d = glm::min(glm::min(vec2(Dot2(pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     vec2(Dot2(pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            vec2(Dot2(pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * Sign(d.y);
}

// b holds the half diagonals. Symmetry folds the point into one quadrant, so a single edge is
// measured.
float Rhombus(vec2 p, vec2 b) {
    p = glm::abs(p);
    const vec2 q = b - 2.0f * p;
    const float h = std::clamp((q.x * b.x - q.y * b.y) / glm::dot(b, b), -1.0f, 1.0f);
    const float d = glm::length(p - 0.5f * b * vec2(1.0f - h, 1.0f + h));
    return d * Sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

float Star5(vec2 p, float r, float rf) {
    const vec2 k1(0.809016994375f, -0.587785252292f);
    const vec2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * Sign(p.y * ba.x - p.x * ba.y);
}

// Works in its own frame: the tip is at the origin, the notch at (0, 1), and the right lobe is a
// circle around (0.25, 0.75). Callers must shift and scale to centre it.
float Heart(vec2 p) {
    p.x = std::abs(p.x);
    if (p.y + p.x > 1.0f) return std::sqrt(Dot2(p - vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    return std::sqrt(
               std::min(Dot2(p - vec2(0.0f, 1.0f)), Dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
           Sign(p.x - p.y);
}

// r is the distance from the centre to a flat side, not to a corner; the sides at top and bottom
// are horizontal.
float Hexagon(vec2 p, float r) {
    const glm::vec3 k(-0.866025404f, 0.5f, 0.577350269f);
    p = glm::abs(p);
    p -= 2.0f * std::min(glm::dot(vec2(k.x, k.y), p), 0.0f) * vec2(k.x, k.y);
    p -= vec2(std::clamp(p.x, -k.z * r, k.z * r), r);
    return glm::length(p) * Sign(p.y);
}

// A cone from a circle of radius r1 to one of r2 at height h (both centred on x = 0).
float UnevenCapsule(vec2 p, float r1, float r2, float h) {
    p.x = std::abs(p.x);
    // The slope of the side, which needs |r1 - r2| <= h or the root below fails. k then tells
    // whether the lower circle, the upper circle or the side is nearest.
    const float b = (r1 - r2) / h;
    const float a = std::sqrt(1.0f - b * b);
    const float k = glm::dot(p, vec2(-b, a));
    if (k < 0.0f) return glm::length(p) - r1;
    if (k > a * h) return glm::length(p - vec2(0.0f, h)) - r2;
    return glm::dot(p, vec2(a, b)) - r1;
}

vec2 Rotate(vec2 p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float Wave(vec2 p) {
    float d = 1e9f;
    for (float yc : {0.24f, -0.24f}) {
        constexpr int kSteps = 32;
        vec2 prev;
        for (int i = 0; i <= kSteps; ++i) {
            const float x = -0.58f + 1.16f * static_cast<float>(i) / kSteps;
            const vec2 cur(x, yc + 0.13f * std::sin(x * kPi * 1.6f));
            // The first pass only supplies a starting point, as prev holds nothing yet.
            if (i > 0) d = std::min(d, Segment(p, prev, cur));
            prev = cur;
        }
    }
    return d - 0.095f;
}

}  // namespace

std::string_view TileSymbolName(TileSymbol s) {
    // Must follow the enum's order, since the value is used as the index.
    static constexpr std::array<std::string_view, kTileSymbolCount> kNames = {
        "circle", "square", "triangle", "diamond", "star",    "cross", "heart", "ring",
        "bars",   "dots",   "moon",     "drop",    "hexagon", "plus",  "arrow", "wave"};
    const int i = static_cast<int>(s);
    return i >= 0 && i < kTileSymbolCount ? kNames[static_cast<size_t>(i)] : "?";
}

// Amounts subtracted after a shape grow it and round its corners. Symbols must stay inside the -1
// to 1 square, or they would be cut off at their cell.
float TileSymbolDistance(TileSymbol symbol, vec2 p) {
    switch (symbol) {
        case TileSymbol::Circle:
            return Circle(p, 0.44f);
        case TileSymbol::Square:
            return RoundBox(p, vec2(0.47f), 0.05f);
        case TileSymbol::Triangle:
            return Triangle(p, {0.0f, 0.6f}, {0.6f, -0.46f}, {-0.6f, -0.46f}) - 0.04f;
        case TileSymbol::Diamond:
            return Rhombus(p, {0.46f, 0.62f}) - 0.02f;
        case TileSymbol::Star:
            return Star5(p - vec2(0.0f, -0.05f), 0.64f, 0.45f) - 0.03f;
        case TileSymbol::Cross: {
            const vec2 q = Rotate(p, kPi / 4.0f);
            return std::min(RoundBox(q, {0.66f, 0.14f}, 0.07f), RoundBox(q, {0.14f, 0.66f}, 0.07f));
        }
        case TileSymbol::Heart:
            // Dividing the point enlarges the heart; multiplying the result brings the distance
            // back to the caller's units, so its edge stays one pixel soft.
            return Heart((p - vec2(0.0f, -0.55f)) / 1.1f) * 1.1f;
        case TileSymbol::Ring:
            // The absolute value turns the disc into a band, here from radius 0.31 to 0.57.
            return std::abs(Circle(p, 0.44f)) - 0.13f;
        case TileSymbol::Bars: {
            float d = 1e9f;
            for (float y : {-0.36f, 0.0f, 0.36f}) {
                d = std::min(d, RoundBox(p - vec2(0.0f, y), {0.54f, 0.1f}, 0.08f));
            }
            return d;
        }
        case TileSymbol::Dots: {
            float d = 1e9f;
            for (vec2 c :
                 {vec2(-0.3f, 0.3f), vec2(0.3f, 0.3f), vec2(-0.3f, -0.3f), vec2(0.3f, -0.3f)}) {
                d = std::min(d, Circle(p - c, 0.2f));
            }
            return d;
        }
        case TileSymbol::Moon:
            // The maximum with a negated distance cuts the second circle out of the first.
            return std::max(Circle(p, 0.56f), -Circle(p - vec2(0.3f, 0.18f), 0.46f));
        case TileSymbol::Drop:
            return UnevenCapsule(p - vec2(0.0f, -0.2f), 0.4f, 0.02f, 0.8f);
        case TileSymbol::Hexagon:
            return Hexagon(p, 0.5f) - 0.04f;
        case TileSymbol::Plus:
            return std::min(RoundBox(p, {0.6f, 0.17f}, 0.07f), RoundBox(p, {0.17f, 0.6f}, 0.07f));
        case TileSymbol::Arrow: {
            const float head = Triangle(p, {0.0f, 0.64f}, {0.52f, 0.04f}, {-0.52f, 0.04f}) - 0.03f;
            const float shaft = RoundBox(p - vec2(0.0f, -0.26f), {0.16f, 0.36f}, 0.05f);
            return std::min(head, shaft);
        }
        case TileSymbol::Wave:
            return Wave(p);
    }
    // A value outside the enum counts as far outside, so it draws an empty picture.
    return 1.0f;
}

namespace {

void DrawSymbol(Image& image, int x0, int y0, int size, TileSymbol symbol) {
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const vec2 p((static_cast<float>(x) + 0.5f) / half - 1.0f,
                         1.0f - (static_cast<float>(y) + 0.5f) / half);
            // Scaled to pixels, so the edge fades over one pixel at any size: a distance of 0
            // gives alpha 128, half a pixel outwards gives 0.
            const float d = TileSymbolDistance(symbol, p) * half;
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* px = image.At(x0 + x, y0 + y);
            // White even where alpha is 0, so linear filtering brings no dark fringe into the
            // edge.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
}

}  // namespace

Image MakeSymbolImage(TileSymbol symbol, int size) {
    Image image(size, size);
    DrawSymbol(image, 0, 0, size, symbol);
    return image;
}

Image MakeSymbolAtlas(int cell) {
    Image image(cell * 4, cell * 4);
    for (int i = 0; i < kTileSymbolCount; ++i) {
        DrawSymbol(image, (i % 4) * cell, (i / 4) * cell, cell, static_cast<TileSymbol>(i));
    }
    return image;
}

glm::vec4 SymbolAtlasRect(int index) {
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second one. With sixteen symbols, -1 becomes 15, the last cell.
    index = ((index % kTileSymbolCount) + kTileSymbolCount) % kTileSymbolCount;
    return {static_cast<float>(index % 4) * 0.25f, static_cast<float>(index / 4) * 0.25f, 0.25f,
            0.25f};
}

namespace {

// alpha gets the point and half the size in pixels, which it needs for pixel-wide edges. Its
// result is clamped here, so it may overshoot.
template <typename AlphaFn>
void Paint(Image& image, int x0, int y0, int size, AlphaFn alpha) {
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const vec2 p((static_cast<float>(x) + 0.5f) / half - 1.0f,
                         1.0f - (static_cast<float>(y) + 0.5f) / half);
            const float a = std::clamp(alpha(p, half), 0.0f, 1.0f);
            uint8_t* px = image.At(x0 + x, y0 + y);
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
}

float GlowAlpha(vec2 p, float) {
    const float r = glm::length(p);
    // Without this, the squared falloff would rise again past the rim and light the corners.
    if (r >= 1.0f) return 0.0f;
    const float edge = 1.0f - r;
    return edge * edge * (0.55f + 0.45f * std::exp(-r * r * 9.0f));
}

}  // namespace

Image MakeGlowImage(int size) {
    Image image(size, size);
    Paint(image, 0, 0, size, GlowAlpha);
    return image;
}

Image MakeHexRingImage(int size, float apothem) {
    Image image(size, size);
    Paint(image, 0, 0, size, [apothem](vec2 p, float half) {
        // Measured from the outline on both sides, so the halo spreads inwards as well as
        // outwards.
        const float d = std::abs(Hexagon(p, apothem));
        const float band = std::clamp(0.5f - (d - 0.06f) * half, 0.0f, 1.0f);
        const float halo = 0.8f * std::exp(-d * 6.0f);
        // Nothing may reach the picture's edge, or its square would show.
        const float fade =
            std::clamp((1.0f - std::max(std::abs(p.x), std::abs(p.y))) * 8.0f, 0.0f, 1.0f);
        return std::max(band, halo) * fade;
    });
    return image;
}

Image MakeParticleAtlas(int cell) {
    Image image(cell * 2, cell * 2);
    Paint(image, 0, 0, cell, GlowAlpha);
    Paint(image, cell, 0, cell, [](vec2 p, float half) {
        // Enlarging the point shrinks the star, whose tips then end near 0.56 and leave room for
        // the halo. In the corners the halo turns negative, and the maximum with core discards it.
        const float d = Star5(p * 1.15f, 0.64f, 0.42f) / 1.15f;
        const float core = std::clamp(0.5f - d * half, 0.0f, 1.0f);
        const float halo = 0.35f * std::exp(-std::max(d, 0.0f) * 9.0f) * (1.0f - glm::length(p));
        return std::max(core, halo);
    });
    Paint(image, 0, cell, cell, [](vec2 p, float) {
        // Stretching y by 4 squeezes the round falloff into a flat streak a quarter as tall as it
        // is long.
        const float r = glm::length(p * vec2(1.0f, 4.0f));
        if (r >= 1.0f) return 0.0f;
        return (1.0f - r) * (1.0f - r);
    });
    Paint(image, cell, cell, cell, [](vec2 p, float) {
        const float r = glm::length(p);
        const float t = (r - 0.72f) / 0.13f;
        // At the cut the ring has already faded to about 0.01, so no visible step remains.
        return r >= 1.0f ? 0.0f : std::exp(-t * t);
    });
    return image;
}

// Cells run left to right, then down, so the enum's values must match the order painted in
// MakeParticleAtlas: value 3 starts at (0.5, 0.5).
glm::vec4 ParticleAtlasRect(ParticleSprite sprite) {
    const int i = static_cast<int>(sprite);
    return {static_cast<float>(i % 2) * 0.5f, static_cast<float>(i / 2) * 0.5f, 0.5f, 0.5f};
}

}  // namespace tessel::render
