// Popups that show the banner switch it through the ad layer, which the UI kit below only knows
// as AdRequests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "services/ad_bridge.h"
#include "services/ad_services.h"
#include "ui/animation_popup.h"

namespace tessel {
namespace {

using engine::GameObject;
using engine::testing::Frames;

void Advance(engine::World& w, double seconds) {
    Frames(w, static_cast<int>(std::lround(seconds * 60.0)));
}

struct Popup {
    GameObject* root = nullptr;
    AnimationPopup* popup = nullptr;
};

// A popup as screens author them: root, dimming background, content panel; inactive until shown.
std::unique_ptr<Popup> MakePopup(engine::World& w, PopupAnimationType type) {
    auto p = std::make_unique<Popup>();
    engine::World::Construction scope(w);
    GameObject* canvas = engine::ui::CreateCanvas(w, "CanvasPopupTest");
    p->root = w.CreateObject("PopupTest", canvas);
    p->root->AddComponent<engine::RectTransform>()->Stretch();
    GameObject* bg = w.CreateObject("Background", p->root);
    bg->AddComponent<engine::RectTransform>()->Stretch();
    auto* background = bg->AddComponent<engine::Image>();
    background->color = {0.1f, 0.2f, 0.3f, 0.5f};
    GameObject* content =
        engine::ui::CreateElement(w, "Content", p->root, {0.5f, 0.5f}, {0, 40.0f}, {600, 400});
    p->popup = p->root->AddComponent<AnimationPopup>();
    p->popup->animationType = type;
    p->popup->background = background;
    p->popup->content = content->GetComponent<engine::RectTransform>();
    p->root->SetActive(false);
    return p;
}

class AnimationPopupTest : public ::testing::Test {
protected:
    void TearDown() override { AnimationPopup::onBoardLock = nullptr; }
    engine::World world;
};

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
