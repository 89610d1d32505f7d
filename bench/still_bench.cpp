// What a still screen costs each frame: level 30 at rest, drawn once, then asked again and again
// whether anything would draw differently. With walk=0 nothing was made or moved since the
// picture, the usual still frame, and only the drawn components' fields are read; with walk=1 a
// transform is set to the value it already has before each check, which sends the check through
// the whole tree. Before each check a buffer larger than the caches is written (not timed), as
// the rest of a loaded machine does while the game sleeps to its next tick.
//
//   SDL_VIDEODRIVER=offscreen ./bench --benchmark_filter=StillScreen
#ifdef TESSEL_WITH_WINDOW

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/world.h"
#include "platform/sdl/window.h"
#include "render/scene_renderer.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

struct StillLevel {
    std::unique_ptr<sdl::Window> window;
    std::unique_ptr<Game> game;
    std::unique_ptr<Driver> driver;
    render::SceneRenderer renderer;
    glm::ivec2 size{540, 960};
    std::string error;
};

StillLevel* BuildStill() {
    auto s = std::make_unique<StillLevel>();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sdl::WindowOptions w;
    w.hidden = true;
    w.width = s->size.x;
    w.height = s->size.y;
    s->window = sdl::Window::Create(w, &s->error);
    if (!s->window) return s.release();
    s->size = s->window->drawableSize();
    if (!s->renderer.Init(&s->error)) return s.release();

    GameOptions o;
    o.memoryStore = true;
    o.writeAnalytics = false;
    o.assets = std::string(TESSEL_SOURCE_DIR) + "/assets";
    o.seed = 7;
    o.width = s->size.x;
    o.height = s->size.y;
    s->game = std::make_unique<Game>(o);
    s->game->Boot(SceneIndex::home);
    s->driver = std::make_unique<Driver>(*s->game);
    s->driver->Handle(R"({"cmd":"start","level":30})");
    // Past the opening: the goal panel gone, every tile in place.
    s->driver->Handle(R"({"cmd":"advance","seconds":8})");
    engine::World& world = s->game->world();
    s->renderer.Draw(world, s->size);
    s->game->Step(1.0f / 60.0f);
    if (s->renderer.Changed(world, s->size)) s->error = "level 30 does not come to rest";
    return s.release();
}

StillLevel& Still() {
    static StillLevel* still = BuildStill();
    return *still;
}

void BM_StillScreenCheck(benchmark::State& state) {
    StillLevel& s = Still();
    if (!s.window || !s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    engine::World& world = s.game->world();
    engine::GameObject* root = world.roots().front();
    const bool walk = state.range(0) != 0;
    std::vector<char> other(32 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < other.size(); i += 64) ++other[i];
        if (walk) root->SetLocalPosition(root->localPosition());
        state.ResumeTiming();
        const bool changed = s.renderer.Changed(world, s.size);
        benchmark::DoNotOptimize(changed);
        if (changed) {
            state.SkipWithError("the still level changed");
            break;
        }
    }
    benchmark::DoNotOptimize(other.data());
}
BENCHMARK(BM_StillScreenCheck)->ArgName("walk")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessel

#endif  // TESSEL_WITH_WINDOW
