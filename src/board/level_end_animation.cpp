#include "board/level_end_animation.h"

#include "board/map_controller.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "play/ui_manager.h"

namespace tessel {

void LevelEndAnimation::Awake() {
    levelWinToken_ = world().events().Listen("levelWin", [this] { OnLevelWin(); });
    engine::Operations::Register("LevelEndAnimation.DestroyPools", this,
                                 [this](const engine::OperationArgs&) {
                                     DestroyPools();
                                     return std::string();
                                 });
}

void LevelEndAnimation::OnDestroy() {
    world().events().StopListening("levelWin", levelWinToken_);
    engine::Operations::Unregister(this);
}

void LevelEndAnimation::OnLevelWin() {
    Invoke("TurnBoard", kDelay, [this] {
        if (!mapHolder) {
            if (goPopupWin) goPopupWin->SetActive(true);
            return;
        }
        engine::DOScale(mapHolder, kScale, kDuration)
            .SetEase(engine::Ease::Linear)
            .OnComplete([this] {
                if (goPopupWin) goPopupWin->SetActive(true);
            });
        // The full way round from the current angles, not the shortest.
        engine::DOLocalRotate(mapHolder, {0.0f, 90.0f, 0.0f}, kDuration,
                              engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear);
    });
    UIManager* ui =
        MapController::instance ? MapController::instance->uiManager : UIManager::instance;
    if (ui) {
        if (ui->isUsingHammer) ui->CancelHammer();
        if (ui->isUsingSwap) ui->CancelSwap();
    }
}

void LevelEndAnimation::DestroyPools() {
    if (goPoolObjects) world().Destroy(goPoolObjects);
    goPoolObjects = nullptr;
}

}  // namespace tessel
