#include <iostream>

#include "app/app_commands.h"
#include "app/game.h"
#include "shell/scene_index.h"

namespace tessel {

// Without a window this is a short look at the game running on its own clock.
int RunPlay(const CommonOptions& common, const PlayOptions& play) {
    GameOptions options;
    options.dataDir = common.dataDir;
    options.assets = common.assets;
    options.seed = common.seed;
    Game game(options);
    game.Boot(play.scene >= 0 ? play.scene : SceneIndex::splash);
    for (int i = 0; i < play.frames; ++i) game.Step(1.0f / 60.0f);
    std::cout << "scene " << game.world().activeScene() << " after " << play.frames << " frames\n";
    return 0;
}

}  // namespace tessel
