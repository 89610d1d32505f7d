#pragma once
// The authored game configuration (assets/GameConfig.json). Only its ad timing record is read by
// the game; remote values are written into that record at run time.
#include <string>
#include <string_view>
#include <vector>

#include "data/remote_config_controller.h"

namespace engine {
class Assets;
}

namespace tessel {

struct GameConfigScriptable {
    RemoteConfigData remoteConfig;
};

struct GameConfigLoadResult {
    GameConfigScriptable config;
    // One line per problem, naming the file and the member; the other members still load.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

inline constexpr const char* kGameConfigAsset = "GameConfig";

// {"remoteConfig":{"interTimestep":10,"levelStartShowingInter":1}}. Absent members keep their
// defaults; a member of the wrong type is an error and keeps its default.
GameConfigLoadResult ParseGameConfig(std::string_view text, std::string_view fileName);
GameConfigLoadResult LoadGameConfig(const engine::Assets& assets);

}  // namespace tessel
