#pragma once
// The shell's service object with a given remote configuration in force, for the tests of rooms
// below the shell that read it through CurrentRemoteConfig.
#include <memory>

#include "data/remote_config_controller.h"
#include "engine/world.h"
#include "shell/game_service_controller.h"

namespace tessel::testing {

inline GameServiceController* ServiceWithConfig(engine::World& world,
                                                std::unique_ptr<RemoteConfigController> config) {
    auto* service = world.CreateObject("GameService")->AddComponent<GameServiceController>();
    service->SetConfigController(std::move(config));
    return service;
}

}  // namespace tessel::testing
