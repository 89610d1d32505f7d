/*
 * Exercises the service object, its template and the start-up path against an in-memory store and
 * analytics backend, then the busy overlay, the frame-rate readout and the low-memory listener.
 * The StartupTest fixture gives each case its own world rooted at the assets folder. A typical
 * case registers the scenes, reads GameServiceController::instance to make the object, and steps
 * frames so that Start and the queued remote callbacks run. The instance, the service factory, the
 * build settings and the level are static, so TearDown drops the world and resets them before the
 * next case.
 */
#include "shell/game_service_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "economy/popup_remove_ads.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "platform/build_settings.h"
#include "platform/frame_rate.h"
#include "platform/low_memory.h"
#include "platform/memory_store.h"
#include "platform/remote_config_service.h"
#include "services/social_sdk_controller.h"
#include "shell/boot.h"
#include "shell/fps_script.h"
#include "shell/loading_controller.h"
#include "shell/low_memory_trigger.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using engine::GameObject;
using engine::testing::Frames;
using engine::testing::kFrame;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both go in before the world exists, so that events logged from the first Awake on land
        // in `events`.
        InstallStore(&store);
        InstallAnalyticsBackend(&events);
        // These settings are shared by the whole process. Resetting them means the 60 and 0
        // checked below come from this case's Start and not from an earlier one.
        FrameRateSettings::Reset();
        world = std::make_unique<engine::World>();
        world->assets().SetRoot(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets");
    }
    void TearDown() override {
        // The world goes first, while the store and the analytics backend are still installed,
        // because tearing it down runs OnDestroy, which also clears the static service instance.
        world.reset();
        GameServiceController::remoteServiceFactory = nullptr;
        // These are references to the static session values: an overlong address, or the level 7
        // that one case sets, would otherwise reach the next case.
        GameServiceController::buildSettings = BuildSettings{};
        GameServiceController::level = 1;
        InstallAnalyticsBackend(nullptr);
        InstallStore(nullptr);
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (auto& e : events.events()) names.push_back(e.name);
        return names;
    }

    MemoryStore store;
    MemoryAnalyticsBackend events;
    engine::MemoryLogSink log;
    // Declared last, so a world still held is destroyed before the store, backend and log sink
    // declared above it.
    std::unique_ptr<engine::World> world;
};

// Steps the splash scene until home replaces it. The limit of 600 frames, 10 s, makes a scene that
// never changes fail instead of looping forever.
TEST_F(StartupTest, HomeLoadsAboutThreePointTwoSecondsAfterLaunch) {
    RegisterGameScenes(*world);
    CreatePersistentObjects(*world, nullptr);
    world->LoadSceneNow(SceneIndex::splash);
    int frames = 0;
    while (world->activeScene() == SceneIndex::splash && frames < 600) {
        world->Step(kFrame);
        ++frames;
        // The loop alone would accept a change that comes too early, so the splash must still be
        // active until 3.1 s.
        if (world->time().time < 3.1) {
            ASSERT_EQ(world->activeScene(), SceneIndex::splash);
        }
    }
    ASSERT_EQ(world->activeScene(), SceneIndex::home);
    // The change is seen only at frame ends, so 2.5 frames, about 0.042 s, are allowed either way.
    EXPECT_NEAR(world->time().time, 3.2, 2.5 * kFrame);
    // The service object and the social SDK starter came along.
    EXPECT_NE(world->FindObject("GameService"), nullptr);
    EXPECT_NE(world->FindObject("SocialSdk"), nullptr);
}

TEST_F(StartupTest, InstanceIsMadeFromTheTemplateAndItsFirstFrameCountsTheLaunch) {
    // Set before the instance is read: Awake copies the 7 into the static level, and Start later
    // raises the session count from 3 to 4.
    UserData::userSession = 3;
    UserData::level = 7;
    RegisterGameScenes(*world);

    // Converting to a pointer calls Get(), which finds no live object and instantiates the
    // template. Awake has run when it returns, Start has not.
    GameServiceController* service = GameServiceController::instance;
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->gameObject()->name(), "GameService");
    EXPECT_TRUE(service->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(GameServiceController::level, 7);
    EXPECT_EQ(UserData::userSession, 3) << "counted on the first frame, not at creation";
    EXPECT_EQ(service->configController(), nullptr);

    world->Step(kFrame);
    EXPECT_EQ(UserData::userSession, 4);
    EXPECT_EQ(FrameRateSettings::Current().targetFrameRate, 60);
    EXPECT_EQ(FrameRateSettings::Current().vSyncCount, 0);
    ASSERT_NE(service->configController(), nullptr);
    // The controller works on the service's own record, not on a copy, so values it writes are
    // seen through gameConfig.
    EXPECT_EQ(service->configController()->remoteConfigData, &service->gameConfig.remoteConfig);
    // This goes through the source that Awake installed, which peeks at the live service and
    // returns its controller.
    EXPECT_EQ(CurrentRemoteConfig(), service->configController());

    Frames(*world, 5);
    EXPECT_EQ(UserData::userSession, 4);
    // settings.json holds no address: the remote configuration is not available.
    EXPECT_FALSE(service->configController()->isInitialized);
    EXPECT_TRUE(log.Contains("Remote configuration not available"));
    EXPECT_TRUE(EventNames().empty());

    // The property hands back the same object; no second one is made.
    EXPECT_EQ(static_cast<GameServiceController*>(GameServiceController::instance), service);
    EXPECT_EQ(world->FindObjectsOfType<GameServiceController>().size(), 1u);
    // A scene load would take an ordinary scene object with it; the service stays because Awake
    // marked it to survive.
    world->LoadSceneNow(SceneIndex::home);
    world->Step(kFrame);
    EXPECT_EQ(GameServiceController::instance.Peek(), service);
}

// Covers three empty states: no template registered, the registering world destroyed, and a new
// world that has not registered. Get() must return null in each.
TEST_F(StartupTest, InstanceMakesNothingWithoutATemplateNorAfterItsWorldWentAway) {
    EXPECT_EQ(GameServiceController::instance.Get(), nullptr);
    RegisterGameScenes(*world);
    // No service object was made here, so OnDestroy plays no part. The world drops its registered
    // builder, and the token captured there clears the pointer that Get() would instantiate from.
    world.reset();
    EXPECT_EQ(GameServiceController::instance.Get(), nullptr);
    world = std::make_unique<engine::World>();
    EXPECT_EQ(GameServiceController::instance.Get(), nullptr);
}

TEST_F(StartupTest, SecondServiceObjectDoesNotReplaceTheFirst) {
    RegisterGameScenes(*world);
    GameServiceController* first = GameServiceController::instance;
    // Instantiating directly bypasses Get(), so a second service really is made; its Awake finds
    // an instance recorded and leaves it.
    world->Instantiate("GameService");
    Frames(*world, 1);
    EXPECT_EQ(GameServiceController::instance.Peek(), first);
    EXPECT_EQ(world->FindObjectsOfType<GameServiceController>().size(), 2u);
}

TEST_F(StartupTest, RemoteConfigurationComesFromTheFactoryAndSeedsTheAssetRecord) {
    class Ready : public RemoteConfigService {
    public:
        explicit Ready(engine::MainThreadQueue& q) : q_(q) {}
        void CheckAndFixDependencies(
            std::function<void(RemoteReadiness, std::string)> done) override {
            // Answers are queued instead of given inside the call, which is why the case has to
            // step several frames.
            q_.Enqueue([done] { done(RemoteReadiness::Available, "ready"); });
        }
        void Fetch(double, std::function<void()> done) override {
            // The status is stored before the callback is queued, so LastFetch() already reports
            // success when the callback runs.
            last_ = {FetchStatus::Success, FetchFailureReason::None, 0, 1};
            q_.Enqueue(done);
        }
        void Activate(std::function<void()> done) override { q_.Enqueue(done); }
        std::string GetValue(std::string_view key) const override {
            return key == "inter_capping" ? "42" : "";
        }
        LastFetchInfo LastFetch() const override { return last_; }

    private:
        engine::MainThreadQueue& q_;
        LastFetchInfo last_;
    };
    // Start reads the factory on the first frame, so it has to be set before any frame is stepped.
    GameServiceController::remoteServiceFactory = [](engine::World& w) {
        return std::make_unique<Ready>(w.mainQueue());
    };
    RegisterGameScenes(*world);
    GameServiceController* service = GameServiceController::instance;
    Frames(*world, 10);
    // The text "42" served under inter_capping arrives as the number 42 in interTimestep.
    EXPECT_EQ(service->gameConfig.remoteConfig.interTimestep, 42);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "campaign_first_open",
                                                      "remote_config_load_success"}));
}

// A settings file with an address too long for the HTTP client: the start reports it, leaves
// the remote values at their defaults and plays on.
TEST_F(StartupTest, OverlongRemoteAddressIsRefusedAtStart) {
    // The length is 7 + 16000 + 7 = 16014 characters, the number expected in the log message
    // below.
    GameServiceController::buildSettings.remoteConfigUrl =
        "http://" + std::string(16000, 'a') + "/config";
    RegisterGameScenes(*world);
    GameServiceController* service = GameServiceController::instance;
    Frames(*world, 10);
    // Start makes the controller whatever the address is; the refusal shows in isInitialized
    // staying false and in the log.
    ASSERT_NE(service->configController(), nullptr);
    EXPECT_FALSE(service->configController()->isInitialized);
    EXPECT_TRUE(
        log.Contains("Remote configuration not available: remote configuration address "
                     "is 16014 characters long, at most 2048"));
    EXPECT_TRUE(EventNames().empty());
}

TEST_F(StartupTest, PresetConfigControllerIsKept) {
    RegisterGameScenes(*world);
    GameServiceController* service = GameServiceController::instance;
    RemoteConfigData data;
    auto preset = std::make_unique<RemoteConfigController>(&data);
    RemoteConfigController* raw = preset.get();
    // Start makes a remote service and a controller only when none is set, so this has to happen
    // before the first frame.
    service->SetConfigController(std::move(preset));
    Frames(*world, 2);
    EXPECT_EQ(service->configController(), raw);
}

TEST_F(StartupTest, BannerBackdropCloseOpensTheRemoveAdsPopupAndReports) {
    RegisterGameScenes(*world);
    // A silent stand-in for the game's popup; the service object is made on first use.
    world->RegisterTemplate("Popups/PopupRemoveAds", [](engine::World& w, GameObject* parent) {
        return w.CreateObject("PopupRemoveAds", parent);
    });
    // The popup template must be registered before this first read, because BuildGameService looks
    // for it once, while it builds the canvas.
    GameServiceController* service = GameServiceController::instance;
    ASSERT_NE(service->goPopupRemoveAds, nullptr);
    EXPECT_FALSE(service->goPopupRemoveAds->activeSelf());
    ASSERT_NE(service->goBannerBG, nullptr);
    EXPECT_FALSE(service->goBannerBG->activeSelf());

    service->UpdateBannerHeightBG(150);
    EXPECT_FLOAT_EQ(service->rectBannerBG->sizeDelta.y, 150);
    // The bar is anchored from 0 to 1 across the canvas, so a width delta of 0 means full width.
    EXPECT_FLOAT_EQ(service->rectBannerBG->sizeDelta.x, 0) << "the width stays stretched";

    service->goBannerBG->SetActive(true);
    GameObject* close = service->goBannerBG->Find("ButtonCloseBanner");
    ASSERT_NE(close, nullptr);
    // Clicking the real button covers the listener added by the builder as well as the handler
    // behind it.
    close->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(service->goPopupRemoveAds->activeSelf());
    EXPECT_EQ(EventNames(), std::vector<std::string>{"bg_banner_close_tapped"});

    service->goPopupRemoveAds->SetActive(false);
    // The same handler, reached by its operation name; the registered closure returns an empty
    // string. Both routes log, hence two events at the end.
    EXPECT_EQ(engine::Operations::Call("GameServiceController.OnCloseBannerTapped", {}), "");
    EXPECT_TRUE(service->goPopupRemoveAds->activeSelf());
    EXPECT_EQ(events.events().size(), 2u);
}

TEST_F(StartupTest, TheGamePlacesItsRemoveAdsPopupClosedOnTheServiceCanvas) {
    RegisterGameScenes(*world);
    GameServiceController* service = GameServiceController::instance;
    // Here the popup comes from the template that RegisterGameScenes provides, so this checks the
    // game's own wiring.
    ASSERT_NE(service->goPopupRemoveAds, nullptr);
    EXPECT_NE(service->goPopupRemoveAds->GetComponent<PopupRemoveAds>(), nullptr);
    EXPECT_FALSE(service->goPopupRemoveAds->activeSelf());
    EXPECT_EQ(service->goPopupRemoveAds->parent()->name(), "ServiceCanvas");
}

TEST_F(StartupTest, BannerCloseWithoutRemoveAdsPopupStillReports) {
    // The service object alone, without the game's popups.
    RegisterGameServiceTemplate(*world);
    GameServiceController* service = GameServiceController::instance;
    EXPECT_EQ(service->goPopupRemoveAds, nullptr);
    // The popup pointer is null, so the handler has to skip it and still log the event.
    service->OnCloseBannerTapped();
    EXPECT_EQ(EventNames(), std::vector<std::string>{"bg_banner_close_tapped"});
}

// --- Busy overlay, frame-rate readout, low memory ---------------------------------------------

TEST_F(StartupTest, BusyOverlayHidesAfterItsTimeoutCountedFromTheLastShow) {
    LoadingController* loading = CreateLoadingOverlay(*world, nullptr);
    EXPECT_EQ(LoadingController::instance(*world), loading);
    ASSERT_NE(loading->objLoadingPanel, nullptr);
    EXPECT_FALSE(loading->objLoadingPanel->activeSelf());

    loading->OnShow();
    EXPECT_TRUE(loading->objLoadingPanel->activeSelf());
    Frames(*world, 600);  // 10 s
    // Showing again restarts the count. After 19 s more, 29 s after the first show, the panel is
    // still up; 61 further frames make 1201 since the second show, just past 20 s.
    loading->OnShow();
    Frames(*world, 1140);  // 19 s after the second show
    EXPECT_TRUE(loading->objLoadingPanel->activeSelf());
    Frames(*world, 61);
    EXPECT_FALSE(loading->objLoadingPanel->activeSelf());

    loading->OnShow();
    // An explicit hide takes effect at once, without a frame being stepped.
    loading->OnHide();
    EXPECT_FALSE(loading->objLoadingPanel->activeSelf());
}

TEST_F(StartupTest, SpinnerTurnsClockwiseByRotateSpeedEachFrameWhileShown) {
    LoadingController* loading = CreateLoadingOverlay(*world, nullptr);
    loading->rotateSpeed = 3;
    GameObject* icon = loading->objLoadingIcon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, loading->objLoadingPanel->child(0)->child(0));
    // Turning while hidden would add 15 degrees here, so the 30 degrees checked below must come
    // from the ten shown frames alone.
    Frames(*world, 5);
    EXPECT_NEAR(icon->localEulerAngles().z, 0, 1e-3) << "still while hidden";
    loading->OnShow();
    Frames(*world, 10);
    // 30 degrees clockwise: z is -30 (or 330).
    float z = std::fmod(icon->localEulerAngles().z + 360.0f, 360.0f);
    EXPECT_NEAR(z, 330.0f, 1e-2);
}

TEST(FpsScript, WritesTheWholeNumberOfFramesPerSecond) {
    // The rate is rounded to the nearest whole number, not cut off: 59.4 gives 59 and 29.6 gives
    // 30. Zero is answered before the division.
    EXPECT_EQ(FpsScript::FormatFps(1.0f / 60.0f), "60 FPS");
    EXPECT_EQ(FpsScript::FormatFps(1.0f / 59.4f), "59 FPS");
    EXPECT_EQ(FpsScript::FormatFps(1.0f / 29.6f), "30 FPS");
    EXPECT_EQ(FpsScript::FormatFps(0), "0 FPS");

    engine::World world;
    GameObject* canvas = engine::ui::CreateCanvas(world, "Canvas");
    FpsScript* fps = CreateFpsReadout(world, canvas);
    Frames(world, 30, 1.0f / 30.0f);
    EXPECT_EQ(fps->fpsText->text, "30 FPS");
    // The smoothed time follows a change of pace over a few frames, not at once.
    Frames(world, 1, 1.0f / 60.0f);
    EXPECT_EQ(fps->fpsText->text, "32 FPS");
    // Each frame keeps 0.9 of the remaining gap, so after 120 frames practically nothing of the
    // old pace is left.
    Frames(world, 120, 1.0f / 60.0f);
    EXPECT_EQ(fps->fpsText->text, "60 FPS");
}

TEST(LowMemoryTrigger, ListensFromItsStartUntilItGoes) {
    // The listener count is shared by the process, so the checks are relative to what was there
    // before.
    const std::size_t before = LowMemory::ListenerCount();
    {
        engine::World world;
        GameObject* go = world.CreateObject("Trigger");
        go->AddComponent<LowMemoryTrigger>();
        // Adding the component does not register it yet; the first stepped frame does.
        EXPECT_EQ(LowMemory::ListenerCount(), before);
        world.Step(kFrame);
        EXPECT_EQ(LowMemory::ListenerCount(), before + 1);
        LowMemory::Raise();
        world.Destroy(go);
        world.Step(kFrame);
        EXPECT_EQ(LowMemory::ListenerCount(), before);
    }
    // Raised once more after the world is gone: a listener left behind would be called on a
    // destroyed object here.
    LowMemory::Raise();
}

}  // namespace
}  // namespace tessel
