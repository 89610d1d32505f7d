/*
 * Keeps one controller alive across scenes and passes the game's start-up and events to the social
 * SDK. Awake claims `instance`, then either activates an SDK that is already running or starts it
 * with callbacks that come back through `instance`. Calls into the SDK go through Guarded, so an
 * exception ends that block and nothing more.
 */
#include "services/social_sdk_controller.h"

#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/world.h"
#include "platform/social_sdk.h"

namespace tessel {
namespace {

// Runs `call` at once and swallows whatever it throws. Statements after the throwing one in the
// same block are skipped, so what must run regardless belongs outside it.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        // The social SDK is optional; the game carries on without it.
    }
}

}  // namespace

void SocialSdkController::Awake() {
    if (!instance) {
        instance = this;
        engine::Operations::Register("SocialSdkController.OnSdkCoverChanged", this,
                                     [this](const engine::OperationArgs& args) {
                                         // A missing or non-boolean argument counts as true, which
                                         // sets the clock running.
                                         bool shown = true;
                                         if (!args.empty()) {
                                             if (auto* b = std::get_if<bool>(&args[0])) shown = *b;
                                         }
                                         OnSdkCoverChanged(shown);
                                         return std::string();
                                     });
    } else {
        // Awake still runs to its end after this, so a second copy also reports an activation to a
        // running SDK.
        world().Destroy(gameObject());
    }
    gameObject()->DontDestroyOnLoad();

    engine::World* w = &world();
    Guarded([w] {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::ActivateApp();
        } else {
            // Through `instance`, so callbacks never reach a copy that has gone.
            SocialSdk::Init(
                w->mainQueue(),
                [] {
                    if (instance) instance->InitCallback();
                },
                [](bool isGameShown) {
                    if (instance) instance->OnSdkCoverChanged(isGameShown);
                });
        }
        SocialSdk::SetAdvertiserTrackingEnabled(true);
    });
}

void SocialSdkController::OnDestroy() {
    engine::Operations::Unregister(this);
    // A second copy is destroyed while the first lives on, so only the owner may clear the
    // pointer.
    if (instance == this) instance = nullptr;
}

void SocialSdkController::LogEvent(std::string_view eventName) {
    Guarded([eventName] { SocialSdk::LogAppEvent(eventName); });
}

void SocialSdkController::InitCallback() {
    Guarded([] {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::ActivateApp();
        } else {
            engine::Debug::Log("Failed to initialise the social SDK");
        }
    });
}

void SocialSdkController::OnSdkCoverChanged(bool isGameShown) {
    // Scaled game time stands still at 0.
    world().time().timeScale = isGameShown ? 1.0f : 0.0f;
}

SocialSdkController* CreateSocialSdkController(engine::World& world) {
    return world.CreateObject("SocialSdk")->AddComponent<SocialSdkController>();
}

}  // namespace tessel
