/*
 * Carries a stack of tiles from the tray to a board slot and makes tiles jump between stacks.
 * While the pointer is held, OnMouseDrag moves the stack and CheckBottomCell keeps
 * selectedBottomCell current; OnMouseUp then sends the stack home, hands it to a booster or ad
 * hook, or sets it down. SetHexaColumnToBottom claims the slot at once, and when its tween ends
 * CheckJump starts sorting or queues the slot behind a sorting neighbour. Tiles and colours are
 * parallel lists running bottom to top; AddHexa extends only the tile list, so its caller must add
 * the colour.
 */
#include "board/hexa_cell_column.h"

#include <algorithm>
#include <cmath>

#include "board/board_screen.h"
#include "board/bottom_cell.h"
#include "board/hexa_cell.h"
#include "board/map_controller.h"
#include "board/next_cell_spawner.h"
#include "engine/physics.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {

constexpr float kSetDownLift = 0.1f;
constexpr float kSetDownDuration = timing::kSetDown;
constexpr float kReturnDuration = 0.3f;
constexpr float kDragLift = 3.2f;
constexpr float kDragTowardTray = 1.2f;
constexpr float kTargetProbeAhead = 1.5f;
constexpr float kRayLength = 100.0f;
// How far a stack must have been carried across the board for a release that finds no slot to
// sound refused; a tap or a nudge on the tray stays silent.
constexpr float kRejectedCarry = 2.0f;
constexpr float kJumpPower = 3.0f;
constexpr float kJumpStagger = timing::kJumpStagger;

// Null without a controller, in which case the three checks below read as false.
BoardScreen* Ui() {
    return MapController::instance ? MapController::instance->screen : nullptr;
}
bool HammerArmed() {
    return Ui() && Ui()->isUsingHammer;
}
bool SwapArmed() {
    return Ui() && Ui()->isUsingSwap;
}
bool GameEnded() {
    return Ui() && Ui()->isGameEnd;
}

}  // namespace

void HexaCellColumn::Awake() {
    _transform = gameObject();
    if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::Collider>();
}

void HexaCellColumn::Start() {
    // This is the home that a refused stack returns to, and its height is the base for the drag
    // lift.
    initPosition = gameObject()->position();
}

// ---- container --------------------------------------------------------------------------------

void HexaCellColumn::AddHexa(HexaCell* hexa) {
    hexa->gameObject()->SetParent(gameObject(), true);
    listHexaCells.push_back(hexa);
}

// The answer follows the current list size, so it matters whether the tile has been added yet.
glm::vec3 HexaCellColumn::GetHexaNextPosition() const {
    return {0.0f, static_cast<float>(listHexaCells.size()) * localSpacingY, 0.0f};
}

void HexaCellColumn::SetHexaNextPosition(HexaCell* hexa) {
    hexa->gameObject()->SetLocalPosition(GetHexaNextPosition());
}

// Walks down from the top until the colour changes: {1, 2, 3, 3} gives 2, and an empty stack gives
// 0.
int HexaCellColumn::TopRunLength() const {
    if (listCellColors.empty()) return 0;
    const int top = listCellColors.back();
    int n = 0;
    for (auto it = listCellColors.rbegin(); it != listCellColors.rend() && *it == top; ++it) ++n;
    return n;
}

std::vector<HexaCell*> HexaCellColumn::GetLastHexaCells(bool forceRemove) {
    std::vector<HexaCell*> run;
    const int n = TopRunLength();
    const int size = static_cast<int>(listHexaCells.size());
    for (int i = size - 1; i >= 0 && i >= size - n; --i) run.push_back(listHexaCells[i]);
    if (forceRemove && n > 0) {
        // Both lists lose the same n entries from the top, which keeps each tile paired with its
        // colour; the pick volume is then refitted to what is left.
        listHexaCells.resize(static_cast<std::size_t>(size - n));
        listCellColors.resize(
            static_cast<std::size_t>(static_cast<int>(listCellColors.size()) - n));
        UpdateColliderHeight();
    }
    return run;
}

void HexaCellColumn::UpdateColliderHeight() {
    if (!boxCollider) return;
    const int n = static_cast<int>(listHexaCells.size());
    // An empty stack must not be picked, and returning here also keeps 1/n below from dividing by
    // zero.
    if (n == 0) {
        boxCollider->SetEnabled(false);
        return;
    }
    boxCollider->SetEnabled(true);
    const float fn = static_cast<float>(n);
    boxCollider->size = {2.0f, fn * unitColliderHeightWithHexa, 2.0f};
    // For 10 tiles the centre is (5 + 0.1) * 0.26 = 1.326. The 1/n term matters most on short
    // stacks: one tile and two tiles both give 1.5 * 0.26 = 0.39.
    boxCollider->center = {0.0f, (fn / 2.0f + 1.0f / fn) * unitColliderHeightWithHexa, 0.0f};
}

glm::vec3 HexaCellColumn::GetNextPosition() const {
    // Without a target the stack's own position is returned, so ResetPosition leaves it where it
    // is.
    if (!selectedBottomCell) return gameObject()->position();
    return selectedBottomCell->gameObject()->position() + glm::vec3(0.0f, kSetDownLift, 0.0f);
}

void HexaCellColumn::ResetPosition() {
    gameObject()->SetPosition(GetNextPosition());
}

// ---- drag and release -------------------------------------------------------------------------

void HexaCellColumn::OnMouseDrag() {
    MapController* mc = MapController::instance;
    if (!mc || mc->isLockControl || isMoveLocked) return;
    // While a booster is armed, a stack with no slot, such as one waiting in the tray, cannot be
    // dragged.
    if ((HammerArmed() || SwapArmed()) && !selectedBottomCell) return;
    if (GameEnded()) return;

    mc->selectedHexaColumn = this;
    isMoving = true;

    if (engine::Camera* cam = engine::Camera::Main(world())) {
        auto* spawner = NextCellSpawner::instance;
        const int mask = spawner ? spawner->maskLayerPlane : engine::Physics::GetMask("Plane");
        engine::RaycastHit hit;
        engine::Ray ray = cam->ScreenPointToRay(world().input().pointerPosition());
        if (engine::Physics::Raycast(world(), ray, kRayLength, mask, &hit)) {
            // Lifted above the tray height and held a little toward the tray side of the finger,
            // so the finger does not hide the stack.
            gameObject()->SetPosition(
                {hit.point.x, initPosition.y + kDragLift, hit.point.z - kDragTowardTray});
        }
    }
    // Must follow the move, because the probe starts from the stack's new position.
    CheckBottomCell();
}

void HexaCellColumn::CheckBottomCell() {
    auto* spawner = NextCellSpawner::instance;
    const int mask =
        spawner ? spawner->maskLayerBottomCell : engine::Physics::GetMask("BottomCell");
    // The stack is held 1.2 short of the pointer's hit point in z, so starting 1.5 ahead makes the
    // probe fall 0.3 beyond that point.
    engine::Ray ray{gameObject()->position() + glm::vec3(0.0f, 0.0f, kTargetProbeAhead),
                    {0.0f, -1.0f, 0.0f}};
    engine::RaycastHit hit;
    BottomCell* previous = selectedBottomCell;
    BottomCell* slot = nullptr;
    if (engine::Physics::Raycast(world(), ray, kRayLength, mask, &hit)) {
        slot = hit.collider->gameObject()->GetComponent<BottomCell>();
    }

    if (!slot) {
        if (previous && !previous->isLocked) SetBottomColor(previous, true);
        // During a swap the target is left to the hook. Clearing it here would make the next
        // OnMouseDrag and OnMouseUp return early, since both need a slot while a booster is armed.
        if (SwapArmed() && MapController::instance->boosterHooks.swapTarget) {
            MapController::instance->boosterHooks.swapTarget(*this, nullptr);
        } else {
            selectedBottomCell = nullptr;
        }
        return;
    }

    // Done before the lock check, so moving onto a locked slot removes the earlier highlight even
    // when the earlier slot stays the target.
    if (slot != previous && previous && !previous->isLocked) SetBottomColor(previous, true);
    if (slot->isLocked) {
        // Only an ad slot can become the target; any other lock leaves the previous target.
        if (slot->cellState != EnumStateOfBottomCell::RV) return;
        // An ad slot that already holds a stack clears the target instead of becoming it.
        selectedBottomCell = slot->hexaCellColumn ? nullptr : slot;
        return;
    }
    if (SwapArmed() && MapController::instance->boosterHooks.swapTarget) {
        MapController::instance->boosterHooks.swapTarget(*this, slot);
        return;
    }
    if (!slot->hexaCellColumn) {
        SetBottomColor(slot, false);
        selectedBottomCell = slot;
    } else {
        // Covers a target that is still under the probe but has become occupied, which the check
        // above skips because slot equals previous.
        if (previous && !previous->isLocked) SetBottomColor(previous, true);
        selectedBottomCell = nullptr;
    }
}

void HexaCellColumn::OnMouseUp() {
    MapController* mc = MapController::instance;
    if (!mc || mc->isLockControl) return;
    // A stack that has been set down reacts to a release only as a hammer target; it never reaches
    // the placement code below.
    if (isMoveLocked) {
        if (HammerArmed() && selectedBottomCell && mc->boosterHooks.hammerStack)
            mc->boosterHooks.hammerStack(*this);
        return;
    }
    if ((HammerArmed() || SwapArmed()) && !selectedBottomCell) return;
    if (GameEnded()) return;

    mc->selectedHexaColumn = nullptr;
    if (!selectedBottomCell) {
        // Height is left out of the distance: the drag alone lifts the stack by 3.2, which would
        // exceed the 2.0 limit without any sideways carry.
        const glm::vec3 carried = gameObject()->position() - initPosition;
        if (glm::length(glm::vec2(carried.x, carried.z)) > kRejectedCarry)
            SoundManager::Play(kSoundDropRejected);
        ResetHexaToInitPosition();
        return;
    }
    if (selectedBottomCell->isLocked &&
        selectedBottomCell->cellState == EnumStateOfBottomCell::RV) {
        if (SwapArmed() && mc->boosterHooks.swapCalledOff) {
            mc->boosterHooks.swapCalledOff(*this);
        } else {
            ShowVideoUnlockCellWithDrop();
        }
        return;
    }
    // Called before the set-down, so the hook runs while the target slot does not yet point to
    // this stack.
    if (SwapArmed() && mc->boosterHooks.swapSettle) mc->boosterHooks.swapSettle(*this);
    mc->CancelAllInvokeTasks();
    SetHexaColumnToBottom();
}

void HexaCellColumn::ShowVideoUnlockCellWithDrop() {
    MapController* mc = MapController::instance;
    if (mc && mc->onAdSlotDrop && selectedBottomCell) {
        mc->onAdSlotDrop(*this, *selectedBottomCell);
        return;
    }
    // No way to watch the video: the drop is refused as a failed video would be.
    selectedBottomCell = nullptr;
    if (mc) mc->selectedHexaColumn = nullptr;
    ResetHexaToInitPosition();
}

void HexaCellColumn::SetHexaColumnToBottom() {
    BottomCell* target = selectedBottomCell;
    if (!target) return;
    // The slot is claimed before the tween starts, so another stack probing it during the set-down
    // finds it occupied.
    target->hexaCellColumn = this;
    engine::DOMove(gameObject(), GetNextPosition(), kSetDownDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            SoundManager::Play(kSoundSetDown);
            isMoving = false;
            MapController* mc = MapController::instance;
            // The swap state is read on landing, not on release. If the hook takes the landing,
            // CheckJump is not run from here.
            if (SwapArmed() && mc && mc->boosterHooks.swapLanded) {
                mc->boosterHooks.swapLanded(*this);
            } else {
                CheckJump();
            }
        });
    SetBottomColor(target, true);
    if (auto* spawner = NextCellSpawner::instance) {
        auto& tray = spawner->listCols;
        // Removing a stack that is not in the tray changes nothing. The next set is requested at
        // the release, without waiting for the landing.
        tray.erase(std::remove(tray.begin(), tray.end(), this), tray.end());
        if (tray.empty()) spawner->RespawnNextColumns();
    }
    // From here on OnMouseDrag ignores the stack, even while it is still on its way down.
    isMoveLocked = true;
}

void HexaCellColumn::ResetHexaToInitPosition() {
    engine::DOMove(gameObject(), initPosition, kReturnDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { isMoving = false; });
}

void HexaCellColumn::SetBottomColor(BottomCell* cell, bool isNormal) {
    if (!cell) return;
    if (isNormal) {
        cell->ShowNormalLook();
    } else {
        cell->ShowHighlightedLook();
    }
}

// ---- landing and queueing ---------------------------------------------------------------------

void HexaCellColumn::CheckJump() {
    amountCellCheck = 0;
    startTime = static_cast<float>(world().time().time);
    BottomCell* landed = selectedBottomCell;
    if (landed) {
        // One sorting neighbour is enough to make this slot wait its turn; the first one found
        // leads to the queue. With none, sorting is tried at once.
        BottomCell* sortingNeighbour = nullptr;
        for (BottomCell* n : landed->nextToCells) {
            if (n->isSorting) {
                sortingNeighbour = n;
                break;
            }
        }
        if (!sortingNeighbour) {
            DoJumpTask(landed);
        } else {
            AddNextTaskSortCell(sortingNeighbour, landed);
        }
    }
    gameObject()->SetParent(nullptr, true);
    // The landing routine ends one frame later.
    world().scheduler().NextFrame([] {}, this);
}

// Follows the nextCellTaskSort links to the first slot with nothing queued behind it. If A is
// sorting with B behind it and B has no follower, C is stored behind B on the second step,
// provided B's stack is not moving.
void HexaCellColumn::AddNextTaskSortCell(BottomCell* cell, BottomCell* nextCell) {
    while (cell) {
        ++amountCellCheck;
        if (!cell->nextCellTaskSort) {
            cell->nextCellTaskSort = nextCell;
            // Marked as sorting while still waiting, so a stack landing beside it later joins the
            // queue too.
            nextCell->isSorting = true;
            return;
        }
        // Stops if the slot is already queued or the next one in line has no stack. The second
        // test also protects the hexaCellColumn access below.
        if (cell->nextCellTaskSort == nextCell || !cell->nextCellTaskSort->hexaCellColumn) return;
        cell = cell->nextCellTaskSort;
        // The step limit ends the walk even if the links form a ring: the ninth counted step
        // exceeds maxCheckStepJump.
        if (cell->hexaCellColumn->isMoving || amountCellCheck > maxCheckStepJump) return;
    }
}

void HexaCellColumn::DoJumpTask(BottomCell* nextCell) {
    MapController* mc = MapController::instance;
    if (mc) mc->CheckEmptyCellRemain();
    if (!nextCell->UpdateHexaSort(nullptr) && mc) mc->CheckLose();
}

// ---- tile jump --------------------------------------------------------------------------------

int HexaCellColumn::GetDir(float v) {
    // Slots differ by at least half a grid unit; anything this small is the same line.
    constexpr float kSame = 1e-3f;
    if (v > kSame) return 1;
    if (v < -kSame) return -1;
    return 0;
}

// Picks the flip angles from the signs of the x and z differences. A jump toward larger x alone
// gives (0, 180, 0), one toward larger x and z gives (180, 180, 0), and one toward smaller z alone
// gives (-180, 0, 0).
glm::vec3 HexaCellColumn::GetJumpRotation(glm::vec3 current, glm::vec3 target) {
    const int dx = GetDir(target.x - current.x);
    const int dz = GetDir(target.z - current.z);
    if (dz >= 0) return {180.0f * static_cast<float>(dz), 180.0f * static_cast<float>(dx), 0.0f};
    if (dx == 0) return {-180.0f, 0.0f, 0.0f};
    return {180.0f, dx > 0 ? 180.0f : -180.0f, 0.0f};
}

void HexaCellColumn::SetLastHexaCells(glm::vec3 currentPos, glm::vec3 targetPos,
                                      std::vector<HexaCell*> hexas,
                                      std::function<void()> actionCompleted) {
    // The callback still runs when there is nothing to move, so a caller waiting on it can
    // continue.
    if (hexas.empty()) {
        if (actionCompleted) actionCompleted();
        return;
    }
    const glm::vec3 flip = GetJumpRotation(currentPos, targetPos);
    const std::size_t count = hexas.size();
    // Tiles are stacked in the order given. A run from GetLastHexaCells comes uppermost first, so
    // its former top tile ends up lowest here.
    for (std::size_t i = 0; i < count; ++i) {
        HexaCell* tile = hexas[i];
        AddHexa(tile);
        listCellColors.push_back(tile->colorIndex);
        // Asked after AddHexa, so the tile counts itself: on a stack of three, the first arriving
        // tile ends at 4 * 0.25 = 1.0.
        const glm::vec3 end = GetHexaNextPosition();
        const float delay = static_cast<float>(i) * kJumpStagger;
        engine::GameObject* go = tile->gameObject();
        engine::DOLocalRotate(go, flip, jumpAnimationDuration, engine::RotateMode::Fast)
            .SetDelay(delay)
            .SetEase(engine::Ease::Linear)
            .OnStart([] { SoundManager::Play(kSoundFlip); });
        // All jumps last equally long and the last tile has the longest delay, so its completion
        // marks the end of the whole move.
        const bool last = i + 1 == count;
        engine::DOLocalJump(go, end, kJumpPower, 1, jumpAnimationDuration)
            .SetDelay(delay)
            .SetEase(engine::Ease::Linear)
            .OnComplete([go, last, actionCompleted] {
                // The flip is undone on landing, so the tile rests unrotated and its next jump
                // starts from the same pose.
                go->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                if (last && actionCompleted) actionCompleted();
            });
    }
    // The lists are already complete here, so the pick volume covers the arriving tiles while they
    // are still in the air.
    UpdateColliderHeight();
}

}  // namespace tessel
