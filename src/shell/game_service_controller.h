#pragma once
// The persistent service object: frame-rate settings, the launch counter, the remote
// configuration controller, vibration start-up and the banner backdrop. It survives scene loads
// and is made from the "GameService" template.
#include <functional>
#include <memory>

#include "data/game_config_scriptable.h"
#include "data/game_session.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/build_settings.h"
#include "platform/push_messaging.h"
#include "services/ad_host.h"

namespace engine {
class World;
}

namespace tessel {

class RemoteConfigController;
class RemoteConfigService;

class GameServiceController;

// Reads as a pointer to the live service object; when there is none and the template is
// registered, the object is made from "GameService" first.
class GameServiceInstance {
public:
    constexpr GameServiceInstance() = default;
    operator GameServiceController*() const { return Get(); }  // NOLINT: reads as a pointer
    GameServiceController* operator->() const { return Get(); }
    GameServiceController* Get() const;
    // The live object or null; never makes one.
    GameServiceController* Peek() const { return live_; }

private:
    friend class GameServiceController;
    GameServiceController* live_ = nullptr;
};

class GameServiceController : public engine::Behaviour, public AdHost {
public:
    using InstanceProperty = GameServiceInstance;
    static inline GameServiceInstance instance;

    // The session's values (data/game_session.h) under the names the shell and the tools use.
    static inline int& level = GameSession::level;
    static inline int& interShowedCount = GameSession::interShowedCount;
    // Loaded from assets/settings.json at start-up (CreatePersistentObjects).
    static inline BuildSettings& buildSettings = GameSession::buildSettings;
    // Makes the remote configuration service on the first frame; empty: HTTP at
    // buildSettings.remoteConfigUrl. Tests put a scripted service here.
    using RemoteServiceFactory =
        std::function<std::unique_ptr<RemoteConfigService>(engine::World&)>;
    static inline RemoteServiceFactory remoteServiceFactory;

    // The backdrop behind the ad banner; the ad layer sizes it and switches it with the banner.
    engine::RectTransform* rectBannerBG = nullptr;
    engine::GameObject* goBannerBG = nullptr;
    engine::GameObject* goPopupRemoveAds = nullptr;
    GameConfigScriptable gameConfig;

    GameServiceController();
    ~GameServiceController() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Height only; the width stays as laid out.
    void UpdateBannerHeightBG(float h) {
        if (rectBannerBG) rectBannerBG->sizeDelta.y = h;
    }
    void OnCloseBannerTapped();
    void CheckShowOffer() { ++interShowedCount; }

    void ShowBannerBackdrop(float height) override {
        UpdateBannerHeightBG(height);
        if (goBannerBG) goBannerBG->SetActive(true);
    }
    void HideBannerBackdrop() override {
        if (goBannerBG) goBannerBG->SetActive(false);
    }
    void InterstitialClosed() override { CheckShowOffer(); }

    RemoteConfigController* configController() const { return configController_.get(); }
    // A controller set before the first frame is kept (tests of the readers).
    void SetConfigController(std::unique_ptr<RemoteConfigController> controller);
    PushMessagingService& pushMessaging() { return push_; }
    RemoteConfigService* remoteService() const { return remoteService_.get(); }

private:
    // Declared before the controller, which uses them, so they outlive it.
    std::unique_ptr<RemoteConfigService> remoteService_;
    PushMessagingService push_;
    std::unique_ptr<RemoteConfigController> configController_;
};

// Registers the "GameService" template (service object, banner backdrop, busy overlay) and
// makes `world` the one GameServiceController::instance creates in.
void RegisterGameServiceTemplate(engine::World& world);

}  // namespace tessel
