#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/app_commands.h"
#include "app/asset_check.h"
#include "app/frame_loop.h"
#include "app/game.h"
#include "board/map_generator.h"
#include "data/user_data.h"
#include "platform/data_dir.h"
#include "shell/game_service_controller.h"
#include "ui/scene_index.h"
#ifdef TESSEL_WITH_WINDOW
#include "app/front_end.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/web_page.h"
#endif

namespace tessel {

namespace {

// Every authored level, and past them as far as the player has got (levels go round again).
int HighestPlayableLevel() {
    return std::max<int>(MapGenerator::maxCountOfMapFile, UserData::level);
}

#ifdef TESSEL_WITH_WINDOW
// The clock bench/compare reads before it starts the game (CLOCK_MONOTONIC, as Python's).
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool VideoDriverChosen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}
#endif

}  // namespace

int RunPlay(const CommonOptions& common, const PlayOptions& play) {
    GameOptions options;
    options.dataDir = common.dataDir;
    options.assets = common.assets;
    options.seed = common.seed;
    options.keepLevelInMemory = play.level && !play.saveLevel;
#ifdef __EMSCRIPTEN__
    // The browser stores the folder file by file after each change: a small log stays cheap.
    options.analyticsMaxBytes = 512 * 1024;
#endif
    // A screenshot run is no level played.
    if (play.screenshot.empty()) options.recordDir = LevelRecordDir(options.dataDir);
    if (!ParseSize(play.size, options.width, options.height)) {
        std::cerr << "tessel: --size must look like 540x960\n";
        return 2;
    }
    // A broken or half-installed assets folder is refused here, before it can show an empty board.
    std::ostringstream report;
    const std::filesystem::path passFile =
        (options.dataDir.empty() ? DefaultDataDir() : options.dataDir) / "assets-checked";
    if (CheckAssetsForPlay(common.assets, passFile, report).status != 0) {
        std::cerr << report.str() << "tessel: the assets in " << common.assets
                  << " are broken (see above)\n";
        return 1;
    }
    Game game(options);
    int scene = play.scene >= 0 ? play.scene : SceneIndex::splash;
    if (play.level) {
        const int highest = HighestPlayableLevel();
        if (*play.level < 1 || *play.level > highest) {
            std::cerr << "tessel: --level must be from 1 to " << highest << "\n";
            return 2;
        }
        UserData::level = *play.level;
        scene = SceneIndex::gameplay;
    }
#ifdef TESSEL_WITH_WINDOW
    FrontEndOptions fe;
    fe.width = options.width;
    fe.height = options.height;
    fe.fullscreen = play.fullscreen;
    // Screenshots, and anyone who named a video driver, are served offscreen as asked.
    fe.requireDisplay = play.screenshot.empty() && !VideoDriverChosen();
    std::string error;
    std::unique_ptr<FrontEnd> front = FrontEnd::Create(game, fe, &error);
    if (!front) {
        std::cerr << "tessel: cannot open a window: " << error << "\n";
        if (fe.requireDisplay) {
            std::cerr
                << "tessel: playing needs a desktop session; without one, "
                   "SDL_VIDEODRIVER=offscreen tessel play --screenshot shot.png saves a picture\n";
        }
        return 1;
    }
    game.Boot(scene);
    if (play.level) GameServiceController::level = *play.level;
#ifdef __EMSCRIPTEN__
    AttachWebPage(game, *front);
#endif
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    int frame = 0;
    int shown = 0;
    int status = 0;
    double dt = 1.0 / 60.0;
    RunFrameLoop([&] {
        if (!front->PumpEvents()) return false;
        if (play.screenshot.empty()) {
            game.RunRealTime(dt);
        } else {
            // A picture after N drawn frames: one step each.
            game.Step(static_cast<float>(std::min(dt, 0.1)));
        }
        const Clock::time_point drawStart = Clock::now();
        // A picture is always drawn; a still screen is not drawn again while playing.
        const bool drawn = play.screenshot.empty() ? front->RenderIfChanged() : front->Render();
        ++frame;
        if (!play.screenshot.empty() && frame >= play.frames) {
            if (!front->Screenshot(play.screenshot, &error)) {
                std::cerr << "tessel: screenshot failed: " << error << "\n";
                status = 1;
            }
            return false;
        }
        if (drawn) {
            front->Present();
            ++shown;
            if (play.timing) {
                const Clock::time_point now = Clock::now();
                // At once: bench/compare starts its reading of the idle CPU from this line.
                if (shown == 1) std::cout << "first-frame-ns " << MonotonicNs() << std::endl;
                std::cout << "frame-ms "
                          << std::chrono::duration<double, std::milli>(now - drawStart).count()
                          << "\n";
            }
        }
        if (play.quitAfter) {
            const double ran = std::chrono::duration<double>(Clock::now() - started).count();
            if (*play.quitAfter <= 0 ? shown > 0 : ran >= *play.quitAfter) return false;
        }
        // Playing, a still screen may sleep until something is due; its frames come first,
        // before the events that may have woken it.
        dt = front->Pace(play.screenshot.empty() ? game.StillAhead(1.0) : 0.0);
        if (const double waited = front->waitedSeconds(); waited > 0.0) {
            game.RunWaitedTime(waited);
            dt = std::max(0.0, dt - waited);
        }
        return true;
    });
    if (status != 0) return status;
    if (play.timing) {
        std::cout << "frames " << game.world().time().frameCount << " stepped "
                  << game.framesStepped() << " looped " << frame << " shown " << shown << "\n";
    }
    game.Flush();
    return 0;
#else
    // Without a window: the game runs on its own clock for a moment and says where it got to.
    game.Boot(scene);
    for (int i = 0; i < play.frames; ++i) game.Step(1.0f / 60.0f);
    std::cout << "scene " << game.world().activeScene() << " after " << play.frames << " frames\n";
    return 0;
#endif
}

}  // namespace tessel
