/*
 * Opens a slot's chain lock: each lockerCellCheck event heard compares the goal's current count
 * with the lock's cost, and once the rule passes the lock updates its slot's view, plays its
 * effect and sound, and destroys itself.
 */
#include "board/lock_cell.h"

#include "board/board_rules.h"

#include "board/bottom_cell.h"
#include "board/goal_process.h"
#include "board/map_controller.h"
#include "data/event_name_const.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "ui/sound_manager.h"

namespace tessel {

void LockCell::Start() {
    token_ = world().events().Listen(EventNameConst::lockerCellCheck, [this] { CheckStateLock(); });
    listening_ = true;
}

void LockCell::OnDestroy() {
    if (listening_) world().events().StopListening(EventNameConst::lockerCellCheck, token_);
    listening_ = false;
}

void LockCell::CheckStateLock() {
    MapController* mc = MapController::instance;
    if (!mc || !mc->goalProcess || !rules::ChainLockOpens(cost, mc->goalProcess->currentHexa))
        return;
    if (brokeFx) {
        // Detached first, so the effect plays on after the lock is gone.
        brokeFx->gameObject()->SetParent(nullptr, true);
        brokeFx->Play();
        world().Destroy(brokeFx->gameObject(), kFxLifetime);
        brokeFx = nullptr;
    }
    if (parentCell) parentCell->UpdateChainLockView(false);
    SoundManager::Play(kSoundUnlock);
    // Unsubscribed here rather than waiting for OnDestroy; clearing the flag then keeps OnDestroy
    // from stopping the same token twice.
    if (listening_) world().events().StopListening(EventNameConst::lockerCellCheck, token_);
    listening_ = false;
    world().Destroy(gameObject());
}

}  // namespace tessel
