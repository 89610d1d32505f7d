#pragma once
// The board as plain data: slots in the board's order with their neighbour lists, the stack on
// each slot as colour runs, the flags the rules read, locks and obstacles, the free-slot flag of
// the ranking and the goal. No scene objects, no clock: the live board builds one of these when it
// asks for a decision, and the bot and the fast simulator play on it directly.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessel::rules {

inline constexpr int kMaxNeighbours = 6;
// The length of a top run that the clearing scan takes away.
inline constexpr int kCompleteRun = 10;

// A stack as colour runs, bottom first. A run jumping onto a receiver always lands on a run of
// its own colour, so play never adds runs to a stack; a stack of the tray has a handful.
struct Stack {
    static constexpr int kMaxRuns = 32;
    uint8_t runs = 0;
    uint16_t tiles = 0;
    std::array<uint8_t, kMaxRuns> color{};
    std::array<uint16_t, kMaxRuns> count{};

    bool empty() const { return tiles == 0; }
    int top() const { return runs ? color[runs - 1] : -1; }
    int topRun() const { return runs ? count[runs - 1] : 0; }
    bool Holds(int c) const;
    // From colours bottom first. False (and the stack left empty) when a colour is outside
    // 0..255 or the stack has more runs than kMaxRuns.
    bool Assign(const std::vector<int>& colors);
    std::vector<int> Colors() const;
    // Takes the top run off; returns its length.
    int TakeTopRun();
    // Lays `n` tiles of `c` on top.
    void Push(int c, int n);

    bool operator==(const Stack& o) const { return Colors() == o.Colors(); }
};

struct Slot {
    int row = 0;
    int col = 0;
    std::array<int16_t, kMaxNeighbours> next{};
    int8_t nextCount = 0;

    // A stack object on the slot; it may hold no tiles while a clear takes its last ones.
    bool hasStack = false;
    Stack stack;
    float startTime = 0;  // when the stack was last set down

    bool locked = false;
    bool sorting = false;    // part of a running chain, or queued to sort
    bool animating = false;  // tiles in flight from or to the stack
    bool clearing = false;   // its top run is being cleared
    bool hammer = false;     // a hammer strike is on its way
    bool moving = false;     // the stack is dragged or on its way somewhere

    // Obstacles: a gift with steps left, a chain lock that opens at a goal count (-1: none).
    int giftSteps = 0;
    int lockCost = -1;

    bool HasTiles() const { return hasStack && !stack.empty(); }
    // No stack and not locked.
    bool IsFree() const { return !hasStack && !locked; }
    int TopColor() const { return HasTiles() ? stack.top() : -1; }
};

struct BoardState {
    std::vector<Slot> slots;
    bool hasLess3EmptyBottomCell = false;
    int goalCurrent = 0;
    int goalTarget = 0;

    int size() const { return static_cast<int>(slots.size()); }

    // Slots at these (row, col) places, in this order, with neighbour lists from rows and
    // columns (ComputeNeighbours).
    static BoardState FromPlaces(const std::vector<std::pair<int, int>>& rowCol);
    int IndexOf(int row, int col) const;

    // Colours bottom first per slot, "r,c:colours" joined by spaces, 'L' for a lock (tests and
    // reports compare boards with it).
    std::string Text() const;
};

}  // namespace tessel::rules
