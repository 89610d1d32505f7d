/*
 * Makes the symbol atlas and the icon pictures on a worker thread started by the constructor, and
 * hands them over on request. The thread and the owner share atlas_, iconFont_ and icons_ without
 * a lock; the rule that allows this is that both Take methods join the thread before they read.
 * RasterIcon draws an icon twice, outlined in dark and plain in white, and lays the second over
 * the first.
 */
#include "render/startup_pictures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <utility>

#include "render/font_lookup.h"
#include "render/procedural_textures.h"
#include "render/text.h"

namespace tessel::render {

namespace {

constexpr std::array<IconGlyph, 5> kIcons{
    {{"lock", 0xF023}, {"gift", 0xF06B}, {"snowflake", 0xF2DC}, {"key", 0xF084}, {"leaf", 0xF06C}}};

}  // namespace

std::span<const IconGlyph> IconGlyphs() {
    return kIcons;
}

Image RasterIcon(const std::string& fontPath, uint32_t codepoint, int size) {
    Image out;
    if (!TTF_WasInit()) return out;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) return out;
    // Size 112 gives an outline of 8; below 42 the floor of 2 holds.
    const int outline = std::max(2, size / 14);
    TTF_SetFontOutline(font, outline);
    SDL_Surface* back = TTF_RenderGlyph32_Blended(font, codepoint, {40, 28, 60, 255});
    TTF_SetFontOutline(font, 0);
    SDL_Surface* face = TTF_RenderGlyph32_Blended(font, codepoint, {255, 255, 255, 255});
    TTF_CloseFont(font);
    SDL_Surface* b = back ? SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_Surface* f = face ? SDL_ConvertSurfaceFormat(face, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (back) SDL_FreeSurface(back);
    if (face) SDL_FreeSurface(face);
    if (b && f) {
        // The longer side plus 4 leaves at least 2 pixels of clear edge around the outline.
        const int side = std::max(b->w, b->h) + 4;
        out = Image(side, side);
        // Both centred: the face over its outline.
        auto blit = [&out, side](SDL_Surface* s) {
            const int ox = (side - s->w) / 2;
            const int oy = (side - s->h) / 2;
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x) {
                    const int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= side || ty >= side) continue;
                    const uint8_t* src = row + x * 4;
                    uint8_t* dst = out.At(tx, ty);
                    const float a = src[3] / 255.0f;
                    const float da = dst[3] / 255.0f;
                    // Source-over with unmultiplied colours: the blended sum is divided by the
                    // resulting alpha, and a fully clear result is written as black rather than
                    // dividing by zero.
                    const float oa = a + da * (1.0f - a);
                    for (int k = 0; k < 3; ++k) {
                        const float c =
                            oa > 0.0f ? (src[k] * a + dst[k] * da * (1.0f - a)) / oa : 0;
                        dst[k] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f));
                    }
                    dst[3] = static_cast<uint8_t>(std::clamp(oa * 255.0f, 0.0f, 255.0f));
                }
            }
        };
        blit(b);
        blit(f);
    }
    if (b) SDL_FreeSurface(b);
    if (f) SDL_FreeSurface(f);
    return out;
}

StartupPictures::StartupPictures() {
    // Started in the body, when all members exist: worker_ is declared before the ones the thread
    // writes.
    worker_ = std::thread([this] {
        // fontconfig's look-up is kept for the process; the renderer's text system reads it.
        iconFont_ = SystemFontPath(FontFace::Icons);
        atlas_ = MakeSymbolAtlas();
        // The atlas is already made here, so a failed start costs only the icons.
        if (TTF_Init() != 0) return;
        for (const IconGlyph& icon : kIcons) {
            icons_.push_back(RasterIcon(iconFont_, icon.codepoint, kIconPixels));
        }
        TTF_Quit();
    });
}

StartupPictures::~StartupPictures() {
    Wait();
}

void StartupPictures::Wait() {
    // After the first join the thread is no longer joinable, so later calls return at once.
    if (worker_.joinable()) worker_.join();
}

Image StartupPictures::TakeSymbolAtlas() {
    Wait();
    return std::exchange(atlas_, Image());
}

std::vector<Image> StartupPictures::TakeIcons(const std::string& fontPath) {
    Wait();
    // Checked before the exchange, so a mismatch leaves the icons in place for a later call.
    if (fontPath != iconFont_) return {};
    return std::exchange(icons_, {});
}

}  // namespace tessel::render
