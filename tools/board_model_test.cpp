// The board model against the live board: the same neighbours, the same scores, and the same
// board after a drop, on many random positions; plus the worked example and the clear rules.
#include "board_model.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "board/board_test_fixture.h"
#include "sim.h"

namespace tessel::sim {
namespace {

using testing::GameplayHarness;

ModelStack Stack(const std::vector<int>& colors, float startTime = 0) {
    ModelStack s;
    EXPECT_TRUE(s.Assign(colors));
    s.startTime = startTime;
    return s;
}

// A random position: stacks of up to `maxTiles` tiles; at rest (`resting`) no two neighbouring
// tops are alike, as on a board where sorting has ended.
std::vector<std::vector<int>> RandomPosition(const BoardShape& shape, engine::Random& rng,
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

MapDataLevelConfigSO HexBoard() {
    std::vector<testing::SlotSpec> slots;
    for (int col = -2; col <= 2; ++col) {
        for (int row = 0; row < 4; ++row) slots.push_back({row, col});
    }
    return testing::LevelWith(slots, 500);
}

TEST(BoardModelTest, NeighboursInTheBoardsOrder) {
    GameplayHarness h(HexBoard());
    BoardShape live = ShapeOfBoard(*h.mc());
    std::vector<std::pair<int, int>> places;
    for (const auto& s : live.slots) places.emplace_back(s.row, s.col);
    BoardShape computed = BoardShape::FromPlaces(places);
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

TEST(BoardModelTest, ScoresMatchTheLiveSlotsOnRandomBoards) {
    engine::Random rng(7);
    int compared = 0, detached = 0, cleared = 0;
    for (int round = 0; round < 25; ++round) {
        GameplayHarness h(HexBoard());
        BoardShape shape = ShapeOfBoard(*h.mc());
        // Not at rest: the scores are also asked for while neighbours match.
        auto position = RandomPosition(shape, rng, 4, 7, 4, false);
        for (std::size_t i = 0; i < position.size(); ++i) {
            if (!position[i].empty()) {
                ASSERT_NE(PlaceStack(h.mc()->bottomCells[i], position[i]), nullptr);
            }
        }
        h.Frames(1);
        BoardModel model;
        SnapshotBoard(*h.mc(), shape, model);
        for (std::size_t i = 0; i < position.size(); ++i) {
            BottomCell* cell = h.mc()->bottomCells[i];
            if (!cell->hexaCellColumn) continue;
            cell->UpdateMatchedScore();
            const auto s = model.ScoresOf(static_cast<int>(i));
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
// model: the boards must come out the same whenever no clear happens (clears run side by side
// in the live game and one after the other in the model).
TEST(BoardModelTest, DropsSortLikeTheLiveBoard) {
    engine::Random rng(11);
    int compared = 0, chains = 0, longChains = 0, crowded = 0;
    for (int round = 0; round < 60; ++round) {
        GameplayHarness h(HexBoard());
        BoardShape shape = ShapeOfBoard(*h.mc());
        // Crowded boards now and then, so the short-of-room ranking is exercised too.
        auto position = RandomPosition(shape, rng, 3, 4, round % 3 == 0 ? 40 : 3);
        std::vector<int> free;
        for (std::size_t i = 0; i < position.size(); ++i) {
            if (!position[i].empty()) {
                ASSERT_NE(PlaceStack(h.mc()->bottomCells[i], position[i]), nullptr);
            } else {
                free.push_back(static_cast<int>(i));
            }
        }
        if (free.empty()) continue;
        const int slot =
            free[static_cast<std::size_t>(rng.Range(0, static_cast<int>(free.size())))];
        std::vector<int> dropped(static_cast<std::size_t>(rng.Range(1, 4)), rng.Range(0, 3));
        ASSERT_TRUE(SetTrayStacks({dropped}));
        h.mc()->hasLess3EmptyBottomCell = h.mc()->CountFreeSlots() < 3;
        ASSERT_TRUE(h.Settle());
        const bool crowdedDrop = h.mc()->hasLess3EmptyBottomCell;

        BoardModel model;
        SnapshotBoard(*h.mc(), shape, model);
        DropOutcome expected = model.Drop(slot, Stack(dropped), model.LatestStartTime() + 1.0f);
        ASSERT_TRUE(h.Drop(0, h.mc()->bottomCells[static_cast<std::size_t>(slot)]));
        ASSERT_TRUE(h.Settle());
        if (expected.clears > 0) continue;
        BoardModel actual;
        SnapshotBoard(*h.mc(), shape, actual);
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
TEST(BoardModelTest, WorkedExampleBothWays) {
    BoardShape shape = BoardShape::FromPlaces({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    for (bool crowded : {false, true}) {
        BoardModel b;
        b.Reset(shape);
        b.goalTarget = 100;
        b.stacks[1] = Stack({0, 1}, 1.0f);
        // Crowding: lock all but the landing slot and A.
        if (crowded) b.locked = {0, 0, 1, 1, 1};
        b.hasLess3EmptyBottomCell = crowded;
        DropOutcome o = b.Drop(0, Stack({1}), 2.0f);
        EXPECT_EQ(o.steps, 1);
        if (!crowded) {
            EXPECT_EQ(b.stacks[0].Colors(), (std::vector<int>{1, 1}));
            EXPECT_EQ(b.stacks[1].Colors(), (std::vector<int>{0}));
        } else {
            EXPECT_TRUE(b.stacks[0].empty());
            EXPECT_EQ(b.stacks[1].Colors(), (std::vector<int>{0, 1, 1}));
        }
    }
}

TEST(BoardModelTest, RunsOfTenClearAndCountTowardTheGoal) {
    BoardShape shape = BoardShape::FromPlaces({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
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
        BoardModel b;
        b.Reset(shape);
        b.goalTarget = 100;
        b.stacks[1] = Stack(c.below, 1.0f);
        DropOutcome o = b.Drop(0, Stack(c.dropped), 2.0f);
        EXPECT_EQ(o.cleared, c.cleared);
        EXPECT_EQ(b.goalCurrent, c.cleared);
        std::vector<int> left = b.stacks[0].empty() ? b.stacks[1].Colors() : b.stacks[0].Colors();
        EXPECT_EQ(left, c.left);
        EXPECT_FALSE(o.lost);
    }
}

TEST(BoardModelTest, GoalReachedWinsAndAFullBoardLoses) {
    BoardShape shape = BoardShape::FromPlaces({{0, 0}, {1, 0}, {2, 0}});
    BoardModel win;
    win.Reset(shape);
    win.goalTarget = 15;
    win.goalCurrent = 8;
    win.stacks[1] = Stack({3, 3, 3, 3, 3, 3}, 1.0f);
    DropOutcome o = win.Drop(0, Stack({3, 3, 3, 3}), 2.0f);
    EXPECT_TRUE(o.won);
    EXPECT_EQ(win.goalCurrent, 15);

    // The last free slot filled with a stack that matches nothing.
    BoardModel full;
    full.Reset(shape);
    full.goalTarget = 100;
    full.stacks[1] = Stack({1}, 1.0f);
    full.stacks[2] = Stack({2}, 1.5f);
    EXPECT_TRUE(full.Drop(0, Stack({0}), 2.0f).lost);

    // A clear that leaves tiles on a full board does not save it: the loss check comes first.
    BoardModel partial;
    partial.Reset(shape);
    partial.goalTarget = 100;
    partial.stacks[1] = Stack({0, 4, 4, 4, 4, 4, 4}, 1.0f);
    partial.stacks[2] = Stack({1}, 1.5f);
    DropOutcome p = partial.Drop(0, Stack({5, 4, 4, 4, 4}), 2.0f);
    EXPECT_EQ(p.cleared, 10);
    EXPECT_TRUE(p.lost);
}

}  // namespace
}  // namespace tessel::sim
