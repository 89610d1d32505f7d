#include "shell/boot.h"

#include "engine/world.h"
#include "play/gameplay_scene.h"
#include "shell/game_service_controller.h"
#include "shell/home_ui.h"
#include "shell/scene_index.h"
#include "shell/scene_loading.h"
#include "shell/sound_manager.h"

namespace tessel {

void RegisterGameScenes(engine::World& world) {
    world.RegisterScene(SceneIndex::splash, BuildSplashScene);
    world.RegisterScene(SceneIndex::home, BuildHomeScene);
    RegisterGameplayScene(world);
}

void CreatePersistentObjects(engine::World& world, AudioOutput* audio) {
    engine::World::Construction scope(world);
    engine::GameObject* service = world.CreateObject("GameService");
    service->AddComponent<GameServiceController>();
    engine::GameObject* sound = world.CreateObject("SoundManager");
    sound->AddComponent<SoundManager>()->output = audio;
}

}  // namespace tessel
