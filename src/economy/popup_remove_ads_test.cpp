/*
 * Tests the remove-ads popup through its buttons and the clock. Open builds the economy scene,
 * adds a no-ads button that follows the ad state and shows a banner. The tests then activate the
 * popup, advance time and check the ad flag, the banner and whether the popup has closed.
 */
#include "economy/popup_remove_ads.h"

#include <gtest/gtest.h>

#include "data/event_name_const.h"
#include "data/service_data.h"
#include "support/economy_test_fixture.h"

namespace tessel {
namespace {

class PopupRemoveAdsTest : public testing::EconomyFixture {
protected:
    void Open() {
        OpenEconomy();
        // Stands for the home screen's no-ads button.
        noAdsButton = engine::ui::CreateElement(*world, "ButtonNoAds", canvas, {0.5f, 0.5f}, {0, 0},
                                                {100, 100});
        // The button is redrawn only by this event, so its state in a test also proves that the
        // event was sent.
        world->events().Listen(EventNameConst::refreshNoAdsUI,
                               [this] { noAdsButton->SetActive(!ServiceData::noAds); });
        bridge->ShowBanner();
        ASSERT_TRUE(bridge->IsShowingBanner());
    }
    engine::GameObject* noAdsButton = nullptr;
};

TEST_F(PopupRemoveAdsTest, TheCloseButtonShowsOneSecondAfterTheOpening) {
    Open();
    removeAdsRoot->SetActive(true);
    EXPECT_FALSE(removeAds->goButtonClose->activeSelf());
    EXPECT_EQ(Events("popup_show_remove_ads"), 1);
    Advance(0.95);
    EXPECT_FALSE(removeAds->goButtonClose->activeSelf());
    // 0.95 + 0.1 is 1.05 seconds, just past the 1.0 delay, so the two checks bracket the moment of
    // the reveal.
    Advance(0.1);
    EXPECT_TRUE(removeAds->goButtonClose->activeSelf());
    removeAds->goButtonClose->GetComponent<engine::Button>()->Click();
    Advance(0.5);
    EXPECT_FALSE(removeAdsRoot->activeSelf());
    EXPECT_EQ(Events("popup_remove_ads_hide_tapped"), 1);
    EXPECT_FALSE(ServiceData::noAds);
    // Opened again, the close button waits its second again.
    removeAdsRoot->SetActive(true);
    EXPECT_FALSE(removeAds->goButtonClose->activeSelf());
}

TEST_F(PopupRemoveAdsTest, ChoosingRemovesAdsHidesTheBannerAndTheNoAdsButtonAndCloses) {
    Open();
    removeAdsRoot->SetActive(true);
    Advance(0.5);
    removeAds->button->Click();
    EXPECT_TRUE(ServiceData::noAds);
    EXPECT_TRUE(bridge->isRemoveAds);
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_FALSE(service->goBannerBG->activeSelf());
    EXPECT_FALSE(noAdsButton->activeSelf());
    Advance(0.5);
    EXPECT_FALSE(removeAdsRoot->activeSelf());
    // With ads off the banner stays away.
    bridge->ShowBanner();
    EXPECT_FALSE(bridge->IsShowingBanner());
}

TEST_F(PopupRemoveAdsTest, ATapDuringTheEntryStillClosesThePopup) {
    Open();
    removeAdsRoot->SetActive(true);
    // Two frames leave the entry animation unfinished, so the first hide request is dropped and
    // the popup must close by its retry.
    Frames(2);
    removeAds->button->Click();
    EXPECT_TRUE(ServiceData::noAds);
    Advance(1.0);
    EXPECT_FALSE(removeAdsRoot->activeSelf());
}

}  // namespace
}  // namespace tessel
