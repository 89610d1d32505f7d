#include "play/ui_manager.h"

#include <string>

#include "board/map_controller.h"
#include "data/user_data.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/analytics_event.h"
#include "shell/game_service_controller.h"
#include "shell/sound_manager.h"

namespace tessel {
namespace {

void LogLevelEvent(const char* name) {
    AnalyticsEvent::LogEvent(name, std::vector<AnalyticsEvent::Param>{AnalyticsEvent::Int(
                                       "level_name", GameServiceController::level)});
}

}  // namespace

void UIManager::Awake() {
    instance = this;
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIManager::UpdateView(int level, int goalHexa) {
    const std::string title = "LEVEL " + std::to_string(level);
    for (engine::Text* t : {textLevelMain, textLevelWin, textLevelStartGoal}) {
        if (t) t->text = title;
    }
    if (textStartGoalHexa) textStartGoalHexa->text = std::to_string(goalHexa);
}

void UIManager::OnWin() {
    SoundManager::Play(kSoundWin);
    isGameEnd = true;
    world().events().Emit("levelWin");
    UserData::IncreaseQuestAmount(EnumQuestType::completeLevel, 1);
    if (MapController::instance) MapController::instance->isLockControl = true;
    LogLevelEvent("level_win");
}

void UIManager::OnLose() {
    SoundManager::Play(kSoundLose);
    isGameEnd = true;
    if (goPopupLose) goPopupLose->SetActive(true);
    if (MapController::instance) MapController::instance->isLockControl = true;
    if (isUsingHammer) CancelHammer();
    if (isUsingSwap) CancelSwap();
    LogLevelEvent("level_lose");
}

void UIManager::StopBoosterAnimation() {
    if (boosterAnimationSequencer) world().tweens().KillTarget(boosterAnimationSequencer);
}

void UIManager::CancelHammer() {
    isUsingHammer = false;
    StopBoosterAnimation();
}

void UIManager::CancelSwap() {
    isUsingSwap = false;
    StopBoosterAnimation();
    if (MapController::instance) MapController::instance->DoSwap(false);
}

void UIManager::ResetSwapUI() {
    StopBoosterAnimation();
    if (MapController::instance) MapController::instance->DoSwap(false);
}

}  // namespace tessel
