/*
 * Checks that the social SDK wrapper finishes initialising on a main-queue pass, reports success
 * and failure, sends its events to the installed analytics backend and passes cover changes on.
 * The wrapper's state is static, so the fixture resets it around each test and swaps in an
 * in-memory backend from which the events are read back. A test that needs a finished Init runs
 * the queue once first.
 */
#include "platform/social_sdk.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/main_queue.h"

namespace tessel {
namespace {

class SocialSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SocialSdk::Reset();
        InstallSdkBackend(SdkChannel::Social, &events);
    }
    void TearDown() override {
        // Uninstalled before the fixture is destroyed, because the SDK channel was given a pointer
        // to the member `events`.
        InstallSdkBackend(SdkChannel::Social, nullptr);
        SocialSdk::Reset();
    }
    engine::MainThreadQueue queue;
    MemoryAnalyticsBackend events;
};

TEST_F(SocialSdkTest, InitCompletesOnTheNextQueuePass) {
    int calls = 0;
    SocialSdk::Init(
        queue, [&] { ++calls; }, nullptr);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(calls, 0);
    queue.RunPass();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(calls, 1);
}

TEST_F(SocialSdkTest, FailedInitStillCallsBackButStaysUninitialised) {
    SocialSdk::SetInitFails(true);
    bool called = false;
    SocialSdk::Init(
        queue, [&] { called = true; }, nullptr);
    queue.RunPass();
    EXPECT_TRUE(called);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_THROW(SocialSdk::ActivateApp(), std::runtime_error);
}

TEST_F(SocialSdkTest, EventsGoToTheSocialChannel) {
    SocialSdk::Init(queue, nullptr, nullptr);
    queue.RunPass();
    SocialSdk::ActivateApp();
    SocialSdk::LogAppEvent("watch_ads_5");
    // Fatal on a mismatch, because the checks below index elements 0 and 1.
    ASSERT_EQ(events.events().size(), 2u);
    EXPECT_EQ(events.events()[0].name, "activate_app");
    EXPECT_EQ(events.events()[1].name, "watch_ads_5");
    EXPECT_EQ(events.events()[1].sdk, "social");
    EXPECT_TRUE(events.events()[1].params.empty());
    EXPECT_EQ(SocialSdk::activations(), 1);
}

TEST_F(SocialSdkTest, ThrowOnNextCallThrowsOnce) {
    SocialSdk::ThrowOnNextCall("boom");
    EXPECT_THROW(SocialSdk::SetAdvertiserTrackingEnabled(true), std::runtime_error);
    EXPECT_NO_THROW(SocialSdk::SetAdvertiserTrackingEnabled(true));
    EXPECT_TRUE(SocialSdk::advertiserTrackingEnabled());
}

TEST_F(SocialSdkTest, CoverChangesReachTheCoverCallback) {
    std::vector<bool> seen;
    SocialSdk::Init(queue, nullptr, [&](bool shown) { seen.push_back(shown); });
    // No queue pass has run since Init, so covers reach the callback without waiting for
    // initialisation to complete.
    SocialSdk::SimulateCover(false);
    SocialSdk::SimulateCover(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace tessel
