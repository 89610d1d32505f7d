/*
 * Sells or gives one life and closes the popup once it is no longer needed. Both routes, the
 * rewarded video and the coins, end in RewardHeart, which adds the life, refreshes the lives
 * counter and asks the popup to hide. While the popup is shown, a repeating call copies the
 * counter's time text each second and also asks for the exit when lives are full.
 */
#include "economy/popup_refill_lives.h"

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/heart_image.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "services/ad_bridge.h"
#include "ui/animation_popup.h"

namespace tessel {
namespace {
constexpr const char* kUpdateTime = "UpdateTime";
}

PopupRefillLives::PopupRefillLives() {
    engine::Operations::Register("PopupRefillLives.OnAdTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnAdTapped();
                                     return std::string();
                                 });
    engine::Operations::Register("PopupRefillLives.OnCoinTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnCoinTapped();
                                     return std::string();
                                 });
}

PopupRefillLives::~PopupRefillLives() {
    engine::Operations::Unregister(this);
}

void PopupRefillLives::OnEnable() {
    UpdateTime();
    AnalyticsEvent::LogEvent("popup_show_refill_lives");
    // Any earlier repeat is dropped first, so showing the popup again never leaves two timers
    // running.
    CancelInvoke();
    InvokeRepeating(kUpdateTime, 1.0f, 1.0f, [this] { UpdateTime(); });
}

void PopupRefillLives::OnDisable() {
    CancelInvoke();
    AnalyticsEvent::LogEvent("popup_hide_refill_lives");
}

void PopupRefillLives::OnDestroy() {
    // The video's reward callback holds this object; revoking the guard keeps a late callback from
    // reaching it after destruction.
    guard_.Revoke();
    engine::Operations::Unregister(this);
}

void PopupRefillLives::RequestExit() {
    if (auto* popup = gameObject()->GetComponent<AnimationPopup>()) popup->OnHide();
}

void PopupRefillLives::UpdateTime() {
    HeartImage* counter = HeartImage::instance;
    if (!counter || !counter->textTime) return;
    if (textTime) textTime->text = counter->textTime->text;
    if (counter->textTime->text == "Full") RequestExit();
}

void PopupRefillLives::OnAdTapped() {
    if (UserData::heart > HeartImage::kMaxHeart - 1) return;
    if (ADBridge::instance) {
        ADBridge::instance->ShowRewarded("popup_refill_lives_ad",
                                         guard_.Wrap([this] { RewardHeart(); }));
    }
    // Logged even when there is no bridge to show a video; a tap at full lives has already
    // returned unlogged.
    AnalyticsEvent::LogEvent("popup_refill_lives_ad_tapped");
}

void PopupRefillLives::OnCoinTapped() {
    if (UserData::heart >= HeartImage::kMaxHeart) return;
    // With exactly 150 coins the purchase goes through and leaves 0; with 149 the coin popup opens
    // instead and nothing is taken.
    if (UserData::coin < kCoinPrice) {
        if (goPopupCoin) goPopupCoin->SetActive(true);
    } else {
        // Open until the end of the block, so the debit and the life granted by RewardHeart share
        // one transaction.
        StoreTransaction tx;
        UserData::coin -= kCoinPrice;
        if (CoinImage::instance) CoinImage::instance->Refresh();
        RewardHeart();
    }
    AnalyticsEvent::LogEvent("popup_refill_lives_coin_tapped");
}

void PopupRefillLives::RewardHeart() {
    // The countdown may have filled the last life while the video played.
    if (UserData::heart < HeartImage::kMaxHeart) UserData::heart += 1;
    if (HeartImage::instance) HeartImage::instance->UpdateView();
    UpdateTime();
    RequestExit();
    AnalyticsEvent::LogEvent("popup_refill_lives_rewarded");
}

}  // namespace tessel
