/*
 * Turns pixels or holes into lists of rectangles to draw. FindLayerTiles classes each tile by its
 * pixels, joins equal neighbours into runs along a row, then lets a run grow over the following
 * rows while its ends and kind stay the same. ScreenWithout cuts the screen into bands at the
 * holes' edges and sweeps each band from left to right for the gaps. Neither keeps state between
 * calls.
 */
#include "render/layer_tiles.h"

#include <algorithm>

namespace tessel::render {
namespace {

enum class Kind : uint8_t { Empty, Opaque, Blended };

struct Run {
    int x0, x1;  // tiles [x0, x1)
    int y0, y1;  // tile rows [y0, y1)
    Kind kind;
};

}  // namespace

LayerTiles FindLayerTiles(const uint8_t* rgba, glm::ivec2 size, int tile) {
    LayerTiles out;
    if (!rgba || size.x <= 0 || size.y <= 0 || tile <= 0) return out;
    // Rounds up so that a cut tile counts: 37 pixels in tiles of 8 give (37 + 7) / 8 = 5 columns,
    // the last 5 pixels wide.
    const int cols = (size.x + tile - 1) / tile;
    const int rows = (size.y + tile - 1) / tile;
    std::vector<Kind> kinds(static_cast<size_t>(cols) * rows, Kind::Empty);
    std::vector<uint8_t> any(static_cast<size_t>(cols));
    std::vector<uint8_t> partial(static_cast<size_t>(cols));
    for (int ty = 0; ty < rows; ++ty) {
        std::fill(any.begin(), any.end(), 0);
        std::fill(partial.begin(), partial.end(), 0);
        const int yEnd = std::min(size.y, (ty + 1) * tile);
        for (int y = ty * tile; y < yEnd; ++y) {
            const uint8_t* p = rgba + static_cast<size_t>(y) * size.x * 4;
            for (int x = 0; x < size.x; ++x, p += 4) {
                const int c = x / tile;
                // Colour counts as well as alpha, so a glow pixel such as (30, 0, 0, 0) keeps its
                // tile.
                any[c] |= p[0] | p[1] | p[2] | p[3];
                partial[c] |= p[3] != 255;
            }
        }
        // An all-zero tile is also marked partial, since its alpha is not 255, so emptiness has to
        // be tested first.
        for (int c = 0; c < cols; ++c) {
            kinds[static_cast<size_t>(ty) * cols + c] =
                !any[c] ? Kind::Empty : (partial[c] ? Kind::Blended : Kind::Opaque);
        }
    }

    // Runs of one kind along each row; a run identical to one in the row below extends it.
    std::vector<Run> runs;
    // Holds indices, not pointers, because runs may reallocate as it grows.
    std::vector<size_t> open;  // runs that reached the previous row
    for (int ty = 0; ty < rows; ++ty) {
        std::vector<size_t> next;
        for (int c = 0; c < cols;) {
            const Kind k = kinds[static_cast<size_t>(ty) * cols + c];
            int end = c + 1;
            while (end < cols && kinds[static_cast<size_t>(ty) * cols + end] == k) ++end;
            if (k != Kind::Empty) {
                // Both ends must match, or the joined shape would no longer be a rectangle.
                auto same = std::find_if(open.begin(), open.end(), [&](size_t i) {
                    return runs[i].x0 == c && runs[i].x1 == end && runs[i].kind == k;
                });
                if (same != open.end()) {
                    runs[*same].y1 = ty + 1;
                    next.push_back(*same);
                } else {
                    runs.push_back({c, end, ty, ty + 1, k});
                    next.push_back(runs.size() - 1);
                }
            }
            c = end;
        }
        open = std::move(next);
    }
    for (const Run& r : runs) {
        const float x0 = static_cast<float>(r.x0 * tile);
        const float y0 = static_cast<float>(r.y0 * tile);
        // The last tile may reach past the picture: with a width of 37, a run ending at column 5
        // stops at 37, not 40.
        const float x1 = static_cast<float>(std::min(size.x, r.x1 * tile));
        const float y1 = static_cast<float>(std::min(size.y, r.y1 * tile));
        (r.kind == Kind::Opaque ? out.opaque : out.blended).push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return out;
}

std::vector<Rect> ScreenWithout(const std::vector<Rect>& holes, glm::ivec2 viewport) {
    const float width = static_cast<float>(viewport.x);
    const float height = static_cast<float>(viewport.y);
    std::vector<float> edges{0.0f, height};
    for (const Rect& r : holes) {
        edges.push_back(std::clamp(r.y, 0.0f, height));
        edges.push_back(std::clamp(r.top(), 0.0f, height));
    }
    std::sort(edges.begin(), edges.end());
    // Without duplicates each band has a height above zero.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Rect> out;
    std::vector<std::pair<float, float>> crossing;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const float y0 = edges[i], y1 = edges[i + 1];
        crossing.clear();
        for (const Rect& r : holes) {
            // No hole's edge lies inside a band, so a hole either spans its whole height or misses
            // it.
            if (r.y <= y0 && r.top() >= y1) crossing.emplace_back(r.x, r.right());
        }
        std::sort(crossing.begin(), crossing.end());
        // x is how far the band is dealt with. For holes 0 to 15 and 15 to 25 on a screen 60 wide,
        // no gap opens between them and one piece, 25 to 60, is left.
        float x = 0.0f;
        for (const auto& [from, to] : crossing) {
            if (from > x) out.push_back({x, y0, std::min(from, width) - x, y1 - y0});
            x = std::max(x, to);
        }
        if (x < width) out.push_back({x, y0, width - x, y1 - y0});
    }
    return out;
}

}  // namespace tessel::render
