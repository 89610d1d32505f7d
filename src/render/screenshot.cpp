/*
 * Reads drawn pixels back from GL into an opaque picture and hands it to SDL_image to be written
 * as a PNG. A size that is not positive travels on as an empty image, which the saving step turns
 * into an error message, so the combined call needs no check of its own.
 */
#include "render/screenshot.h"

#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>
#include <fmt/core.h>

namespace tessel::render {

Image ReadFramebuffer(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return {};
    Image bottomUp(size.x, size.y);
    // Rows are packed without padding, matching the width * 4 bytes that each image row holds.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.rgba.data());
    // GL hands rows bottom first; pictures are stored top first.
    Image image(size.x, size.y);
    const size_t row = static_cast<size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(image.At(0, y), bottomUp.At(0, size.y - 1 - y), row);
    }
    // Blending can leave partial alpha in the framebuffer, which would make the PNG see-through
    // there.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        if (error) *error = fmt::format("{}: nothing to save", path);
        return false;
    }
    // The surface borrows the image's pixels, so freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = fmt::format("{}: {}", path, SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        if (error) *error = fmt::format("{}: cannot write PNG: {}", path, IMG_GetError());
        return false;
    }
    return true;
}

bool SaveScreenshot(glm::ivec2 size, const std::string& path, std::string* error) {
    return SavePng(ReadFramebuffer(size), path, error);
}

}  // namespace tessel::render
