#include "shell/boot.h"

#include "economy/popup_remove_ads.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "platform/build_settings.h"
#include "platform/pass_code.h"
#include "play/gameplay_scene.h"
#include "services/ad_services.h"
#include "services/rate_popup.h"
#include "shell/game_service_controller.h"
#include "shell/home_ui.h"
#include "shell/scene_loading.h"
#include "ui/scene_index.h"
#include "ui/sound_manager.h"

namespace tessel {

void RegisterGameScenes(engine::World& world) {
    world.screen().maxFrameAspect = kPortraitAspect;
    world.RegisterScene(SceneIndex::splash, BuildSplashScene);
    world.RegisterScene(SceneIndex::home, BuildHomeScene);
    RegisterGameplayScene(world);
    RegisterGameServiceTemplate(world);
    RegisterRatePopupTemplate(world);
    RegisterPopupRemoveAdsTemplate(world);
}

void CreatePersistentObjects(engine::World& world, AudioOutput* audio) {
    BuildSettingsResult settings = LoadBuildSettings(world.assets().Resolve(kBuildSettingsFile));
    for (const auto& error : settings.errors) engine::Debug::LogError(error);
    if (settings.ok() && !IsValidPassCodeHash(settings.settings.developerPassCodeHash)) {
        // Said without the value: it is a secret's hash, and perhaps the secret by mistake.
        engine::Debug::LogError(std::string(kBuildSettingsFile) +
                                ": developerPassCodeHash: not a salted pass-code hash; the "
                                "developer panel stays locked");
    }
    GameServiceController::buildSettings = settings.settings;

    engine::World::Construction scope(world);
    world.Instantiate("GameService");
    // The ad layer lives beside the service object; malformed keys are reported inside and
    // leave ads off while play goes on.
    CreateAdServices(world, AdNetworkSettingsFrom(settings.settings),
                     settings.settings.applicationId);
    engine::GameObject* sound = world.CreateObject("SoundManager");
    sound->AddComponent<SoundManager>()->output = audio;
}

}  // namespace tessel
