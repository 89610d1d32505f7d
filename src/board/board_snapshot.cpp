#include "board/board_snapshot.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "board/bottom_cell.h"
#include "board/gift_hexa.h"
#include "board/goal_process.h"
#include "board/hexa_cell_column.h"
#include "board/lock_cell.h"
#include "board/map_controller.h"
#include "engine/world.h"

namespace tessel {

namespace {

// Every field of the slot from the cell, neighbours aside. Field by field rather than from a
// fresh slot: boards are copied out many times a drop, and a stack's runs past its top are
// never read.
void FillSlot(const BottomCell& c, rules::Slot& s) {
    s.row = c.row;
    s.col = c.col;
    if (const HexaCellColumn* column = c.hexaCellColumn) {
        s.hasStack = true;
        s.stack.Assign(column->listCellColors);
        s.startTime = column->startTime;
        s.moving = column->isMoving;
    } else {
        s.hasStack = false;
        s.stack.runs = 0;
        s.stack.tiles = 0;
        s.startTime = 0;
        s.moving = false;
    }
    s.locked = c.isLocked;
    s.sorting = c.isSorting;
    s.animating = c.isAnimationSorting;
    s.clearing = c.isCompleteSorting;
    s.hammer = c.isHammerCell;
    s.giftSteps = c.giftHexa ? c.giftHexa->currentStep : 0;
    s.lockCost = -1;
}

}  // namespace

rules::Slot SlotOf(const BottomCell& c) {
    rules::Slot s;
    FillSlot(c, s);
    return s;
}

rules::BoardState SnapshotBoard(const MapController& board, bool withChainLocks) {
    rules::BoardState state;
    SnapshotBoard(board, state, withChainLocks);
    return state;
}

const rules::BoardState& SnapshotNow(const MapController& board) {
    static thread_local rules::BoardState scratch;
    SnapshotBoard(board, scratch);
    return scratch;
}

void SnapshotBoard(const MapController& board, rules::BoardState& state, bool withChainLocks) {
    const auto& cells = board.bottomCells;
    // Neighbour indices are asked for many times a second on a board that does not change
    // shape: kept from the last call while every neighbour is still where it was.
    static thread_local std::vector<const BottomCell*> knownCells;
    static thread_local std::vector<std::array<int16_t, rules::kMaxNeighbours>> knownNext;
    static thread_local std::vector<int8_t> knownCount;
    auto known = [&] {
        if (knownCells.size() != cells.size() ||
            !std::equal(cells.begin(), cells.end(), knownCells.begin()))
            return false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& next = cells[i]->nextToCells;
            if (static_cast<int>(next.size()) != knownCount[i]) return false;
            for (int k = 0; k < knownCount[i]; ++k) {
                if (cells[static_cast<std::size_t>(knownNext[i][static_cast<std::size_t>(k)])] !=
                    next[static_cast<std::size_t>(k)])
                    return false;
            }
        }
        return true;
    };
    std::unordered_map<const BottomCell*, int> index;
    if (!known()) {
        index.reserve(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) index[cells[i]] = static_cast<int>(i);
        knownCells.assign(cells.begin(), cells.end());
        knownNext.assign(cells.size(), {});
        knownCount.assign(cells.size(), 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            bool complete = true;
            for (const BottomCell* n : cells[i]->nextToCells) {
                auto it = index.find(n);
                if (it == index.end() || knownCount[i] == rules::kMaxNeighbours) {
                    complete = false;
                    continue;
                }
                knownNext[i][static_cast<std::size_t>(knownCount[i]++)] =
                    static_cast<int16_t>(it->second);
            }
            // A neighbour off the board cannot be checked later: do not keep this shape.
            if (!complete) knownCells.clear();
        }
    }
    state.slots.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        rules::Slot& s = state.slots[i];
        FillSlot(*cells[i], s);
        s.next = knownNext[i];
        s.nextCount = knownCount[i];
    }
    if (withChainLocks) {
        for (const LockCell* lock : board.world().FindObjectsOfType<LockCell>()) {
            auto it = std::find(cells.begin(), cells.end(), lock->parentCell);
            if (it != cells.end())
                state.slots[static_cast<std::size_t>(it - cells.begin())].lockCost = lock->cost;
        }
    }
    state.hasLess3EmptyBottomCell = board.hasLess3EmptyBottomCell;
    state.goalCurrent = 0;
    state.goalTarget = 0;
    if (board.goalProcess) {
        state.goalCurrent = board.goalProcess->currentHexa;
        state.goalTarget = board.goalProcess->goalTargetHexa;
    }
}

int LocalBoard::IndexOf(const BottomCell* cell) const {
    auto it = std::find(cells.begin(), cells.end(), cell);
    return it == cells.end() ? -1 : static_cast<int>(it - cells.begin());
}

namespace {

// Which of the few cells of a local board a cell is: it is asked for every neighbour of every
// member, many times a drop, so a small open-addressed table stands in for a walk of the list.
class LocalIndex {
public:
    int Find(const BottomCell* cell) const {
        for (std::size_t i = Slot(cell);; i = (i + 1) & (kSize - 1)) {
            if (keys_[i] == cell) return values_[i];
            if (!keys_[i]) return -1;
        }
    }
    void Add(const BottomCell* cell, int index) {
        std::size_t i = Slot(cell);
        while (keys_[i]) i = (i + 1) & (kSize - 1);
        keys_[i] = cell;
        values_[i] = static_cast<int16_t>(index);
    }

private:
    // Well above the most cells a local board holds (the centre and two rings of six).
    static constexpr std::size_t kSize = 128;
    static std::size_t Slot(const BottomCell* cell) {
        auto x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell));
        x ^= x >> 29;
        x *= 0x9e3779b97f4a7c15ULL;
        return static_cast<std::size_t>(x >> 57);  // the top 7 bits: 0 to kSize - 1
    }
    std::array<const BottomCell*, kSize> keys_{};
    std::array<int16_t, kSize> values_{};
};

}  // namespace

LocalBoard LocalBoardAround(BottomCell* center, bool hasLess3EmptyBottomCell) {
    LocalBoard local;
    // The centre and two rings of six: room for all of them at once.
    constexpr std::size_t kMost =
        1 + rules::kMaxNeighbours + rules::kMaxNeighbours * rules::kMaxNeighbours;
    local.cells.reserve(kMost);
    LocalIndex index;
    local.cells.push_back(center);
    index.Add(center, 0);
    // Two rings: the members of a step are the centre and its neighbours, and their scores read
    // their own neighbours.
    std::size_t ringStart = 0;
    for (int ring = 0; ring < 2; ++ring) {
        const std::size_t ringEnd = local.cells.size();
        for (std::size_t i = ringStart; i < ringEnd; ++i) {
            for (BottomCell* n : local.cells[i]->nextToCells) {
                if (index.Find(n) >= 0) continue;
                index.Add(n, static_cast<int>(local.cells.size()));
                local.cells.push_back(n);
            }
        }
        ringStart = ringEnd;
    }
    local.state.slots.reserve(local.cells.size());
    for (const BottomCell* c : local.cells) {
        rules::Slot& s = local.state.slots.emplace_back();
        FillSlot(*c, s);
        for (const BottomCell* n : c->nextToCells) {
            const int k = index.Find(n);
            if (k < 0 || s.nextCount == rules::kMaxNeighbours) continue;
            s.next[s.nextCount++] = static_cast<int16_t>(k);
        }
    }
    local.state.hasLess3EmptyBottomCell = hasLess3EmptyBottomCell;
    return local;
}

}  // namespace tessel
