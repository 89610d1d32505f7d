#pragma once
// An RGBA8 picture in memory, top row first: what the procedural textures produce, what a
// screenshot reads back and what a texture uploads.
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace tessel::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    glm::u8vec4 Pixel(int x, int y) const {
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace tessel::render
