/*
 * Plays unscripted ads through the bridge and checks what the card shows and which callbacks run.
 * A test asks for an ad, lets a few frames pass so that the screen picks up the SDK's state, and
 * then reads the widgets or presses the close button. The last test scripts the ads and expects no
 * card at all.
 */
#include "services/ad_screen.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/ad_test_fixture.h"

namespace tessel {
namespace {

using testing::AdFixture;

class AdScreenTest : public AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        AdNetworkSettings s = testing::TestAdSettings();
        // A lower fill rate could leave an ad unloaded, and the tests below without a card.
        s.fillRate = 1.0f;
        Build(s, false);
        RunUntil(15.0);  // both full-screen ads loaded, interstitial cap passed
        screen = world->FindObjectOfType<AdScreen>();
        ASSERT_NE(screen, nullptr);
    }
    AdScreen* screen = nullptr;
};

TEST_F(AdScreenTest, InterstitialCardCountsDownBeforeItCanBeClosed) {
    EXPECT_FALSE(screen->overlay->activeSelf());
    int closed = 0;
    bridge->ShowInterstitial(
        "popup_win_home_tapped", [&] { ++closed; }, true);
    Frames(3);
    ASSERT_TRUE(screen->overlay->activeSelf());
    EXPECT_EQ(screen->txtFormat->text, "Interstitial");
    EXPECT_EQ(screen->txtCountdown->text, "Close in 3");
    EXPECT_FALSE(screen->btnClose->IsInteractable());
    // The overlay takes presses meant for the game below.
    engine::Graphic* hit = engine::ui::HitTest(*world, {270, 200});
    ASSERT_NE(hit, nullptr);
    // rfind from position 0 is a prefix test: the object hit must lie under the AdScreen canvas.
    EXPECT_EQ(hit->gameObject()->Path().rfind("AdScreen", 0), 0u);

    screen->btnClose->Click();  // too early: ignored
    Frames(1);
    EXPECT_EQ(closed, 0);
    Advance(3.1);
    EXPECT_EQ(screen->txtCountdown->text, "You can close the ad");
    EXPECT_TRUE(screen->btnClose->IsInteractable());
    screen->btnClose->Click();
    EXPECT_EQ(closed, 1);
    // The callback has already run within the click, but the overlay needs another frame, as it
    // only follows the SDK on Update.
    Frames(1);
    EXPECT_FALSE(screen->overlay->activeSelf());
}

TEST_F(AdScreenTest, RewardedCardPaysWhenItsCountdownEnds) {
    int earned = 0, failed = 0;
    bridge->ShowRewarded(
        "popup_more_coin_ad", [&] { ++earned; }, [&] { ++failed; });
    Frames(3);
    ASSERT_TRUE(screen->overlay->activeSelf());
    EXPECT_EQ(screen->txtFormat->text, "Rewarded video");
    EXPECT_EQ(screen->txtCountdown->text, "Reward in 5");
    Advance(4.0);
    EXPECT_EQ(screen->txtCountdown->text, "Reward in 1");
    EXPECT_EQ(earned, 0);
    Advance(1.1);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(failed, 0);
    Frames(1);
    EXPECT_FALSE(screen->overlay->activeSelf());
}

TEST_F(AdScreenTest, ClosingARewardedVideoEarlyFails) {
    int earned = 0, failed = 0;
    bridge->ShowRewarded(
        "popup_refill_lives_ad", [&] { ++earned; }, [&] { ++failed; });
    Advance(2.0);
    EXPECT_TRUE(screen->btnClose->IsInteractable());
    screen->btnClose->Click();
    // Runs past the five seconds the countdown would have lasted, to show that no reward comes
    // late.
    Advance(5.0);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(screen->overlay->activeSelf());
}

TEST_F(AdScreenTest, ScriptedAdsDrawNothing) {
    ASSERT_EQ(ScriptAds(true, "complete"), "");
    int earned = 0;
    bridge->ShowRewarded("popup_more_coin_ad", [&] { ++earned; });
    // Checked after each frame, so a card that flashed up briefly would be caught.
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        EXPECT_FALSE(screen->overlay->activeSelf());
    }
    EXPECT_EQ(earned, 1);
}

}  // namespace
}  // namespace tessel
