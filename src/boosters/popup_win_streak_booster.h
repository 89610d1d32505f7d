#pragma once
// The free-booster popup of the win streak: starts a hammer, swap or shuffle that is paid from
// the level's win-streak allowance instead of the player's boosters or coins.
#include <vector>

#include "engine/object.h"

namespace engine {
class CanvasGroup;
}

namespace tessel {

class BoosterButton;

class PopupWinStreakBooster : public engine::Behaviour {
public:
    static constexpr float kFadeDuration = 0.3f;

    // Hammer, swap, shuffle.
    std::vector<engine::GameObject*> goListBoosters;
    engine::CanvasGroup* canvasGroup = nullptr;
    BoosterButton* boosterHammer = nullptr;
    BoosterButton* boosterSwap = nullptr;
    BoosterButton* boosterShuffle = nullptr;

    PopupWinStreakBooster();
    ~PopupWinStreakBooster() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateView();
    void OnHammerTapped();
    void OnSwapTapped();
    void OnShuffleTapped();
    void OnHideTapped();
    void Hide();

private:
    void StartBooster(BoosterButton* button, const char* eventName);
    void SetBoardLock(bool locked);
};

}  // namespace tessel
