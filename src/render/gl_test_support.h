#pragma once
// A hidden window for tests that draw. SDL's offscreen driver renders through EGL, so no X
// server or Xvfb is needed.
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/sdl/window.h"

namespace tessel::render::testing {

// Mesa keeps a few allocations until exit. Closing a window unloads the driver, after which the
// leak checker can no longer tell that they are Mesa's (the suppressions name its modules),
// so tests keep the driver loaded for the life of the process.
inline void PinGlDriver() {
    static const bool pinned = [] {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

inline std::unique_ptr<sdl::Window> OpenTestWindow(sdl::GlApi api = sdl::GlApi::Auto,
                                                   int width = 540, int height = 960,
                                                   int multisample = 4) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PinGlDriver();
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
