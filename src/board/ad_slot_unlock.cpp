/*
 * Ties ad-locked slots to rewarded videos. Awake installs a press hook and a drop hook, and
 * OnDestroy takes them down. A press only asks for the slot to open, while a drop also leaves a
 * stack waiting, which the video's outcome either places or sends back.
 */
#include "board/ad_slot_unlock.h"

#include "board/bottom_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "data/analytics_event.h"
#include "engine/log.h"
#include "engine/world.h"
#include "ui/ad_requests.h"
#include "ui/sound_manager.h"

namespace tessel {

void AdSlotUnlock::Awake() {
    instance = this;
    BottomCell::onSlotPressed = [](BottomCell& cell) {
        if (instance) instance->OnSlotPressed(cell);
    };
    if (MapController* mc = MapController::instance) {
        // This hook holds a raw this, unlike the press hook, which looks up instance on each call,
        // so OnDestroy has to clear it.
        mc->onAdSlotDrop = [this](HexaCellColumn& column, BottomCell& cell) {
            OnStackDropped(column, cell);
        };
    }
}

void AdSlotUnlock::OnDestroy() {
    guard_.Revoke();
    // A later Awake has taken over the hooks by then, so an older object leaves them alone.
    if (instance != this) return;
    instance = nullptr;
    BottomCell::onSlotPressed = nullptr;
    if (MapController* mc = MapController::instance) mc->onAdSlotDrop = nullptr;
}

void AdSlotUnlock::Unlock(BottomCell& cell) {
    cell.UpdateLockView(false);
    SoundManager::Play(kSoundUnlock);
}

void AdSlotUnlock::OnSlotPressed(BottomCell& cell) {
    MapController* mc = MapController::instance;
    if (!cell.isLocked || cell.cellState != EnumStateOfBottomCell::RV) return;
    if (!mc || mc->isLockControl) return;
    BottomCell* slot = &cell;
    if (AdRequests* ads = AdRequests::current) {
        ads->ShowRewarded("bottom_cell_ad_unlock", guard_.Wrap([slot] { Unlock(*slot); }));
    }
    // Logged for each press that passes the checks, whether or not a video is shown or finished.
    AnalyticsEvent::LogEvent("bottom_cell_ad_unlock");
    engine::Debug::Log("ad unlock bottom cell");
}

void AdSlotUnlock::OnStackDropped(HexaCellColumn& column, BottomCell& cell) {
    HexaCellColumn* stack = &column;
    BottomCell* slot = &cell;
    // CheckLose comes last, after the slot is open and the stack sent to it.
    auto completed = guard_.Wrap([stack, slot] {
        Unlock(*slot);
        stack->selectedBottomCell = slot;
        stack->SetHexaColumnToBottom();
        if (MapController* mc = MapController::instance) mc->CheckLose();
    });
    auto failed = guard_.Wrap([stack] {
        stack->selectedBottomCell = nullptr;
        if (MapController* mc = MapController::instance) mc->selectedHexaColumn = nullptr;
        stack->ResetHexaToInitPosition();
    });
    if (AdRequests* ads = AdRequests::current) {
        ads->ShowRewarded("bottom_cell_ad_unlock_dropdown", completed, failed);
    } else {
        // With no ad service the drop fails at once, so the stack goes back.
        failed();
    }
    AnalyticsEvent::LogEvent("bottom_cell_ad_unlock_dropdown");
}

}  // namespace tessel
