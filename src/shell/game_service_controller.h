#pragma once
// The persistent service object: frame-rate settings, the launch counter, the remote
// configuration controller and the banner backdrop. It survives scene loads.
#include <memory>

#include "engine/object.h"
#include "engine/ui.h"

namespace tessel {

class RemoteConfigController;

class GameServiceController : public engine::Behaviour {
public:
    static inline GameServiceController* instance = nullptr;
    // The level being played, kept in memory; screens and events read it rather than the store.
    static inline int level = 1;
    static inline int interShowedCount = 0;

    // The backdrop behind the ad banner; the ad layer sizes it and switches it with the banner.
    engine::RectTransform* rectBannerBG = nullptr;
    engine::GameObject* goBannerBG = nullptr;
    // Height only; the width stays as laid out.
    void UpdateBannerHeightBG(float h) {
        if (rectBannerBG) rectBannerBG->sizeDelta.y = h;
    }

    GameServiceController();
    ~GameServiceController() override;
    void Awake() override;
    void OnDestroy() override;

    RemoteConfigController* configController() const { return configController_.get(); }
    void SetConfigController(std::unique_ptr<RemoteConfigController> controller);
    void CheckShowOffer() { ++interShowedCount; }

private:
    std::unique_ptr<RemoteConfigController> configController_;
};

// The remote configuration in force, or null before the service object exists.
RemoteConfigController* CurrentRemoteConfig();

}  // namespace tessel
