/*
 * Exercises the ad layer through its public calls: a test builds the services, may script how the
 * ad network answers, requests an ad through the bridge or asks for a load, then steps the world's
 * clock and reads callbacks, counters and logged events. Scripting comes after Build and before
 * the request or retry it is meant to affect. Because the tests step the clock themselves,
 * back-off waits of up to 64 s can be checked to a few hundredths of a second. The expected times
 * take a frame as 1/60 s.
 */
#include "services/max_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cmath>

#include "data/user_data.h"
#include "engine/ui.h"
#include "support/ad_test_fixture.h"

namespace tessel {
namespace {

using testing::AdFixture;

// Both helpers go through the loading popup at each call, so they give its state at the current
// point of the clock.
class MaxManagerTest : public AdFixture {
protected:
    engine::GameObject* Panel() { return Loading()->loadingPanel; }
    std::string Title() { return Loading()->txtTitle->text; }
};

// The payment comes from the SDK callbacks and not from the request itself: one frame after
// ShowRewarded earned is still 0, and two frames later it is 1. Later assertions depend on those
// three frames having passed.
TEST_F(MaxManagerTest, CompletedVideoPaysOnceAndReportsIt) {
    Build();
    GameSession::level = 7;
    int earned = 0, failed = 0;
    bridge->ShowRewarded(
        "popup_win_ad_x2", [&] { ++earned; }, [&] { ++failed; });
    EXPECT_TRUE(log.Contains("Can Show Reward: True"));
    Frames(1);
    EXPECT_EQ(earned, 0);
    Frames(2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(max->isVideoRewardCompleted);
    // An emptied std::function tests false. With both slots empty, a further SDK callback has
    // nothing left to pay and no failure to run.
    EXPECT_FALSE(max->callbackVideoEarn);
    EXPECT_FALSE(max->callbackVideoFail);
    EXPECT_TRUE(log.Contains("Ads Reward Earn"));
    // Comparing the whole list checks order and count together: a repeated or additional event
    // fails it too. The load event comes last because it belongs to the next video.
    EXPECT_EQ(Names(analytics),
              (std::vector<std::string>{"reward_attempt", "ads_reward_show", "ad_impression",
                                        "ad_vexorn_impression", "ads_reward_complete",
                                        "ads_reward_load"}));
    const AnalyticsEventData* af = Find(attribution, "af_rewarded");
    // ASSERT leaves the test here, whereas EXPECT would carry on and read through a null pointer.
    ASSERT_NE(af, nullptr);
    ASSERT_EQ(af->params.size(), 2u);
    EXPECT_EQ(af->params[0].name, "level");
    // The level is expected as text: std::get throws if the parameter holds a number instead.
    EXPECT_EQ(std::get<std::string>(af->params[0].value), "7");
    EXPECT_EQ(af->params[1].name, "reward_type");
    EXPECT_EQ(std::get<std::string>(af->params[1].value), "popup_win_ad_x2");
    EXPECT_EQ(UserData::adVideoCount, 1);
    EXPECT_EQ(UserData::adShowedCount, 1);
}

// Closing early has to end the request through the failure callback alone. Two seconds are enough
// for the replacement video to load as well, which the last check relies on.
TEST_F(MaxManagerTest, VideoClosedEarlyRunsTheFailureOnceAndNeverPays) {
    Build();
    max->sdk()->ScriptNext(true, AdOutcome::CloseEarly);
    int earned = 0, failed = 0;
    bridge->ShowRewarded(
        "bottom_cell_ad_unlock_dropdown", [&] { ++earned; }, [&] { ++failed; });
    Advance(2.0);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Find(analytics, "ads_reward_complete"), nullptr);
    EXPECT_TRUE(max->sdk()->IsRewardedReady(max->rewardedAdUnitId));  // the next one is loaded
}

// With no failure callback to run, the earn callback stays stored after an early close. That is
// harmless only as long as the next request overwrites it: the second video must raise second to 1
// and leave earned at 0.
TEST_F(MaxManagerTest, VideoClosedEarlyWithoutFailureCallbackKeepsTheEarnPending) {
    Build();
    max->sdk()->ScriptNext(true, AdOutcome::CloseEarly);
    int earned = 0;
    bridge->ShowRewarded("popup_more_coin_ad", [&] { ++earned; });
    Advance(1.0);
    EXPECT_EQ(earned, 0);
    EXPECT_TRUE(max->callbackVideoEarn);
    // The next request replaces it.
    int second = 0;
    bridge->ShowRewarded("popup_more_coin_ad", [&] { ++second; });
    Advance(1.0);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(second, 1);
}

// Here the video is available but cannot be displayed, so the request ends through the failure
// callback, as an early close does, and also logs a fail event with the placement first and the
// error name after it.
TEST_F(MaxManagerTest, DisplayFailureReportsAndRunsTheFailurePath) {
    Build();
    max->sdk()->ScriptNext(true, AdOutcome::Fail);
    int earned = 0, failed = 0;
    bridge->ShowRewarded(
        "bottom_cell_ad_unlock_dropdown", [&] { ++earned; }, [&] { ++failed; });
    Advance(1.0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(earned, 0);
    const AnalyticsEventData* fail = Find(analytics, "ads_reward_fail");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(std::get<std::string>(fail->params[0].value), "bottom_cell_ad_unlock_dropdown");
    EXPECT_EQ(std::get<std::string>(fail->params[1].value), "error_code_AdDisplayFailed");
}

// Runs the same timeline with and without a failure callback, since the notice and the closing of
// the panel must not depend on one being given.
TEST_F(MaxManagerTest, NoVideoReadyShowsLoadingThenNotReadyThenCloses) {
    Build();
    max->sdk()->ScriptNext(false, AdOutcome::Complete);
    struct Case {
        const char* placement;
        bool withFailure;
    };
    for (const Case& c :
         {Case{"bottom_cell_ad_unlock_dropdown", true}, Case{"popup_refill_lives_ad", false}}) {
        SCOPED_TRACE(c.placement);
        log.Clear();
        int earned = 0, failed = 0;
        // The clock runs on between the two cases, so each measures from its own start.
        double start = world->time().time;
        if (c.withFailure) {
            bridge->ShowRewarded(
                c.placement, [&] { ++earned; }, [&] { ++failed; });
        } else {
            bridge->ShowRewarded(c.placement, [&] { ++earned; });
        }
        EXPECT_TRUE(log.Contains("Can Show Reward: False"));
        ASSERT_TRUE(Panel()->activeSelf());
        EXPECT_EQ(Title(), "Loading...");
        // The probes sit 0.05 s on either side of the popup's two timers: 3.0 s for the check and
        // 3.0 + 1.5 = 4.5 s for closing the panel.
        RunUntil(start + 2.95);
        EXPECT_EQ(Title(), "Loading...");
        EXPECT_EQ(failed, 0);
        RunUntil(start + 3.05);
        EXPECT_EQ(Title(), "Reward is not ready\nTry again");
        EXPECT_EQ(failed, c.withFailure ? 1 : 0);
        EXPECT_TRUE(Panel()->activeSelf());
        RunUntil(start + 4.45);
        EXPECT_TRUE(Panel()->activeSelf());
        RunUntil(start + 4.55);
        EXPECT_FALSE(Panel()->activeSelf());
        // Waiting past the close shows that no callback follows late and that the failure has not
        // run twice.
        Advance(5.0);
        EXPECT_EQ(earned, 0);
        EXPECT_EQ(failed, c.withFailure ? 1 : 0);
    }
}

// The failed load is retried after about 2 s and fills this time, but the popup looks for a video
// only at 3 s. So the video is ready at 2.9 s with nothing paid, and by 3.2 s it has been shown
// and paid.
TEST_F(MaxManagerTest, VideoArrivingWhileLoadingStartsAndPays) {
    Build();
    max->sdk()->ScriptNext(false, AdOutcome::Complete);
    int earned = 0, failed = 0;
    double start = world->time().time;
    bridge->ShowRewarded(
        "popup_lose_ad_revive", [&] { ++earned; }, [&] { ++failed; });
    RunUntil(start + 1.0);
    max->sdk()->Script(true);  // the retry two seconds after the failed load fills
    RunUntil(start + 2.9);
    EXPECT_TRUE(max->sdk()->IsRewardedReady(max->rewardedAdUnitId));
    EXPECT_EQ(earned, 0);
    RunUntil(start + 3.2);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 0);
    const AnalyticsEventData* show = Find(analytics, "ads_reward_show");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(std::get<std::string>(show->params[0].value), "popup_lose_ad_revive");
}

// The game clock times at which the SDK received load requests of a format.
std::vector<double> LoadTimes(engine::World& world, AdNetwork& sdk, AdFormat format, double until) {
    std::vector<double> times;
    // Starting from the current count leaves out requests made before the call, so a caller that
    // has just asked for a load gets only the retries back.
    int seen = sdk.loadRequests(format);
    while (world.time().time < until) {
        world.Step(engine::testing::kFrame);
        int now = sdk.loadRequests(format);
        // Adds one entry per new request, so two in the same frame give two equal times. The time
        // is read after the step and can be up to a frame late.
        for (; seen < now; ++seen) times.push_back(world.time().time);
    }
    return times;
}

TEST_F(MaxManagerTest, LoadFailuresBackOffAndASuccessResetsTheDelay) {
    Build();
    AdNetwork* sdk = max->sdk();
    sdk->ScriptNext(false, AdOutcome::Complete);
    double start = world->time().time;
    max->LoadInterstitial();  // fails on the next frame
    // The window covers the first five waits, 2 + 4 + 8 + 16 + 32 = 62 s, plus one second for the
    // frames lost between them. It ends well before the 64 s wait is over.
    auto times = LoadTimes(*world, *sdk, AdFormat::Interstitial, start + 2 + 4 + 8 + 16 + 32 + 1);
    ASSERT_EQ(times.size(), 5u);
    double expected = start + 1.0 / 60;  // the failure arrives a frame after the request
    for (int i = 0; i < 5; ++i) {
        // Waits add up, and each failed retry costs one more frame before its own wait starts. For
        // i = 1 the expected time is start + 1/60 + 2 + 4 + 1/60, about 6.03 s after the start.
        expected += std::pow(2.0, i + 1);
        EXPECT_NEAR(times[i], expected + (1.0 / 60) * i, 0.04) << "retry " << i + 1;
    }
    // The first request and the five retries failed.
    EXPECT_EQ(max->retryAttemptInter, 6);
    // One fail event per failed request, and nothing else logged.
    EXPECT_EQ(analytics.events().size(), 6u);
    for (auto& e : analytics.events()) EXPECT_EQ(e.name, "ads_inter_fail");

    // The sixth retry (64 s) fills; the next failure waits 2 s again.
    sdk->Script(true);
    // Six failures give 2^6 = 64 s, so a window of 64.5 s holds exactly one request.
    auto sixth = LoadTimes(*world, *sdk, AdFormat::Interstitial, times.back() + 64.5);
    ASSERT_EQ(sixth.size(), 1u);
    EXPECT_NEAR(sixth[0] - times.back(), 64.0, 0.05);
    // The fill arrives after the request, and only then is the count back at 0.
    Frames(2);
    EXPECT_EQ(max->retryAttemptInter, 0);
    EXPECT_TRUE(sdk->IsInterstitialReady(max->interstitialAdUnitId));

    sdk->ScriptNext(false, AdOutcome::Complete);
    double failedAt = world->time().time;
    max->LoadInterstitial();
    // Had the count survived the success, the wait would still be 64 s and this window of 3 s
    // would hold no request.
    auto after = LoadTimes(*world, *sdk, AdFormat::Interstitial, failedAt + 3.0);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0] - failedAt, 2.0 + 1.0 / 60, 0.04);
}

TEST_F(MaxManagerTest, RewardedLoadFailuresBackOffWithTheirOwnCount) {
    Build();
    AdNetwork* sdk = max->sdk();
    sdk->ScriptNext(false, AdOutcome::Complete);
    double start = world->time().time;
    max->LoadRewardedAd();
    // Three retries fall within 2 + 4 + 8 = 14 s. The extra half second also lets the third one
    // fail, which makes four failures with the first request.
    auto times = LoadTimes(*world, *sdk, AdFormat::Rewarded, start + 2 + 4 + 8 + 0.5);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0] - start, 2.0 + 1.0 / 60, 0.04);
    EXPECT_NEAR(times[1] - times[0], 4.0 + 1.0 / 60, 0.04);
    EXPECT_NEAR(times[2] - times[1], 8.0 + 1.0 / 60, 0.04);
    EXPECT_EQ(max->retryAttemptReward, 4);
    // The two formats must not share a count, or failing videos would slow down the interstitials.
    EXPECT_EQ(max->retryAttemptInter, 0);
    const AnalyticsEventData* fail = Find(analytics, "ads_reward_fail");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(std::get<std::string>(fail->params[1].value), "error_code_NoFill");
}

TEST_F(MaxManagerTest, RetryDelayIsCappedAtSixtyFourSeconds) {
    // The index is the number of failures: 6 gives 64 and 7 or 8 give no more. The value for 0 is
    // not a wait seen in the back-off tests, where the first failure already counts as 1.
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(MaxManager::RetryDelay(i), expected[i]) << i;
}

TEST_F(MaxManagerTest, InterstitialClickAndRewardedClickCarryThePlacement) {
    // A click needs an ad on screen for a while: unscripted.
    AdNetworkSettings s = testing::TestAdSettings();
    s.fillRate = 1.0f;
    Build(s, false);
    AdNetwork* sdk = max->sdk();
    RunUntil(15.0);
    bridge->ShowInterstitial("popup_win_home_tapped", nullptr, true);
    Frames(2);
    sdk->ClickAd();
    Advance(3.5);
    // The interstitial is closed before the video is requested, so the second click lands on the
    // video.
    sdk->CloseAd();
    bridge->ShowRewarded("popup_more_coin_ad", nullptr);
    Advance(1.0);
    sdk->ClickAd();
    const AnalyticsEventData* inter = Find(analytics, "ads_inter_click");
    const AnalyticsEventData* reward = Find(analytics, "ads_reward_click");
    ASSERT_NE(inter, nullptr);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(std::get<std::string>(inter->params[0].value), "popup_win_home_tapped");
    EXPECT_EQ(std::get<std::string>(reward->params[0].value), "popup_more_coin_ad");
}

TEST_F(MaxManagerTest, InterstitialDisplayReachesAnalyticsAndAttribution) {
    Build();
    RunUntil(12.0);
    bridge->ShowInterstitial("popup_win_home_tapped", nullptr, true);
    Frames(2);
    // Attribution gets the display first and the revenue after it, with no other event between
    // them.
    EXPECT_EQ(Names(attribution), (std::vector<std::string>{"af_inters", "ad_revenue"}));
    EXPECT_EQ(UserData::adInterCount, 1);
    // adShowedCount covers both formats, as a completed video raises it too, while the other two
    // counters are kept per format.
    EXPECT_EQ(UserData::adShowedCount, 1);
    EXPECT_EQ(UserData::adVideoCount, 0);
}

}  // namespace
}  // namespace tessel
