#pragma once
// The more-coins popup: 50 coins for a rewarded video. The counter changes when the flying coins
// arrive, two seconds after the video.
#include "engine/object.h"
#include "ui/life_guard.h"

namespace tessel {

class PopupMoreCoin : public engine::Behaviour {
public:
    static constexpr int kVideoCoins = 50;
    static constexpr float kRefreshDelay = 2.0f;

    engine::GameObject* goFxCoinFly = nullptr;

    PopupMoreCoin();
    ~PopupMoreCoin() override;

    void OnEnable() override;
    void OnDestroy() override;

    void OnAdTapped();
    void OnShopTapped();
    void OnShopHideTapped();

private:
    void PayVideo();
    LifeGuard guard_;
};

}  // namespace tessel
