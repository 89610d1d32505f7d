// The cost of drawing the busiest board: the largest level with every slot holding a tall
// stack, tiles in the air, clear effects and the gameplay UI, through the scene renderer that
// walks the world; against the bare limit, Renderer3D alone fed the same instances (the meshes
// and the flat pictures on them: contact shadows, locks; same shaders, no world, no UI). Each
// iteration draws all, one after the other, and waits for the GPU, so they see the same machine
// load. Reports medians, 95th percentiles and ratios; `meshes_ratio` holds the scene against the
// meshes alone. The home scene's map with its upgrade screen and flying cubes is measured the
// same way.
//
//   SDL_VIDEODRIVER=offscreen ./bench --benchmark_filter=Frame
#ifdef TESSEL_WITH_WINDOW

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "board/bottom_cell.h"
#include "board/fx_spawner.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "economy/cube_spawner.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "render/renderer3d.h"
#include "render/scene_renderer.h"
#include "rendered_game.h"

namespace tessel {
namespace {

struct BusyBoard : bench::RenderedGame {
    std::vector<render::SceneRenderer::MeshDraw> draws;
    std::vector<render::SceneRenderer::SpriteDraw> sprites;
    render::CameraView camera;
    int tiles = 0;
};

// Colour runs of a tall stack on slot `i`: four runs of four, so merged stacks carry bands.
std::string StackColors(int i) {
    std::string out = "[";
    for (int run = 0; run < 4; ++run) {
        for (int k = 0; k < 4; ++k) {
            if (out.size() > 1) out += ",";
            out += std::to_string((i + run * 3) % 6);
        }
    }
    return out + "]";
}

BusyBoard* Build() {
    BusyBoard* b = bench::OpenRenderedGame<BusyBoard>();
    if (!b->ok()) return b;
    BusyBoard* raw = b;
    // Frames are drawn as the driver plays them, so effects start and age as in the game.
    b->driver->SetRenderer([](const std::string&) { return std::string(); },
                           [raw] { raw->renderer.Draw(raw->game->world(), raw->size); });
    Driver& d = *b->driver;
    d.Handle(R"({"cmd":"start","level":60})");
    d.Handle(R"({"cmd":"advance","seconds":3})");  // the level's goal panel has gone
    MapController* mc = MapController::instance;
    if (!mc) {
        b->error = "level 60 did not start";
        return b;
    }
    // Every slot but one gets a tall stack; the free one sits next to a stack whose top run
    // matches the tray, so the drop sends tiles flying.
    BottomCell* free = nullptr;
    for (std::size_t i = 0; i < mc->bottomCells.size(); ++i) {
        BottomCell* c = mc->bottomCells[i];
        if (c->isLocked) continue;
        if (!free && c->row == 3 && c->col == 0) {
            free = c;
            continue;
        }
        d.Handle("{\"cmd\":\"setStack\",\"row\":" + std::to_string(c->row) + ",\"col\":" +
                 std::to_string(c->col) + ",\"colors\":" + StackColors(static_cast<int>(i)) + "}");
    }
    if (!free) {
        b->error = "level 60 has no slot at row 3, column 0";
        return b;
    }
    const int top = free->nextToCells.empty() || !free->nextToCells[0]->hexaCellColumn
                        ? 0
                        : free->nextToCells[0]->hexaCellColumn->listCellColors.back();
    d.Handle("{\"cmd\":\"setTray\",\"stacks\":[[" + std::to_string(top) + "],[1,1,2],[3,3]]}");
    d.Handle("{\"cmd\":\"drop\",\"tray\":0,\"row\":3,\"col\":0}");
    d.Handle(R"({"cmd":"advance","seconds":0.3})");
    // Clear effects on top of the flight: sweeps and bursts on two stacks, a star on its way.
    if (FXSpawner* fx = FXSpawner::instance) {
        for (BottomCell* c : {mc->bottomCells.front(), mc->bottomCells.back()}) {
            const glm::vec3 at = c->gameObject()->position() + glm::vec3(0, 3.0f, 0);
            fx->SpawnFX(fx->fxClearSweep, at, 2.0f);
            fx->SpawnFX(fx->fxClearBurst, at, 2.0f);
        }
        fx->SpawnFX(fx->fxStarTrail, {b->size.x * 0.5f, b->size.y * 0.4f, 0.0f}, 4.0f);
    }
    d.Handle(R"({"cmd":"advance","seconds":0.1})");
    for (BottomCell* c : mc->bottomCells) {
        if (c->hexaCellColumn)
            b->tiles += static_cast<int>(c->hexaCellColumn->listHexaCells.size());
    }
    // One more frame records what the scene handed to Renderer3D.
    b->renderer.SetCapture(&b->draws, &b->sprites);
    b->renderer.Draw(b->game->world(), b->size);
    b->renderer.SetCapture(nullptr);
    if (const render::CameraView* cam = b->renderer.lastCamera()) b->camera = *cam;
    return b;
}

BusyBoard& Board() {
    static BusyBoard* board = Build();
    return *board;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5));
    return v[i];
}

void BM_FrameOfTheBusiestBoard(benchmark::State& state) {
    BusyBoard& b = Board();
    if (!b.ok()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    render::Renderer3D& bare = b.renderer.renderer3d();
    engine::World& world = b.game->world();
    std::vector<double> scene, limit, meshes;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    auto drawBare = [&](bool withSprites) {
        render::ClearFrame(b.size, {0.5f, 0.6f, 0.9f, 1.0f});
        bare.Begin(b.camera);
        for (const auto& d : b.draws) bare.Draw(*d.mesh, d.model, d.material, d.decal);
        if (withSprites) {
            for (const auto& d : b.sprites)
                bare.DrawSprite(*d.texture, d.uvRect, d.model, d.color, d.size);
        }
        bare.End();
        glFinish();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b.renderer.Draw(world, b.size);
        glFinish();
        const auto t1 = Clock::now();
        drawBare(true);
        const auto t2 = Clock::now();
        drawBare(false);
        const auto t3 = Clock::now();
        scene.push_back(ms(t1 - t0));
        limit.push_back(ms(t2 - t1));
        meshes.push_back(ms(t3 - t2));
    }
    const double sMed = Percentile(scene, 0.5), lMed = Percentile(limit, 0.5);
    const double mMed = Percentile(meshes, 0.5);
    const double sP95 = Percentile(scene, 0.95), lP95 = Percentile(limit, 0.95);
    state.counters["scene_ms"] = sMed;
    state.counters["scene_p95_ms"] = sP95;
    state.counters["bare_ms"] = lMed;
    state.counters["bare_p95_ms"] = lP95;
    state.counters["ratio"] = lMed > 0 ? sMed / lMed : 0.0;
    state.counters["p95_ratio"] = lP95 > 0 ? sP95 / lP95 : 0.0;
    state.counters["bare_meshes_ms"] = mMed;
    state.counters["meshes_ratio"] = mMed > 0 ? sMed / mMed : 0.0;
    state.counters["sprites"] = static_cast<double>(b.sprites.size());
    state.counters["meshes"] = static_cast<double>(b.draws.size());
    state.counters["tiles"] = b.tiles;
    state.counters["draw_calls_3d"] = b.renderer.stats().drawCalls3d;
    state.counters["draw_calls_ui"] = b.renderer.stats().drawCallsUi;
    state.counters["particles"] = b.renderer.stats().particles;
}
BENCHMARK(BM_FrameOfTheBusiestBoard)->Unit(benchmark::kMillisecond)->Iterations(300);

// The home scene at its busiest: the grandest building half built, the upgrade screen over it,
// the button held so cubes are in the air, and an element's effect playing. Run it on its own
// (--benchmark_filter=HomeMap) and compare scene_ms with the busiest board's.
using BusyHome = bench::RenderedGame;

BusyHome* BuildHome() {
    BusyHome* h = bench::OpenRenderedGame();
    if (!h->ok()) return h;
    BusyHome* raw = h;
    h->driver->SetRenderer([](const std::string&) { return std::string(); },
                           [raw] { raw->renderer.Draw(raw->game->world(), raw->size); });
    Driver& d = *h->driver;
    // Half of the cathedral (10450 to 12944) stands; 400 tiles wait.
    d.Handle(R"({"cmd":"set","key":"keyFilledHexaCount","int":11690})");
    d.Handle(R"({"cmd":"set","key":"keyRewardedUpgradeHexaCount","int":400})");
    d.Handle(R"({"cmd":"scene","index":1})");
    d.Handle(R"({"cmd":"advance","seconds":0.5})");
    engine::GameObject* button =
        h->game->world().FindByPath("MapCanvas/UpgradeScreen/ButtonUpgrade");
    if (!button || !button->activeInHierarchy()) {
        h->error = "the upgrade screen did not show";
        return h;
    }
    const glm::vec2 at = button->GetComponent<engine::RectTransform>()->ScreenRect().center();
    const float y = static_cast<float>(h->game->world().screen().height) - at.y;
    d.Handle("{\"cmd\":\"pointer\",\"action\":\"press\",\"x\":" + std::to_string(at.x) +
             ",\"y\":" + std::to_string(y) + "}");
    // Long enough for a full stream of cubes in the air and a redraw or two.
    d.Handle(R"({"cmd":"advance","seconds":0.4})");
    if (CubeSpawner* spawner = h->game->world().FindObjectOfType<CubeSpawner>()) {
        spawner->SpawnFxFullElement({0.0f, 6.0f, 0.0f});
        d.Handle(R"({"cmd":"advance","seconds":0.1})");
    }
    return h;
}

void BM_FrameOfTheHomeMapUpgrade(benchmark::State& state) {
    static BusyHome* home = BuildHome();
    BusyHome& h = *home;
    if (!h.ok()) {
        state.SkipWithError(h.error.c_str());
        return;
    }
    engine::World& world = h.game->world();
    std::vector<double> scene;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        h.renderer.Draw(world, h.size);
        glFinish();
        scene.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["scene_ms"] = Percentile(scene, 0.5);
    state.counters["scene_p95_ms"] = Percentile(scene, 0.95);
    state.counters["meshes"] = h.renderer.stats().meshes;
    state.counters["draw_calls_3d"] = h.renderer.stats().drawCalls3d;
    state.counters["draw_calls_ui"] = h.renderer.stats().drawCallsUi;
    state.counters["particles"] = h.renderer.stats().particles;
    int cubes = 0;
    if (CubeSpawner* spawner = world.FindObjectOfType<CubeSpawner>())
        cubes = spawner->cubesInFlight();
    state.counters["cubes"] = cubes;
}
BENCHMARK(BM_FrameOfTheHomeMapUpgrade)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace tessel

#endif  // TESSEL_WITH_WINDOW
