// Locked and gift slots: chain locks opening at their cost, gifts stepping down as neighbours
// are cleared, and ad-locked slots opened by a video.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/ad_slot_unlock.h"
#include "board/board_setup.h"
#include "board/gift_hexa.h"
#include "board/level_obstacles.h"
#include "board/lock_cell.h"
#include "platform/ad_network.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using Colors = std::vector<int>;

// Takes the row first, unlike the fixture's At and Put, which take the column first.
LevelObstacleConfig ChainLock(int row, int col, int cost) {
    LevelObstacleConfig o;
    o.Row = row;
    o.Col = col;
    o.kind = LevelObstacleConfig::Kind::ChainLock;
    o.Cost = cost;
    return o;
}

// The kind decides the reward, and the steps are how many neighbouring clears the gift withstands
// before it breaks.
LevelObstacleConfig Gift(int row, int col, EnumStateOfBottomCell kind, int steps) {
    LevelObstacleConfig o;
    o.Row = row;
    o.Col = col;
    o.kind = LevelObstacleConfig::Kind::Gift;
    o.GiftType = kind;
    o.Steps = steps;
    return o;
}

// Gives each test a harness whose level has finished starting, with short helpers for slots and
// stacks. Tests that loop over cases call Start again for each one and so get a fresh board.
class ObstaclesTest : public ::testing::Test {
protected:
    void Start(MapDataLevelConfigSO level) {
        // Assigning directly would build the new harness while the old one still existed, so the
        // old one has to go first.
        h.reset();  // one harness at a time: each installs the store
        h = std::make_unique<GameplayHarness>(std::move(level));
        // Lets the level start play out, then drops its sounds and events, so counts in a test
        // begin at zero.
        h->Advance(2.5);
        h->audio.played.clear();
        h->analytics.Take();
    }
    void WithAds() { h->WithAds(); }
    AdNetwork& Sdk() { return h->AdSdk(); }
    // Swaps the arguments: column first here, row first in the harness.
    BottomCell* At(int col, int row) { return h->Cell(row, col); }
    void Put(int col, int row, Colors colors) {
        // A failed assertion leaves only this helper, so the calling test carries on after it.
        ASSERT_NE(PlaceStack(At(col, row), colors), nullptr);
    }
    template <class T>
    T* On(BottomCell* cell) {
        // The result is null when the slot carries no such obstacle, which the tests use to see
        // that one is gone.
        return cell->gameObject()->GetComponentInChildren<T>();
    }

    std::unique_ptr<GameplayHarness> h;
};

TEST_F(ObstaclesTest, LevelStartPlacesTheLevelsObstacles) {
    MapDataLevelConfigSO level = RectLevel(1, 2);
    level.Obstacles = {ChainLock(1, 1, 35), Gift(0, -1, EnumStateOfBottomCell::Ice, 3)};
    Start(level);
    LockCell* lock = On<LockCell>(At(1, 1));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->cost, 35);
    EXPECT_EQ(lock->parentCell, At(1, 1));
    EXPECT_EQ(lock->textCost->text, "35");
    EXPECT_TRUE(At(1, 1)->isLocked);
    EXPECT_FALSE(At(1, 1)->IsFree());
    GiftHexa* gift = At(-1, 0)->giftHexa;
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->cellType, EnumStateOfBottomCell::Ice);
    EXPECT_EQ(gift->currentStep, 3);
    EXPECT_EQ(gift->listStepVisual.size(), 3u);
    EXPECT_TRUE(At(-1, 0)->isLocked);
    // The level has 6 slots, and the two with obstacles are not free although they hold no stack.
    EXPECT_EQ(h->FreeSlots().size(), 4u);
}

TEST_F(ObstaclesTest, ChainLockOpensWhenTheCreditReachesItsCost) {
    struct Case {
        int tiles;
        bool opens;
    };
    // From a credit of 25 and a cost of 30, 10 tiles reach 35 and open the lock, while 4 reach
    // only 29 and leave it shut.
    for (const Case c : {Case{10, true}, Case{4, false}}) {
        MapDataLevelConfigSO level = RectLevel(1, 2);
        level.Obstacles = {ChainLock(1, 1, 30)};
        Start(level);
        h->goal()->currentHexa = 25;
        Put(-1, 0, Colors(static_cast<std::size_t>(c.tiles), 2));
        const double begun = h->Now();
        h->mc()->ClearColumn(At(-1, 0), true, true);
        // Stops two frames short of the second at which the credit arrives, to show that the clear
        // alone opens nothing. The frames after that are stepped singly to catch the moment, and
        // the limit of 2 seconds keeps a credit that does not come from hanging the test.
        h->Advance(1.0 - 2 * kFrame);
        EXPECT_TRUE(At(1, 1)->isLocked) << c.tiles;
        EXPECT_EQ(h->CountSound(kSoundUnlock), 0);
        while (h->goal()->currentHexa == 25 && h->Now() - begun < 2) h->Frames(1);
        EXPECT_NEAR(h->Now() - begun, 1.0, 1.5 * kFrame);
        EXPECT_EQ(h->goal()->currentHexa, 25 + c.tiles);
        EXPECT_EQ(At(1, 1)->isLocked, !c.opens) << c.tiles;
        EXPECT_EQ(h->CountSound(kSoundUnlock), c.opens ? 1 : 0) << c.tiles;
        // The slot is unlocked as soon as the credit lands, but the lock object is looked for one
        // frame later.
        h->Frames(1);
        EXPECT_EQ(On<LockCell>(At(1, 1)) != nullptr, !c.opens) << c.tiles;
        if (c.opens) {
            EXPECT_TRUE(At(1, 1)->IsFree());
        }
    }
}

TEST_F(ObstaclesTest, GiftLosesTwoStepsInOneScanAndShowsThemOnce) {
    // Two neighbours of the gift's slot (0,0) clear in the same scan.
    MapDataLevelConfigSO level = RectLevel(1, 2);
    level.Obstacles = {Gift(0, 0, EnumStateOfBottomCell::Ice, 3)};
    Start(level);
    GiftHexa* gift = At(0, 0)->giftHexa;
    ASSERT_NE(gift, nullptr);
    // Two runs of 10 on neighbouring slots both complete in one scan, so the gift is hit twice at
    // the same time.
    Put(0, 1, Colors(10, 3));
    Put(1, 0, Colors(10, 5));
    const double begun = h->Now();
    h->mc()->FindCompleteColumn();
    ASSERT_TRUE(At(0, 1)->isCompleteSorting);
    ASSERT_TRUE(At(1, 0)->isCompleteSorting);
    // Both bursts come (10 - 3) x 0.055 s after the clears began; the view 0.1 s after that.
    while (gift->currentStep == 3 && h->Now() - begun < 1) h->Frames(1);
    // (10 - 3) x 0.055 = 0.385 s.
    EXPECT_NEAR(h->Now() - begun, 0.385, 1.5 * kFrame);
    // The count drops by both hits at once, 3 - 2 = 1, ahead of what is shown.
    EXPECT_EQ(gift->currentStep, 1);
    EXPECT_TRUE(gift->listStepVisual[2]->activeSelf());  // not redrawn yet
    h->Advance(0.1 + kFrame);
    // With one step left only the first visual stays on. The two hits share one redraw and one
    // sound.
    EXPECT_TRUE(gift->listStepVisual[0]->activeSelf());
    EXPECT_FALSE(gift->listStepVisual[1]->activeSelf());
    EXPECT_FALSE(gift->listStepVisual[2]->activeSelf());
    EXPECT_EQ(h->CountSound(kSoundGiftHit), 1);
    EXPECT_TRUE(At(0, 0)->isLocked);
}

// Two steps and two neighbouring clears break the gift in a single scan. Ice pays 10 coins,
// LockHighRise one pass key and Wood nothing, so Wood also has no reward sound.
TEST_F(ObstaclesTest, ABrokenGiftPaysByItsKindAndOpensTheSlot) {
    struct Case {
        EnumStateOfBottomCell kind;
        int coins;
        int passKeys;
        int rewardSounds;
    };
    const Case cases[] = {{EnumStateOfBottomCell::Ice, 10, 0, 1},
                          {EnumStateOfBottomCell::LockHighRise, 0, 1, 1},
                          {EnumStateOfBottomCell::Wood, 0, 0, 0}};
    for (const Case& c : cases) {
        MapDataLevelConfigSO level = RectLevel(1, 2);
        level.Obstacles = {Gift(0, 0, c.kind, 2)};
        Start(level);
        // Amounts other than zero show that the reward is added to what the player has and does
        // not replace it.
        UserData::coin = 40;
        UserData::passKey = 3;
        h->RefreshCoinCounter();
        Put(0, 1, Colors(10, 3));
        Put(1, 0, Colors(10, 5));
        h->mc()->FindCompleteColumn();
        h->Advance(0.6);
        EXPECT_EQ(UserData::coin, 40 + c.coins) << static_cast<int>(c.kind);
        EXPECT_EQ(UserData::passKey, 3 + c.passKeys) << static_cast<int>(c.kind);
        EXPECT_EQ(h->CountSound(kSoundGiftReward), c.rewardSounds);
        // A gift that breaks plays the unlock sound, with its reward sound if it pays, and not the
        // sound of a mere hit.
        EXPECT_EQ(h->CountSound(kSoundGiftHit), 0);
        EXPECT_EQ(h->CountSound(kSoundUnlock), 1);
        EXPECT_FALSE(At(0, 0)->isLocked);
        // The slot lets go of its gift when it opens. The gift object itself is only checked a
        // second later.
        EXPECT_EQ(At(0, 0)->giftHexa, nullptr);
        h->Advance(1.0);
        // The coin counter counts up to the new amount.
        EXPECT_EQ(h->CoinCounterText(), std::to_string(40 + c.coins));
        EXPECT_EQ(On<GiftHexa>(At(0, 0)), nullptr);
    }
}

TEST_F(ObstaclesTest, HammerAndWinClearsDoNotStepGifts) {
    MapDataLevelConfigSO level = RectLevel(1, 2);
    level.Obstacles = {Gift(0, 0, EnumStateOfBottomCell::Ice, 3)};
    Start(level);
    Put(0, 1, {1, 1, 1});
    // The last argument is false here, where the chain lock test passes true. The cleared stack
    // lies next to the gift, so nearness alone must not cost it a step.
    h->mc()->ClearColumn(At(0, 1), true, false);
    h->Advance(1.0);
    EXPECT_EQ(At(0, 0)->giftHexa->currentStep, 3);
}

TEST_F(ObstaclesTest, ASlotThatAClearOpensKeepsAFullBoardAlive) {
    // Every open slot holds a stack that matches nothing; the locked slot (row 3) is the only
    // room left, and the scan's clear of the run at row 2 is what opens it.
    struct Case {
        const char* what;
        LevelObstacleConfig obstacle;
        int run;
    };
    const Case cases[] = {
        {"chain lock opened by the credit", ChainLock(3, 0, 10), 10},
        {"gift opened in the loss check's frame", Gift(3, 0, EnumStateOfBottomCell::Wood, 1), 12},
    };
    for (const Case& c : cases) {
        // Four slots in one line, listed as row and column. Rows 0 to 2 get stacks and row 3 holds
        // the obstacle.
        MapDataLevelConfigSO level = LevelWith({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        level.Obstacles = {c.obstacle};
        Start(level);
        ASSERT_TRUE(At(0, 3)->isLocked) << c.what;
        Put(0, 0, {2});
        Put(0, 1, {3});
        Colors tall(static_cast<std::size_t>(c.run) + 1, 4);
        // Without this tile the clear would empty row 2 and make room by itself. With it, the
        // three stacks still fill every open slot, and only row 3 can prevent a loss.
        tall[0] = 5;  // a tile stays below the run
        Put(0, 2, tall);
        h->mc()->FindCompleteColumn();
        // Waits for everything to finish, the loss check included, so the assertions below see the
        // final verdict.
        ASSERT_TRUE(h->Settle()) << c.what;
        EXPECT_FALSE(At(0, 3)->isLocked) << c.what;
        EXPECT_FALSE(h->ui()->isGameEnd) << c.what;
        EXPECT_EQ(h->CountSound(kSoundLose), 0) << c.what;
    }
}

TEST_F(ObstaclesTest, TappingAnAdSlotUnlocksItAfterTheVideo) {
    Start(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}}));
    WithAds();
    BottomCell* ad = h->Cell(0, 1);
    ASSERT_TRUE(ad->isLocked);
    // While a popup is open the tap does nothing.
    h->mc()->isLockControl = true;
    AdSlotUnlock::instance->OnSlotPressed(*ad);
    EXPECT_EQ(h->CountEvents("bottom_cell_ad_unlock"), 0);
    h->mc()->isLockControl = false;

    // The outcome must be set before the tap that asks for the video.
    Sdk().ScriptNext(true, AdOutcome::CloseEarly);
    const glm::vec2 at = h->ScreenOf(ad->gameObject()->position());
    // A press and a release at the same point make a tap, which goes through the real input path.
    // The other attempts call the handler directly.
    h->world.input().Push({engine::PointerEvent::Type::Down, at});
    h->world.input().Push({engine::PointerEvent::Type::Up, at});
    h->Frames(6);
    // A video closed early leaves the slot locked, although the attempt itself has been logged.
    EXPECT_TRUE(ad->isLocked);
    EXPECT_EQ(h->CountEvents("bottom_cell_ad_unlock"), 1);
    EXPECT_EQ(h->log.Count("ad unlock bottom cell"), 1);

    h->Frames(10);
    Sdk().ScriptNext(true, AdOutcome::Complete);
    AdSlotUnlock::instance->OnSlotPressed(*ad);
    h->Frames(6);
    EXPECT_FALSE(ad->isLocked);
    EXPECT_FALSE(ad->goLockView->activeSelf());
    // Only the completed video plays the unlock sound, so the earlier attempt must not have added
    // one.
    EXPECT_EQ(h->CountSound(kSoundUnlock), 1);
    EXPECT_TRUE(ad->IsFree());
}

TEST_F(ObstaclesTest, ADropOnAnAdSlotWaitsForTheVideo) {
    // Each outcome starts from a new level, because a completed video leaves the slot open and a
    // stack missing from the tray.
    for (const char* outcome : {"fail", "close_early", "complete"}) {
        Start(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}}));
        WithAds();
        BottomCell* ad = h->Cell(0, 1);
        HexaCellColumn* stack = h->spawner()->listCols[1];
        // Noted before the drop, as the place an unsuccessful stack has to return to.
        const glm::vec3 home = stack->initPosition;
        AdOutcome next;
        ASSERT_TRUE(ParseAdOutcome(outcome, next));
        Sdk().ScriptNext(true, next);
        h->Drop(1, ad);
        EXPECT_EQ(h->CountEvents("bottom_cell_ad_unlock_dropdown"), 1) << outcome;
        h->Advance(0.5);
        if (std::string(outcome) == "complete") {
            EXPECT_EQ(ad->hexaCellColumn, stack);
            EXPECT_FALSE(ad->isLocked);
            // The placed stack has left the tray, which keeps the other two.
            EXPECT_EQ(h->spawner()->listCols.size(), 2u);
        } else {
            EXPECT_TRUE(ad->isLocked) << outcome;
            EXPECT_EQ(ad->hexaCellColumn, nullptr) << outcome;
            // Both sides of the link must be undone: the stack forgets the slot and the controller
            // forgets the stack. One left set would tie the returned stack to a slot it is not on.
            EXPECT_EQ(stack->selectedBottomCell, nullptr) << outcome;
            EXPECT_EQ(h->mc()->selectedHexaColumn, nullptr) << outcome;
            EXPECT_NEAR(glm::distance(stack->gameObject()->position(), home), 0.0f, 1e-3f)
                << outcome;
            // The stack must also count as at rest again, not just be back in its place.
            EXPECT_FALSE(stack->isMoving) << outcome;
        }
    }
}

}  // namespace
}  // namespace tessel
