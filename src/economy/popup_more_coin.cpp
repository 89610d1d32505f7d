/*
 * Pays a fixed number of coins for a rewarded video and logs what the player does in the popup. A
 * tap asks the ad bridge for a video, the bridge's callback runs PayVideo, and PayVideo credits
 * UserData at once but redraws the coin counter only after a delay. The ad callback and the
 * delayed redraw are both tied to this object, and OnDestroy cancels them.
 */
#include "economy/popup_more_coin.h"

#include <vector>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "engine/operations.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_bridge.h"

namespace tessel {

PopupMoreCoin::PopupMoreCoin() {
    engine::Operations::Register("PopupMoreCoin.OnAdTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnAdTapped();
                                     return std::string();
                                 });
    engine::Operations::Register("PopupMoreCoin.OnShopTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnShopTapped();
                                     return std::string();
                                 });
    engine::Operations::Register("PopupMoreCoin.OnShopHideTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnShopHideTapped();
                                     return std::string();
                                 });
}

PopupMoreCoin::~PopupMoreCoin() {
    engine::Operations::Unregister(this);
}

void PopupMoreCoin::OnEnable() {
    AnalyticsEvent::LogEvent("popup_show_more_coin");
}

// A video can finish after the popup is gone, so the callback handed to the bridge is revoked
// here. CancelAll drops redraws still waiting; coins already credited stay.
void PopupMoreCoin::OnDestroy() {
    guard_.Revoke();
    world().scheduler().CancelAll(this);
    engine::Operations::Unregister(this);
}

void PopupMoreCoin::OnAdTapped() {
    if (ADBridge::instance) {
        ADBridge::instance->ShowRewarded("popup_more_coin_ad", guard_.Wrap([this] { PayVideo(); }));
    }
    // Logged for each tap, even when there is no ad bridge and no video is requested.
    AnalyticsEvent::LogEvent("popup_more_coin_ad_tapped");
}

void PopupMoreCoin::PayVideo() {
    if (goFxCoinFly) {
        // Off and on again restarts the effect.
        goFxCoinFly->SetActive(false);
        goFxCoinFly->SetActive(true);
        if (auto* rect = goFxCoinFly->GetComponent<engine::RectTransform>()) {
            const glm::vec2 at = rect->ScreenRect().center();
            goFxCoinFly->SetPosition({at.x, at.y, 0.0f});
        }
        std::vector<engine::ParticleEffect*> effects;
        goFxCoinFly->GetComponentsInChildren(effects);
        for (auto* e : effects) e->Play();
    }
    // The balance changes before the counter does: from 120 coins it becomes 170 here, while the
    // display follows kRefreshDelay later.
    UserData::coin += kVideoCoins;
    // Each video gets its own redraw, so two videos in a row are both shown; unscaled, so the
    // counter also catches up while the game is paused.
    world().scheduler().After(
        kRefreshDelay,
        [] {
            if (CoinImage::instance) CoinImage::instance->Refresh();
        },
        this, true);
}

void PopupMoreCoin::OnShopTapped() {
    AnalyticsEvent::LogEvent("popup_more_coin_shop_tapped");
}

void PopupMoreCoin::OnShopHideTapped() {
    AnalyticsEvent::LogEvent("popup_more_coin_hide_tapped");
}

}  // namespace tessel
