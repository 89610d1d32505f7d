#pragma once
// A small world with the service object, its banner backdrop and the ad services on a scripted
// SDK, with every analytics, attribution and social event captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/remote_config_controller.h"
#include "engine/log.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "platform/analytics_backend.h"
#include "platform/memory_store.h"
#include "services/ad_bridge.h"
#include "services/ad_services.h"
#include "services/max_manager.h"
#include "services/popup_video_loading.h"
#include "shell/game_service_controller.h"

namespace tessel::testing {

inline AdNetworkSettings TestAdSettings() {
    AdNetworkSettings s;
    s.sdkKey = std::string(43, 'A') + std::string(43, '_');
    s.bannerUnit = "0123456789abcdb1";
    s.interstitialUnit = "0123456789abcda1";
    s.rewardedUnit = "0123456789abcdc1";
    return s;
}

class AdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store);
        InstallAnalyticsBackend(&analytics);
        InstallSdkBackend(SdkChannel::Attribution, &attribution);
        InstallSdkBackend(SdkChannel::Social, &social);
        GameSession::interShowedCount = 0;
    }
    void TearDown() override {
        world.reset();
        InstallSdkBackend(SdkChannel::Social, nullptr);
        InstallSdkBackend(SdkChannel::Attribution, nullptr);
        InstallAnalyticsBackend(nullptr);
        InstallStore(nullptr);
        GameSession::level = 1;
    }

    // Builds the services; `script` puts the SDK in scripted mode with filling loads before it
    // starts, so the first ads are ready two frames later.
    void Build(AdNetworkSettings sdk = TestAdSettings(), bool script = true) {
        world = std::make_unique<engine::World>();
        {
            engine::World::Construction scope(*world);
            engine::GameObject* go = world->CreateObject("GameService");
            service = go->AddComponent<GameServiceController>();
            service->SetConfigController(std::make_unique<RemoteConfigController>(&config));
            engine::GameObject* canvas = engine::ui::CreateCanvas(*world, "ServiceCanvas");
            canvas->SetParent(go, false);
            engine::GameObject* backdrop = engine::ui::CreateElement(
                *world, "BannerBG", canvas, {0.5f, 0.0f}, {0, 0}, {1080, 10});
            service->goBannerBG = backdrop;
            service->rectBannerBG = backdrop->GetComponent<engine::RectTransform>();
            backdrop->SetActive(false);
        }
        CreateAdServices(*world, sdk, "com.tessel.game");
        bridge = ADBridge::instance;
        max = bridge->maxAds;
        if (script) max->sdk()->Script(true);
        Frames(3);
        analytics.Take();
        attribution.Take();
        social.Take();
    }

    void Frames(int n) { engine::testing::Frames(*world, n); }
    // Runs frames until the game clock has moved on by `seconds`.
    void Advance(double seconds) {
        double end = world->time().time + seconds;
        while (world->time().time < end - 1e-6) world->Step(engine::testing::kFrame);
    }
    // Runs frames until the game clock reads `t`.
    void RunUntil(double t) { Advance(t - world->time().time); }

    std::vector<std::string> Names(MemoryAnalyticsBackend& backend) {
        std::vector<std::string> names;
        for (auto& e : backend.Take()) names.push_back(e.name);
        return names;
    }
    const AnalyticsEventData* Find(const MemoryAnalyticsBackend& backend, const std::string& name) {
        for (auto& e : backend.events()) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
    PopupVideoLoading* Loading() { return PopupVideoLoading::Instance(*world); }

    MemoryStore store;
    MemoryAnalyticsBackend analytics, attribution, social;
    engine::MemoryLogSink log;
    RemoteConfigData config;
    std::unique_ptr<engine::World> world;
    GameServiceController* service = nullptr;
    ADBridge* bridge = nullptr;
    MaxManager* max = nullptr;
};

}  // namespace tessel::testing
