/*
 * Checks the social SDK controller against a scripted SDK and an in-memory event list. Scene 0
 * creates the controller and scene 1 is empty, so loading 0, 1 and 0 again produces a second copy.
 * Loading calls Init at once, but its completion arrives with a later frame, so most tests step a
 * frame before they look at the result. Failures and thrown exceptions are set up on the SDK
 * before the call that should meet them.
 */
#include "services/social_sdk_controller.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/test_support.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "platform/social_sdk.h"

namespace tessel {
namespace {

using engine::testing::Frames;
using engine::testing::kFrame;

// The SDK's state is static, so it is reset on both sides of each test. The backend pointer is
// taken out again before `social` is destroyed.
class SocialSdkControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocialSdk::Reset();
        InstallSdkBackend(SdkChannel::Social, &social);
        world.RegisterScene(0, [](engine::World& w) { CreateSocialSdkController(w); });
        world.RegisterScene(1, [](engine::World&) {});
    }
    void TearDown() override {
        InstallSdkBackend(SdkChannel::Social, nullptr);
        SocialSdk::Reset();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (auto& e : social.events()) names.push_back(e.name);
        return names;
    }
    MemoryAnalyticsBackend social;
    engine::MemoryLogSink log;
    engine::World world;
};

// Init and tracking are checked before any frame, activation after one: the single "activate_app"
// comes from the init callback, not from Awake.
TEST_F(SocialSdkControllerTest, StartsTheSdkActivatesAndEnablesTracking) {
    world.LoadSceneNow(0);
    SocialSdkController* controller = SocialSdkController::instance;
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(SocialSdk::initCalls(), 1);
    EXPECT_TRUE(SocialSdk::advertiserTrackingEnabled());
    Frames(world, 1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(Names(), std::vector<std::string>{"activate_app"});
}

TEST_F(SocialSdkControllerTest, SecondCopyFromReloadingTheFirstSceneDestroysItself) {
    world.LoadSceneNow(0);
    SocialSdkController* first = SocialSdkController::instance;
    // This frame completes the initialisation. Without it the second copy would find the SDK not
    // yet started and call Init again.
    Frames(world, 1);
    world.LoadSceneNow(1);
    world.LoadSceneNow(0);
    Frames(world, 1);
    EXPECT_EQ(SocialSdkController::instance, first);
    EXPECT_EQ(world.FindObjectsOfType<SocialSdkController>().size(), 1u);
    // The copy told the already initialised SDK about the activation before it went.
    EXPECT_EQ(SocialSdk::activations(), 2);
    EXPECT_EQ(SocialSdk::initCalls(), 1);
}

// A failed initialisation still calls back, and that is where the log line comes from. No
// activation is sent, so the event list stays empty.
TEST_F(SocialSdkControllerTest, FailedInitialisationIsLoggedAndPlayGoesOn) {
    SocialSdk::SetInitFails(true);
    world.LoadSceneNow(0);
    Frames(world, 2);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(log.Count("Failed to initialise the social SDK"), 1);
    EXPECT_TRUE(social.events().empty());
    // Events before initialisation fail inside the SDK; the failure never reaches the caller.
    EXPECT_NO_THROW(SocialSdkController::instance->LogEvent("watch_ads_5"));
    EXPECT_TRUE(social.events().empty());
}

// The exception comes before Init is counted. Tracking is set later in the same guarded block, so
// it stays off, while `instance` was claimed before the block and is still there.
TEST_F(SocialSdkControllerTest, ThrowingSdkCallsAreSwallowed) {
    SocialSdk::ThrowOnNextCall("init exploded");
    EXPECT_NO_THROW(world.LoadSceneNow(0));
    ASSERT_NE(SocialSdkController::instance, nullptr);
    EXPECT_EQ(SocialSdk::initCalls(), 0);
    EXPECT_FALSE(SocialSdk::advertiserTrackingEnabled()) << "the rest of the start-up is skipped";

    SocialSdk::ThrowOnNextCall("event exploded");
    EXPECT_NO_THROW(SocialSdkController::instance->LogEvent("watch_ads_5"));
    EXPECT_NO_THROW(Frames(world, 2));
}

TEST_F(SocialSdkControllerTest, LogEventSendsABareAppEventAndTheLongerFormsSendNothing) {
    world.LoadSceneNow(0);
    Frames(world, 1);
    // Drops the activation event from start-up, so the count below covers just the three LogEvent
    // calls.
    social.Take();
    SocialSdkController* c = SocialSdkController::instance;
    c->LogEvent("watch_ads_10");
    c->LogEvent("watch_ads_20", "level", "3");
    c->LogEvent("watch_ads_30", "level", "3", "mode", "x");
    ASSERT_EQ(social.events().size(), 1u);
    EXPECT_EQ(social.events()[0].name, "watch_ads_10");
    EXPECT_EQ(social.events()[0].sdk, "social");
    EXPECT_TRUE(social.events()[0].params.empty());
}

// With the scale at 0, thirty frames add nothing to the game time. Handed back, thirty frames of
// 1/60 s add 0.5 s. The last call takes the route through the registered operation and must stop
// the clock in the same way.
TEST_F(SocialSdkControllerTest, CoveringTheGameStopsTheClockUntilItIsHandedBack) {
    world.LoadSceneNow(0);
    Frames(world, 1);
    SocialSdk::SimulateCover(false);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    const double before = world.time().time;
    Frames(world, 30);
    EXPECT_DOUBLE_EQ(world.time().time, before);
    SocialSdk::SimulateCover(true);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    Frames(world, 30);
    EXPECT_NEAR(world.time().time, before + 0.5, 1e-4);
    EXPECT_EQ(engine::Operations::Call("SocialSdkController.OnSdkCoverChanged", {false}), "");
    EXPECT_EQ(world.time().timeScale, 0.0f);
}

// The object is destroyed before the init completion is delivered. Both callbacks look at
// `instance` and find null, so the cover signal cannot stop the clock and the scale stays 1.
TEST_F(SocialSdkControllerTest, CallbacksAfterTheControllerWentDoNothing) {
    world.LoadSceneNow(0);
    world.Destroy(SocialSdkController::instance->gameObject());
    Frames(world, 2);  // the init completion arrives after the object went
    EXPECT_EQ(SocialSdkController::instance, nullptr);
    EXPECT_NO_THROW(SocialSdk::SimulateCover(false));
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace tessel
