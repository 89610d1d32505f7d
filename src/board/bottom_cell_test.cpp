/*
 * Checks a slot's neighbour lists, scores, rankings, reset, lock views and looks. The neighbour,
 * score and state tests build a whole board through the harness and place stacks on it, so the
 * scores come from real surroundings. The ranking tests instead write scores straight into the
 * fields of loose slots, which keeps the order rules apart from the way scores are worked out.
 * Places are written as (col, row) in the expected lists, while the harness and the slot specs
 * take the row first.
 */
#include "board/bottom_cell.h"

#include <gtest/gtest.h>

#include <map>

#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::LevelWith;
using testing::RectLevel;
using testing::SlotSpec;

// Keeps the list's own order, so comparing the result checks the order of the neighbours as well
// as which ones are there.
std::vector<std::pair<int, int>> Places(const BottomCell* cell) {
    std::vector<std::pair<int, int>> out;
    for (const BottomCell* n : cell->nextToCells) out.emplace_back(n->col, n->row);
    return out;
}

// ---- neighbours -------------------------------------------------------------------------------

TEST(BottomCellNeighboursTest, FixedOrderFromRowsAndColumns) {
    // The three slots looked up here lie inside the board, so none of the six places is missing
    // and the full order shows.
    GameplayHarness h(RectLevel(3, 4));
    using P = std::vector<std::pair<int, int>>;  // (col, row)
    // Even column: right and left at the same row (upper) and the row below (lower).
    EXPECT_EQ(Places(h.Cell(1, 0)), (P{{0, 2}, {1, 1}, {1, 0}, {0, 0}, {-1, 0}, {-1, 1}}));
    // Odd column 1, row 1: right and left at the row above (upper) and the same row (lower).
    EXPECT_EQ(Places(h.Cell(1, 1)), (P{{1, 2}, {2, 2}, {2, 1}, {1, 0}, {0, 1}, {0, 2}}));
    // Column -1 is odd as well.
    EXPECT_EQ(Places(h.Cell(1, -1)), (P{{-1, 2}, {0, 2}, {0, 1}, {-1, 0}, {-2, 1}, {-2, 2}}));
}

TEST(BottomCellNeighboursTest, OddColumnOneRowZeroExample) {
    // Rows start at -1 because the slot under test, column 1 row 0, has its lower neighbour there.
    // With three columns and three rows all six places exist.
    std::vector<SlotSpec> slots;
    for (int col = 0; col <= 2; ++col) {
        for (int row = -1; row <= 1; ++row) slots.push_back({row, col});
    }
    GameplayHarness h(LevelWith(slots));
    using P = std::vector<std::pair<int, int>>;
    // Column 1 is odd, so its side neighbours sit at row 1 (upper) and row 0 (lower): up (1,1),
    // right (2,1) and (2,0), down (1,-1), left (0,0) and (0,1).
    EXPECT_EQ(Places(h.Cell(0, 1)), (P{{1, 1}, {2, 1}, {2, 0}, {1, -1}, {0, 0}, {0, 1}}));
}

TEST(BottomCellNeighboursTest, CountsInTheMiddleAndAtCorners) {
    GameplayHarness wide(RectLevel(2, 5));
    EXPECT_EQ(wide.Cell(2, 0)->nextToCells.size(), 6u);
    EXPECT_EQ(wide.Cell(2, 1)->nextToCells.size(), 6u);

    // Two columns of three rows, where the column shift makes the corners differ. Row 0 of column
    // 0 has just (0,1) above and (1,0) beside it, as (1,-1) is missing. Row 0 of column 1 has
    // (1,1) above and both (0,0) and (0,1) on its left, which makes three. At the top row the
    // counts swap.
    std::vector<SlotSpec> twoColumns;
    for (int col = 0; col <= 1; ++col) {
        for (int row = 0; row < 3; ++row) twoColumns.push_back({row, col});
    }
    GameplayHarness narrow(LevelWith(twoColumns));
    EXPECT_EQ(narrow.Cell(0, 0)->nextToCells.size(), 2u);
    EXPECT_EQ(narrow.Cell(0, 1)->nextToCells.size(), 3u);
    EXPECT_EQ(narrow.Cell(2, 0)->nextToCells.size(), 3u);
    EXPECT_EQ(narrow.Cell(2, 1)->nextToCells.size(), 2u);
}

TEST(BottomCellNeighboursTest, NeighbourhoodIsMutualAndGeometric) {
    // An uneven board with negative rows and columns. The last slot, row 0 of column 3, has no
    // slot above or below it and none in columns 2 or 4, so its list has to stay empty.
    GameplayHarness h(LevelWith(
        {{0, -2}, {1, -2}, {0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 3}}));
    for (BottomCell* a : h.mc()->bottomCells) {
        for (BottomCell* b : h.mc()->bottomCells) {
            if (a == b) continue;
            const bool listed =
                std::find(a->nextToCells.begin(), a->nextToCells.end(), b) != a->nextToCells.end();
            const bool back =
                std::find(b->nextToCells.begin(), b->nextToCells.end(), a) != b->nextToCells.end();
            // Mutual lists alone do not prove the shift between columns: swapping the even and the
            // odd rule would still give lists that agree both ways. The distance check that
            // follows ties them to where the slots stand.
            EXPECT_EQ(listed, back);
            // The ring around a slot lies within 2.1 units; the next slots are 3.5 or more away.
            const float d = glm::distance(a->gameObject()->position(), b->gameObject()->position());
            EXPECT_EQ(listed, d < 2.5f)
                << a->col << "," << a->row << " / " << b->col << "," << b->row;
        }
    }
}

// ---- scores -----------------------------------------------------------------------------------

// Board of columns -1..1 and rows 0..2; X is the middle slot (col 0, row 1) whose neighbours, in
// order, are (0,2) (1,1) (1,0) (0,0) (-1,0) (-1,1) as (col,row).
class ScoresTest : public ::testing::Test {
protected:
    ScoresTest() : h(RectLevel(1, 3)) {}
    // Takes the column first, to match the places in the comments, and swaps the two for the
    // harness.
    BottomCell* At(int col, int row) { return h.Cell(row, col); }
    // Colours go bottom first, so the last one is the top. A failed ASSERT leaves this helper but
    // not the test that called it.
    void Put(int col, int row, std::vector<int> colors) {
        ASSERT_NE(PlaceStack(At(col, row), colors), nullptr);
    }
    GameplayHarness h;
};

// The stack 0,0,1,0 has the runs 0, 1 and 0. Colour 0 counts twice because its runs are apart,
// giving 3 runs and a field value of 300. A slot without a stack counts 0.
TEST_F(ScoresTest, ColourRunsCountNeighbouringRuns) {
    Put(0, 1, {0, 0, 1, 0});
    BottomCell* x = At(0, 1);
    EXPECT_EQ(x->GetCountColorTypes(), 3);
    x->UpdateMatchedScore();
    EXPECT_EQ(x->colorTypeAmount, 300);
    EXPECT_EQ(At(1, 1)->GetCountColorTypes(), 0);
}

TEST_F(ScoresTest, WorkedExampleScores) {
    Put(0, 2, {0, 1});  // A, the only occupied neighbour of X
    Put(0, 1, {1});     // X
    BottomCell* a = At(0, 2);
    BottomCell* x = At(0, 1);
    // Each stack sees the other's top, 1, so both get a same and a matched score of 1. X's single
    // colour is offered by A, which brings it the 1000. A also holds a 0 that X does not offer, so
    // its clear and detach scores stay 0.
    a->UpdateMatchedScore();
    x->UpdateMatchedScore();
    EXPECT_EQ(a->sameScore, 1);
    EXPECT_EQ(a->colorTypeAmount, 200);
    EXPECT_EQ(a->matchedScore, 1);
    EXPECT_EQ(a->detachScore, 0);
    EXPECT_EQ(a->clearScore, 0);
    EXPECT_EQ(x->sameScore, 1);
    EXPECT_EQ(x->colorTypeAmount, 100);
    EXPECT_EQ(x->matchedScore, 1);
    EXPECT_EQ(x->detachScore, 0);
    EXPECT_EQ(x->clearScore, 1000);

    std::vector<BottomCell*> m{a, x};
    // With room, same and matched scores tie. X is the first clearer and has one run, so fewer
    // runs win: 100 for X against 200 for A.
    auto free3 = BottomCell::SortListJumpPriority(m, false);
    EXPECT_EQ(free3.front(), x);
    // The sender is picked from what is left once the receiver is taken out; with two slots that
    // is the other one.
    EXPECT_EQ(BottomCell::GetSendColumnPriority({free3.begin() + 1, free3.end()}, false), a);
    // Crowded, the lower clear score goes first, so A with 0 receives ahead of X with 1000 and the
    // roles turn round.
    auto crowded = BottomCell::SortListJumpPriority(m, true);
    EXPECT_EQ(crowded.front(), a);
    EXPECT_EQ(BottomCell::GetSendColumnPriority({crowded.begin() + 1, crowded.end()}, true), x);
}

TEST_F(ScoresTest, MatchedScoreCountsEachNeighbourColourOnceAndIncludesBusyNeighbours) {
    Put(0, 1, {3, 1, 2});  // X
    Put(0, 2, {5, 1});     // top 1: in X
    Put(1, 1, {1});        // top 1 again: counted once
    Put(1, 0, {4, 3});     // top 3: in X
    Put(0, 0, {6});        // top 6: not in X
    Put(-1, 0, {2});       // top 2: in X, but clearing
    // Raised after the stack is placed and before the scores are read, so this neighbour counts
    // for the matched score but not for the same score.
    At(-1, 0)->isCompleteSorting = true;
    Put(-1, 1, {0});
    BottomCell* x = At(0, 1);
    x->UpdateMatchedScore();
    EXPECT_EQ(x->matchedScore, 3);  // colours 1, 3, 2
    EXPECT_EQ(x->sameScore, 0);     // top 2 is offered only by the clearing neighbour
    EXPECT_EQ(x->colorTypeAmount, 300);
    // All three colours of X are offered, the 2 by the clearing neighbour alone, and that is
    // enough for the 1000.
    EXPECT_EQ(x->clearScore, 1000);
}

TEST_F(ScoresTest, SameScoreSkipsMovingAndClearingButNotSortingNeighbours) {
    Put(0, 1, {2});
    Put(0, 2, {2});
    Put(1, 1, {2});
    Put(1, 0, {2});
    Put(0, 0, {1, 2});
    // Four neighbours show a 2 on top and each carries a different flag. The moving flag sits on
    // the stack, the other three on the slot.
    At(0, 2)->hexaCellColumn->isMoving = true;
    At(1, 1)->isCompleteSorting = true;
    At(1, 0)->isSorting = true;
    At(0, 0)->isAnimationSorting = true;
    auto matched = At(0, 1)->GetMatchedCells();
    // Stops the test here if there is no list, since the next line reads the optional's value.
    ASSERT_TRUE(matched.has_value());
    // The order is that of the neighbour list, so (1,0) comes before (0,0). The 1 under the top of
    // (0,0) plays no part.
    EXPECT_EQ(*matched, (std::vector<BottomCell*>{At(1, 0), At(0, 0)}));
    EXPECT_FALSE(At(-1, 0)->GetMatchedCells().has_value());  // no stack: none
}

TEST_F(ScoresTest, DetachScoreWalksColoursDownwardUntilOneIsNotOffered) {
    struct Case {
        std::vector<int> x;
        std::map<std::pair<int, int>, std::vector<int>> around;  // (col,row) -> stack
        int expected;
    };
    // The last colour in order of first occurrence is left out, and the walk goes down from the
    // one before it, adding the neighbours that offer each colour. In the first case that is two
    // for 1 and one for 0, so 3. In the third, 2,0,2 reduces to 2,0: 0 is left out, and the one
    // neighbour with a 2 gives 1, although another neighbour offers 0.
    const std::vector<Case> cases = {
        // Distinct colours 0,1,2: start at 1 (two neighbours), then 0 (one).
        {{0, 1, 2}, {{{0, 2}, {1}}, {{1, 1}, {1}}, {{1, 0}, {0}}, {{0, 0}, {2}}}, 3},
        // Nobody offers 1: stop at once even though 0 is offered.
        {{0, 1, 2}, {{{0, 2}, {0}}, {{1, 1}, {2}}}, 0},
        // Order of first occurrence: 2,0,2 gives distinct 2,0; start at 2.
        {{2, 0, 2}, {{{0, 2}, {2}}, {{1, 1}, {0}}}, 1},
        // A single colour, or a single tile: 0.
        {{4, 4, 4}, {{{0, 2}, {4}}}, 0},
        {{1}, {{{0, 2}, {1}}}, 0},
    };
    for (const Case& c : cases) {
        // One board serves all the cases, so each begins by taking off the stacks of the case
        // before. The frame in between lets the removed stack objects go.
        for (BottomCell* cell : h.mc()->bottomCells) PlaceStack(cell, {});
        h.Frames(1);
        Put(0, 1, c.x);
        for (const auto& [place, stack] : c.around) Put(place.first, place.second, stack);
        At(0, 1)->UpdateMatchedScore();
        EXPECT_EQ(At(0, 1)->detachScore, c.expected) << ::testing::PrintToString(c.x);
    }
}

TEST_F(ScoresTest, MissingStackZeroesOnlySameAndMatched) {
    BottomCell* x = At(0, 1);
    // Values other than zero, so that a reset can be told from a field that was left alone.
    x->sameScore = 4;
    x->matchedScore = 3;
    x->detachScore = 2;
    x->clearScore = 1000;
    x->colorTypeAmount = 200;
    x->UpdateMatchedScore();
    EXPECT_EQ(x->sameScore, 0);
    EXPECT_EQ(x->matchedScore, 0);
    EXPECT_EQ(x->detachScore, 2);
    EXPECT_EQ(x->clearScore, 1000);
    EXPECT_EQ(x->colorTypeAmount, 200);
}

// ---- rankings ---------------------------------------------------------------------------------

struct Member {
    // The defaults make two members tie in full, so a case names just the fields that matter to
    // its rule. The 100 stands for one run.
    int same = 1, detach = 0, matched = 1, clear = 0, colorType = 100;
    float startTime = 0;
};

class RankingTest : public ::testing::Test {
protected:
    std::vector<BottomCell*> Make(const std::vector<Member>& members) {
        std::vector<BottomCell*> out;
        for (const Member& m : members) {
            auto* cell = world.CreateObject("slot")->AddComponent<BottomCell>();
            // The stack has no tiles and is there to carry the set-down time; the rankings take
            // the other values from the slot's fields.
            auto* column = world.CreateObject("stack")->AddComponent<HexaCellColumn>();
            cell->hexaCellColumn = column;
            column->startTime = m.startTime;
            cell->sameScore = m.same;
            cell->detachScore = m.detach;
            cell->matchedScore = m.matched;
            cell->clearScore = m.clear;
            cell->colorTypeAmount = m.colorType;
            out.push_back(cell);
        }
        return out;
    }
    // Turns the sorted slots into their positions in the original list, so {2, 1, 0} means that
    // the third member came first.
    static std::vector<int> Order(const std::vector<BottomCell*>& original,
                                  const std::vector<BottomCell*>& sorted) {
        std::vector<int> idx;
        for (auto* s : sorted)
            idx.push_back(static_cast<int>(std::find(original.begin(), original.end(), s) -
                                           original.begin()));
        return idx;
    }
    engine::World world;
};

TEST_F(RankingTest, ReceiverRanking) {
    struct Case {
        const char* rule;
        // Passed in as the free-slot flag: true picks the rules for a board short of free slots.
        bool crowded;
        std::vector<Member> members;
        std::vector<int> expected;
    };
    // Which rule applies depends on the whole list, not on the pair being compared. In the case of
    // the first clearer, member 1 comes first and has one run, so runs rise: 100, 200, 300 gives
    // {1, 0, 2}. Had member 2 with its three runs decided, the clear score would have put member 0
    // in front. In the case with two runs, member 1's 1000 goes last and the other two follow the
    // later set-down time, 3 before 1, giving {2, 0, 1}.
    const std::vector<Case> cases = {
        {"crowded, detach: same desc, detach asc, matched asc",
         true,
         {{.same = 1, .detach = 2, .matched = 1},
          {.same = 1, .detach = 0, .matched = 0},
          {.same = 2, .detach = 5, .matched = 3}},
         {2, 1, 0}},
        {"crowded, detach ties on detach fall to matched asc",
         true,
         {{.same = 1, .detach = 1, .matched = 2}, {.same = 1, .detach = 1, .matched = 1}},
         {1, 0}},
        {"crowded, clear: same desc, clear asc, matched asc",
         true,
         {{.matched = 0, .clear = 1000}, {.matched = 2, .clear = 0}, {.matched = 1, .clear = 0}},
         {2, 1, 0}},
        {"crowded, else: matched asc, colour runs desc, earliest first",
         true,
         {{.matched = 1, .colorType = 100, .startTime = 5},
          {.matched = 1, .colorType = 300, .startTime = 9},
          {.matched = 1, .colorType = 300, .startTime = 2},
          {.matched = 0, .colorType = 100, .startTime = 1}},
         {3, 2, 1, 0}},
        {"room, first clear has two runs: matched asc, clear asc, latest first",
         false,
         {{.clear = 0, .colorType = 200, .startTime = 1},
          {.clear = 1000, .colorType = 200, .startTime = 5},
          {.clear = 0, .colorType = 300, .startTime = 3}},
         {2, 0, 1}},
        {"room, first clear has one run: matched asc, colour runs asc, latest first",
         false,
         {{.colorType = 200, .startTime = 1},
          {.clear = 1000, .colorType = 100, .startTime = 2},
          {.colorType = 100, .startTime = 7}},
         {2, 1, 0}},
        {"room, the first clearer in list order decides the rule",
         false,
         {{.clear = 0, .colorType = 200},
          {.clear = 1000, .colorType = 100},
          {.clear = 1000, .colorType = 300}},
         {1, 0, 2}},
        {"room, same score dominates",
         false,
         {{.same = 1, .matched = 0, .colorType = 100}, {.same = 3, .matched = 5, .colorType = 900}},
         {1, 0}},
        {"full tie keeps list order", false, {{}, {}, {}}, {0, 1, 2}},
        {"full tie keeps list order when crowded", true, {{}, {}, {}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        auto members = Make(c.members);
        EXPECT_EQ(Order(members, BottomCell::SortListJumpPriority(members, c.crowded)), c.expected)
            << c.rule;
    }
}

TEST_F(RankingTest, SenderRanking) {
    struct Case {
        const char* rule;
        bool crowded;
        std::vector<Member> members;
        // The position of the chosen sender in `members`.
        int expected;
    };
    // The set-down time counts on a crowded board alone: times 1 and 9 pick member 0 with room,
    // where a tie keeps the order given, and member 1 when crowded. Even then runs come first, so
    // 300 set down at 1 beats 100 set down at 9.
    const std::vector<Case> cases = {
        {"matched desc", false, {{.matched = 1}, {.matched = 2}}, 1},
        {"then colour runs desc",
         false,
         {{.matched = 2, .colorType = 100}, {.matched = 2, .colorType = 300}},
         1},
        {"tie keeps receiver order with room", false, {{.startTime = 1}, {.startTime = 9}}, 0},
        {"crowded: latest set down first", true, {{.startTime = 1}, {.startTime = 9}}, 1},
        {"crowded: runs before time",
         true,
         {{.colorType = 300, .startTime = 1}, {.colorType = 100, .startTime = 9}},
         0},
        {"scores other than matched and runs do not matter",
         false,
         {{.same = 5, .detach = 3, .clear = 1000}, {.same = 0, .detach = 0, .clear = 0}},
         0},
    };
    for (const Case& c : cases) {
        auto members = Make(c.members);
        EXPECT_EQ(BottomCell::GetSendColumnPriority(members, c.crowded),
                  members[static_cast<std::size_t>(c.expected)])
            << c.rule;
    }
}

// ---- slot state -------------------------------------------------------------------------------

TEST(BottomCellTest, ResetValueFreesTheSlotAndKeepsTheRest) {
    GameplayHarness h(RectLevel(1, 2));
    BottomCell* c = h.Cell(0, 0);
    PlaceStack(c, {1, 2});
    BottomCell* queued = h.Cell(1, 0);
    // The link has to survive the reset, because a sender emptied during a sort step is reset
    // before the chain's end releases the slot queued behind it.
    c->nextCellTaskSort = queued;
    c->isSorting = c->isAnimationSorting = c->isCompleteSorting = c->isHammerCell = c->isLocked =
        true;
    c->sameScore = 3;
    c->matchedScore = 2;
    c->detachScore = 5;
    c->clearScore = 1000;
    c->colorTypeAmount = 200;
    // Fetched beforehand, since the reset clears the slot's pointer to the stack.
    engine::GameObject* stack = c->hexaCellColumn->gameObject();
    c->ResetValue();
    // Covers two things at once: the stack pointer is null and the lock flag, raised above, is
    // down.
    EXPECT_TRUE(c->IsFree());
    EXPECT_FALSE(c->isSorting || c->isAnimationSorting || c->isCompleteSorting || c->isHammerCell);
    EXPECT_EQ(c->sameScore, 0);
    EXPECT_EQ(c->matchedScore, 0);
    EXPECT_EQ(c->detachScore, 5);
    EXPECT_EQ(c->clearScore, 1000);
    EXPECT_EQ(c->colorTypeAmount, 200);
    EXPECT_EQ(c->nextCellTaskSort, queued);
    EXPECT_TRUE(stack->destroyed());
}

TEST(BottomCellTest, LockViewsSetFlagPictureAndPlate) {
    GameplayHarness h(RectLevel(1, 2));
    BottomCell* c = h.Cell(0, 0);
    c->UpdateLockView(true);
    EXPECT_TRUE(c->isLocked);
    EXPECT_TRUE(c->goLockView->activeSelf());
    EXPECT_EQ(c->meshRenderer->activeMaterial(), h.spawner()->matBottomCellLocked);
    c->UpdateLockView(false);
    EXPECT_FALSE(c->isLocked);
    EXPECT_FALSE(c->goLockView->activeSelf());
    EXPECT_EQ(c->meshRenderer->activeMaterial(), h.spawner()->matBottomCell);
    // The picture was switched off by the call before, so it would show here if the chain lock
    // turned it on.
    c->UpdateChainLockView(true);
    EXPECT_TRUE(c->isLocked);
    EXPECT_FALSE(c->goLockView->activeSelf());  // the chain lock leaves the picture alone
    c->UpdateGiftLockView(false);
    EXPECT_FALSE(c->isLocked);
}

TEST(BottomCellTest, HighlightAndNormalLooks) {
    GameplayHarness h(RectLevel(1, 2));
    BottomCell* c = h.Cell(0, 0);
    // False asks for the highlighted look and true, further down, for the normal one. The plate's
    // material changes at once, while height and scale take 0.2 seconds, hence the wait of 0.25.
    HexaCellColumn::SetBottomColor(c, false);
    EXPECT_EQ(c->meshRenderer->activeMaterial(), h.spawner()->matBottomCellSelected);
    h.Advance(0.25);
    EXPECT_NEAR(c->cellView->localPosition().y, 0.35f, 1e-4f);
    EXPECT_NEAR(c->cellView->localScale().x, 1.05f, 1e-4f);
    HexaCellColumn::SetBottomColor(c, true);
    EXPECT_EQ(c->meshRenderer->activeMaterial(), h.spawner()->matBottomCell);
    // Half of the 0.2 seconds back down from 0.35 leaves 0.175. At sixty frames a second one frame
    // moves the plate by about 0.029, so the tolerance of 0.035 leaves room for a frame more or
    // less.
    h.Advance(0.1);
    EXPECT_NEAR(c->cellView->localPosition().y, 0.175f, 0.035f);  // linear, half way
    h.Advance(0.15);
    EXPECT_NEAR(c->cellView->localPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(c->cellView->localScale().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace tessel
