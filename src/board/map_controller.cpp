/*
 * Runs the board between moves: timed scans find stacks ready to clear, clears shrink their tiles
 * and credit the goal, and the loss rule is judged on a fresh board snapshot. CheckSortDone leads
 * to FindCompleteColumn, then ClearColumn, Shrink and FinishClear, which either resets the emptied
 * slot or sorts the newly exposed colour again. The goal credit lands later on the scheduler, so a
 * hold counter postpones the loss check until it has. A slot's isCompleteSorting flag spans the
 * whole clear, and FinishClear must run to drop it.
 */
#include "board/map_controller.h"

#include <algorithm>

#include "board/board_rules.h"
#include "board/board_screen.h"
#include "board/board_snapshot.h"
#include "board/bottom_cell.h"
#include "board/fx_spawner.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/next_cell_spawner.h"
#include "engine/operations.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "platform/vibration.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {

constexpr float kSweepLifetime = 2.0f;
constexpr float kBurstLifetime = 2.0f;
constexpr float kStarTrailLifetime = 4.0f;
constexpr float kBurstDropWhenEmpty = 0.18f;
constexpr int kBurstLeadTiles = timing::kBurstLeadTiles;
constexpr float kWinShrinkDuration = 0.15f;

// Hands the tile back to the spawner's pool, or destroys it when no spawner or pool exists, so a
// clear can finish in either case.
void ReturnTile(engine::World& world, HexaCell* tile) {
    auto* spawner = NextCellSpawner::instance;
    if (spawner && spawner->tilePool) {
        spawner->tilePool->Despawn(tile->gameObject());
    } else {
        world.Destroy(tile->gameObject());
    }
}

}  // namespace

void MapController::Awake() {
    instance = this;
    levelWinToken_ = world().events().Listen("levelWin", [this] { OnLevelWin(); });
    engine::Operations::Register("MapController.DestroyAllHexa", this,
                                 [this](const engine::OperationArgs&) {
                                     DestroyAllHexa();
                                     return std::string();
                                 });
    engine::Operations::Register("MapController.CancelAllInvokeTasks", this,
                                 [this](const engine::OperationArgs&) {
                                     CancelAllInvokeTasks();
                                     return std::string();
                                 });
}

void MapController::OnDestroy() {
    world().events().StopListening("levelWin", levelWinToken_);
    engine::Operations::Unregister(this);
    if (instance == this) instance = nullptr;
}

// ---- board terms ------------------------------------------------------------------------------

int MapController::CountFreeSlots() const {
    return rules::CountFreeSlots(SnapshotNow(*this));
}

bool MapController::AnySorting() const {
    return rules::AnySorting(SnapshotNow(*this));
}

BottomCell* MapController::FindCell(int row, int col) const {
    for (BottomCell* c : bottomCells) {
        if (c->row == row && c->col == col) return c;
    }
    return nullptr;
}

// ---- timed calls ------------------------------------------------------------------------------

void MapController::CheckSortDone() {
    Invoke(kFindCompleteColumn, kFindCompleteColumnDelay, [this] { FindCompleteColumn(); });
}

void MapController::CheckLose() {
    Invoke(kExecuteCheckLose, kExecuteCheckLoseDelay, [this] { ExecuteCheckLose(); });
}

void MapController::CancelAllInvokeTasks() {
    CancelInvoke(kFindCompleteColumn);
    CancelInvoke(kExecuteCheckLose);
    // Drops the owed check too; otherwise the next ReleaseLossCheck could still run it. The holds
    // stay counted, because goal credits already scheduled will release theirs.
    lossCheckOwed_ = false;
}

void MapController::HoldLossCheck() {
    ++lossCheckHolds_;
}

void MapController::ReleaseLossCheck() {
    // Holds nest: with two credits pending the first release goes from 2 to 1 and returns, and the
    // second reaches 0 and lets an owed check run. A release without a hold leaves the count at 0.
    if (lossCheckHolds_ > 0) --lossCheckHolds_;
    if (lossCheckHolds_ > 0 || !lossCheckOwed_) return;
    lossCheckOwed_ = false;
    // A check already asked for again will count what has just landed when it runs.
    if (!IsInvoking(kExecuteCheckLose)) ExecuteCheckLose();
}

void MapController::CheckEmptyCellRemain() {
    // Counted at the queue's next pass, so a sort step started right after asking still ranks by
    // the previous value.
    world().mainQueue().Enqueue([] {
        // Looks the instance up when the job runs, since this controller may be gone by then.
        if (MapController* mc = MapController::instance)
            mc->hasLess3EmptyBottomCell = rules::LessThanThreeFree(SnapshotNow(*mc));
    });
}

// ---- clearing ---------------------------------------------------------------------------------

void MapController::FindCompleteColumn() {
    std::vector<int> full;
    // A chain still running asks again when it ends.
    if (!rules::ClearingScan(SnapshotNow(*this), full)) return;
    CheckLose();
    std::vector<BottomCell*> cells;
    for (int i : full) cells.push_back(bottomCells[static_cast<std::size_t>(i)]);
    for (BottomCell* c : cells) ClearColumn(c, false, true);
}

void MapController::ClearColumn(BottomCell* cell, bool clearAll, bool hasScore) {
    // A slot already clearing or still sorting is refused, so its tiles are not taken twice or
    // from under a running sort.
    if (!cell || cell->isCompleteSorting || cell->isSorting) return;
    HexaCellColumn* column = cell->hexaCellColumn;
    if (!column) return;
    if (hasScore) Vibration::Pop();
    cell->isCompleteSorting = true;

    std::vector<HexaCell*> tiles;
    if (clearAll) {
        tiles = column->listHexaCells;
        column->listHexaCells.clear();
        column->listCellColors.clear();
    } else {
        tiles = column->GetLastHexaCells(true);
    }
    const int count = static_cast<int>(tiles.size());
    // Read after the tiles are taken, so it says whether the slot loses its whole stack or has a
    // colour left to expose.
    const bool emptied = column->listHexaCells.empty();
    engine::GameObject* owner =
        gameObject();  // not this component: the release's cancel must not reach these

    if (count > 0) {
        const glm::vec3 firstPos = tiles.front()->gameObject()->position();
        const glm::vec3 lastPos = tiles.back()->gameObject()->position();
        FXSpawner* fx = FXSpawner::instance;
        if (fx) {
            if (engine::GameObject* sweep =
                    fx->SpawnFX(fx->fxClearSweep, firstPos, kSweepLifetime)) {
                // Lasts as long as the stagger across the stack, so the sweep keeps pace with the
                // tiles as they begin to shrink from first to last.
                engine::DOMove(sweep, lastPos, static_cast<float>(count) * kShrinkStagger)
                    .SetEase(engine::Ease::Linear);
            }
        }

        auto burst = [cell, lastPos, emptied, hasScore] {
            if (FXSpawner* f = FXSpawner::instance) {
                glm::vec3 at = lastPos;
                if (emptied) at.y -= kBurstDropWhenEmpty;
                f->SpawnFX(f->fxClearBurst, at, kBurstLifetime);
            }
            if (hasScore) cell->ReduceGiftStepToNeighbours();
        };
        // The burst comes kBurstLeadTiles staggers before the sweep ends. A stack of that many
        // tiles or fewer gives zero or less, and the burst runs at once.
        const float burstDelay = static_cast<float>(count - kBurstLeadTiles) * kShrinkStagger;
        if (burstDelay > 0) {
            world().scheduler().After(burstDelay, burst, owner, true);
        } else {
            burst();
        }

        if (hasScore) {
            if (fx) {
                glm::vec3 screen = m_camera ? m_camera->WorldToScreenPoint(lastPos) : lastPos;
                fx->SpawnFX(fx->fxStarTrail, {screen.x, screen.y, 0.0f}, kStarTrailLifetime);
            }
            // Held from now until the credit lands. CheckWin runs before the release, so the new
            // count is tested against the goal before an owed loss check can run.
            HoldLossCheck();
            world().scheduler().After(
                kGoalCreditDelay,
                [this, count] {
                    if (goalProcess) goalProcess->IncreaseHexa(count);
                    CheckWin();
                    ReleaseLossCheck();
                },
                owner, true);
        }
    }

    column->UpdateColliderHeight();
    if (hasScore) {
        ClearWithSound(cell, count, tiles);
    } else {
        ClearWithoutSound(cell, count, tiles);
    }
    if (emptied) cell->CheckJumpNeighbor(cell);
}

void MapController::ClearWithSound(BottomCell* cell, int count, std::vector<HexaCell*> cells) {
    Shrink(cell, count, std::move(cells), true);
}

void MapController::ClearWithoutSound(BottomCell* cell, int count, std::vector<HexaCell*> cells) {
    Shrink(cell, count, std::move(cells), false);
}

void MapController::Shrink(BottomCell* cell, int count, std::vector<HexaCell*> cells,
                           bool withSound) {
    // Keeps the index below in range if the caller's count exceeds the tiles given.
    count = std::min(count, static_cast<int>(cells.size()));
    if (count <= 0) {
        // Nothing to shrink: end the clear at once rather than leave the slot clearing.
        FinishClear(cell, cell->hexaCellColumn);
        return;
    }
    for (int i = 0; i < count; ++i) {
        HexaCell* tile = cells[static_cast<std::size_t>(i)];
        // Tile i starts after i staggers, so the last one ends the clear at (count - 1) *
        // kShrinkStagger + kShrinkDuration; with 10 tiles that is nine staggers plus one shrink.
        auto& tween = engine::DOScale(tile->gameObject(), 0.0f, kShrinkDuration)
                          .SetEase(engine::Ease::Linear)
                          .SetDelay(static_cast<float>(i) * kShrinkStagger);
        if (withSound) tween.OnStart([] { SoundManager::Play(kSoundClearTile); });
        const bool last = i == count - 1;
        // Remembered per clear, so FinishClear can tell whether the slot still holds the stack the
        // clear began with.
        HexaCellColumn* column = cell->hexaCellColumn;
        tween.OnComplete([this, tile, last, cell, column] {
            ReturnTile(world(), tile);
            if (last) FinishClear(cell, column);
        });
    }
}

void MapController::FinishClear(BottomCell* cell, HexaCellColumn* column) {
    cell->isCompleteSorting = false;
    HexaCellColumn* now = cell->hexaCellColumn;
    // A stack that is gone, replaced or empty resets the slot and recounts free slots; a stack
    // with tiles left goes back to sorting.
    if (!now || now != column || now->listHexaCells.empty()) {
        cell->ResetValue();
        CheckEmptyCellRemain();
    } else {
        // The newly exposed top colour may match a neighbour.
        cell->UpdateHexaSort(nullptr);
        CheckLose();
    }
}

// ---- win and loss -----------------------------------------------------------------------------

void MapController::CheckWin() {
    // Once the screen reports the game ended, later credits no longer call OnWin.
    if (!goalProcess || !screen || screen->isGameEnd) return;
    if (rules::GoalReached(goalProcess->currentHexa, goalProcess->goalTargetHexa)) screen->OnWin();
}

void MapController::ExecuteCheckLose() {
    if (screen && screen->isGameEnd) return;
    if (lossCheckHolds_ > 0) {
        // Postponed, not dropped: ReleaseLossCheck runs it when the last hold goes, unless another
        // check is already timed.
        lossCheckOwed_ = true;
        return;
    }
    // A clear still shrinking asks again when it ends, with the exposed colour sorted.
    if (rules::IsLost(SnapshotNow(*this)) && screen) screen->OnLose();
}

void MapController::OnLevelWin() {
    for (BottomCell* c : bottomCells) {
        // Whole stacks go without score, so the win adds no goal credit, gift step or loss-check
        // hold.
        if (c->hexaCellColumn) ClearColumn(c, true, false);
        // ClearColumn refuses a sorting slot, so its stack is scaled away here instead.
        if (c->hexaCellColumn && c->isSorting) {
            engine::DOScale(c->hexaCellColumn->gameObject(), 0.0f, kWinShrinkDuration);
        }
        if (c->cellView && c->cellView->localScale() != glm::vec3(1.0f))
            HexaCellColumn::SetBottomColor(c, true);
    }
    if (HexaCellColumn* held = selectedHexaColumn) {
        if (auto* spawner = NextCellSpawner::instance) {
            auto& tray = spawner->listCols;
            // Taken off the tray list before it is destroyed, so the list keeps no pointer to a
            // dead stack.
            tray.erase(std::remove(tray.begin(), tray.end(), held), tray.end());
        }
        world().Destroy(held->gameObject());
        selectedHexaColumn = nullptr;
    }
}

void MapController::DestroyAllHexa() {
    for (BottomCell* c : bottomCells) {
        // Scales the stacks out of sight; their tile lists and slots are left as they are.
        if (c->hexaCellColumn)
            engine::DOScale(c->hexaCellColumn->gameObject(), 0.0f, kWinShrinkDuration);
    }
}

// ---- boosters ---------------------------------------------------------------------------------

void MapController::DoSwap(bool active) {
    for (BottomCell* c : bottomCells) {
        if (c->hexaCellColumn) c->hexaCellColumn->isMoveLocked = !active;
    }
}

void MapController::DoHammer(BottomCell* cell, bool hasScore) {
    if (cell && boosterHooks.strike) boosterHooks.strike(*cell, hasScore);
}

}  // namespace tessel
