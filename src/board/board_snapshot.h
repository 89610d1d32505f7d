#pragma once
// The live board as the rules core sees it: slots, stacks, flags, locks and obstacles copied
// into plain data at the moment a decision is asked for.
#include <vector>

#include "board/board_state.h"

namespace tessel {

class BottomCell;
class MapController;

rules::Slot SlotOf(const BottomCell& cell);

// Every slot in the board's order, with neighbour lists, the free-slot flag, the goal, gifts and
// chain locks.
rules::BoardState SnapshotBoard(const MapController& board);

// A slot (index 0), its neighbours and theirs: enough for one sort step with every score in it.
struct LocalBoard {
    rules::BoardState state;
    std::vector<BottomCell*> cells;
    int IndexOf(const BottomCell* cell) const;
};
LocalBoard LocalBoardAround(BottomCell* center, bool hasLess3EmptyBottomCell);

}  // namespace tessel
