// The rules core against the live board: the same neighbours, the same scores, and the same
// board after a drop, on many random positions; plus the worked example, the clear rules,
// gifts, chain locks and the stack's run form.
#include "board/board_rules.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "board/board_snapshot.h"
#include "support/board_test_fixture.h"

namespace tessel::rules {
namespace {

using testing::GameplayHarness;

Stack StackOf(const std::vector<int>& colors) {
    Stack s;
    EXPECT_TRUE(s.Assign(colors));
    return s;
}

void Put(BoardState& b, int slot, const std::vector<int>& colors, float startTime) {
    b.slots[slot].hasStack = true;
    b.slots[slot].stack = StackOf(colors);
    b.slots[slot].startTime = startTime;
}

// A random position: stacks of up to `maxTiles` tiles; at rest (`resting`) no two neighbouring
// tops are alike, as on a board where sorting has ended.
std::vector<std::vector<int>> RandomPosition(const BoardState& shape, engine::Random& rng,
                                             int colors, int maxTiles, int emptyOneIn,
                                             bool resting = true) {
    std::vector<std::vector<int>> stacks(shape.slots.size());
    for (std::size_t i = 0; i < shape.slots.size(); ++i) {
        if (rng.Range(0, emptyOneIn) == 0) continue;
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::vector<int> s;
            const int tiles = rng.Range(1, maxTiles + 1);
            int c = rng.Range(0, colors);
            for (int t = 0; t < tiles; ++t) {
                if (rng.Range(0, 3) == 0) c = rng.Range(0, colors);
                s.push_back(c);
            }
            bool clash = false;
            const auto& slot = shape.slots[i];
            for (int k = 0; k < slot.nextCount; ++k) {
                const auto& other = stacks[static_cast<std::size_t>(slot.next[k])];
                clash |= !other.empty() && other.back() == s.back();
            }
            if (!clash || !resting) {
                stacks[i] = s;
                break;
            }
        }
    }
    return stacks;
}

// Sets `position` on the live board, slot by slot.
::testing::AssertionResult PlacePosition(GameplayHarness& h,
                                         const std::vector<std::vector<int>>& position) {
    for (std::size_t i = 0; i < position.size(); ++i) {
        if (!position[i].empty() && !PlaceStack(h.mc()->bottomCells[i], position[i])) {
            return ::testing::AssertionFailure() << "no stack placed on slot " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

MapDataLevelConfigSO HexBoard() {
    std::vector<testing::SlotSpec> slots;
    for (int col = -2; col <= 2; ++col) {
        for (int row = 0; row < 4; ++row) slots.push_back({row, col});
    }
    return testing::LevelWith(slots, 500);
}

TEST(BoardRulesTest, NeighboursInTheBoardsOrder) {
    GameplayHarness h(HexBoard());
    BoardState live = SnapshotBoard(*h.mc());
    std::vector<std::pair<int, int>> places;
    for (const auto& s : live.slots) places.emplace_back(s.row, s.col);
    BoardState computed = BoardState::FromPlaces(places);
    ASSERT_EQ(computed.slots.size(), live.slots.size());
    int inner = 0;
    for (std::size_t i = 0; i < live.slots.size(); ++i) {
        ASSERT_EQ(computed.slots[i].nextCount, live.slots[i].nextCount) << "slot " << i;
        for (int k = 0; k < live.slots[i].nextCount; ++k)
            EXPECT_EQ(computed.slots[i].next[k], live.slots[i].next[k]);
        inner += live.slots[i].nextCount == 6;
    }
    EXPECT_GT(inner, 0);
}

// A snapshot written into a board that held another (a bigger one, with stacks, locks, lock
// costs and a goal) comes out as a fresh one does: nothing of the old board stays behind.
TEST(BoardRulesTest, SnapshotIntoAUsedBoardEqualsAFreshOne) {
    engine::Random rng(3);
    BoardState used;
    for (int round = 0; round < 6; ++round) {
        GameplayHarness h(HexBoard());
        BoardState shape = SnapshotBoard(*h.mc());
        auto position = RandomPosition(shape, rng, 4, 7, 4, true);
        ASSERT_TRUE(PlacePosition(h, position));
        h.Frames(1);
        if (round == 0) {
            used = SnapshotBoard(*h.mc());
            used.slots.resize(used.slots.size() + 5);
            for (auto& slot : used.slots) {
                slot.locked = true;
                slot.lockCost = 40;
                slot.giftSteps = 2;
                slot.stack.Push(6, 3);
                slot.hasStack = true;
                slot.sorting = slot.animating = slot.clearing = true;
                slot.hammer = slot.moving = true;
                slot.startTime = 77.0f;
                slot.row = slot.col = 9;
            }
            used.goalCurrent = 99;
            used.goalTarget = 100;
        }
        const BoardState fresh = SnapshotBoard(*h.mc());
        SnapshotBoard(*h.mc(), used);
        ASSERT_EQ(used.slots.size(), fresh.slots.size());
        EXPECT_EQ(used.Text(), fresh.Text()) << "round " << round;
        EXPECT_EQ(used.goalCurrent, fresh.goalCurrent);
        EXPECT_EQ(used.goalTarget, fresh.goalTarget);
        EXPECT_EQ(used.hasLess3EmptyBottomCell, fresh.hasLess3EmptyBottomCell);
        for (std::size_t i = 0; i < fresh.slots.size(); ++i) {
            const auto& a = used.slots[i];
            const auto& b = fresh.slots[i];
            EXPECT_EQ(a.hasStack, b.hasStack) << i;
            EXPECT_EQ(a.locked, b.locked) << i;
            EXPECT_EQ(a.lockCost, b.lockCost) << i;
            EXPECT_EQ(a.giftSteps, b.giftSteps) << i;
            EXPECT_EQ(a.startTime, b.startTime) << i;
            EXPECT_EQ(a.nextCount, b.nextCount) << i;
            EXPECT_EQ(a.next, b.next) << i;
            EXPECT_EQ(a.stack.Colors(), b.stack.Colors()) << i;
            EXPECT_EQ(a.stack.tiles, b.stack.tiles) << i;
            EXPECT_EQ(a.row, b.row) << i;
            EXPECT_EQ(a.col, b.col) << i;
            EXPECT_EQ(a.sorting, b.sorting) << i;
            EXPECT_EQ(a.animating, b.animating) << i;
            EXPECT_EQ(a.clearing, b.clearing) << i;
            EXPECT_EQ(a.hammer, b.hammer) << i;
            EXPECT_EQ(a.moving, b.moving) << i;
        }
        EXPECT_EQ(SnapshotNow(*h.mc()).Text(), fresh.Text());
    }
}

TEST(BoardRulesTest, ScoresMatchTheLiveSlotsOnRandomBoards) {
    engine::Random rng(7);
    int compared = 0, detached = 0, cleared = 0;
    for (int round = 0; round < 25; ++round) {
        GameplayHarness h(HexBoard());
        BoardState shape = SnapshotBoard(*h.mc());
        // Not at rest: the scores are also asked for while neighbours match.
        auto position = RandomPosition(shape, rng, 4, 7, 4, false);
        ASSERT_TRUE(PlacePosition(h, position));
        h.Frames(1);
        BoardState model = SnapshotBoard(*h.mc());
        for (std::size_t i = 0; i < position.size(); ++i) {
            BottomCell* cell = h.mc()->bottomCells[i];
            if (!cell->hexaCellColumn) continue;
            cell->UpdateMatchedScore();
            const auto s = ScoresOf(model, static_cast<int>(i));
            SCOPED_TRACE(fmt::format("round {} slot ({},{})", round, cell->row, cell->col));
            EXPECT_EQ(s.same, cell->sameScore);
            EXPECT_EQ(s.matched, cell->matchedScore);
            EXPECT_EQ(s.detach, cell->detachScore);
            EXPECT_EQ(s.clear, cell->clearScore);
            EXPECT_EQ(s.typeAmount, cell->colorTypeAmount);
            ++compared;
            detached += cell->detachScore > 0;
            cleared += cell->clearScore > 0;
        }
    }
    // The boards exercise every score, not only the zeros.
    EXPECT_GT(compared, 300);
    EXPECT_GT(detached, 10);
    EXPECT_GT(cleared, 10);
}

// Drops on random positions, played by the live board through the pointer path and by the
// rules core: the boards must come out the same, clears included.
TEST(BoardRulesTest, DropsSortLikeTheLiveBoard) {
    engine::Random rng(11);
    int compared = 0, chains = 0, longChains = 0, crowded = 0;
    for (int round = 0; round < 60; ++round) {
        GameplayHarness h(HexBoard());
        BoardState shape = SnapshotBoard(*h.mc());
        // Crowded boards now and then, so the short-of-room ranking is exercised too.
        auto position = RandomPosition(shape, rng, 3, 4, round % 3 == 0 ? 40 : 3);
        ASSERT_TRUE(PlacePosition(h, position));
        std::vector<int> free;
        for (std::size_t i = 0; i < position.size(); ++i) {
            if (position[i].empty()) free.push_back(static_cast<int>(i));
        }
        if (free.empty()) continue;
        const int slot =
            free[static_cast<std::size_t>(rng.Range(0, static_cast<int>(free.size())))];
        std::vector<int> dropped(static_cast<std::size_t>(rng.Range(1, 4)), rng.Range(0, 3));
        ASSERT_TRUE(SetTrayStacks({dropped}));
        h.mc()->hasLess3EmptyBottomCell = h.mc()->CountFreeSlots() < 3;
        ASSERT_TRUE(h.Settle());
        const bool crowdedDrop = h.mc()->hasLess3EmptyBottomCell;

        BoardState model = SnapshotBoard(*h.mc());
        DropOutcome expected =
            ResolveDrop(model, slot, StackOf(dropped), LatestStartTime(model) + 1.0f);
        ASSERT_TRUE(h.Drop(0, h.mc()->bottomCells[static_cast<std::size_t>(slot)]));
        ASSERT_TRUE(h.Settle());
        BoardState actual = SnapshotBoard(*h.mc());
        EXPECT_EQ(model.Text(), actual.Text()) << "round " << round;
        EXPECT_EQ(model.hasLess3EmptyBottomCell, h.mc()->hasLess3EmptyBottomCell)
            << "round " << round;
        ++compared;
        chains += expected.steps > 0;
        longChains += expected.steps > 2;
        crowded += crowdedDrop && expected.steps > 0;
    }
    EXPECT_GT(compared, 40);
    EXPECT_GT(chains, 20);
    EXPECT_GT(longChains, 3);
    EXPECT_GT(crowded, 3);
}

// The worked example: a one-tile stack of colour 1 lands beside (0, 1).
TEST(BoardRulesTest, WorkedExampleBothWays) {
    const BoardState shape = BoardState::FromPlaces({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    for (bool crowded : {false, true}) {
        BoardState b = shape;
        b.goalTarget = 100;
        Put(b, 1, {0, 1}, 1.0f);
        // Crowding: lock all but the landing slot and A.
        if (crowded) {
            for (int i : {2, 3, 4}) b.slots[i].locked = true;
        }
        b.hasLess3EmptyBottomCell = crowded;
        DropOutcome o = ResolveDrop(b, 0, StackOf({1}), 2.0f);
        EXPECT_EQ(o.steps, 1);
        if (!crowded) {
            EXPECT_EQ(b.slots[0].stack.Colors(), (std::vector<int>{1, 1}));
            EXPECT_EQ(b.slots[1].stack.Colors(), (std::vector<int>{0}));
        } else {
            EXPECT_FALSE(b.slots[0].hasStack);
            EXPECT_EQ(b.slots[1].stack.Colors(), (std::vector<int>{0, 1, 1}));
        }
    }
}

TEST(BoardRulesTest, RunsOfTenClearAndCountTowardTheGoal) {
    const BoardState shape = BoardState::FromPlaces({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    struct Case {
        std::vector<int> below;  // on slot 1
        std::vector<int> dropped;
        int cleared;
        std::vector<int> left;  // on the receiving slot afterwards
    };
    const Case cases[] = {
        {{2, 2, 2, 2, 2, 2}, {2, 2, 2, 2}, 10, {}},
        {{0, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, 12, {0}},
        {{2, 2, 2, 2, 2}, {2, 2, 2, 2}, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        BoardState b = shape;
        b.goalTarget = 100;
        Put(b, 1, c.below, 1.0f);
        DropOutcome o = ResolveDrop(b, 0, StackOf(c.dropped), 2.0f);
        EXPECT_EQ(o.cleared, c.cleared);
        EXPECT_EQ(b.goalCurrent, c.cleared);
        std::vector<int> left =
            b.slots[0].hasStack ? b.slots[0].stack.Colors() : b.slots[1].stack.Colors();
        EXPECT_EQ(left, c.left);
        EXPECT_FALSE(o.lost);
    }
}

TEST(BoardRulesTest, GoalReachedWinsAndAFullBoardLoses) {
    const BoardState shape = BoardState::FromPlaces({{0, 0}, {1, 0}, {2, 0}});
    BoardState win = shape;
    win.goalTarget = 15;
    win.goalCurrent = 8;
    Put(win, 1, {3, 3, 3, 3, 3, 3}, 1.0f);
    DropOutcome o = ResolveDrop(win, 0, StackOf({3, 3, 3, 3}), 2.0f);
    EXPECT_TRUE(o.won);
    EXPECT_EQ(win.goalCurrent, 15);

    // The last free slot filled with a stack that matches nothing.
    BoardState full = shape;
    full.goalTarget = 100;
    Put(full, 1, {1}, 1.0f);
    Put(full, 2, {2}, 1.5f);
    EXPECT_TRUE(ResolveDrop(full, 0, StackOf({0}), 2.0f).lost);

    // A clear that leaves tiles on a full board does not save it: the loss check comes first.
    BoardState partial = shape;
    partial.goalTarget = 100;
    Put(partial, 1, {0, 4, 4, 4, 4, 4, 4}, 1.0f);
    Put(partial, 2, {1}, 1.5f);
    DropOutcome p = ResolveDrop(partial, 0, StackOf({5, 4, 4, 4, 4}), 2.0f);
    EXPECT_EQ(p.cleared, 10);
    EXPECT_TRUE(p.lost);
}

// A scoring clear steps down the gifts of locked neighbours; a gift whose last step goes opens
// its slot before the loss check when the clear is short, and a chain lock opens when the goal
// count reaches its cost at the credit.
TEST(BoardRulesTest, GiftsAndChainLocksOpenInTime) {
    // A column: the obstacle on row 0, the drop lands on row 1 and takes the run of row 2, row 3
    // holds a stack, row 4 is free or holds one too.
    const BoardState shape = BoardState::FromPlaces({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    struct Case {
        const char* name;
        int giftSteps;
        int lockCost;
        bool room;
        bool opens;
        bool lost;
    };
    const Case cases[] = {
        {"last gift step: open before the loss check", 1, -1, false, true, false},
        {"gift with steps left stays shut", 2, -1, false, false, true},
        {"chain lock: the loss check waits for the credit that opens it", 0, 10, false, true,
         false},
        {"chain lock reached by the credit", 0, 10, true, true, false},
        {"chain lock out of reach", 0, 50, true, false, false},
    };
    for (const Case& c : cases) {
        BoardState b = shape;
        b.goalTarget = 100;
        b.slots[0].locked = true;
        b.slots[0].giftSteps = c.giftSteps;
        b.slots[0].lockCost = c.lockCost;
        Put(b, 2, {0, 4, 4, 4, 4, 4, 4}, 1.0f);
        Put(b, 3, {1}, 1.5f);
        if (!c.room) Put(b, 4, {2}, 1.6f);
        DropOutcome o = ResolveDrop(b, 1, StackOf({5, 4, 4, 4, 4}), 2.0f);
        EXPECT_EQ(o.cleared, 10) << c.name;
        EXPECT_EQ(o.lost, c.lost) << c.name;
        EXPECT_EQ(!b.slots[0].locked, c.opens) << c.name;
        EXPECT_EQ(b.slots[1].stack.Colors(), (std::vector<int>{5})) << c.name;
    }
}

TEST(BoardRulesTest, StacksKeepTheirRuns) {
    Stack s;
    EXPECT_TRUE(s.Assign({0, 0, 1, 0, 2, 2}));
    EXPECT_EQ(s.runs, 4);
    EXPECT_EQ(s.tiles, 6);
    EXPECT_EQ(s.top(), 2);
    EXPECT_EQ(s.topRun(), 2);
    EXPECT_EQ(s.TakeTopRun(), 2);
    s.Push(0, 3);
    EXPECT_EQ(s.Colors(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(CountRuns(s.Colors()), 3);
    // More runs than the form keeps, or a colour out of range, are refused and leave it empty.
    std::vector<int> striped;
    for (int i = 0; i <= Stack::kMaxRuns; ++i) striped.push_back(i % 2);
    EXPECT_FALSE(s.Assign(striped));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.Assign({3, -1}));
    EXPECT_FALSE(s.Assign({300}));
    // A stack given new colours keeps nothing of the old ones.
    EXPECT_TRUE(s.Assign({1, 1, 1, 2, 2, 3, 3, 3, 3}));
    EXPECT_TRUE(s.Assign({4, 4, 7}));
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.tiles, 3);
    EXPECT_EQ(s.topRun(), 1);
    EXPECT_EQ(s.Colors(), (std::vector<int>{4, 4, 7}));
    EXPECT_TRUE(s.Assign({}));
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.runs, 0);
}

}  // namespace
}  // namespace tessel::rules
