#pragma once
// The board's rules without the frame loop: the same scores, rankings, run jumps, clears, goal
// credit and loss check as the live board, computed one chain after the other on plain data.
// The strategic bot looks one drop ahead with it, and the simulator measures what the rules
// cost without frames. Stacks are kept as colour runs, bottom first: a run jumping onto a
// receiver always lands on a run of its own colour, so sorting never adds runs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessel::sim {

// Slots in the board's registration order, each with its neighbours in the rules' list order.
struct BoardShape {
    struct Slot {
        int row = 0;
        int col = 0;
        std::array<int8_t, 6> next{};
        int8_t nextCount = 0;
    };
    std::vector<Slot> slots;

    // Neighbours from rows and columns, in the order the board uses: up, upper right, lower
    // right, down, lower left, upper left.
    static BoardShape FromPlaces(const std::vector<std::pair<int, int>>& rowCol);
};

struct ModelStack {
    static constexpr int kMaxRuns = 24;
    uint8_t runs = 0;
    uint16_t tiles = 0;
    std::array<uint8_t, kMaxRuns> color{};
    std::array<uint8_t, kMaxRuns> count{};
    float startTime = 0;

    bool empty() const { return runs == 0; }
    int top() const { return runs ? color[runs - 1] : -1; }
    int topRun() const { return runs ? count[runs - 1] : 0; }
    bool Holds(int c) const;
    // From colours bottom first; false when the stack has more runs than the model keeps.
    bool Assign(const std::vector<int>& colors);
    std::vector<int> Colors() const;
};

struct DropOutcome {
    int steps = 0;    // run jumps
    int cleared = 0;  // tiles cleared with goal credit
    int clears = 0;   // runs cleared
    bool won = false;
    bool lost = false;
};

class BoardModel {
public:
    const BoardShape* shape = nullptr;
    std::vector<ModelStack> stacks;  // per slot; empty: no stack
    std::vector<uint8_t> locked;
    bool hasLess3EmptyBottomCell = false;
    int goalCurrent = 0;
    int goalTarget = 0;

    static constexpr int kCompleteRun = 10;

    void Reset(const BoardShape& s);
    int slotCount() const { return static_cast<int>(stacks.size()); }
    bool IsFree(int slot) const { return stacks[slot].empty() && !locked[slot]; }
    int FreeSlots() const;
    int TilesOnBoard() const;
    // Latest set-down time on the board; a new drop lands after it.
    float LatestStartTime() const;

    // Sets `stack` down on the free `slot` at `startTime` and plays the landing out: the chain
    // of sort steps, the clearing scans with their re-sorts, goal credit, win and loss.
    DropOutcome Drop(int slot, const ModelStack& stack, float startTime);

    // The five scores of a slot, as the ranking sees them.
    struct Scores {
        int same = 0, matched = 0, detach = 0, clear = 0, typeAmount = 0;
        float startTime = 0;
    };
    Scores ScoresOf(int slot) const;

    // Colours bottom first per slot, "r,c:colours" joined by spaces (for comparisons in tests).
    std::string Text() const;

private:
    bool SortStep(int x, DropOutcome& out);
    bool Scan(DropOutcome& out, bool& resorted);
    bool AnyRoom() const;
    void Recount() { hasLess3EmptyBottomCell = FreeSlots() < 3; }

    bool pendingRecount_ = false;
    bool ended_ = false;
};

}  // namespace tessel::sim
