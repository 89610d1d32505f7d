#pragma once
// Starts the social SDK when the first scene loads and forwards single app events to it. It
// survives scene loads; a second copy (from loading the first scene again) removes itself. The
// game must go on without the SDK, so every SDK failure is caught and dropped.
#include <string_view>

#include "engine/object.h"

namespace tessel {

class SocialSdkController : public engine::Behaviour {
public:
    static inline SocialSdkController* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void LogEvent(std::string_view eventName);
    // Accepted and not sent: the social SDK only takes bare app events from the game.
    void LogEvent(std::string_view eventName, std::string_view paramName,
                  std::string_view paramValue) {}
    void LogEvent(std::string_view eventName, std::string_view paramName,
                  std::string_view paramValue, std::string_view paramName2,
                  std::string_view paramValue2) {}

    void InitCallback();
    // The SDK's own screen covers the game (false) or hands it back (true).
    void OnSdkCoverChanged(bool isGameShown);
};

// The "SocialSdk" object for the first scene.
SocialSdkController* CreateSocialSdkController(engine::World& world);

}  // namespace tessel
