#pragma once
// The gameplay controller of the board: the slot list, the stack in the player's hand, the
// free-slot flag of the sorting ranking, the timed clearing scan and loss check, clearing, and
// the board's part of a win.
#include <functional>
#include <string>
#include <vector>

#include "board/board_timing.h"
#include "engine/events.h"
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace tessel {

class BottomCell;
class GoalProcess;
class HexaCell;
class HexaCellColumn;
class BoardScreen;

// Board operations of the boosters. The booster code fills them in; while one is unset, the
// board behaves as it does outside that booster's mode.
struct BoardBoosterHooks {
    // Release on a board stack while the hammer is armed (the stack has a slot).
    std::function<void(HexaCellColumn&)> hammerStack;
    // Target search while the swap is armed: `slot` is the unlocked slot under the stack, or
    // null when the ray found nothing.
    std::function<void(HexaCellColumn&, BottomCell* slot)> swapTarget;
    // Release over a locked ad slot while the swap is armed: the swap is called off.
    std::function<void(HexaCellColumn&)> swapCalledOff;
    // Release over a usable target while the swap is armed, before the set-down.
    std::function<void(HexaCellColumn&)> swapSettle;
    // The dragged stack has landed while the swap is armed.
    std::function<void(HexaCellColumn&)> swapLanded;
    // The hammer strike on a slot (MapController::DoHammer).
    std::function<void(BottomCell&, bool hasScore)> strike;
};

class MapController : public engine::Behaviour {
public:
    static inline MapController* instance = nullptr;

    int hammerWinAmount = 0;
    int swapWinAmount = 0;
    int shuffleWinAmount = 0;
    GoalProcess* goalProcess = nullptr;
    std::string hammerTemplate = "Gameplay/Hammer";
    engine::GameObject* goPopupWinStreakBooster = nullptr;
    // The gameplay screen, as the board sees it.
    BoardScreen* screen = nullptr;
    engine::Camera* m_camera = nullptr;
    bool isLockControl = false;
    bool isUseWinStreakBooster = false;
    std::vector<BottomCell*> bottomCells;
    HexaCellColumn* selectedHexaColumn = nullptr;
    bool hasLess3EmptyBottomCell = false;
    static constexpr int completeColorHexaCount = 10;

    // A stack released over a locked ad slot (outside swap mode). Unset, the stack goes back to
    // the tray: without an ad network there is no video to unlock the slot with.
    std::function<void(HexaCellColumn&, BottomCell&)> onAdSlotDrop;
    BoardBoosterHooks boosterHooks;

    static constexpr const char* kFindCompleteColumn = "FindCompleteColumn";
    static constexpr const char* kExecuteCheckLose = "ExecuteCheckLose";
    static constexpr float kFindCompleteColumnDelay = timing::kScanDelay;
    static constexpr float kExecuteCheckLoseDelay = timing::kLossCheckDelay;
    static constexpr float kShrinkDuration = timing::kShrink;
    static constexpr float kShrinkStagger = timing::kShrinkStagger;
    static constexpr float kGoalCreditDelay = timing::kGoalCredit;

    void Awake() override;
    void OnDestroy() override;

    void CheckSortDone();
    void FindCompleteColumn();
    void ClearColumn(BottomCell* cell, bool clearAll, bool hasScore);
    void ClearWithSound(BottomCell* cell, int count, std::vector<HexaCell*> cells);
    void ClearWithoutSound(BottomCell* cell, int count, std::vector<HexaCell*> cells);
    void CheckWin();
    void CheckLose();
    void ExecuteCheckLose();
    // Something on its way that can still make room or reach the goal (a goal credit, a strike
    // in flight): the loss check is not judged while any is held, and a check that came due
    // meanwhile runs when the last one lands.
    void HoldLossCheck();
    void ReleaseLossCheck();
    void CheckEmptyCellRemain();
    void OnLevelWin();
    void DestroyAllHexa();
    void CancelAllInvokeTasks();
    // Board stacks movable (true) or fixed again (false), for the swap.
    void DoSwap(bool active);
    // The hammer strike; carried out by boosterHooks.strike.
    void DoHammer(BottomCell* cell, bool hasScore);

    // Board terms.
    int CountFreeSlots() const;
    bool AnySorting() const;
    BottomCell* FindCell(int row, int col) const;

private:
    void Shrink(BottomCell* cell, int count, std::vector<HexaCell*> cells, bool withSound);
    void FinishClear(BottomCell* cell, HexaCellColumn* column);

    engine::EventBus::Token levelWinToken_ = 0;
    int lossCheckHolds_ = 0;
    bool lossCheckOwed_ = false;
};

}  // namespace tessel
