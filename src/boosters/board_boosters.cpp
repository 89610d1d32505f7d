/*
 * Carries out the hammer and the swap on the live board. Awake binds the methods to the map
 * controller's hooks, so control enters through those and leaves through the controller, the
 * scheduler and named events. A hammer use goes from DoHammer to the controller, while Strike
 * waits out the delay and ends in Land, which clears the slot. A swap keeps its state on the
 * dragged column: lastBottomCell is the origin and selectedBottomCell the target. SwapTarget sets
 * both during the drag, Settle exchanges the slots, and DoSwap completes the use or SwapCalledOff
 * undoes it.
 */
#include "boosters/board_boosters.h"

#include "board/board_screen.h"
#include "board/bottom_cell.h"
#include "board/fx_spawner.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "data/event_name_const.h"
#include "data/user_data.h"
#include "engine/world.h"
#include "ui/sound_manager.h"

namespace tessel {

// The map controller has to exist by now: without one no hook is set, and nothing here tries
// again.
void BoardBoosters::Awake() {
    instance = this;
    MapController* mc = Board();
    if (!mc) return;
    BoardBoosterHooks& hooks = mc->boosterHooks;
    hooks.hammerStack = [this](HexaCellColumn& c) { DoHammer(c); };
    hooks.swapTarget = [this](HexaCellColumn& c, BottomCell* slot) { SwapTarget(c, slot); };
    hooks.swapCalledOff = [this](HexaCellColumn& c) { SwapCalledOff(c); };
    hooks.swapSettle = [this](HexaCellColumn& c) { Settle(c); };
    hooks.swapLanded = [this](HexaCellColumn& c) { DoSwap(c); };
    hooks.strike = [this](BottomCell& cell, bool hasScore) { Strike(cell, hasScore); };
}

void BoardBoosters::OnDestroy() {
    // The hooks capture this, so they go with the object. An instance that has been replaced
    // leaves them alone, since by then they belong to its successor.
    guard_.Revoke();
    world().scheduler().CancelAll(this);
    if (instance == this) {
        instance = nullptr;
        if (MapController* mc = MapController::instance) mc->boosterHooks = {};
    }
}

MapController* BoardBoosters::Board() const {
    return MapController::instance;
}

BoardScreen* BoardBoosters::Screen() const {
    MapController* mc = Board();
    return mc && mc->screen ? mc->screen : BoardScreen::current;
}

// ---- hammer -----------------------------------------------------------------------------------

glm::vec3 BoardBoosters::StrikePoint(const BottomCell& cell) {
    glm::vec3 at = cell.gameObject()->position();
    if (cell.hexaCellColumn && !cell.hexaCellColumn->listHexaCells.empty()) {
        at.y = cell.hexaCellColumn->listHexaCells.back()->gameObject()->position().y;
    }
    return at;
}

void BoardBoosters::DoHammer(HexaCellColumn& column) {
    BottomCell* slot = column.selectedBottomCell;
    // A stack that is giving or taking tiles is not a target yet: the hammer stays armed, unpaid.
    if (!slot || slot->isCompleteSorting || slot->isSorting) return;
    // Set for the player's hammer alone; a strike asked of the controller directly leaves the mark
    // off.
    slot->isHammerCell = true;
    if (MapController* mc = Board()) mc->DoHammer(slot, true);
    world().events().Emit(EventNameConst::useCompletedBoosterHammer);
    // Disarmed at the tap, not at the landing, so another tap during the delay is not a second
    // use.
    if (BoardScreen* ui = Screen()) ui->isUsingHammer = false;
}

void BoardBoosters::Strike(BottomCell& cell, bool hasScore) {
    MapController* mc = Board();
    if (!mc) return;
    // Taken once at the tap: the landing effect plays at this height even if the stack has grown
    // since.
    const glm::vec3 point = StrikePoint(cell);
    engine::GameObject* hammer = nullptr;
    if (world().HasTemplate(mc->hammerTemplate)) {
        hammer = world().Instantiate(mc->hammerTemplate, nullptr);
        if (hammer) hammer->SetPosition(point);
    }
    BottomCell* target = &cell;
    auto& scheduler = world().scheduler();
    // The stack about to go is room on its way: no loss is judged before it lands.
    mc->HoldLossCheck();
    // Land gives back the hold taken above, so both ways out of this callback must end in exactly
    // one Land.
    scheduler.After(kStrikeDelay, guard_.Wrap([this, target, point, hasScore] {
        if (!Resting(*target)) {
            // A clear is ignored on a slot that sorts or clears: the hammer comes down once the
            // slot is at rest, so a paid strike always lands.
            world().scheduler().StartRoutine(this, [this, target, point, hasScore] {
                if (!Resting(*target)) return true;
                Land(*target, point, hasScore);
                return false;
            });
            return;
        }
        Land(*target, point, hasScore);
    }),
                    this, true);
    // The lifetime runs from the tap: 1.5 s against a strike at 1.2 s. When the strike has to wait
    // for a sort, the model may be gone before it lands.
    if (hammer) {
        scheduler.After(kHammerLifetime, guard_.Wrap([this, hammer] { world().Destroy(hammer); }),
                        this, true);
    }
    if (hasScore) UserData::IncreaseQuestAmount(EnumQuestType::useHammer, 1);
}

bool BoardBoosters::Resting(const BottomCell& cell) {
    // A slot without a stack counts as resting whatever its flags say, so a waiting strike ends
    // even if the stack has vanished.
    return !cell.hexaCellColumn || (!cell.isSorting && !cell.isCompleteSorting);
}

void BoardBoosters::Land(BottomCell& target, glm::vec3 point, bool hasScore) {
    SoundManager::Play(kSoundHammer);
    if (FXSpawner* fx = FXSpawner::instance) fx->SpawnFX(fx->fxHammer, point, kHammerFxLifetime);
    if (BoardScreen* ui = Screen()) ui->CancelHammer();
    if (MapController* board = Board()) {
        // Clear before releasing: with the hold lifted first, a full board could be judged lost
        // while the struck slot still looks occupied.
        board->ClearColumn(&target, true, hasScore);
        board->ReleaseLossCheck();
    }
}

// ---- swap -------------------------------------------------------------------------------------

void BoardBoosters::SwapTarget(HexaCellColumn& column, BottomCell* slot) {
    if (!slot) {
        // With no slot under the stack the target falls back to the origin, so letting go there
        // sends it home.
        if (column.lastBottomCell) column.selectedBottomCell = column.lastBottomCell;
        return;
    }
    // The first slot found under the stack fixes where it came from.
    if (!column.lastBottomCell) column.lastBottomCell = column.selectedBottomCell;
    HexaCellColumn::SetBottomColor(slot, false);
    // The origin must be saved before this overwrite. Dragged from A over B to C, the origin stays
    // A while the target becomes B, then C.
    column.selectedBottomCell = slot;
}

void BoardBoosters::SwapCalledOff(HexaCellColumn& column) {
    BottomCell* home = column.lastBottomCell;
    // No origin was recorded during the drag. The slots are not rewritten while dragging, so the
    // one that still holds this column is its home.
    if (!home) {
        if (MapController* mc = Board()) {
            for (BottomCell* c : mc->bottomCells) {
                if (c->hexaCellColumn == &column) home = c;
            }
        }
    }
    if (home) {
        column.selectedBottomCell = home;
        // A move still running would go on shifting the stack after the reset.
        world().tweens().KillTarget(column.gameObject());
        column.ResetPosition();
    }
    column.isMoving = false;
    // SwapTarget records an origin just when this is null, so a leftover would give the next drag
    // the wrong home.
    column.lastBottomCell = nullptr;
    if (BoardScreen* ui = Screen()) {
        ui->ResetSwapUI();
        ui->isUsingSwap = false;
    }
}

void BoardBoosters::Settle(HexaCellColumn& column) {
    if (!column.lastBottomCell) {
        // Nothing was swapped: the stack lands where it is as an ordinary landing. The swap ends
        // unused; the player is told, or a tap would seem to have lost the booster.
        if (BoardScreen* ui = Screen()) {
            ui->isUsingSwap = false;
            ui->ResetSwapUI();
            ui->ShowBoosterNotice(BoardScreen::kSwapUnusedNotice);
        }
        return;
    }
    ResetSwap(column);
}

void BoardBoosters::ResetSwap(HexaCellColumn& column) {
    BottomCell* origin = column.lastBottomCell;
    BottomCell* target = column.selectedBottomCell;
    if (!origin || !target) return;
    HexaCellColumn* displaced = target->hexaCellColumn;
    // Only the origin's occupant changes here; the target slot is left as it was for the landing.
    // An empty target makes the origin free, and when both are the same slot the column is simply
    // put back on it.
    origin->hexaCellColumn = displaced;
    if (displaced) {
        displaced->selectedBottomCell = origin;
        displaced->ResetPosition();
    }
    if (BoardScreen* ui = Screen()) ui->ResetSwapUI();
}

void BoardBoosters::DoSwap(HexaCellColumn& column) {
    BottomCell* origin = column.lastBottomCell;
    BottomCell* target = column.selectedBottomCell;
    if (!origin || !target) {
        column.CheckJump();
        return;
    }
    HexaCellColumn* moved = &column;
    if (origin != target) SoundManager::Play(kSoundSwap);
    auto finish = guard_.Wrap([this, moved, origin, target] {
        // Stays open to the end of the callback, so the payment made on the event and the quest
        // count are stored together. It must come before the Emit.
        StoreTransaction tx;
        if (origin != target) world().events().Emit(EventNameConst::useCompletedBoosterSwap);
        // The origin's chain may have emptied the moved stack; then there is nothing to detach.
        HexaCellColumn* still = target->hexaCellColumn == moved ? moved : nullptr;
        // The moved stack was looked up before this call because the sort can change what the slot
        // holds.
        if (!target->UpdateHexaSort(nullptr)) {
            if (MapController* mc = Board()) mc->CheckLose();
        }
        if (still) {
            still->gameObject()->SetParent(nullptr, true);
            still->lastBottomCell = nullptr;
        }
        if (BoardScreen* ui = Screen()) {
            ui->isUsingSwap = false;
            if (origin == target) ui->ShowBoosterNotice(BoardScreen::kSwapUnusedNotice);
        }
        // Counts even when the stack returned to its own slot, although that swap is not paid for.
        UserData::IncreaseQuestAmount(EnumQuestType::useSwap, 1);
    });
    // The origin sorts first with its new occupant; the target's sort, the payment and the
    // disarming wait for its callback.
    origin->UpdateHexaSort(finish);
}

}  // namespace tessel
