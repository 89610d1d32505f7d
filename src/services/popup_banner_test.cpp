// Popups that show the banner switch it through the ad layer, which the UI kit below only knows
// as AdRequests.
#include <gtest/gtest.h>

#include <string>

#include "engine/test_support.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "services/ad_bridge.h"
#include "services/ad_services.h"
#include "support/popup_test_fixture.h"

namespace tessel {
namespace {

using engine::testing::Frames;
using testing::Advance;
using testing::MakePopup;
using testing::Popup;

using AnimationPopupTest = testing::PopupTest;

// The banner switches with a popup marked to show it, through the ad facade.
TEST_F(AnimationPopupTest, BannerPopupShowsTheBannerAfterEntryAndHidesItOnClose) {
    AdNetworkSettings sdk;
    sdk.sdkKey = std::string(86, 'k');
    sdk.bannerUnit = "00000000000000b1";
    sdk.interstitialUnit = "00000000000000a1";
    sdk.rewardedUnit = "00000000000000c1";
    CreateAdServices(world, sdk, "com.tessel.game");
    ASSERT_EQ(ScriptAds(true, "complete"), "");
    Frames(world, 5);
    ADBridge* bridge = ADBridge::instance;
    ASSERT_NE(bridge, nullptr);

    auto p = MakePopup(world, PopupAnimationType::scale);
    p->popup->overrideBannerDisplay = true;
    p->root->SetActive(true);
    Frames(world, 5);
    EXPECT_FALSE(bridge->IsShowingBanner());
    p->popup->OnHide();  // dropped during the entry, but the banner is still hidden
    Advance(world, 0.3);
    EXPECT_TRUE(bridge->IsShowingBanner());
    p->popup->OnHide();
    EXPECT_FALSE(bridge->IsShowingBanner());
    Advance(world, 0.3);
    EXPECT_FALSE(p->root->activeSelf());

    p->root->SetActive(true);
    Advance(world, 0.3);
    EXPECT_TRUE(bridge->IsShowingBanner());
    p->root->SetActive(false);  // closed from outside
    EXPECT_FALSE(bridge->IsShowingBanner());
}

}  // namespace
}  // namespace tessel
