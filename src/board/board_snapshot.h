#pragma once
// The live board as the rules core sees it: slots, stacks, flags, locks and obstacles copied
// into plain data at the moment a decision is asked for.
#include <vector>

#include "board/board_state.h"

namespace tessel {

class BottomCell;
class MapController;

rules::Slot SlotOf(const BottomCell& cell);

// Every slot in the board's order, with neighbour lists, the free-slot flag, the goal and gifts;
// with `withChainLocks` also the chain locks' costs (a walk of the scene, for whole-board views
// such as the bot's, not for the board's own decisions).
rules::BoardState SnapshotBoard(const MapController& board, bool withChainLocks = false);
// The same into `out`, reusing its room: the board asks for whole-board views several times a drop.
void SnapshotBoard(const MapController& board, rules::BoardState& out, bool withChainLocks = false);
// A snapshot in a scratch board of this thread, good until the next call: for a view that is read
// at once and let go.
const rules::BoardState& SnapshotNow(const MapController& board);

// A slot (index 0), its neighbours and theirs: enough for one sort step with every score in it.
struct LocalBoard {
    rules::BoardState state;
    std::vector<BottomCell*> cells;
    int IndexOf(const BottomCell* cell) const;
};
LocalBoard LocalBoardAround(BottomCell* center, bool hasLess3EmptyBottomCell);

}  // namespace tessel
