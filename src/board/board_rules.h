#pragma once
// Every decision of the board as a function of its plain state: neighbours, matching, the five
// scores, the receiver and sender rankings (both rule sets), the give-up rule, one sort step,
// the clearing scan, the loss check, the free-slot count, gift and lock steps, and a whole drop
// played out to rest. The scene components animate what these decide; the bot and the fast
// simulator call them directly.
#include <array>
#include <utility>
#include <vector>

#include "board/board_state.h"

namespace tessel::rules {

// ---- neighbours -------------------------------------------------------------------------------

// The six places around (col, row), as (col, row), in the order that decides full ties: up,
// upper right, lower right, down, lower left, upper left. Even columns have their side
// neighbours at rows row and row-1, odd columns at row+1 and row.
std::array<std::pair<int, int>, kMaxNeighbours> NeighbourPlaces(int col, int row);
// Fills every slot's neighbour list from the places that exist on the board.
void ComputeNeighbours(BoardState& board);

// ---- matching and scores ----------------------------------------------------------------------

int CountRuns(const std::vector<int>& colors);
// A neighbour that can take part in a sort step: tiles, not moving, not clearing.
bool MatchEligible(const Slot& s);
// Matching neighbours of x in list order (same top colour, eligible); returns their number.
int MatchedNeighbours(const BoardState& board, int x, std::array<int, kMaxNeighbours>& out);

struct Scores {
    int same = 0;
    int matched = 0;
    int detach = 0;
    int clear = 0;
    int typeAmount = 0;
    float startTime = 0;
};
// The five scores of a slot with a stack.
Scores ScoresOf(const BoardState& board, int x);

// ---- rankings ---------------------------------------------------------------------------------

struct Member {
    int id = -1;  // the caller's handle (a slot index, or an index into the caller's own list)
    Scores s;
};
// Orders members for choosing the receiver (the first one). Stable: full ties keep list order.
void RankReceivers(Member* m, int n, bool hasLess3EmptyBottomCell);
// Orders the members left after the receiver for choosing the sender (the first one).
void RankSenders(Member* m, int n, bool hasLess3EmptyBottomCell);

// ---- one sort step ----------------------------------------------------------------------------

struct StepPlan {
    enum class Kind {
        Nothing,  // no stack, a moving stack, or no matching neighbour
        GiveUp,   // a chosen stack other than the initiator still has tiles in flight
        Move,     // the sender's top run goes to the receiver
    };
    Kind kind = Kind::Nothing;
    int receiver = -1;
    int sender = -1;
    // The initiator's matching neighbours followed by the initiator, with their scores.
    std::array<Member, kMaxNeighbours + 1> members{};
    int memberCount = 0;
};
StepPlan PlanSortStep(const BoardState& board, int x);
// The sender's top run onto the receiver; an emptied sender's slot becomes free. Returns the
// number of tiles that moved.
int ApplyJump(BoardState& board, int sender, int receiver);
// A slot whose stack has lost its last tile: free again, its flags down.
void ResetSlot(Slot& s);

// ---- board-wide checks ------------------------------------------------------------------------

int CountFreeSlots(const BoardState& board);
bool LessThanThreeFree(const BoardState& board);
bool AnySorting(const BoardState& board);
// A top run still shrinking away: its slot may free up or sort again when it ends.
bool AnyClearing(const BoardState& board);
// Room for the level to go on: an unlocked slot without a stack or with an empty one.
bool HasRoom(const BoardState& board);
// The loss check's verdict on the board (the caller checks that the level has not ended).
bool IsLost(const BoardState& board);
// The clearing scan: false when a slot is still sorting (nothing to do yet); otherwise the slots
// whose top run is cleared, in board order.
bool ClearingScan(const BoardState& board, std::vector<int>& toClear);

// ---- goal, gifts and locks --------------------------------------------------------------------

int GoalAfterCredit(int current, int amount, int target);
bool GoalReached(int current, int target);
// The locked neighbours of a slot whose scoring clear steps their gifts down, in list order.
std::vector<int> GiftNeighbours(const BoardState& board, int cleared);
// The same into `out`; returns their number.
int GiftNeighbours(const BoardState& board, int cleared, std::array<int, kMaxNeighbours>& out);
// Steps left after a hit (never below zero); a gift with none left breaks.
int GiftStepsAfterHit(int steps);
bool GiftBreaks(int steps);
bool ChainLockOpens(int cost, int goalCount);

// ---- a whole drop -----------------------------------------------------------------------------

struct DropOutcome {
    int steps = 0;    // run jumps
    int cleared = 0;  // tiles cleared with goal credit
    int clears = 0;   // runs cleared
    bool won = false;
    bool lost = false;
};

// Sets `stack` down on the free `slot` at `startTime` and plays everything out in the order the
// timed board does it: the chain of sort steps, the clearing scans with their gift steps, goal
// credit, chain locks, re-sorts and free-slot recounts, win and loss.
DropOutcome ResolveDrop(BoardState& board, int slot, const Stack& stack, float startTime);

// Latest set-down time on the board.
float LatestStartTime(const BoardState& board);
int TilesOnBoard(const BoardState& board);

}  // namespace tessel::rules
