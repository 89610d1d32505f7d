#pragma once
// The gameplay screen's controller: the level start (title, goal panel, banner, level events),
// the end of a level (the win popup's two ways of collecting, the lose popup's revive, retry and
// leave), the payout of a won level, and the three boosters' start and cancel operations.
#include <string>
#include <vector>

#include "board/board_screen.h"
#include "engine/object.h"
#include "ui/life_guard.h"

namespace engine {
class Text;
}

namespace tessel {

class BottomCell;

class UIManager : public engine::Behaviour, public BoardScreen {
public:
    static inline UIManager* instance = nullptr;

    // Plays while the hammer or swap is armed; stopped and reset when it is cancelled or used.
    engine::GameObject* boosterAnimationSequencer = nullptr;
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

    // The hint's words for the armed booster.
    engine::Text* textBoosterHint = nullptr;

    static constexpr int kRevivePrice = 100;
    static constexpr int kWinCoins = 5;
    static constexpr int kWinCoinsVideo = 15;
    static constexpr int kWinScore = 10;
    static constexpr int kWinPassKeys = 1;
    static constexpr int kWinSpinTickets = 1;
    static constexpr float kCoinFxLifetime = 3.0f;
    static constexpr float kCountUpDelay = 1.6f;
    static constexpr float kHomeDelay = 3.0f;
    static constexpr float kReviveDelay = 0.6f;
    static constexpr float kStartGoalHold = 1.6f;
    static constexpr float kStartGoalFade = 0.3f;
    // Levels whose first start is reported as a campaign milestone.
    static constexpr int kCampaignLevels[] = {2, 5, 7, 10, 15, 20, 25, 30};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateView(int level, int goalHexa) override;
    void OnWin() override;
    void OnLose() override;
    void CancelHammer() override;
    void CancelSwap() override;
    void ResetSwapUI() override;

    // Win popup.
    void OnWinHomeTapped();
    void OnWinX2Tapped();
    void NextLevel(int coinReward);
    // Lose popup.
    void OnLoseReviveTapped();
    void OnReviveCoinTapped();
    void ExecuteReviveAction();
    void PopupLoseTryAgainTapped();
    void OnLoseLostItTapped();
    // Leaving from the in-level settings, and its confirmation.
    void OnSettingHomeTapped();
    void OnSettingSureHomeTapped();
    // Booster start actions.
    void OnBoosterHammer();
    void OnBoosterSwap();
    void OnBoosterShuffle();
    // The hint's cancel button: disarms whichever booster is armed.
    void OnBoosterHintCancelTapped();
    // A short line in the hint's place when a booster ended without being used, such as a swap
    // dropped back on its own slot (nothing is paid); it fades after kNoticeHold.
    void ShowBoosterNotice(const char* text) override;
    static constexpr float kNoticeHold = 1.8f;
    // The hint's cancel button, hidden while a notice shows.
    engine::GameObject* goBoosterHintCancel = nullptr;
    void LogEvent(const std::string& eventName);

    // The two slots a revive strikes, in strike order (fewer when none qualifies), drawn with the
    // shared random source: `cells` in board order, `wanted` the top colours of the new tray.
    static std::vector<BottomCell*> ChooseReviveStrikes(const std::vector<BottomCell*>& cells,
                                                        const std::vector<int>& wanted);

private:
    void StopBoosterAnimation();
    void PlayBoosterAnimation(const char* hint);
    void ShowStartGoalPanel();
    void LogLevelStart();
    void ShowCoinFx(engine::GameObject*& fx, const char* destroyCall);
    void StrikeForRevive();
    LifeGuard guard_;
};

}  // namespace tessel
