#pragma once
// A hidden window for tests that draw. SDL's offscreen driver renders through EGL, so no X
// server or Xvfb is needed. (Sanitizer builds keep the GL driver loaded for the leak checker:
// see the window.)
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/sdl/window.h"

namespace tessel::render::testing {

inline std::unique_ptr<sdl::Window> OpenTestWindow(sdl::GlApi api = sdl::GlApi::Auto,
                                                   int width = 540, int height = 960,
                                                   int multisample = 4) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sdl::WindowOptions options;
    options.hidden = true;
    options.width = width;
    options.height = height;
    options.api = api;
    options.multisample = multisample;
    options.multisampleOnSoftware = true;  // screenshots keep their smooth edges
    std::string error;
    auto window = sdl::Window::Create(options, &error);
    EXPECT_TRUE(window) << error;
    return window;
}

}  // namespace tessel::render::testing
