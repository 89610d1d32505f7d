// A layer copied through its tiles must put every pixel it holds on screen exactly once, and
// only opaque pixels may skip blending.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "render/image.h"
#include "render/layer_tiles.h"

namespace tessel::render {
namespace {

// Overwrites the half-open box x0..x1, y0..y1 without blending, so a later box replaces an earlier
// one. Equal corners paint nothing, which the "nothing" case relies on.
void Paint(Image& img, int x0, int y0, int x1, int y1, glm::u8vec4 c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

// Every rectangle lies on the picture, none overlaps another, each pixel that is not zero
// lies in one, and the opaque ones hold only opaque pixels.
void ExpectCoversExactlyOnce(const Image& img, const LayerTiles& tiles) {
    std::vector<int> hits(static_cast<size_t>(img.width) * img.height, 0);
    std::vector<bool> opaque(hits.size(), false);
    // A failed ASSERT inside this lambda leaves only the lambda, so the pixel checks below still
    // run.
    auto mark = [&](const std::vector<Rect>& rects, bool isOpaque) {
        for (const Rect& r : rects) {
            ASSERT_GE(r.x, 0.0f);
            ASSERT_GE(r.y, 0.0f);
            ASSERT_LE(r.right(), static_cast<float>(img.width));
            ASSERT_LE(r.top(), static_cast<float>(img.height));
            // The casts lose nothing, as tile rectangles have whole-number edges.
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.top()); ++y) {
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
                    const size_t i = static_cast<size_t>(y) * img.width + x;
                    ++hits[i];
                    opaque[i] = isOpaque;
                }
            }
        }
    };
    mark(tiles.opaque, true);
    mark(tiles.blended, false);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const size_t i = static_cast<size_t>(y) * img.width + x;
            const glm::u8vec4 p = img.Pixel(x, y);
            ASSERT_LE(hits[i], 1) << x << "," << y;
            // A zero pixel may be covered or not: a tile kept for one painted pixel covers its
            // empty neighbours too.
            if (p != glm::u8vec4(0)) {
                ASSERT_EQ(hits[i], 1) << x << "," << y;
            }
            if (opaque[i]) {
                ASSERT_EQ(p.a, 255) << x << "," << y;
            }
        }
    }
}

// Adds the areas without looking for overlaps; ExpectCoversExactlyOnce is what rules those out.
float Area(const std::vector<Rect>& rects) {
    float a = 0.0f;
    for (const Rect& r : rects) a += r.w * r.h;
    return a;
}

TEST(LayerTiles, KeepsOnlyTheTilesThatHoldPixelsAndSortsThemByOpacity) {
    // The expected areas count whole tiles, not painted pixels: a single see-through pixel costs
    // its full tile, 8 x 8 = 64.
    struct Case {
        std::string name;
        glm::ivec4 box;  // painted x0, y0, x1, y1
        glm::u8vec4 color;
        float opaqueArea;
        float blendedArea;
    };
    // A 40 x 24 picture in tiles of 8: 5 x 3 tiles.
    const Case cases[] = {
        {"nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
        {"one see-through pixel", {9, 1, 10, 2}, {10, 10, 10, 40}, 0, 64},
        {"glow without alpha", {9, 1, 10, 2}, {30, 0, 0, 0}, 0, 64},
        {"opaque on tile edges", {8, 8, 24, 16}, {1, 2, 3, 255}, 128, 0},
        // Whole tiles 1..2 of row 1 and the cut ones around them.
        {"opaque off the edges", {4, 8, 28, 16}, {1, 2, 3, 255}, 128, 128},
        {"a corner tile", {38, 20, 40, 24}, {0, 0, 0, 255}, 0, 64},
        {"all of it", {0, 0, 40, 24}, {9, 9, 9, 255}, 960, 0},
    };
    // For "opaque off the edges", x runs from 4 to 28 in row 1. Tiles 1 and 2 are filled, giving 2
    // x 64 = 128 opaque, while tiles 0 and 3 are half filled, so their zero pixels make them
    // blended, another 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(40, 24);
        Paint(img, c.box.x, c.box.y, c.box.z, c.box.w, c.color);
        const LayerTiles tiles = FindLayerTiles(img.rgba.data(), {img.width, img.height}, 8);
        EXPECT_FLOAT_EQ(Area(tiles.opaque), c.opaqueArea);
        EXPECT_FLOAT_EQ(Area(tiles.blended), c.blendedArea);
        ExpectCoversExactlyOnce(img, tiles);
    }
}

TEST(LayerTiles, PicturesWithoutTileSizedSidesAreCoveredExactlyOnce) {
    // A fixed seed gives the same boxes on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const glm::ivec2 size : {glm::ivec2(37, 29), glm::ivec2(64, 16), glm::ivec2(5, 70)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Image img(size.x, size.y);
        // Scattered boxes, some opaque, some not, some overlapping.
        for (int i = 0; i < 6; ++i) {
            const int x0 = static_cast<int>(random() % size.x);
            const int y0 = static_cast<int>(random() % size.y);
            // The start lies inside the picture and at least 1 is added, so even after clipping a
            // box is one pixel wide or more.
            const int x1 = std::min(size.x, x0 + 1 + static_cast<int>(random() % 20));
            const int y1 = std::min(size.y, y0 + 1 + static_cast<int>(random() % 20));
            // Odd boxes are opaque and even ones see-through, so one tile can hold both kinds.
            const auto a = static_cast<uint8_t>(i % 2 ? 255 : 90);
            Paint(img, x0, y0, x1, y1, {a, a, a, a});
        }
        const LayerTiles tiles = FindLayerTiles(img.rgba.data(), size, 8);
        // Each box paints at least one pixel that is not zero, so at least one list has an entry.
        EXPECT_FALSE(tiles.opaque.empty() && tiles.blended.empty());
        ExpectCoversExactlyOnce(img, tiles);
    }
}

TEST(ScreenWithout, GivesEveryPixelOutsideTheHolesToExactlyOnePiece) {
    const glm::ivec2 screen(60, 40);
    const std::vector<std::vector<Rect>> layouts = {
        {},
        {{0, 0, 60, 40}},
        {{10.25f, 5.5f, 20.0f, 12.75f}},
        // Side by side, one reaching past the screen, one touching the other's edge.
        {{-5, 30, 20, 15}, {15, 30, 10, 4.5f}, {40.5f, 2, 30, 7}},
        {{5, 5, 10, 10}, {30, 12, 8, 20}, {20, 0, 5, 40}},
    };
    for (size_t n = 0; n < layouts.size(); ++n) {
        SCOPED_TRACE("layout " + std::to_string(n));
        const std::vector<Rect>& holes = layouts[n];
        // In the last layout the band from y = 12 to 15 is crossed by all three holes, which
        // leaves the pieces 0 to 5, 15 to 20, 25 to 30 and 38 to 60.
        const std::vector<Rect> pieces = ScreenWithout(holes, screen);
        auto count = [](const std::vector<Rect>& rects, float x, float y) {
            int inside = 0;
            for (const Rect& r : rects) {
                // The far edges are excluded, so a point on an edge shared by two rectangles
                // counts for one of them only.
                inside += x >= r.x && x < r.right() && y >= r.y && y < r.top();
            }
            return inside;
        };
        for (int y = 0; y < screen.y; ++y) {
            for (int x = 0; x < screen.x; ++x) {
                // Pixels are judged at their centres, as a rasteriser does without multisampling.
                // With a hole starting at 10.25, pixel 10 (centre 10.5) is in the hole and pixel 9
                // (centre 9.5) is not.
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                // Holes are capped at one, so overlapping holes would be allowed, but pieces are
                // not capped: two pieces over one pixel make the sum 2 and fail.
                const int inHole = std::min(1, count(holes, cx, cy));
                ASSERT_EQ(inHole + count(pieces, cx, cy), 1) << x << "," << y;
            }
        }
        // A piece without area contains no pixel centre, so the count above would not notice it.
        for (const Rect& r : pieces) {
            EXPECT_GT(r.w, 0.0f);
            EXPECT_GT(r.h, 0.0f);
        }
    }
}

}  // namespace
}  // namespace tessel::render
