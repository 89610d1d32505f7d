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

#include <vector>

#include "engine/world.h"
#include "rendered_game.h"

namespace tessel {
namespace {

using StillLevel = bench::RenderedGame;

// Level 30 past its opening (the goal panel gone, every tile in place), drawn once.
StillLevel* BuildStill() {
    StillLevel* s = bench::OpenRenderedGame();
    if (!s->ok()) return s;
    s->driver->Handle(R"({"cmd":"start","level":30})");
    s->driver->Handle(R"({"cmd":"advance","seconds":8})");
    engine::World& world = s->game->world();
    s->renderer.Draw(world, s->size);
    s->game->Step(1.0f / 60.0f);
    if (s->renderer.Changed(world, s->size)) s->error = "level 30 does not come to rest";
    return s;
}

StillLevel& Still() {
    static StillLevel* still = BuildStill();
    return *still;
}

void BM_StillScreenCheck(benchmark::State& state) {
    StillLevel& s = Still();
    if (!s.ok()) {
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
