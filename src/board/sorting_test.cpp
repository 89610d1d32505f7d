// Sort steps, chains, the queue behind sorting slots and the tile jump, on a real gameplay scene.
#include <gtest/gtest.h>

#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using testing::SlotSpec;
using Colors = std::vector<int>;

Colors ColorsAt(const BottomCell* c) {
    return c->hexaCellColumn ? c->hexaCellColumn->listCellColors : Colors{};
}

class SortingTest : public ::testing::Test {
protected:
    void Start(MapDataLevelConfigSO level) {
        h = std::make_unique<GameplayHarness>(std::move(level));
    }
    // (col, row), as the neighbour lists are written.
    BottomCell* At(int col, int row) { return h->Cell(row, col); }
    void Put(int col, int row, Colors colors) {
        ASSERT_NE(PlaceStack(At(col, row), colors), nullptr);
    }
    void Tray(std::vector<Colors> stacks) {
        std::string error;
        ASSERT_TRUE(SetTrayStacks(stacks, &error)) << error;
        h->Frames(1);
    }
    void Recount() {
        h->mc()->CheckEmptyCellRemain();
        h->Frames(1);
    }
    std::unique_ptr<GameplayHarness> h;
};

TEST_F(SortingTest, WorkedExampleWithRoomTheLandedStackReceives) {
    Start(RectLevel(1, 3));
    Put(0, 2, {0, 1});  // A
    Tray({{1}, {5}, {6}});
    Recount();
    ASSERT_FALSE(h->mc()->hasLess3EmptyBottomCell);
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(ColorsAt(At(0, 1)), (Colors{1, 1}));
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{0}));
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(SortingTest, WorkedExampleShortOfRoomTheLandedStackIsEmptied) {
    // Only X (col 0, row 1), A above it and one more free slot exist.
    Start(LevelWith({{1, 0}, {2, 0}, {0, 1}}));
    Put(0, 2, {0, 1});
    Tray({{1}, {5}, {6}});
    Recount();
    ASSERT_TRUE(h->mc()->hasLess3EmptyBottomCell);
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{0, 1, 1}));
    EXPECT_TRUE(At(0, 1)->IsFree());  // a sender that was one run becomes free
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(SortingTest, LandingStepRanksByTheFlagBeforeTheLanding) {
    // Three free slots before the drop, two after; the landing's own step still ranks with room.
    Start(RectLevel(1, 3));
    Put(0, 2, {0, 1});
    Put(1, 2, {5});
    Put(-1, 2, {6});
    Put(1, 0, {7});
    Put(-1, 0, {5, 6});
    Put(0, 0, {7, 5});
    Tray({{1}, {5}, {6}});
    Recount();
    ASSERT_EQ(h->mc()->CountFreeSlots(), 3);
    ASSERT_FALSE(h->mc()->hasLess3EmptyBottomCell);
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    h->Advance(0.15);                               // landed and stepped
    EXPECT_EQ(ColorsAt(At(0, 1)), (Colors{1, 1}));  // X received: the roomy ranking
    EXPECT_TRUE(h->mc()->hasLess3EmptyBottomCell);  // recounted after the step had ranked
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{0}));
}

TEST_F(SortingTest, SetDownLandsAfterATenthThenSortsAndPlaysTheLandingSound) {
    Start(RectLevel(1, 3));
    Put(0, 2, {2});
    Tray({{2}, {5}, {6}});
    HexaCellColumn* column = h->spawner()->listCols[0];
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    const double released = h->Now();
    EXPECT_TRUE(column->isMoveLocked);
    EXPECT_TRUE(column->isMoving);
    EXPECT_FALSE(At(0, 1)->isSorting);
    EXPECT_EQ(h->CountSound(kSoundSetDown), 0);
    h->Advance(0.1 + kFrame / 2);
    ASSERT_EQ(h->CountSound(kSoundSetDown), 1);
    EXPECT_NEAR(h->SoundTimes(kSoundSetDown)[0] - released, 0.1, kFrame * 1.01);
    EXPECT_FALSE(column->isMoving);
    EXPECT_TRUE(At(0, 1)->isSorting);
    const glm::vec3 rest = At(0, 1)->gameObject()->position() + glm::vec3(0, 0.1f, 0);
    EXPECT_NEAR(glm::distance(column->gameObject()->position(), rest), 0.0f, 1e-4f);
    EXPECT_EQ(column->gameObject()->parent(), nullptr);  // detached from the tray
    EXPECT_FLOAT_EQ(column->startTime, static_cast<float>(h->SoundTimes(kSoundSetDown)[0]));
}

TEST_F(SortingTest, NoMatchMovesNothingAndAsksForTheLossCheck) {
    Start(RectLevel(1, 3));
    Put(0, 2, {3});
    Tray({{4}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    h->Advance(0.1 + kFrame);
    EXPECT_FALSE(At(0, 1)->isSorting);
    EXPECT_EQ(ColorsAt(At(0, 1)), (Colors{4}));
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{3}));
    EXPECT_TRUE(h->mc()->IsInvoking(MapController::kExecuteCheckLose));
    EXPECT_EQ(h->CountSound(kSoundFlip), 0);
}

TEST_F(SortingTest, TilesJumpBetweenTwoNeighboursOverTheInitiator) {
    Start(RectLevel(1, 3));
    Put(0, 2, {0, 2});  // B: first in X's list
    Put(1, 1, {2});     // C: next to B and X
    Put(1, 2, {2});     // D: next to B and C, not to X, so both outrank X on matching neighbours
    Tray({{2}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    h->Advance(0.1 + kFrame / 2);  // landed: the first step has begun
    // C receives (as many matching neighbours as B, fewer runs), B sends; X's own tile stays.
    EXPECT_EQ(ColorsAt(At(1, 1)), (Colors{2, 2}));
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{0}));
    EXPECT_EQ(ColorsAt(At(0, 1)), (Colors{2}));
    EXPECT_TRUE(At(1, 1)->isAnimationSorting);
    EXPECT_TRUE(At(0, 2)->isAnimationSorting);
    EXPECT_FALSE(At(0, 1)->isAnimationSorting);
    EXPECT_TRUE(At(0, 1)->isSorting);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(SortingTest, FullTieReceiverIsFirstNeighbourAndSenderTheNext) {
    Start(RectLevel(1, 3));
    // Placed in one frame, so their set-down times tie as well.
    Put(0, 2, {3});  // B: first in X's list
    Put(1, 1, {3});  // C: second
    Put(0, 1, {3});  // X
    ASSERT_TRUE(At(0, 1)->UpdateHexaSort());
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{3, 3}));
    EXPECT_TRUE(At(1, 1)->IsFree());
    EXPECT_EQ(ColorsAt(At(0, 1)), (Colors{3}));
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(SortingTest, FiveTileRunLandsSevenTenthsAfterTheStepWithFiveFlips) {
    Start(RectLevel(1, 3));
    Put(0, 2, {3, 3, 3, 3, 3});
    Tray({{3}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    h->Advance(0.1 + kFrame / 2);
    ASSERT_EQ(h->CountSound(kSoundSetDown), 1);
    const double stepStart = h->SoundTimes(kSoundSetDown)[0];
    BottomCell* a = At(0, 2);
    BottomCell* x = At(0, 1);
    EXPECT_TRUE(a->IsFree());  // the sender's whole stack is on its way
    EXPECT_EQ(ColorsAt(x), (Colors{3, 3, 3, 3, 3, 3}));

    while (x->isAnimationSorting && h->Now() - stepStart < 2.0) h->Frames(1);
    const double landed = h->Now();
    EXPECT_NEAR(landed - stepStart, 0.7, kFrame * 1.5);

    const std::vector<double> flips = h->SoundTimes(kSoundFlip);
    ASSERT_EQ(flips.size(), 5u);
    EXPECT_NEAR(flips[0] - stepStart, 0.0, kFrame * 1.01);
    for (std::size_t i = 1; i < flips.size(); ++i)
        EXPECT_NEAR(flips[i] - flips[i - 1], 0.05, kFrame * 1.01);
    EXPECT_NEAR(flips[4] - flips[0], 0.2, kFrame * 1.01);

    // Every tile rests at its height, unrotated.
    const auto& tiles = x->hexaCellColumn->listHexaCells;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_NEAR(tiles[k]->gameObject()->localPosition().y, 0.25f * static_cast<float>(k + 1),
                    1e-4f);
        EXPECT_NEAR(std::abs(tiles[k]->gameObject()->localRotation().w), 1.0f, 1e-5f);
    }
}

TEST_F(SortingTest, FlipRotationTable) {
    struct Case {
        glm::vec3 from, to;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 2}, {180, 0, 0}},         {{0, 0, 0}, {1.8f, 0, 1}, {180, 180, 0}},
        {{0, 0, 0}, {-1.8f, 0, 1}, {180, -180, 0}},  {{0, 0, 0}, {1.8f, 0, 0}, {0, 180, 0}},
        {{0, 0, 0}, {0, 0, -2}, {-180, 0, 0}},       {{0, 0, 0}, {1.8f, 0, -1}, {180, 180, 0}},
        {{0, 0, 0}, {-1.8f, 0, -1}, {180, -180, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexaCellColumn::GetJumpRotation(c.from, c.to), c.expected)
            << c.to.x << "," << c.to.z;
    }
    EXPECT_EQ(HexaCellColumn::GetDir(-3.0f), -1);
    EXPECT_EQ(HexaCellColumn::GetDir(0.0f), 0);
    EXPECT_EQ(HexaCellColumn::GetDir(0.5f), 1);
}

TEST_F(SortingTest, QueueWalkVisitsNineLinksAtMost) {
    for (int queued : {8, 9}) {
        SCOPED_TRACE(queued);
        Start(RectLevel(2, 3));  // 15 slots
        // N is sorting; Q1..Qn wait behind it one after another; none of them touches L.
        BottomCell* n = At(0, 2);
        std::vector<BottomCell*> chain{n};
        const std::pair<int, int> places[] = {{-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {2, 0},
                                              {2, 1},  {2, 2},  {1, 2},  {-1, 0}};
        Put(0, 2, {1});
        n->isSorting = true;
        for (int i = 0; i < queued; ++i) {
            auto [col, row] = places[i];
            Put(col, row, {static_cast<int>(i % 2) + 2});
            chain.back()->nextCellTaskSort = At(col, row);
            At(col, row)->isSorting = true;
            chain.push_back(At(col, row));
        }
        BottomCell* landing = At(0, 1);  // next to N
        HexaCellColumn* column = PlaceStack(landing, {7});
        column->CheckJump();
        EXPECT_EQ(column->amountCellCheck, 9);
        if (queued == 8) {
            EXPECT_EQ(chain.back()->nextCellTaskSort, landing);
            EXPECT_TRUE(landing->isSorting);
        } else {
            for (BottomCell* c : chain) EXPECT_NE(c->nextCellTaskSort, landing);
            EXPECT_FALSE(landing->isSorting);  // neither sorted nor queued
            EXPECT_EQ(ColorsAt(landing), (Colors{7}));
        }
        for (BottomCell* c : chain) {
            c->isSorting = false;
            c->nextCellTaskSort = nullptr;
        }
        h.reset();
    }
}

TEST_F(SortingTest, LandingNextToASortingSlotWaitsAndSortsWhenItsChainEnds) {
    Start(RectLevel(2, 3));
    Put(0, 2, {3});   // A
    Put(1, -0, {4});  // P at (col 1, row 0), waiting for a 4
    Tray({{3}, {4}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));  // N lands under A: A's tile jumps
    h->Advance(0.1 + kFrame);
    ASSERT_TRUE(At(0, 1)->isSorting);
    ASSERT_TRUE(h->Drop(0, At(0, 0)));  // Q next to N, which is sorting, and to P
    h->Advance(0.1 + kFrame);
    BottomCell* q = At(0, 0);
    EXPECT_TRUE(q->isSorting);
    EXPECT_EQ(At(0, 1)->nextCellTaskSort, q);
    EXPECT_EQ(ColorsAt(q), (Colors{4}));  // waits
    EXPECT_EQ(ColorsAt(At(1, 0)), (Colors{4}));
    ASSERT_TRUE(h->Settle());
    // Released at the end of N's chain: Q and P merged.
    const int merged = static_cast<int>(ColorsAt(q).size() + ColorsAt(At(1, 0)).size());
    EXPECT_EQ(merged, 2);
    EXPECT_TRUE(q->IsFree() || At(1, 0)->IsFree());
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

// A slot queued behind a slot whose own queued step finds nothing is released all the same.
TEST_F(SortingTest, QueueBehindAQueuedSlotThatFindsNothingIsReleased) {
    Start(RectLevel(2, 3));
    Put(0, 2, {3});  // A
    Tray({{3}, {7}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));  // N: a chain between N and A
    h->Advance(0.1 + kFrame);
    ASSERT_TRUE(h->Drop(0, At(0, 0)));  // Q, next to N: queued behind N
    h->Advance(0.1 + kFrame);
    ASSERT_TRUE(At(0, 0)->isSorting);
    ASSERT_TRUE(h->Drop(0, At(1, 0)));  // L: its first sorting neighbour is Q
    h->Advance(0.1 + kFrame);
    BottomCell* q = At(0, 0);
    BottomCell* l = At(1, 0);
    ASSERT_EQ(q->nextCellTaskSort, l);
    ASSERT_TRUE(l->isSorting);
    ASSERT_TRUE(h->Settle());
    EXPECT_FALSE(q->isSorting);
    EXPECT_FALSE(l->isSorting);
    EXPECT_EQ(h->CheckRestInvariants(), "");
    EXPECT_FALSE(h->mc()->AnySorting());
}

// The initiator of a chain in which it neither receives nor sends hosts a queue as well; its
// queued slot is released when that chain ends.
TEST_F(SortingTest, QueueBehindAnInitiatorLeftOutOfItsChainIsReleased) {
    // X (0,1) with R (1,1), S (0,0), D (2,1), E (2,0) and L (-1,1); nothing else, so the board is
    // short of room and the ranking keeps X out of every step.
    Start(LevelWith({{1, 0}, {1, 1}, {0, 0}, {1, 2}, {0, 2}, {1, -1}}));
    Put(1, 1, {5, 2});  // R
    Put(0, 0, {6, 2});  // S
    Put(2, 1, {4, 2});  // D
    Put(2, 0, {2});     // E
    Tray({{2}, {7}, {9 % 8}});
    Recount();
    ASSERT_TRUE(h->mc()->hasLess3EmptyBottomCell);
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    h->Advance(0.1 + kFrame);
    BottomCell* x = At(0, 1);
    ASSERT_TRUE(x->isSorting);
    ASSERT_TRUE(h->Drop(0, At(-1, 1)));  // L: X is its first sorting neighbour
    h->Advance(0.1 + kFrame);
    BottomCell* l = At(-1, 1);
    ASSERT_EQ(x->nextCellTaskSort, l);
    ASSERT_TRUE(l->isSorting);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(ColorsAt(x), (Colors{2}));  // never received nor sent
    EXPECT_EQ(ColorsAt(At(2, 1)), (Colors{4, 2, 2, 2, 2}));
    EXPECT_EQ(ColorsAt(At(1, 1)), (Colors{5}));
    EXPECT_EQ(ColorsAt(At(0, 0)), (Colors{6}));
    EXPECT_TRUE(At(2, 0)->IsFree());
    EXPECT_FALSE(l->isSorting);
    EXPECT_EQ(x->nextCellTaskSort, nullptr);
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

}  // namespace
}  // namespace tessel
