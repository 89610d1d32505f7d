#include "board/board_snapshot.h"

#include <algorithm>
#include <unordered_map>

#include "board/bottom_cell.h"
#include "board/gift_hexa.h"
#include "board/goal_process.h"
#include "board/hexa_cell_column.h"
#include "board/lock_cell.h"
#include "board/map_controller.h"
#include "engine/world.h"

namespace tessel {

rules::Slot SlotOf(const BottomCell& c) {
    rules::Slot s;
    s.row = c.row;
    s.col = c.col;
    if (const HexaCellColumn* column = c.hexaCellColumn) {
        s.hasStack = true;
        s.stack.Assign(column->listCellColors);
        s.startTime = column->startTime;
        s.moving = column->isMoving;
    }
    s.locked = c.isLocked;
    s.sorting = c.isSorting;
    s.animating = c.isAnimationSorting;
    s.clearing = c.isCompleteSorting;
    s.hammer = c.isHammerCell;
    if (c.giftHexa) s.giftSteps = c.giftHexa->currentStep;
    return s;
}

rules::BoardState SnapshotBoard(const MapController& board) {
    rules::BoardState state;
    const auto& cells = board.bottomCells;
    std::unordered_map<const BottomCell*, int> index;
    index.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) index[cells[i]] = static_cast<int>(i);
    state.slots.reserve(cells.size());
    for (const BottomCell* c : cells) {
        rules::Slot s = SlotOf(*c);
        for (const BottomCell* n : c->nextToCells) {
            auto it = index.find(n);
            if (it == index.end() || s.nextCount == rules::kMaxNeighbours) continue;
            s.next[s.nextCount++] = static_cast<int16_t>(it->second);
        }
        state.slots.push_back(s);
    }
    for (const LockCell* lock : board.world().FindObjectsOfType<LockCell>()) {
        auto it = index.find(lock->parentCell);
        if (it != index.end()) state.slots[it->second].lockCost = lock->cost;
    }
    state.hasLess3EmptyBottomCell = board.hasLess3EmptyBottomCell;
    if (board.goalProcess) {
        state.goalCurrent = board.goalProcess->currentHexa;
        state.goalTarget = board.goalProcess->goalTargetHexa;
    }
    return state;
}

int LocalBoard::IndexOf(const BottomCell* cell) const {
    auto it = std::find(cells.begin(), cells.end(), cell);
    return it == cells.end() ? -1 : static_cast<int>(it - cells.begin());
}

LocalBoard LocalBoardAround(BottomCell* center, bool hasLess3EmptyBottomCell) {
    LocalBoard local;
    local.cells.push_back(center);
    // Two rings: the members of a step are the centre and its neighbours, and their scores read
    // their own neighbours.
    std::size_t ringStart = 0;
    for (int ring = 0; ring < 2; ++ring) {
        const std::size_t ringEnd = local.cells.size();
        for (std::size_t i = ringStart; i < ringEnd; ++i) {
            for (BottomCell* n : local.cells[i]->nextToCells) {
                if (std::find(local.cells.begin(), local.cells.end(), n) == local.cells.end())
                    local.cells.push_back(n);
            }
        }
        ringStart = ringEnd;
    }
    local.state.slots.reserve(local.cells.size());
    for (const BottomCell* c : local.cells) {
        rules::Slot s = SlotOf(*c);
        for (const BottomCell* n : c->nextToCells) {
            const int k = local.IndexOf(n);
            if (k < 0 || s.nextCount == rules::kMaxNeighbours) continue;
            s.next[s.nextCount++] = static_cast<int16_t>(k);
        }
        local.state.slots.push_back(s);
    }
    local.state.hasLess3EmptyBottomCell = hasLess3EmptyBottomCell;
    return local;
}

}  // namespace tessel
