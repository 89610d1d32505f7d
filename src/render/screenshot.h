#pragma once
// Reads back what was drawn, for screenshots and for tests that look at the picture.
#include <string>

#include <glm/vec2.hpp>

#include "render/image.h"

namespace tessel::render {

// The current framebuffer's colour (call before presenting), top row first.
Image ReadFramebuffer(glm::ivec2 size);
bool SavePng(const Image& image, const std::string& path, std::string* error);
// Both of the above.
bool SaveScreenshot(glm::ivec2 size, const std::string& path, std::string* error);

}  // namespace tessel::render
