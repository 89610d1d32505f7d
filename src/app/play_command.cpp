#include <iostream>

#include "app/app_commands.h"
#include "app/game.h"
#include "data/user_data.h"
#include "shell/game_service_controller.h"
#include "shell/scene_index.h"
#ifdef TESSEL_WITH_WINDOW
#include "app/front_end.h"
#endif

namespace tessel {

int RunPlay(const CommonOptions& common, const PlayOptions& play) {
    GameOptions options;
    options.dataDir = common.dataDir;
    options.assets = common.assets;
    options.seed = common.seed;
    if (!ParseSize(play.size, options.width, options.height)) {
        std::cerr << "tessel: --size must look like 540x960\n";
        return 2;
    }
    Game game(options);
    int scene = play.scene >= 0 ? play.scene : SceneIndex::splash;
    if (play.level > 0) {
        UserData::level = play.level;
        scene = SceneIndex::gameplay;
    }
#ifdef TESSEL_WITH_WINDOW
    FrontEndOptions fe;
    fe.width = options.width;
    fe.height = options.height;
    fe.fullscreen = play.fullscreen;
    std::string error;
    std::unique_ptr<FrontEnd> front = FrontEnd::Create(game, fe, &error);
    if (!front) {
        std::cerr << "tessel: cannot open a window: " << error << "\n";
        return 1;
    }
    game.Boot(scene);
    if (play.level > 0) GameServiceController::level = play.level;
    int frame = 0;
    double dt = 1.0 / 60.0;
    while (front->PumpEvents()) {
        // A long stall (a dragged window) must not fast-forward the rules.
        game.Step(static_cast<float>(std::min(dt, 0.1)));
        front->Render();
        ++frame;
        if (!play.screenshot.empty() && frame >= play.frames) {
            if (!front->Screenshot(play.screenshot, &error)) {
                std::cerr << "tessel: screenshot failed: " << error << "\n";
                return 1;
            }
            break;
        }
        dt = front->Pace();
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
