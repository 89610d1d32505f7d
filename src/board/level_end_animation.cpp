#include "board/level_end_animation.h"

#include <limits>

#include <glm/common.hpp>

#include "board/board_screen.h"
#include "board/bottom_cell.h"
#include "board/map_controller.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/world.h"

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
    if (fxConfetti) fxConfetti->Play();
    Invoke("TurnBoard", kDelay, [this] {
        if (!mapHolder) {
            if (goPopupWin) goPopupWin->SetActive(true);
            return;
        }
        CentrePivot();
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
    BoardScreen* ui =
        MapController::instance ? MapController::instance->screen : BoardScreen::current;
    if (ui) {
        if (ui->isUsingHammer) ui->CancelHammer();
        if (ui->isUsingSwap) ui->CancelSwap();
    }
}

void LevelEndAnimation::CentrePivot() {
    // The slots stand in rows ahead of the holder's origin, so turning the holder as it is
    // would swing the board off the screen. Move the holder to the board's middle and its
    // children back by as much: nothing moves on screen, and the turn spins in place.
    MapController* board = MapController::instance;
    if (!board || board->bottomCells.empty() || mapHolder->children().empty()) return;
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const BottomCell* cell : board->bottomCells) {
        const glm::vec3 p = cell->gameObject()->position();
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    glm::vec3 centre = (low + high) * 0.5f;
    centre.y = mapHolder->position().y;
    const glm::vec3 offset = mapHolder->InverseTransformPoint(centre);
    mapHolder->SetPosition(centre);
    for (engine::GameObject* child : mapHolder->children()) {
        child->SetLocalPosition(child->localPosition() - offset);
    }
}

void LevelEndAnimation::DestroyPools() {
    if (goPoolObjects) world().Destroy(goPoolObjects);
    goPoolObjects = nullptr;
}

}  // namespace tessel
