#pragma once
// What every start makes before its first frame without a GL context: the system's font files,
// the tile symbol atlas and the icon glyphs. Opening the window and its context keeps the main
// thread some 50 ms on a software rasteriser; made on a worker meanwhile, these cost the start
// next to nothing. The pictures are the very ones the renderer would make itself.
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "render/image.h"

namespace tessel::render {

struct IconGlyph {
    const char* name;  // the picture's name in the scene
    uint32_t codepoint;
};

// The scene's pictures that are glyphs of the icon font, in the order they are made.
std::span<const IconGlyph> IconGlyphs();
inline constexpr int kIconPixels = 112;

// A Font Awesome glyph as a white picture with a dark outline, so a tint colours its face;
// empty when SDL_ttf is not started or the font does not open.
Image RasterIcon(const std::string& fontPath, uint32_t codepoint, int size);

class StartupPictures {
public:
    // Starts the worker. SDL_ttf is started and stopped on it, so no font may be open or
    // opening on another thread until the first Take (the renderer's Init takes them first).
    StartupPictures();
    ~StartupPictures();
    StartupPictures(const StartupPictures&) = delete;
    StartupPictures& operator=(const StartupPictures&) = delete;

    // Each waits for the worker and hands its picture over once (empty after).
    Image TakeSymbolAtlas();
    // The icons, one per IconGlyphs() entry (empty where one did not raster), when made from
    // `fontPath`; none when the worker used another font.
    std::vector<Image> TakeIcons(const std::string& fontPath);

private:
    void Wait();

    std::thread worker_;
    Image atlas_;
    std::string iconFont_;
    std::vector<Image> icons_;
};

}  // namespace tessel::render
