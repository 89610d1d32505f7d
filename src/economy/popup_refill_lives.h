#pragma once
// The refill popup: one life for a rewarded video or for 150 coins. It mirrors the lives
// counter's time text and closes itself once the counter reads "Full".
#include "engine/object.h"
#include "ui/life_guard.h"

namespace engine {
class Text;
}

namespace tessel {

class PopupRefillLives : public engine::Behaviour {
public:
    static constexpr int kCoinPrice = 150;

    engine::Text* textTime = nullptr;
    engine::GameObject* goPopupCoin = nullptr;

    // Bound while the popup exists, shown or not, so a layout or the driver can reach it.
    PopupRefillLives();
    ~PopupRefillLives() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnAdTapped();
    void OnCoinTapped();
    void RewardHeart();
    void UpdateTime();

private:
    void RequestExit();
    LifeGuard guard_;
};

}  // namespace tessel
