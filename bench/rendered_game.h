#pragma once
// The whole game in a hidden window with its renderer, on the home screen, for the benchmarks
// that draw real scenes. `error` says what failed; `window` is null without a display.
#ifdef TESSEL_WITH_WINDOW

#include <cstdlib>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "platform/sdl/window.h"
#include "render/scene_renderer.h"
#include "ui/scene_index.h"

namespace tessel::bench {

struct RenderedGame {
    std::unique_ptr<sdl::Window> window;
    std::unique_ptr<Game> game;
    std::unique_ptr<Driver> driver;
    render::SceneRenderer renderer;
    glm::ivec2 size{540, 960};
    std::string error;

    bool ok() const { return window && error.empty(); }
};

// Lives for the whole run: the benchmarks keep one each. `Scene` may add fields of its own.
template <typename Scene = RenderedGame>
Scene* OpenRenderedGame() {
    auto g = std::make_unique<Scene>();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sdl::WindowOptions w;
    w.hidden = true;
    w.width = g->size.x;
    w.height = g->size.y;
    g->window = sdl::Window::Create(w, &g->error);
    if (!g->window) return g.release();
    g->size = g->window->drawableSize();
    if (!g->renderer.Init(&g->error)) return g.release();
    GameOptions o;
    o.memoryStore = true;
    o.writeAnalytics = false;
    o.assets = std::string(TESSEL_SOURCE_DIR) + "/assets";
    o.seed = 7;
    o.width = g->size.x;
    o.height = g->size.y;
    g->game = std::make_unique<Game>(o);
    g->game->Boot(SceneIndex::home);
    g->driver = std::make_unique<Driver>(*g->game);
    return g.release();
}

}  // namespace tessel::bench

#endif  // TESSEL_WITH_WINDOW
