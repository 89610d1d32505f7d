/*
 * Follows the power-up through a level: placed after a delay, tapped to open the popup, used for a
 * free hammer and shrunk away. StreakBoard prepares a board with a given streak, and the tests
 * then advance time past the spawn delay, the fades and the shrink. Allowances are set directly on
 * the map controller to reach the empty and nearly empty cases.
 */
#include "boosters/win_streak_power.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_setup.h"
#include "boosters/booster_button.h"
#include "boosters/popup_win_streak_booster.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::RectLevel;

// Owns a harness whose streak is written before the first frame runs. The constructor advances
// only that one frame, so the spawner's 0.1 s check is still to come and a test can change the
// allowance first.
struct StreakBoard {
    explicit StreakBoard(int streak) {
        GameplayHarness::Options options;
        options.startLevel = false;
        h = std::make_unique<GameplayHarness>(RectLevel(1, 2), options);
        UserData::winStreakAmount = streak;
        h->Frames(1);
    }
    // Null until the spawner has placed the power-up.
    WinStreakPower* Power() const { return h->world.FindObjectOfType<WinStreakPower>(); }
    PopupWinStreakBooster* Popup() const {
        return h->mc()->goPopupWinStreakBooster->GetComponent<PopupWinStreakBooster>();
    }
    std::unique_ptr<GameplayHarness> h;
};

TEST(WinStreakPowerTest, PlacedATenthOfASecondAfterTheBoardWhileAStreakRuns) {
    struct Case {
        int streak;
        const char* skin;  // nullptr: not placed
    };
    // A streak of 5 is there to show that anything above 3 keeps the third skin.
    const Case cases[] = {{0, nullptr}, {1, "skin1"}, {2, "skin2"}, {3, "skin3"}, {5, "skin3"}};
    for (const Case& c : cases) {
        StreakBoard b(c.streak);
        // One frame is less than the delay, so nothing is placed yet even with a streak of 3.
        EXPECT_EQ(b.Power(), nullptr);
        b.h->Advance(0.1);
        WinStreakPower* power = b.Power();
        EXPECT_EQ(power != nullptr, c.skin != nullptr) << c.streak;
        if (!power) continue;
        EXPECT_EQ(power->skeletonAnimation->initialSkinName, c.skin) << c.streak;
        EXPECT_EQ(WinStreakPower::SkinFor(c.streak), c.skin);
    }
    // No allowance left: nothing to offer, nothing placed.
    StreakBoard empty(2);
    // Emptied before the delayed check fires, which reads the amounts at that moment.
    empty.h->mc()->hammerWinAmount = empty.h->mc()->swapWinAmount =
        empty.h->mc()->shuffleWinAmount = 0;
    empty.h->Advance(0.2);
    EXPECT_EQ(empty.Power(), nullptr);
}

TEST(WinStreakPowerTest, TapOpensTheFreeBoosterPopupOnlyWithSomethingToOffer) {
    StreakBoard b(1);
    b.h->Advance(0.2);
    WinStreakPower* power = b.Power();
    ASSERT_NE(power, nullptr);
    MapController* mc = b.h->mc();
    // Three attempts follow: a locked board, an empty allowance, and one free hammer on an
    // unlocked board. Only the last may open the popup.
    mc->isLockControl = true;
    power->OnTapped();
    EXPECT_FALSE(mc->goPopupWinStreakBooster->activeSelf());
    mc->isLockControl = false;
    mc->hammerWinAmount = mc->swapWinAmount = mc->shuffleWinAmount = 0;
    // The operation returns an empty string even though the tap is ignored, so the popup's state
    // is what proves the result.
    ASSERT_EQ(engine::Operations::Call("WinStreakPower.OnTapped", {}), "");
    EXPECT_FALSE(mc->goPopupWinStreakBooster->activeSelf());
    mc->hammerWinAmount = 1;
    // Through the finger: the power-up's own pick volume.
    const glm::vec2 at = b.h->ScreenOf(power->gameObject()->position());
    b.h->world.input().Push({engine::PointerEvent::Type::Down, at});
    b.h->world.input().Push({engine::PointerEvent::Type::Up, at});
    b.h->Frames(1);
    EXPECT_TRUE(mc->goPopupWinStreakBooster->activeSelf());
    // The popup took the lock itself in OnEnable.
    EXPECT_TRUE(mc->isLockControl);
}

TEST(WinStreakPowerTest, AFreeHammerSpendsTheAllowanceNotTheStock) {
    StreakBoard b(2);
    b.h->Advance(0.2);
    MapController* mc = b.h->mc();
    // With only the hammer left, the popup shows a single entry, and using it empties the
    // allowance.
    mc->swapWinAmount = 0;
    mc->shuffleWinAmount = 0;
    WinStreakPower* power = b.Power();
    power->OnTapped();
    b.h->Frames(1);
    PopupWinStreakBooster* popup = b.Popup();
    EXPECT_TRUE(popup->goListBoosters[0]->activeSelf());
    EXPECT_FALSE(popup->goListBoosters[1]->activeSelf());
    EXPECT_FALSE(popup->goListBoosters[2]->activeSelf());
    // As long as the fade-in, so alpha should have reached 1.
    b.h->Advance(0.3);
    EXPECT_NEAR(popup->canvasGroup->alpha, 1.0f, 1e-3f);

    // A stock of 4 would reveal a wrong charge, and 0 coins show that a free use needs no money.
    UserData::boosterHammer = 4;
    UserData::coin = 0;
    popup->OnHammerTapped();
    EXPECT_TRUE(b.h->ui()->isUsingHammer);
    EXPECT_TRUE(mc->isUseWinStreakBooster);
    // The fade-out lasts 0.3 s; the extra frame leaves room for its completion to deactivate the
    // popup.
    b.h->Advance(0.3 + kFrame);
    EXPECT_FALSE(mc->goPopupWinStreakBooster->activeSelf());
    EXPECT_FALSE(mc->isLockControl);  // unlocked when the popup went away
    EXPECT_EQ(b.h->CountEvents("popup_streakbooster_hammer_tapped"), 1);

    // Gives the armed hammer a stack to hit; the allowance is spent when that hit completes, not
    // when the popup was tapped.
    HexaCellColumn* stack = PlaceStack(b.h->Cell(0, 0), {1, 1});
    const glm::vec2 at =
        b.h->ScreenOf(stack->gameObject()->TransformPoint(stack->boxCollider->center));
    b.h->world.input().Push({engine::PointerEvent::Type::Down, at});
    b.h->Frames(1);
    b.h->world.input().Push({engine::PointerEvent::Type::Up, at});
    b.h->Frames(1);
    EXPECT_EQ(mc->hammerWinAmount, 0);
    EXPECT_FALSE(mc->isUseWinStreakBooster);
    EXPECT_EQ(UserData::boosterHammer, 4);
    EXPECT_EQ(b.h->CountEvents("amount_booster_used_hammer"), 0);
    // The last allowance is gone, so CheckAmount has started the 0.3 s shrink.
    b.h->Advance(0.3 + kFrame);
    EXPECT_NEAR(power->gameObject()->localScale().x, 0.0f, 1e-4f);  // nothing left to offer
}

TEST(WinStreakPowerTest, TheWinShrinksThePowerUp) {
    StreakBoard b(3);
    b.h->Advance(0.2);
    WinStreakPower* power = b.Power();
    b.h->ui()->OnWin();
    b.h->Advance(0.15);
    // Halfway through the linear shrink: 1 - 0.15 / 0.3 = 0.5, with a tolerance for the frame
    // steps.
    EXPECT_NEAR(power->gameObject()->localScale().x, 0.5f, 0.06f);
    // Brings the total to 0.35 s, past the end of the shrink.
    b.h->Advance(0.2);
    EXPECT_NEAR(power->gameObject()->localScale().x, 0.0f, 1e-4f);
}

TEST(WinStreakPowerTest, ClosingThePopupSendsItsEvent) {
    StreakBoard b(1);
    b.h->Advance(0.2);
    b.Power()->OnTapped();
    b.h->Advance(0.3);
    ASSERT_EQ(engine::Operations::Call("PopupWinStreakBooster.OnHideTapped", {}), "");
    b.h->Advance(0.3 + kFrame);
    EXPECT_FALSE(b.h->mc()->goPopupWinStreakBooster->activeSelf());
    EXPECT_EQ(b.h->CountEvents("popup_streakbooster_hide_tapped"), 1);
    // Closing without a choice spends nothing and arms no hammer.
    EXPECT_EQ(b.h->mc()->hammerWinAmount, 1);
    EXPECT_FALSE(b.h->ui()->isUsingHammer);
}

}  // namespace
}  // namespace tessel
