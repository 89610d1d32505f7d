/*
 * Plays the hammer and the swap through the whole gameplay harness and checks the board, the
 * stock, the quests, the analytics and the sounds. A typical test starts a level, places stacks,
 * arms a booster through its button, then taps or drags with pointer events that each take one
 * frame. Advancing the clock lets delayed strikes and landings happen, so many expectations depend
 * on how much time has passed since the tap or release. The cases cover paid uses, refused or
 * abandoned ones that must cost nothing, and strikes that overlap a sort or a full board.
 */
#include "boosters/board_boosters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/board_setup.h"
#include "boosters/booster_button.h"
#include "economy/coin_image.h"
#include "engine/ui.h"
#include "platform/group_recording_store.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using Colors = std::vector<int>;

// The harness is null until Start has run, so each test calls Start before using the other
// helpers.
class BoardBoostersTest : public ::testing::Test {
protected:
    void Start(MapDataLevelConfigSO level) {
        // Assigning alone would build the new harness while the old one still lived, as the old is
        // dropped only after the new exists.
        h.reset();  // one harness at a time: each installs the store
        h = std::make_unique<GameplayHarness>(std::move(level));
        // Let the level-start panel and the tray settle first.
        h->Advance(2.5);
        // Events and sounds of the level start are dropped, so later counts cover only what the
        // test does.
        h->analytics.Take();
        h->audio.played.clear();
    }
    // Takes column first, while the harness takes row first: At(0, 1) is Cell(1, 0). Columns can
    // be negative, as in At(-1, 1).
    BottomCell* At(int col, int row) { return h->Cell(row, col); }
    // Colours run bottom first, so {1, 4, 4} has the 1 underneath.
    HexaCellColumn* Put(int col, int row, Colors colors) {
        HexaCellColumn* c = PlaceStack(At(col, row), colors);
        EXPECT_NE(c, nullptr);
        return c;
    }
    glm::vec2 PickPoint(HexaCellColumn* c) {
        return h->ScreenOf(c->gameObject()->TransformPoint(c->boxCollider->center));
    }
    // Where the finger goes for the dragged stack's target probe to land on `slot`.
    glm::vec2 Over(BottomCell* slot) {
        return h->ScreenOf(slot->gameObject()->position() + glm::vec3(0.0f, 0.0f, -0.3f));
    }
    void Press(glm::vec2 p) {
        h->world.input().Push({engine::PointerEvent::Type::Down, p});
        h->world.Step(kFrame);
    }
    void Move(glm::vec2 p) {
        h->world.input().Push({engine::PointerEvent::Type::Move, p});
        h->world.Step(kFrame);
    }
    void Release(glm::vec2 p) {
        h->world.input().Push({engine::PointerEvent::Type::Up, p});
        h->world.Step(kFrame);
    }
    void Tap(HexaCellColumn* c) {
        // The point is read once, before the press, so the release hits the same spot even if the
        // stack reacts to being pressed. A tap takes two frames in all.
        const glm::vec2 p = PickPoint(c);
        Press(p);
        Release(p);
    }
    // Drags a board stack over each slot in turn and lets go over the last.
    void DragThrough(HexaCellColumn* c, const std::vector<BottomCell*>& path) {
        // The path must not be empty, as its last slot is where the finger lets go. Each slot gets
        // two frames under the finger before the next.
        Press(PickPoint(c));
        for (BottomCell* slot : path) {
            Move(Over(slot));
            Move(Over(slot));
        }
        Release(Over(path.back()));
    }
    int Count(const std::string& name) const { return h->CountEvents(name); }

    std::unique_ptr<GameplayHarness> h;
};

TEST_F(BoardBoostersTest, HammerShowsAtOnceClearsAfterOnePointTwoAndCountsASecondLater) {
    Start(RectLevel(1, 2));
    HexaCellColumn* stack = Put(0, 0, {2, 2, 5, 5});
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    ASSERT_TRUE(h->ui()->isUsingHammer);
    ASSERT_TRUE(h->ui()->boosterAnimationSequencer->activeSelf());
    // Read before the tap, whose press and release take two frames of their own. That is why the
    // strike's 1.2 s is checked with a tolerance of 2.5 frames.
    const double tapped = h->Now();
    Tap(stack);
    engine::GameObject* hammer = h->world.FindObject("Hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_NEAR(hammer->position().x, At(0, 0)->gameObject()->position().x, 1e-4f);
    EXPECT_NEAR(hammer->position().y, stack->listHexaCells.back()->gameObject()->position().y,
                1e-4f);
    EXPECT_TRUE(At(0, 0)->isHammerCell);
    EXPECT_FALSE(h->ui()->isUsingHammer);
    EXPECT_EQ(UserData::boosterHammer, 0);  // paid at the tap: the use has happened
    EXPECT_EQ(Count("amount_booster_used_hammer"), 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useHammer), 1);

    while (h->CountSound(kSoundHammer) == 0 && h->Now() - tapped < 3) h->Frames(1);
    EXPECT_NEAR(h->SoundTimes(kSoundHammer)[0] - tapped, 1.2, 2.5 * kFrame);
    EXPECT_TRUE(At(0, 0)->isCompleteSorting);
    EXPECT_FALSE(h->ui()->boosterAnimationSequencer->activeSelf());
    // The clear has begun but its tiles are not credited yet; the goal moves when the clear ends.
    EXPECT_EQ(h->goal()->currentHexa, 0);
    // About 1.6 s after the tap, just past the hammer model's 1.5 s.
    h->Advance(0.4);
    EXPECT_EQ(h->world.FindObject("Hammer"), nullptr);  // gone 1.5 s after it came
    // Together with the 0.4 s above this makes 1.05 s since the strike, just past the one second
    // the clear takes.
    h->Advance(0.65);
    EXPECT_EQ(h->goal()->currentHexa, 4);  // the whole stack, 1 s after the strike
    EXPECT_TRUE(At(0, 0)->IsFree());
    EXPECT_FALSE(At(0, 0)->isHammerCell);
}

TEST_F(BoardBoostersTest, HammerOnAClearingSlotDoesNothingAndCostsNothing) {
    Start(RectLevel(1, 2));
    // Two 1s at the bottom and ten 4s above them: the run of ten is what makes the scan start a
    // clear, so the slot is busy when the hammer is tapped.
    Colors tall(12, 4);
    tall[0] = tall[1] = 1;
    HexaCellColumn* stack = Put(0, 0, tall);
    h->mc()->FindCompleteColumn();
    ASSERT_TRUE(At(0, 0)->isCompleteSorting);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    Tap(stack);
    // DoHammer returned before touching anything: the booster stays armed, the slot unmarked and
    // the stock at the one hammer the test began with.
    EXPECT_TRUE(h->ui()->isUsingHammer);
    EXPECT_FALSE(At(0, 0)->isHammerCell);
    EXPECT_EQ(h->world.FindObject("Hammer"), nullptr);
    EXPECT_EQ(UserData::boosterHammer, 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useHammer), 0);
}

TEST_F(BoardBoostersTest, HammerTapOnASlotStillSortingIsRefusedWithoutCharge) {
    Start(RectLevel(1, 3, 500));
    // Nine 4s here and one from the tray make the run of ten counted at the end, while the 1 stays
    // behind on this slot.
    Put(0, 0, {1, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    ASSERT_TRUE(SetTrayStacks({{4}, {6}, {7}}));
    h->Frames(1);
    BottomCell* x = At(0, 1);
    ASSERT_TRUE(h->Drop(0, x));  // the nine tiles above the 1 jump onto the dropped tile
    h->Advance(0.2);
    ASSERT_TRUE(x->isSorting);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    Tap(x->hexaCellColumn);
    EXPECT_TRUE(h->ui()->isUsingHammer);
    EXPECT_FALSE(x->isHammerCell);
    EXPECT_EQ(h->world.FindObject("Hammer"), nullptr);
    EXPECT_EQ(UserData::boosterHammer, 1);
    EXPECT_EQ(Count("amount_booster_used_hammer"), 0);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useHammer), 0);
    // The refused hammer is still armed, so it is called off by hand before the sort is left to
    // finish.
    h->ui()->OnBoosterHintCancelTapped();
    ASSERT_TRUE(h->Settle());
    // The run of ten the sort built goes with the next scan.
    EXPECT_EQ(h->goal()->currentHexa, 10);
    EXPECT_TRUE(x->IsFree());
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(BoardBoostersTest, AStrikeLandingOnASortingSlotWaitsForItToRest) {
    Start(RectLevel(1, 3, 500));
    BottomCell* x = At(0, 1);
    // Five 4s here and five above the tray stack's 1 make ten once the drop beside this slot has
    // sent its tiles over.
    Put(0, 1, {4, 4, 4, 4, 4});
    ASSERT_TRUE(SetTrayStacks({{1, 4, 4, 4, 4, 4}, {6}, {7}}));
    h->Frames(1);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    Tap(x->hexaCellColumn);
    ASSERT_TRUE(x->isHammerCell);
    const double tapped = h->Now();
    // Before the hammer comes down, a drop beside it sends five more tiles onto the stack.
    h->Advance(0.6);
    ASSERT_TRUE(h->Drop(0, At(0, 2)));
    // Some 0.75 s after the tap: late enough for the tiles to be jumping, and well before the
    // strike is due at 1.2 s.
    h->Advance(0.15);
    ASSERT_TRUE(x->isSorting);
    ASSERT_LT(h->Now() - tapped, 1.2);
    // Holds the first moment the slot is seen to have stopped sorting; -1 means not yet. The loop
    // gives up after 5 s so that a strike that never lands fails the test instead of hanging it.
    double rested = -1;
    while (h->CountSound(kSoundHammer) == 0 && h->Now() - tapped < 5) {
        if (rested < 0 && !x->isSorting) rested = h->Now();
        h->Frames(1);
    }
    ASSERT_EQ(h->CountSound(kSoundHammer), 1);
    // More than a frame past the normal delay shows that the strike really waited; the next check
    // puts it no earlier than the end of the sort, with 1e-9 for rounding only.
    EXPECT_GT(h->SoundTimes(kSoundHammer)[0] - tapped, 1.2 + kFrame);
    EXPECT_GE(h->SoundTimes(kSoundHammer)[0], rested - 1e-9);
    ASSERT_TRUE(h->Settle());
    EXPECT_TRUE(x->IsFree());
    EXPECT_FALSE(x->isHammerCell);
    EXPECT_EQ(h->goal()->currentHexa, 10);  // the whole stack, with its run of ten
    EXPECT_EQ(UserData::boosterHammer, 0);
    EXPECT_EQ(h->CheckRestInvariants(), "");
}

TEST_F(BoardBoostersTest, AStrikeInFlightKeepsAFullBoardAlive) {
    // Two slots in all, at rows 0 and 1 of column 0, so one placed stack and one drop fill the
    // board.
    Start(LevelWith({{0, 0}, {1, 0}}));
    Put(0, 1, {1});
    ASSERT_TRUE(SetTrayStacks({{2}, {5}, {6}}));
    h->Frames(1);
    ASSERT_TRUE(h->Drop(0, At(0, 0)));  // the last free slot, matching nothing
    // Both slots are taken now, by a 1 and a 2 that cannot merge. Only the hold that Strike puts
    // on the loss check keeps the game going until the struck slot is free.
    h->Advance(0.2);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    Tap(At(0, 1)->hexaCellColumn);
    ASSERT_TRUE(At(0, 1)->isHammerCell);
    ASSERT_TRUE(h->Settle());
    EXPECT_FALSE(h->ui()->isGameEnd);
    EXPECT_EQ(h->CountSound(kSoundLose), 0);
    EXPECT_TRUE(At(0, 1)->IsFree());
    EXPECT_EQ(h->goal()->currentHexa, 1);
}

TEST_F(BoardBoostersTest, SwapOntoAFreeSlotMovesTheStackAndPays) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    int completed = 0;
    h->world.events().Listen("useCompletedBoosterSwap", [&completed] { ++completed; });
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    ASSERT_TRUE(h->ui()->isUsingSwap);
    // Arming the swap unlocks the board stacks for dragging; they must be locked again once it
    // completes.
    EXPECT_FALSE(a->isMoveLocked);
    DragThrough(a, {At(1, 1)});
    h->Advance(0.2);
    EXPECT_EQ(At(1, 1)->hexaCellColumn, a);
    EXPECT_TRUE(At(0, 0)->IsFree());
    EXPECT_EQ(a->selectedBottomCell, At(1, 1));
    // Cleared when the swap finishes, so that the next drag of this stack records a new origin.
    EXPECT_EQ(a->lastBottomCell, nullptr);
    EXPECT_TRUE(a->isMoveLocked);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(UserData::boosterSwap, 0);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSwap), 1);
    EXPECT_EQ(Count("amount_booster_used_swap"), 1);
}

TEST_F(BoardBoostersTest, ArmingOneBoosterDisarmsTheOtherSoCoinsCoverEveryUse) {
    Start(RectLevel(1, 2));
    // With neither booster in stock and 50 coins, there is money for one use. The swap takes all
    // of it, so a hammer left armed would strike without being paid for.
    UserData::boosterHammer = 0;
    UserData::boosterSwap = 0;
    UserData::coin = 50;
    // The stock was changed directly, so the buttons are told to read it again.
    for (auto type : {EnumBoosterType::hammer, EnumBoosterType::swap})
        BoosterButton::Find(type)->UpdateView();
    HexaCellColumn* a = Put(0, 0, {3, 3});
    HexaCellColumn* b = Put(1, 1, {5});
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    ASSERT_TRUE(h->ui()->isUsingHammer);
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    EXPECT_TRUE(h->ui()->isUsingSwap);
    EXPECT_FALSE(h->ui()->isUsingHammer);
    EXPECT_EQ(UserData::coin, 50);  // disarming costs nothing
    DragThrough(a, {At(-1, 1)});
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(At(-1, 1)->hexaCellColumn, a);
    EXPECT_EQ(UserData::coin, 0);
    // The hammer is no longer armed: a tap strikes nothing and takes nothing.
    Tap(b);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->CountSound(kSoundHammer), 0);
    EXPECT_EQ(At(1, 1)->hexaCellColumn, b);
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(Count("coin_booster_used_hammer"), 0);
    EXPECT_EQ(CoinImage::instance->textCoin->text, "0");
}

TEST_F(BoardBoostersTest, ArmingTheHammerEndsTheSwapMode) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // Without this check the lock tested below could have been on all along.
    ASSERT_FALSE(a->isMoveLocked);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    EXPECT_TRUE(h->ui()->isUsingHammer);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    EXPECT_TRUE(a->isMoveLocked);  // board stacks fixed again
    // A third booster's button disarms the hammer as well, and the counts below show that neither
    // switch used anything up.
    BoosterButton::Find(EnumBoosterType::shuffle)->OnClick();
    EXPECT_FALSE(h->ui()->isUsingHammer);
    EXPECT_EQ(UserData::boosterHammer, 1);
    EXPECT_EQ(UserData::boosterSwap, 1);
}

TEST_F(BoardBoostersTest, SwapOntoAnOccupiedSlotExchangesTheStacks) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    HexaCellColumn* b = Put(1, 1, {5});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // The drag is spelled out here rather than done with DragThrough, so that the state can be
    // checked while the stack is still held.
    Press(PickPoint(a));
    Move(Over(At(1, 1)));
    Move(Over(At(1, 1)));
    // The origin is recorded on the column as soon as a target is found; the slots themselves
    // change only on release.
    EXPECT_EQ(a->lastBottomCell, At(0, 0));
    EXPECT_TRUE(At(1, 1)->isHighlighted());
    Release(Over(At(1, 1)));
    // The displaced stack stands on the origin at once, before the dragged one has landed.
    EXPECT_EQ(At(0, 0)->hexaCellColumn, b);
    EXPECT_EQ(b->selectedBottomCell, At(0, 0));
    // A stack at rest stands 0.1 above its slot's position.
    const glm::vec3 origin = At(0, 0)->gameObject()->position() + glm::vec3(0.0f, 0.1f, 0.0f);
    EXPECT_NEAR(glm::distance(b->gameObject()->position(), origin), 0.0f, 1e-4f);
    // One frame after the release the dragged stack is still on its way, which shows that the
    // other one did not wait for it.
    EXPECT_GT(glm::distance(a->gameObject()->position(),
                            At(1, 1)->gameObject()->position() + glm::vec3(0.0f, 0.1f, 0.0f)),
              0.01f);
    EXPECT_TRUE(b->isMoveLocked);
    h->Advance(0.2);
    EXPECT_EQ(At(1, 1)->hexaCellColumn, a);
    EXPECT_EQ(At(0, 0)->hexaCellColumn, b);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    EXPECT_EQ(UserData::boosterSwap, 0);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSwap), 1);
}

TEST_F(BoardBoostersTest, SwapBackOntoItsOwnSlotSpendsNothingButCountsForTheQuest) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    int completed = 0;
    h->world.events().Listen("useCompletedBoosterSwap", [&completed] { ++completed; });
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // Passing over At(1, 1) records At(0, 0) as the origin, and coming back makes it the target
    // too. DoSwap then finds both the same: no event and so no payment, but the quest still
    // counts.
    DragThrough(a, {At(1, 1), At(0, 0)});
    h->Advance(0.2);
    EXPECT_EQ(At(0, 0)->hexaCellColumn, a);
    EXPECT_TRUE(At(1, 1)->IsFree());
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    EXPECT_EQ(UserData::boosterSwap, 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSwap), 1);
    EXPECT_EQ(Count("amount_booster_used_swap"), 0);
}

TEST_F(BoardBoostersTest, SwapReleasedOverAnAdSlotRestoresTheBoard) {
    // Entries give row, then column, like the Cell calls in this test: the ad slot is at row 0,
    // column 1.
    Start(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}, {1, 1}}));
    BottomCell* home = h->Cell(0, 0);
    BottomCell* ad = h->Cell(0, 1);
    ASSERT_TRUE(ad->isLocked);
    HexaCellColumn* a = PlaceStack(home, {3});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // The free slot comes first, so the column already has a new target and a recorded origin that
    // calling off the swap must undo.
    DragThrough(a, {h->Cell(1, 0), ad});
    EXPECT_EQ(home->hexaCellColumn, a);
    EXPECT_EQ(a->selectedBottomCell, home);
    EXPECT_FALSE(a->isMoving);
    EXPECT_EQ(a->lastBottomCell, nullptr);
    EXPECT_TRUE(a->isMoveLocked);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    // No time is advanced after the release: the stack is put straight back, not moved there over
    // several frames.
    EXPECT_NEAR(glm::distance(a->gameObject()->position(),
                              home->gameObject()->position() + glm::vec3(0.0f, 0.1f, 0.0f)),
                0.0f, 1e-4f);
    EXPECT_TRUE(ad->isLocked);
    // Letting go over the ad slot must not count as asking to unlock it.
    EXPECT_EQ(h->CountEvents("bottom_cell_ad_unlock_dropdown"), 0);
    EXPECT_EQ(UserData::boosterSwap, 1);
}

TEST_F(BoardBoostersTest, ReviveStrikesWithoutScoreOrQuest) {
    Start(RectLevel(1, 2));
    Put(0, 0, {1, 1, 1});
    // Goes to the controller directly, as no booster is armed. This passes by
    // BoardBoosters::DoHammer, which is where the slot gets its mark and the use is announced.
    h->mc()->DoHammer(At(0, 0), false);
    EXPECT_FALSE(At(0, 0)->isHammerCell);
    // Leaves room for the 1.2 s delay and the clear that follows.
    h->Advance(3.0);
    EXPECT_TRUE(At(0, 0)->IsFree());
    EXPECT_EQ(h->goal()->currentHexa, 0);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useHammer), 0);
    EXPECT_EQ(h->CountSound(kSoundHammer), 1);
    EXPECT_EQ(h->CountSound(kSoundClearTile), 0);
}

TEST_F(BoardBoostersTest, ASwapsPaymentAndQuestCountAreWrittenAsOneGroup) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // Created only after the swap is armed, so the arming itself adds nothing to the recorded
    // writes.
    GroupRecordingStore recorder;
    DragThrough(a, {At(1, 1)});
    h->Advance(0.2);
    auto writes = recorder.Take();
    // At least the payment and the quest count. The set below holds the single group 1, so no
    // write fell outside it.
    EXPECT_GE(writes.size(), 2u);
    EXPECT_EQ(GroupRecordingStore::GroupsOf(writes), std::set<int>{1});
    EXPECT_EQ(UserData::boosterSwap, 0);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSwap), 1);
}

// A tap on a board stack while the swap is armed ends the swap unused: nothing is paid, and the
// hint says why instead of the swap vanishing without a word.
TEST_F(BoardBoostersTest, ATapWhileTheSwapIsArmedEndsItUnpaidAndSaysSo) {
    Start(RectLevel(1, 2));
    HexaCellColumn* a = Put(0, 0, {3, 3});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    ASSERT_TRUE(h->ui()->isUsingSwap);
    h->Advance(0.5);
    // The finger never moves, so no origin is recorded and Settle takes its unused branch, which
    // ends the swap and shows the notice.
    Tap(a);
    h->Advance(0.3);
    EXPECT_FALSE(h->ui()->isUsingSwap);
    EXPECT_EQ(At(0, 0)->hexaCellColumn, a);
    EXPECT_EQ(UserData::boosterSwap, 1);
    engine::GameObject* hint = h->ui()->boosterAnimationSequencer;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf()) << "the player is told the swap ended";
    EXPECT_EQ(h->ui()->textBoosterHint->text, UIManager::kSwapUnusedNotice);
    ASSERT_NE(h->ui()->goBoosterHintCancel, nullptr);
    EXPECT_FALSE(h->ui()->goBoosterHintCancel->activeSelf()) << "nothing is armed to cancel";
    h->Advance(UIManager::kNoticeHold + 0.1);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(h->CountSound(kSoundSwap), 0) << "no swap happened";

    // Arming a booster while the notice shows takes the hint over, with its cancel button.
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    // The first attempt was not paid for, so the swap is still in stock and the same tap brings
    // the notice up again.
    Tap(a);
    h->Advance(0.3);
    ASSERT_EQ(h->ui()->textBoosterHint->text, UIManager::kSwapUnusedNotice);
    BoosterButton::Find(EnumBoosterType::hammer)->OnClick();
    EXPECT_TRUE(h->ui()->isUsingHammer);
    EXPECT_TRUE(h->ui()->goBoosterHintCancel->activeSelf());
    // Long enough for the second notice's timer to have run out while the hammer is armed.
    h->Advance(UIManager::kNoticeHold + 0.1);
    EXPECT_TRUE(hint->activeSelf()) << "the notice's timer leaves an armed booster's hint";
}

// The two effects after the authored eighteen: a swap that trades places, and a drop let go
// where no stack can land.
TEST_F(BoardBoostersTest, ASwapAndARefusedDropEachPlayTheirOwnSound) {
    Start(RectLevel(1, 2));
    // The authored sounds take 0 to 17, so the two added ones must follow at 18 and 19.
    EXPECT_EQ(kSoundSwap, 18);
    EXPECT_EQ(kSoundDropRejected, 19);
    HexaCellColumn* a = Put(0, 0, {3, 3});
    HexaCellColumn* b = Put(1, 1, {5});
    BoosterButton::Find(EnumBoosterType::swap)->OnClick();
    DragThrough(a, {At(1, 1)});
    h->Advance(0.3);
    ASSERT_EQ(At(1, 1)->hexaCellColumn, a);
    ASSERT_EQ(At(0, 0)->hexaCellColumn, b);
    EXPECT_EQ(h->CountSound(kSoundSwap), 1);
    EXPECT_EQ(h->CountSound(kSoundDropRejected), 0);
    ASSERT_TRUE(h->Settle());

    // A tray stack carried onto an occupied slot and let go goes back, refused.
    HexaCellColumn* tray = h->spawner()->listCols.front();
    // The swap is over by now, so this is an ordinary drop: the occupied slot refuses the stack
    // instead of trading places with it.
    Press(PickPoint(tray));
    Move(Over(At(0, 0)));
    Move(Over(At(0, 0)));
    Release(Over(At(0, 0)));
    h->Advance(0.4);
    EXPECT_EQ(At(0, 0)->hexaCellColumn, b);
    EXPECT_EQ(h->CountSound(kSoundDropRejected), 1);
    // A tap on a tray stack is no drop at all: it stays silent.
    Tap(h->spawner()->listCols.front());
    h->Advance(0.4);
    EXPECT_EQ(h->CountSound(kSoundDropRejected), 1);
    // Neither the refused drop nor the tap may pass for a swap, so the count stays at the one real
    // exchange.
    EXPECT_EQ(h->CountSound(kSoundSwap), 1);
}

}  // namespace
}  // namespace tessel
