#pragma once
// The gameplay screen's controller: level title and goal, the end of a level (win and loss),
// and the booster modes the board reads.
#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

class UIManager : public engine::Behaviour {
public:
    static inline UIManager* instance = nullptr;

    // Plays while the hammer or swap is armed; stopped and reset when it is cancelled or used.
    engine::GameObject* boosterAnimationSequencer = nullptr;
    bool isGameEnd = false;
    bool isUsingHammer = false;
    bool isUsingSwap = false;
    engine::GameObject* goFXCoin = nullptr;
    engine::GameObject* goFXCoinX2 = nullptr;
    engine::GameObject* goPopupLose = nullptr;
    engine::GameObject* goStartGoalPanel = nullptr;
    engine::GameObject* goPopupCoinNotEnough = nullptr;
    engine::GameObject* goPopupYouSure = nullptr;
    engine::Text* textLevelMain = nullptr;
    engine::Text* textLevelWin = nullptr;
    engine::Text* textLevelStartGoal = nullptr;
    engine::Text* textStartGoalHexa = nullptr;
    bool isNextTapped = false;
    bool isNextX2Tapped = false;

    static constexpr int kRevivePrice = 100;
    static constexpr int kWinCoins = 5;
    static constexpr int kWinCoinsVideo = 15;

    void Awake() override;
    void OnDestroy() override;

    void UpdateView(int level, int goalHexa);
    void OnWin();
    void OnLose();
    void CancelHammer();
    void CancelSwap();
    void ResetSwapUI();

private:
    void StopBoosterAnimation();
};

}  // namespace tessel
