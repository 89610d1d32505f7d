#include "shell/game_service_controller.h"

#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "engine/world.h"

namespace tessel {

GameServiceController::GameServiceController() = default;
GameServiceController::~GameServiceController() = default;

void GameServiceController::Awake() {
    if (!instance) instance = this;
    gameObject()->DontDestroyOnLoad();
    level = UserData::level;
}

void GameServiceController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameServiceController::SetConfigController(std::unique_ptr<RemoteConfigController> controller) {
    configController_ = std::move(controller);
}

RemoteConfigController* CurrentRemoteConfig() {
    return GameServiceController::instance ? GameServiceController::instance->configController() : nullptr;
}

}  // namespace tessel
