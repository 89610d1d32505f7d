/*
 * Drives the bridge on a simulated clock and checks which requests reach the ad network, when
 * callbacks run and what analytics records. Tests prepare config and saved flags, call Build to
 * start the service objects, then move time with RunUntil, Frames or Advance; what is set before
 * Build is what the bridge sees as it starts. Counters in the callbacks show both that an answer
 * came and that it came once. A missing inter_attempt event stands for a request the bridge closed
 * itself.
 */
#include "services/ad_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_name_const.h"
#include "data/service_data.h"
#include "platform/reachability.h"
#include "platform/url_opener.h"
#include "support/ad_test_fixture.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using testing::AdFixture;

class ADBridgeTest : public AdFixture {};

TEST_F(ADBridgeTest, InterstitialWaitsForTheTimestepFromLaunch) {
    config.interTimestep = 10;
    config.levelStartShowingInter = 1;
    Build();
    GameSession::level = 1;
    int closed = 0;
    RunUntil(5.0);
    // 5 seconds since launch is under the timestep of 10, so the callback runs inside the call. At
    // 12 seconds the ad opens and the callback waits for its close, two frames later.
    bridge->ShowInterstitial(
        "popup_win_home_tapped", [&] { ++closed; }, true);
    EXPECT_EQ(closed, 1);  // at once
    Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Find(analytics, "inter_attempt"), nullptr);

    RunUntil(12.0);
    bridge->ShowInterstitial(
        "popup_win_home_tapped", [&] { ++closed; }, true);
    EXPECT_EQ(closed, 1);  // waits for the ad
    Frames(1);
    EXPECT_EQ(closed, 1);
    Frames(1);
    EXPECT_EQ(closed, 2);
    // The cap restarts at the close, not at the request.
    EXPECT_NEAR(bridge->lastTimeShowAd, world->time().time, 1e-4);
    EXPECT_EQ(GameSession::interShowedCount, 1);
    EXPECT_EQ(Names(analytics),
              (std::vector<std::string>{"inter_attempt", "ads_inter_show", "af_inters",
                                        "ad_impression", "ad_vexorn_impression"}));
}

TEST_F(ADBridgeTest, ClosedInterstitialRestartsTheCapAndRewardedVideosDoNot) {
    config.interTimestep = 30;
    Build();
    int closed = 0;
    RunUntil(31.0);
    bridge->ShowInterstitial(
        "popup_refill_home_tapped", [&] { ++closed; }, true);
    Frames(3);
    ASSERT_EQ(closed, 1);
    // Kept to show that the rewarded video below does not move the cap.
    float closedAt = bridge->lastTimeShowAd;
    EXPECT_GT(closedAt, 31.0f);

    int earned = 0;
    bridge->ShowRewarded("popup_more_coin_ad", [&] { ++earned; });
    Frames(3);
    EXPECT_EQ(earned, 1);
    EXPECT_FLOAT_EQ(bridge->lastTimeShowAd, closedAt);

    // 20 seconds after the close is inside the cap of 30, and 30.1 is just past it.
    RunUntil(closedAt + 20.0);
    // Drops the events of the first interstitial, whose inter_attempt would otherwise be found
    // below.
    analytics.Take();
    bridge->ShowInterstitial(
        "popup_refill_home_tapped", [&] { ++closed; }, true);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Find(analytics, "inter_attempt"), nullptr);
    RunUntil(closedAt + 30.1);
    bridge->ShowInterstitial(
        "popup_refill_home_tapped", [&] { ++closed; }, true);
    EXPECT_NE(Find(analytics, "inter_attempt"), nullptr);
}

TEST_F(ADBridgeTest, LevelBelowTheStartLevelNeverShowsInterstitials) {
    config.levelStartShowingInter = 5;
    Build();
    GameSession::level = 3;
    int closed = 0;
    // Waiting longer must not help: level 3 stays below 5 however much time has passed.
    for (double t : {11.0, 60.0, 300.0}) {
        RunUntil(t);
        bridge->ShowInterstitial(
            "popup_win_home_tapped", [&] { ++closed; }, true);
        Frames(3);
    }
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(Find(analytics, "inter_attempt"), nullptr);
    EXPECT_FALSE(max->sdk()->IsFullscreenShowing());
}

TEST_F(ADBridgeTest, UncheckedOrNoCallbackRequestsNeverShow) {
    Build();
    RunUntil(20.0);
    int closed = 0;
    // The false last argument skips the ad whatever the clock says. The second call also has no
    // callback, which must not be invoked.
    bridge->ShowInterstitial(
        "popup_setting_home_tapped", [&] { ++closed; }, false);
    EXPECT_EQ(closed, 1);
    bridge->ShowInterstitial("popup_setting_home_tapped", nullptr, false);
    Frames(3);
    EXPECT_EQ(Find(analytics, "inter_attempt"), nullptr);
}

TEST_F(ADBridgeTest, NoAdsFlagSkipsInterstitialsAndBannerButKeepsRewardedVideos) {
    // Set before Build because the bridge copies the flag in Awake.
    ServiceData::noAds = true;
    Build();
    EXPECT_TRUE(bridge->isRemoveAds);
    AdNetwork* sdk = max->sdk();
    EXPECT_FALSE(sdk->IsInterstitialReady(max->interstitialAdUnitId));  // none requested
    // Counted after start-up, so the later comparison shows that three requests caused no load.
    int interLoads = sdk->loadRequests(AdFormat::Interstitial);
    RunUntil(40.0);
    int closed = 0;
    for (int i = 0; i < 3; ++i) {
        bridge->ShowInterstitial(
            "popup_win_home_tapped", [&] { ++closed; }, true);
        Frames(2);
    }
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(sdk->loadRequests(AdFormat::Interstitial), interLoads);

    bridge->ShowBanner();
    // Asked of both layers, since the flag has to hold for callers that go past the bridge.
    max->ShowBanner();
    Frames(2);
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_FALSE(sdk->IsBannerVisible(max->bannerAdUnitId));
    EXPECT_FALSE(service->goBannerBG->activeSelf());

    int earned = 0;
    bridge->ShowRewarded("popup_refill_lives_ad", [&] { ++earned; });
    Frames(3);
    EXPECT_EQ(earned, 1);
}

TEST_F(ADBridgeTest, InterstitialNotReadyRequestsOneAndClosesAtOnce) {
    Build();
    max->sdk()->ScriptNext(false, AdOutcome::Complete);
    RunUntil(15.0);
    // The unit has no ad ready here. The request closes without a frame passing, starts one new
    // load, and logs the attempt but no failure.
    int loads = max->sdk()->loadRequests(AdFormat::Interstitial);
    int closed = 0;
    bridge->ShowInterstitial(
        "popup_lose_home_tapped", [&] { ++closed; }, true);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(max->sdk()->loadRequests(AdFormat::Interstitial), loads + 1);
    EXPECT_EQ(Names(analytics), std::vector<std::string>{"inter_attempt"});
}

TEST_F(ADBridgeTest, InterstitialThatFailsToDisplayClosesOnceAndReportsTheCode) {
    Build();
    RunUntil(15.0);
    // The failure comes at display, not at loading: the callback still runs once, and the cap
    // stays where it was, so the next request need not wait.
    max->sdk()->ScriptNext(true, AdOutcome::Fail);
    int closed = 0;
    float before = bridge->lastTimeShowAd;
    bridge->ShowInterstitial(
        "popup_win_home_tapped", [&] { ++closed; }, true);
    Frames(4);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(bridge->lastTimeShowAd, before);  // only a closed ad moves the cap
    const AnalyticsEventData* fail = Find(analytics, "ads_inter_fail");
    ASSERT_NE(fail, nullptr);
    ASSERT_EQ(fail->params.size(), 2u);
    EXPECT_EQ(fail->params[0].name, "placement");
    EXPECT_EQ(std::get<std::string>(fail->params[0].value), "popup_win_home_tapped");
    EXPECT_EQ(fail->params[1].name, "error_message");
    EXPECT_EQ(std::get<std::string>(fail->params[1].value), "error_code_AdDisplayFailed");
    EXPECT_EQ(Find(analytics, "ads_inter_show"), nullptr);
}

TEST_F(ADBridgeTest, ClosedInterstitialRequestsTheNextOneAFrameLater) {
    Build();
    RunUntil(15.0);
    // Stays -1 until the callback runs, which records the count at the moment of closing. The next
    // load starts in the frame after that and is ready one more frame later.
    int loadsAtClose = -1;
    bridge->ShowInterstitial(
        "popup_win_home_tapped",
        [&] { loadsAtClose = max->sdk()->loadRequests(AdFormat::Interstitial); }, true);
    Frames(2);
    ASSERT_GE(loadsAtClose, 0);
    EXPECT_EQ(max->sdk()->loadRequests(AdFormat::Interstitial), loadsAtClose);
    Frames(1);
    EXPECT_EQ(max->sdk()->loadRequests(AdFormat::Interstitial), loadsAtClose + 1);
    Frames(1);
    EXPECT_TRUE(max->sdk()->IsInterstitialReady(max->interstitialAdUnitId));
}

TEST_F(ADBridgeTest, BannerShowsWithItsBackdropAndHides) {
    Build();
    AdNetwork* sdk = max->sdk();
    EXPECT_EQ(sdk->BannerExtraParameter(max->bannerAdUnitId, "adaptive_banner"), "false");
    EXPECT_EQ(sdk->BannerExtraParameter(max->bannerAdUnitId, "position"), "bottom_center");
    EXPECT_EQ(bridge->GetBannerHeightInPixels(), 150);
    bridge->ShowBanner();
    EXPECT_TRUE(bridge->IsShowingBanner());
    EXPECT_TRUE(sdk->IsBannerVisible(max->bannerAdUnitId));
    EXPECT_TRUE(service->goBannerBG->activeSelf());
    // The backdrop is as tall as GetBannerHeightInPixels reports, so the two have to change
    // together.
    EXPECT_FLOAT_EQ(service->rectBannerBG->sizeDelta.y, 150.0f);
    EXPECT_FLOAT_EQ(service->rectBannerBG->sizeDelta.x, 1080.0f);
    Frames(2);
    EXPECT_NE(Find(analytics, "ad_impression"), nullptr);  // a banner impression is paid
    bridge->HideBanner();
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_FALSE(sdk->IsBannerVisible(max->bannerAdUnitId));
    EXPECT_FALSE(service->goBannerBG->activeSelf());
}

TEST_F(ADBridgeTest, BannerLoadFailureIsOnlyLogged) {
    AdNetworkSettings sdk = testing::TestAdSettings();
    // No load can be filled, so the banner gives a log line and no paid impression.
    sdk.fillRate = 0.0f;
    Build(sdk, false);
    bridge->ShowBanner();
    Advance(2.0);
    EXPECT_TRUE(log.Contains("Error: No fill"));
    EXPECT_EQ(Find(analytics, "ad_impression"), nullptr);
}

TEST_F(ADBridgeTest, RemovingAndRestoringAds) {
    Build();
    int refreshes = 0;
    // Each flag change emits one refresh: 1 after removing, 2 after restoring, 4 after the second
    // pair in the gameplay scene.
    world->events().Listen(EventNameConst::refreshNoAdsUI, [&] { ++refreshes; });
    bridge->ShowBanner();
    bridge->OnRemoveAds();
    EXPECT_TRUE(ServiceData::noAds);
    EXPECT_TRUE(bridge->isRemoveAds);
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_EQ(refreshes, 1);

    bridge->OnEnableAds();  // not in the gameplay scene: no banner
    EXPECT_FALSE(ServiceData::noAds);
    EXPECT_FALSE(bridge->isRemoveAds);
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_EQ(refreshes, 2);

    world->RegisterScene(SceneIndex::gameplay, [](engine::World&) {});
    // Only in this scene does OnEnableAds bring the banner back. The bridge pointer is used
    // afterwards, so its object has to survive the load.
    world->LoadSceneNow(SceneIndex::gameplay);
    bridge->OnRemoveAds();
    bridge->OnEnableAds();
    EXPECT_TRUE(bridge->IsShowingBanner());
    EXPECT_EQ(refreshes, 4);

    // Writes the saved flag without going through the bridge, whose copy stays false until
    // RefreshRemoveAds reads it again.
    store.SetInt("keyNoAd", 1);
    EXPECT_FALSE(bridge->isRemoveAds);
    bridge->RefreshRemoveAds();
    EXPECT_TRUE(bridge->isRemoveAds);
}

TEST_F(ADBridgeTest, RateGameOpensTheMarketPage) {
    Build();
    bridge->RateGame();
    EXPECT_EQ(bridge->url, "market://details?id=com.tessel.game");
    EXPECT_EQ(LastUrlRequest().url, "market://details?id=com.tessel.game");
    EXPECT_TRUE(LastUrlRequest().accepted);
}

TEST_F(ADBridgeTest, InternetFollowsThePlatformAnswer) {
    Build();
    Reachability::Force(false);
    EXPECT_FALSE(bridge->HasInternet());
    Reachability::Force(true);
    EXPECT_TRUE(bridge->HasInternet());
    // The forced answer is shared by the whole process, so it is lifted here for later tests.
    Reachability::Force(std::nullopt);
}

TEST_F(ADBridgeTest, PassThroughsSendNothing) {
    Build();
    // Removes what start-up logged. The analytics, attribution and social records are not cleared,
    // so Build itself must leave them empty as well.
    log.Clear();
    bridge->LogEvent("a");
    bridge->LogEvent("a", "b", "c");
    bridge->LogEvent("a", "b", std::int64_t{3});
    bridge->LogEvent("a", "b", "c", "d", "e");
    bridge->SetUserProperty("a", "b");
    bridge->SetPropertyLevel(3);
    bridge->SetPropertyCoin(3);
    bridge->SetPropertyDaysPlaying(3);
    bridge->LogLevelStartWithParameter(3);
    bridge->LogLevelCompleteWithParameter(3);
    bridge->LogLevelFailWithParameter(3);
    bridge->LogSpendCurrency("coin", 5, "booster");
    bridge->LogEarnCurrency("coin", 5, "win");
    bridge->ShareGame();
    EXPECT_TRUE(analytics.events().empty());
    EXPECT_TRUE(attribution.events().empty());
    EXPECT_TRUE(social.events().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ADBridgeTest, MalformedSettingsAreReportedOnceAndPlayGoesOn) {
    AdNetworkSettings sdk = testing::TestAdSettings();
    // Only the interstitial unit is malformed, yet rewarded requests fail as well: each of the
    // three rounds gives one close and one failure.
    sdk.interstitialUnit = "0123456789ABCDA1";
    Build(sdk);
    RunUntil(20.0);
    int closed = 0, failed = 0, earned = 0;
    for (int i = 0; i < 3; ++i) {
        bridge->ShowInterstitial(
            "popup_win_home_tapped", [&] { ++closed; }, true);
        bridge->ShowRewarded(
            "bottom_cell_ad_unlock_dropdown", [&] { ++earned; }, [&] { ++failed; });
        Advance(5.0);
    }
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(earned, 0);
    int errors = 0;
    for (auto& line : log.lines()) errors += line.level == engine::LogLevel::Error;
    // After six requests there is still a single error line, and the log names the bad setting.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains("adUnitInter"));
}

TEST_F(ADBridgeTest, DriverScriptingChecksItsValues) {
    // An empty result means the script was accepted; other text is the reason for refusal.
    EXPECT_EQ(ScriptAds(true, "complete"), "the ad service is not running");
    Build();
    for (const char* next : {"complete", "close_early", "fail", "no_fill"}) {
        EXPECT_EQ(ScriptAds(true, next), "") << next;
    }
    EXPECT_NE(ScriptAds(true, "completed"), "");
    EXPECT_NE(ScriptAds(false, ""), "");
    // Four values were accepted, but no_fill adds no outcome, and the two rejected calls add none
    // either.
    EXPECT_EQ(max->sdk()->queuedOutcomes(), 3u);  // no_fill is not queued
}

}  // namespace
}  // namespace tessel
