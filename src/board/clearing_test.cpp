// Clearing scan, shrink, goal credit, win and loss on a real gameplay scene.
#include <gtest/gtest.h>

#include "board/level_end_animation.h"
#include "engine/ui.h"
#include "platform/vibration.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using Colors = std::vector<int>;

// A slot without a column reads as an empty list, so a cleared slot compares equal to {}.
Colors ColorsAt(const BottomCell* c) {
    return c->hexaCellColumn ? c->hexaCellColumn->listCellColors : Colors{};
}

// The back of the list is the top of the stack: Tiles(3, 10, {1, 4}) is 1, then 4, then ten 3s on
// top.
Colors Tiles(int color, int n, Colors below = {}) {
    below.insert(below.end(), static_cast<std::size_t>(n), color);
    return below;
}

class ClearingTest : public ::testing::Test {
protected:
    void Start(MapDataLevelConfigSO level) {
        // The new harness is built before the assignment drops the old one, so tests that loop
        // over cases call h.reset() first to avoid two scenes living at once.
        h = std::make_unique<GameplayHarness>(std::move(level));
    }
    // Takes the column first, while the harness's Cell takes the row first.
    BottomCell* At(int col, int row) { return h->Cell(row, col); }
    // What the win turns: the holder above the board builder.
    engine::GameObject* BoardHolder() {
        return h->world.FindObject("LevelEndAnimation")
            ->GetComponent<LevelEndAnimation>()
            ->mapHolder;
    }
    // A failed ASSERT leaves only this helper; the test body carries on after it.
    void Put(int col, int row, Colors colors) {
        ASSERT_NE(PlaceStack(At(col, row), colors), nullptr);
    }
    void Tray(std::vector<Colors> stacks) {
        std::string error;
        ASSERT_TRUE(SetTrayStacks(stacks, &error)) << error;
        h->Frames(1);
    }
    // Goal count and time at every "lockerCellCheck".
    void WatchGoal() {
        // Records the count at the moment the event fires, so tests can check the order and time
        // of credits as well as the final total.
        h->world.events().Listen("lockerCellCheck", [this] {
            credits.push_back({h->goal()->currentHexa, h->Now()});
        });
    }
    struct Credit {
        int count;
        double time;
    };
    // Declared before h and therefore destroyed after it, because the listener inside the
    // harness's world writes here.
    std::vector<Credit> credits;
    std::unique_ptr<GameplayHarness> h;
};

TEST_F(ClearingTest, ScanClearsWholeTopRunsOfTenOrMore) {
    struct Case {
        Colors stack;
        Colors remains;
        int cleared;
    };
    const std::vector<Case> cases = {
        {Tiles(3, 12), {}, 12},                         // a run of 12 clears 12
        {Tiles(3, 10, {1, 4}), {1, 4}, 10},             // exactly the run goes
        {Tiles(2, 9, {1, 1}), Tiles(2, 9, {1, 1}), 0},  // eleven tiles, run of nine: stays
        {Tiles(5, 15, {0}), {0}, 15},
    };
    for (const Case& c : cases) {
        // A target of 500 is out of reach of the largest clear, 15, so no win clean-up empties the
        // board before the remains are compared.
        Start(RectLevel(1, 2, 500));
        Put(0, 0, c.stack);
        WatchGoal();
        h->mc()->FindCompleteColumn();
        // The flag is raised inside the scan call itself, so it can be checked before any frame
        // has run.
        if (c.cleared > 0) {
            EXPECT_TRUE(At(0, 0)->isCompleteSorting);
        }
        ASSERT_TRUE(h->Settle());
        EXPECT_EQ(ColorsAt(At(0, 0)), c.remains);
        EXPECT_EQ(h->goal()->currentHexa, c.cleared);
        EXPECT_EQ(h->CountSound(kSoundClearTile), c.cleared);
        EXPECT_EQ(At(0, 0)->IsFree(), c.remains.empty());
        EXPECT_EQ(h->CheckRestInvariants(), "");
        credits.clear();
        h.reset();
    }
}

TEST_F(ClearingTest, ChainEndingInARunOfTwelveClearsTwelve) {
    Start(RectLevel(1, 3, 500));
    // Six 2s lie on a 5, and six more are dropped beside them. They must join into one run of
    // twelve before the scan takes them, leaving the 5 in this slot and the dropped stack's slot
    // empty.
    Put(0, 2, Tiles(2, 6, {5}));
    Tray({Tiles(2, 6), {6}, {7}});
    ASSERT_TRUE(h->Drop(0, At(0, 1)));
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->goal()->currentHexa, 12);
    EXPECT_EQ(ColorsAt(At(0, 2)), (Colors{5}));
    EXPECT_TRUE(At(0, 1)->IsFree());
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(ClearingTest, ShrinkTimingSoundsAndGoalCreditAfterOneSecond) {
    Start(RectLevel(1, 2, 500));
    Put(0, 0, Tiles(4, 10));
    WatchGoal();
    Vibration::ResetCounters();
    const double begun = h->Now();
    h->mc()->FindCompleteColumn();
    EXPECT_EQ(Vibration::pops(), 1);
    // Sounds come 0.055 s apart, so the tenth follows the first by 0.495 s, and its tile is gone
    // at 0.695 s. The checks at 0.68 and 0.71 s sit on either side of that moment.
    h->Advance(0.68);
    EXPECT_TRUE(At(0, 0)->isCompleteSorting);  // the tenth tile is still shrinking
    h->Advance(0.03);
    EXPECT_FALSE(At(0, 0)->isCompleteSorting);  // gone 0.695 s after the clear began
    EXPECT_TRUE(At(0, 0)->IsFree());
    // Freeing the slot and crediting the goal are separate steps: at 0.71 s the slot is empty but
    // nothing has been counted. The next advance reaches 1.01 s, just past the credit.
    EXPECT_TRUE(credits.empty());
    h->Advance(0.3);
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].count, 10);
    // Work happens on whole frames, so a time may be off by up to one frame; the extra one percent
    // absorbs rounding.
    EXPECT_NEAR(credits[0].time - begun, 1.0, kFrame * 1.01);
    const auto sounds = h->SoundTimes(kSoundClearTile);
    ASSERT_EQ(sounds.size(), 10u);
    for (std::size_t i = 1; i < sounds.size(); ++i)
        EXPECT_NEAR(sounds[i] - sounds[i - 1], 0.055, kFrame * 1.01);
    EXPECT_EQ(h->goal()->textCount->text, "10/500");
}

TEST_F(ClearingTest, TwoStacksInOneScanClearInBoardOrder) {
    Start(RectLevel(1, 2, 500));
    // bottomCells order: col -1 first, then col 0, then col 1.
    Put(1, 0, Tiles(6, 11));
    // Placed second although its slot comes first in bottomCells, so crediting in placement order
    // would fail the test.
    Put(-1, 1, Tiles(3, 10, {2}));
    WatchGoal();
    const double begun = h->Now();
    h->mc()->FindCompleteColumn();
    ASSERT_TRUE(h->Settle());
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[0].count, 10);  // the earlier slot in board order is credited first
    // Counts are running totals: 10 from the first stack, then 10 + 11 = 21.
    EXPECT_EQ(credits[1].count, 21);
    EXPECT_NEAR(credits[0].time - begun, 1.0, kFrame * 1.01);
    EXPECT_NEAR(credits[1].time - begun, 1.0, kFrame * 1.01);
    EXPECT_EQ(ColorsAt(At(-1, 1)), (Colors{2}));
    EXPECT_TRUE(At(1, 0)->IsFree());
}

TEST_F(ClearingTest, ClearingScanWaitsWhileAnySlotSorts) {
    Start(RectLevel(1, 2, 500));
    Put(0, 0, Tiles(4, 10));
    // The sorting slot is not the one holding the full run; a single busy slot anywhere holds back
    // the whole scan.
    At(1, 1)->isSorting = true;
    h->mc()->FindCompleteColumn();
    EXPECT_FALSE(At(0, 0)->isCompleteSorting);
    // The refused scan must not queue a loss check either, since the board is still changing.
    EXPECT_FALSE(h->mc()->IsInvoking(MapController::kExecuteCheckLose));
    At(1, 1)->isSorting = false;
    // CheckSortDone queues the scan instead of running it at once; 0.08 s plus one frame is enough
    // for it to have fired.
    h->mc()->CheckSortDone();
    h->Advance(0.08 + kFrame);
    EXPECT_TRUE(At(0, 0)->isCompleteSorting);
}

TEST_F(ClearingTest, ClearLeavingTilesSortsTheExposedColour) {
    Start(RectLevel(1, 2, 500));
    // Once the ten 3s go, the 4 beneath them is exposed beside another 4, so the end of a clear
    // has to start a new sort.
    Put(0, 0, Tiles(3, 10, {4}));
    Put(0, 1, {4});  // above it
    h->mc()->FindCompleteColumn();
    ASSERT_TRUE(h->Settle());
    // Which slot receives the merged tiles is left open: together they must hold both 4s, and one
    // of them must be empty.
    const int fours = static_cast<int>(ColorsAt(At(0, 0)).size() + ColorsAt(At(0, 1)).size());
    EXPECT_EQ(fours, 2);
    EXPECT_TRUE(At(0, 0)->IsFree() || At(0, 1)->IsFree());
}

TEST_F(ClearingTest, ClearIgnoredOnSortingOrClearingSlots) {
    Start(RectLevel(1, 2, 500));
    Put(0, 0, Tiles(4, 10));
    At(0, 0)->isSorting = true;
    // Calling ClearColumn directly bypasses the scan, so this exercises the method's own refusal,
    // once for each flag.
    h->mc()->ClearColumn(At(0, 0), false, true);
    EXPECT_EQ(ColorsAt(At(0, 0)).size(), 10u);
    At(0, 0)->isSorting = false;
    At(0, 0)->isCompleteSorting = true;
    h->mc()->ClearColumn(At(0, 0), false, true);
    EXPECT_EQ(ColorsAt(At(0, 0)).size(), 10u);
    At(0, 0)->isCompleteSorting = false;
}

TEST_F(ClearingTest, FillingTheLastFreeSlotLosesSixTenthsLater) {
    // LevelWith lists slots row first, so {1, 0} is At(0, 1). With only two slots, the drop below
    // fills the board, and colours 1 and 2 do not match.
    Start(LevelWith({{0, 0}, {1, 0}}));
    Put(0, 1, {1});
    Tray({{2}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 0)));
    // The stack lands about 0.1 s after the drop; the half frame makes sure the landing has been
    // processed.
    h->Advance(0.1 + kFrame / 2);
    ASSERT_EQ(h->CountSound(kSoundSetDown), 1);
    // The delay is measured from the landing sound, not from the drop.
    const double landed = h->SoundTimes(kSoundSetDown)[0];
    // The two checks fall roughly 0.55 and 0.65 s after landing, on either side of the 0.6 s loss
    // delay.
    h->Advance(0.55);
    EXPECT_FALSE(h->ui()->isGameEnd);
    h->Advance(0.1);
    EXPECT_TRUE(h->ui()->isGameEnd);
    ASSERT_EQ(h->CountSound(kSoundLose), 1);
    EXPECT_NEAR(h->SoundTimes(kSoundLose)[0] - landed, 0.6, kFrame * 1.01);
    EXPECT_TRUE(h->ui()->goPopupLose->activeSelf());
    EXPECT_TRUE(h->mc()->isLockControl);
    EXPECT_EQ(h->CountEvents("level_lose"), 1);
}

// At(0, 1) stays empty, and that one slot is all that separates this board from a lost one.
TEST_F(ClearingTest, BoardWithOneFreeSlotIsNotLost) {
    Start(LevelWith({{0, 0}, {1, 0}, {2, 0}}));
    Put(0, 2, {1});
    Tray({{2}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 0)));
    ASSERT_TRUE(h->Settle());
    EXPECT_FALSE(h->ui()->isGameEnd);
}

TEST_F(ClearingTest, NoLossWhenAClearStartsMeanwhile) {
    Start(LevelWith({{0, 0}, {1, 0}, {2, 0}}));
    Put(0, 2, Tiles(3, 10));  // a full run not yet scanned
    Put(0, 1, {5});
    Tray({{6}, {7}, {1}});
    ASSERT_TRUE(h->Drop(0, At(0, 0)));  // fills the last free slot, matches nothing
    // 0.1 s covers the landing and 0.3 s is half the loss delay, so the scan starts a clear while
    // the loss check is still pending.
    h->Advance(0.1 + 0.3);
    h->mc()->FindCompleteColumn();  // the scan clears the run meanwhile
    ASSERT_TRUE(h->Settle());
    EXPECT_FALSE(h->ui()->isGameEnd);
    EXPECT_EQ(h->CountSound(kSoundLose), 0);
    EXPECT_TRUE(At(0, 2)->IsFree());
}

TEST_F(ClearingTest, LossWaitsForAClearAndItsCreditStillOnTheirWay) {
    // A full board whose only move is a run that a scan clears, leaving a tile below it: the
    // loss may only be judged once the clear has ended and its tiles have been counted.
    struct Case {
        int target;
        bool wins;
    };
    for (const Case c : {Case{10, true}, Case{200, false}}) {
        Start(LevelWith({{0, 0}, {1, 0}, {2, 0}}, c.target));
        // When the ten 4s are gone, 1, 2 and 3 occupy all three slots with no match. Target 200
        // therefore loses, while target 10 is met by the credit and wins.
        Put(0, 0, Tiles(4, 10, {1}));
        Put(0, 1, {2});
        Put(0, 2, {3});
        const double begun = h->Now();
        h->mc()->FindCompleteColumn();
        while (!h->ui()->isGameEnd && h->Now() - begun < 5) h->Frames(1);
        ASSERT_TRUE(h->ui()->isGameEnd) << c.target;
        // The credit arrives 1.0 s after the clear begins, so an earlier verdict would have been
        // reached without it.
        EXPECT_GE(h->Now() - begun, 1.0 - kFrame) << c.target;
        EXPECT_EQ(h->goal()->currentHexa, 10) << c.target;  // counted before the verdict
        // Events and sounds are counted after settling, so a second, contrary verdict would show
        // up too.
        ASSERT_TRUE(h->Settle());
        EXPECT_EQ(h->CountEvents("level_win"), c.wins ? 1 : 0) << c.target;
        EXPECT_EQ(h->CountEvents("level_lose"), c.wins ? 0 : 1) << c.target;
        EXPECT_EQ(h->CountSound(kSoundLose), c.wins ? 0 : 1) << c.target;
        EXPECT_EQ(h->ui()->goPopupLose->activeSelf(), !c.wins) << c.target;
        h.reset();
    }
}

TEST_F(ClearingTest, LockedAdSlotDoesNotKeepTheLevelAlive) {
    // The RV slot is empty but does not count as free, so filling the other two slots ends the
    // level.
    Start(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}}));
    Put(0, 1, {1});
    Tray({{2}, {5}, {6}});
    ASSERT_TRUE(h->Drop(0, At(0, 0)));
    ASSERT_TRUE(h->Settle());
    EXPECT_TRUE(h->ui()->isGameEnd);
}

TEST_F(ClearingTest, ReachingTheGoalWinsAndTheBoardClearsAndTurns) {
    Start(RectLevel(1, 2, 200));
    // The clear of ten would bring this to 205, which shows the cap at 200.
    h->goal()->currentHexa = 195;
    Put(0, 0, Tiles(4, 10));
    // These two stacks have no full run, so they are still on the board at the win and only the
    // clean-up can remove them.
    Put(1, 1, {2, 3});
    Put(-1, 0, {5});
    HexaCellColumn::SetBottomColor(At(1, 0), false);  // a highlighted plate
    // UserData is reached statically and may already hold progress, so the check is on the
    // difference.
    const int questBefore = UserData::GetQuestAmount(EnumQuestType::completeLevel);
    h->mc()->FindCompleteColumn();
    h->Advance(1.0 + kFrame);
    EXPECT_EQ(h->goal()->currentHexa, 200);  // capped at the target
    EXPECT_EQ(h->goal()->textCount->text, "200/200");
    EXPECT_TRUE(h->ui()->isGameEnd);
    EXPECT_TRUE(h->mc()->isLockControl);
    EXPECT_EQ(h->CountSound(kSoundWin), 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::completeLevel), questBefore + 1);
    EXPECT_EQ(h->CountEvents("level_win"), 1);
    // Taken at the win, before the clean-up clears the remaining stacks, so any sound made by that
    // clean-up would raise the later count.
    const int tileSounds = h->CountSound(kSoundClearTile);
    EXPECT_EQ(tileSounds, 10);
    ASSERT_TRUE(h->Settle());
    // The clean-up clears without sound or credit; the plate is back to normal.
    EXPECT_EQ(h->CountSound(kSoundClearTile), tileSounds);
    EXPECT_EQ(h->goal()->currentHexa, 200);
    for (BottomCell* c : h->mc()->bottomCells) EXPECT_TRUE(c->IsFree());
    EXPECT_FALSE(At(1, 0)->isHighlighted());
    EXPECT_NEAR(h->goal()->rectTransformValue->anchoredPosition.x, 118.0f, 1e-3f);
    // The holder shrinks and turns; the win popup follows.
    engine::GameObject* holder = BoardHolder();
    EXPECT_NEAR(holder->localScale().x, 0.75f, 1e-4f);
    const glm::quat expected = engine::EulerToQuat({0.0f, 90.0f, 0.0f});
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(holder->localRotation(), expected)), 1.0f, 1e-4f);
    EXPECT_TRUE(h->world.FindObject("PopupWin")->activeSelf());
    EXPECT_EQ(h->CountSound(kSoundLose), 0);
}

TEST_F(ClearingTest, WinPopupShowsTwoSecondsAfterTheWin) {
    Start(RectLevel(1, 2, 10));
    Put(0, 0, Tiles(4, 10));
    h->mc()->FindCompleteColumn();
    h->Advance(1.0 + kFrame);
    ASSERT_TRUE(h->ui()->isGameEnd);
    // The sound's time marks the win itself; Now() may already be up to a frame later.
    const double won = h->SoundTimes(kSoundWin)[0];
    engine::GameObject* popup = h->world.FindObject("PopupWin");
    engine::GameObject* holder = BoardHolder();
    h->Advance(1.5);
    EXPECT_FALSE(popup->activeSelf());
    // Half of the way from 1 to 0.75 is 0.875.
    EXPECT_NEAR(holder->localScale().x, 1.0f - 0.25f * 0.5f, 0.02f);  // half way, linear
    while (!popup->activeSelf() && h->Now() - won < 5) h->Frames(1);
    EXPECT_NEAR(h->Now() - won, 2.0, kFrame * 1.5);
}

TEST_F(ClearingTest, WinDestroysAStackInThePlayersHand) {
    Start(RectLevel(1, 2, 10));
    Put(0, 0, Tiles(4, 10));
    HexaCellColumn* held = h->spawner()->listCols[1];
    // Sets the held stack directly, in place of a player picking it up from the tray.
    h->mc()->selectedHexaColumn = held;
    h->mc()->FindCompleteColumn();
    h->Advance(1.0 + kFrame);
    ASSERT_TRUE(h->ui()->isGameEnd);
    EXPECT_EQ(h->mc()->selectedHexaColumn, nullptr);
    // The list and the scene objects are checked separately, because a stack removed from listCols
    // could still exist as a child of the spawner.
    EXPECT_EQ(std::count(h->spawner()->listCols.begin(), h->spawner()->listCols.end(), held), 0);
    EXPECT_EQ(h->spawner()->listCols.size(), 2u);
    std::vector<HexaCellColumn*> inTray;
    h->spawner()->gameObject()->GetComponentsInChildren(inTray);
    EXPECT_EQ(inTray.size(), 2u);
}

TEST_F(ClearingTest, ReleaseCancelsThePendingScanAndLossCheck) {
    Start(RectLevel(1, 2));
    // Both calls queue a delayed invoke. The drop must remove them, or they would judge a board
    // that the new stack is about to change.
    h->mc()->CheckSortDone();
    h->mc()->CheckLose();
    ASSERT_TRUE(h->Drop(0, At(0, 0)));
    EXPECT_FALSE(h->mc()->IsInvoking(MapController::kFindCompleteColumn));
    EXPECT_FALSE(h->mc()->IsInvoking(MapController::kExecuteCheckLose));
}

TEST_F(ClearingTest, ReleaseDoesNotCancelAGoalCreditOnItsWay) {
    Start(RectLevel(1, 3, 500));
    Put(0, 0, Tiles(4, 10));
    h->mc()->FindCompleteColumn();
    // The clear began 0.2 s ago and its credit is due at 1.0 s, so the drop falls in between.
    // Unlike the pending scan and loss check, the credit has to survive it.
    h->Advance(0.2);
    ASSERT_TRUE(h->Drop(0, At(1, 2)));
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->goal()->currentHexa, 10);
}

}  // namespace
}  // namespace tessel
