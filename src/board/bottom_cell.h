#pragma once
// One hexagonal slot of the board: at most one stack, its neighbours, the scores the sorting
// ranking compares and the flags through which sorting, clearing, boosters and the loss check
// stay out of each other's way.
#include <functional>
#include <optional>
#include <vector>

#include "board/level_data.h"
#include "engine/object.h"
#include "engine/render_components.h"

namespace tessel {

class HexaCellColumn;
class GiftHexa;

class BottomCell : public engine::Behaviour {
public:
    using Completion = std::function<void()>;

    engine::MeshRenderer* meshRenderer = nullptr;
    HexaCellColumn* hexaCellColumn = nullptr;
    engine::GameObject* goLockView = nullptr;
    engine::GameObject* cellView = nullptr;
    // A glow ring round the plate, wider than a stack, shown with the highlight so the target
    // still shows round the stack held over it.
    engine::GameObject* goTargetRing = nullptr;
    std::vector<BottomCell*> nextToCells;
    int matchedScore = 0;
    int detachScore = 0;
    int clearScore = 0;
    int sameScore = 0;
    int colorTypeAmount = 0;
    bool isLocked = false;
    bool isSorting = false;
    bool isHammerCell = false;
    bool isCompleteSorting = false;
    bool isAnimationSorting = false;
    EnumStateOfBottomCell cellState = EnumStateOfBottomCell::Open;
    GiftHexa* giftHexa = nullptr;
    int col = 0;
    int row = 0;
    BottomCell* nextCellTaskSort = nullptr;

    // Obstacle code plugs in here: a press on a slot (the ad-locked slot's video offer) and a
    // gift losing a step when a neighbour is cleared. Unset, both do nothing.
    static inline std::function<void(BottomCell&)> onSlotPressed;
    static inline std::function<void(BottomCell&)> onCheckGiftLock;

    // Registers the slot with the board as soon as it exists, so the first tray refill's board
    // scan already sees every slot.
    void Awake() override;
    void OnDestroy() override;
    void OnMouseDown() override;

    void UpdateLockView(bool dataLocked);
    void UpdateChainLockView(bool dataLocked);
    void UpdateGiftLockView(bool dataLocked);
    void ResetValue();

    // One sort step with this slot as the initiator. False when there was nothing to do (the
    // completion has run); true when tiles started to move (the completion runs when the chain
    // begun here ends) or when the step was given up (the completion has run).
    bool UpdateHexaSort(Completion completion = nullptr);
    // Matching neighbours in list order, or none when the slot holds no stack.
    std::optional<std::vector<BottomCell*>> GetMatchedCells() const;
    void UpdateMatchedScore();
    int GetCountColorTypes() const;
    // Receiver order and sender choice; they read the board's free-slot flag.
    std::vector<BottomCell*> SortListJumpPriority(
        const std::vector<BottomCell*>& matchedColumns) const;
    BottomCell* GetSendColumnPriority(const std::vector<BottomCell*>& matchedColumns) const;
    // The same rankings with the free-slot flag given (tables of cases in tests).
    static std::vector<BottomCell*> SortListJumpPriority(
        const std::vector<BottomCell*>& matchedColumns, bool hasLess3EmptyBottomCell);
    static BottomCell* GetSendColumnPriority(const std::vector<BottomCell*>& matchedColumns,
                                             bool hasLess3EmptyBottomCell);
    // Runs and clears the slot queued behind `cell`, then asks for the clearing scan.
    void CheckJumpNeighbor(BottomCell* cell);
    void ClearCacheTask();

    void ReduceGiftStepToNeighbours();
    void CheckGiftLock();

    // Looks of the plate (materials from the tray spawner).
    void ShowNormalLook();
    void ShowHighlightedLook();
    void ShowLockedLook();
    bool isHighlighted() const { return highlighted_; }
    // Running sort steps that involve this slot (initiator, receiver or sender).
    int activeSteps() const { return activeSteps_; }

    // Board terms.
    bool IsFree() const;
    bool HasTiles() const;
    // Colour index of the uppermost tile, or -1 without tiles.
    int TopColor() const;

private:
    bool SortStep(Completion completion, bool ownsQueue);
    bool NothingToDo(const Completion& completion, bool ownsQueue);
    void ContinueChain(BottomCell* receiver, BottomCell* sender, Completion completion,
                       bool ownsQueue);
    void ReleaseOwnQueue();
    void SetPlateMaterial(const engine::MaterialPtr& material);

    bool highlighted_ = false;
    int activeSteps_ = 0;
};

// Fills every slot's `nextToCells` from rows and columns. Order, which decides full ties in the
// ranking: up (col, row+1), upper right, lower right, down (col, row-1), lower left, upper left.
// For an even column the right and left neighbours are (col±1, row) upper and (col±1, row-1)
// lower; for an odd column (col±1, row+1) upper and (col±1, row) lower. Missing slots are skipped.
void ComputeNeighbours(const std::vector<BottomCell*>& cells);

}  // namespace tessel
