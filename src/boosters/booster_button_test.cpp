/*
 * Exercises the booster buttons on a harness board, from the tap to what is left of stock, coins
 * and streak allowance. The tests write UserData directly, let the button read it through
 * UpdateView or the refresh event, then tap or emit a completion event. Taps go through the named
 * operation or straight to OnClick. Each test, and each table case, builds its own harness.
 */
#include "boosters/booster_button.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/board_setup.h"
#include "boosters/popup_win_streak_booster.h"
#include "engine/operations.h"
#include "platform/group_recording_store.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::RectLevel;

// Gives the names in the order they were logged, which the payment test compares exactly.
std::vector<std::string> TakeNames(GameplayHarness& h) {
    std::vector<std::string> names;
    for (const auto& e : h.analytics.Take()) names.push_back(e.name);
    return names;
}

BoosterButton* Button(EnumBoosterType type) {
    return BoosterButton::Find(type);
}

bool Visible(const engine::GameObject* o) {
    return o && o->activeSelf();
}

// The shuffle completes inside its start action, so one tap shows the whole payment.
TEST(BoosterButtonTest, PaymentComesFromStockCoinsOrTheStreakAllowance) {
    // The stock, coins and fromStreakPopup are the input; the rest is the state after one tap.
    // expectRefill also stands for "the shuffle ran", and decides the quest count and the coins
    // popup.
    struct Case {
        const char* name;
        int stock;
        int coins;
        bool fromStreakPopup;
        int expectStock;
        int expectCoins;
        int expectAllowance;
        bool expectRefill;
        std::vector<std::string> events;
    };
    // The payment event comes before booster_used_shuffle because the shuffle completes inside
    // actionStart.Invoke, and OnClick logs the use only after that returns. At the price of 50, 49
    // coins end the tap after its first event.
    const Case cases[] = {
        {"held",
         1,
         0,
         false,
         0,
         0,
         1,
         true,
         {"booster_tapped_shuffle", "amount_booster_used_shuffle", "booster_used_shuffle"}},
        {"price",
         0,
         50,
         false,
         0,
         0,
         1,
         true,
         {"booster_tapped_shuffle", "coin_booster_used_shuffle", "booster_used_shuffle"}},
        {"short", 0, 49, false, 0, 49, 1, false, {"booster_tapped_shuffle"}},
        {"streak", 0, 0, true, 0, 0, 0, true, {"popup_streakbooster_shuffle_tapped"}},
        {"streak, stock kept", 3, 80, true, 3, 80, 0, true, {"popup_streakbooster_shuffle_tapped"}},
    };
    for (const Case& c : cases) {
        GameplayHarness h(RectLevel(1, 2));
        UserData::boosterShuffle = c.stock;
        UserData::coin = c.coins;
        BoosterButton* shuffle = Button(EnumBoosterType::shuffle);
        ASSERT_NE(shuffle, nullptr);
        // OnClick tests the button's copy of the count, so the stock written above must be read in
        // first.
        shuffle->UpdateView();
        const int turn = h.spawner()->spawnedTurn;
        // Throws away what was logged during set-up, so that only the tap's events are compared.
        h.analytics.Take();
        if (c.fromStreakPopup) {
            h.mc()->goPopupWinStreakBooster->SetActive(true);
            h.Frames(1);
            // This path skips OnClick, so no booster_tapped_ event is expected, and the allowance
            // drops from 1 to 0.
            ASSERT_EQ(engine::Operations::Call("PopupWinStreakBooster.OnShuffleTapped", {}), "");
        } else {
            ASSERT_EQ(engine::Operations::Call("BoosterButton.OnClick", {2LL}), "");
        }
        EXPECT_EQ(UserData::boosterShuffle, c.expectStock) << c.name;
        EXPECT_EQ(UserData::coin, c.expectCoins) << c.name;
        EXPECT_EQ(h.mc()->shuffleWinAmount, c.expectAllowance) << c.name;
        EXPECT_FALSE(h.mc()->isUseWinStreakBooster) << c.name;
        // The turn counter is compared with its value before the tap: a shuffle that ran adds one,
        // a refused one adds none.
        EXPECT_EQ(h.spawner()->spawnedTurn, turn + (c.expectRefill ? 1 : 0)) << c.name;
        // The quest counts a free shuffle just like a paid one.
        EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useShuffle), c.expectRefill ? 1 : 0)
            << c.name;
        EXPECT_EQ(Visible(h.ui()->goPopupCoinNotEnough), !c.expectRefill) << c.name;
        EXPECT_EQ(TakeNames(h), c.events) << c.name;
    }
}

TEST(BoosterButtonTest, APaymentThatCannotBeCoveredTakesNothing) {
    struct Case {
        const char* name;
        int shownAmount;  // the count the button last read
        int stock;
        int coins;
        int expectStock;
        int expectCoins;
    };
    // In the last case the button still shows 1, but the empty stock sends the charge to the
    // coins: 70 - 50 = 20.
    const Case cases[] = {
        {"price short", 0, 0, 30, 0, 30},
        {"stock gone since the last refresh", 1, 0, 0, 0, 0},
        {"stock gone, coins cover the price", 1, 0, 70, 0, 20},
    };
    for (const Case& c : cases) {
        GameplayHarness h(RectLevel(1, 2));
        BoosterButton* hammer = Button(EnumBoosterType::hammer);
        // The stock is written twice: the first value is what the button reads into its amount,
        // the second replaces it without the button noticing.
        UserData::boosterHammer = c.shownAmount;
        hammer->UpdateView();
        UserData::boosterHammer = c.stock;
        UserData::coin = c.coins;
        // Emitted without a tap, so the check in OnClick is bypassed and the payment has to
        // protect itself.
        h.world.events().Emit("useCompletedBoosterHammer");
        EXPECT_EQ(UserData::boosterHammer, c.expectStock) << c.name;
        EXPECT_EQ(UserData::coin, c.expectCoins) << c.name;
        EXPECT_GE(hammer->amount, 0) << c.name;
    }
}

TEST(BoosterButtonTest, BadgesFollowTheHeldCount) {
    GameplayHarness h(RectLevel(1, 2));
    BoosterButton* hammer = Button(EnumBoosterType::hammer);
    engine::GameObject* count = hammer->textAmount->gameObject()->parent();
    // Two parents up from the text, the same object that UpdateView switches for the price.
    engine::GameObject* price = hammer->textPrice->gameObject()->parent()->parent();
    ASSERT_EQ(UserData::boosterHammer, 1);  // the stored default
    EXPECT_TRUE(count->activeSelf());
    EXPECT_FALSE(price->activeSelf());
    EXPECT_EQ(hammer->textAmount->text, "1");
    EXPECT_EQ(hammer->textPrice->text, "50");
    UserData::boosterHammer = 0;
    // Goes through the listener set in Awake instead of calling UpdateView, so the subscription is
    // tested too.
    h.world.events().Emit("refreshViewBooster");
    EXPECT_FALSE(count->activeSelf());
    EXPECT_TRUE(price->activeSelf());
    EXPECT_EQ(hammer->amount, 0);
}

TEST(BoosterButtonTest, TappingAButtonAfterTheStreakPopupMakesTheNextUseAPaidOne) {
    GameplayHarness h(RectLevel(1, 2));
    // The stocks and the allowances of 1 make the source of each charge visible: 2 becomes 1 and 1
    // becomes 0 while the allowances stay.
    UserData::boosterShuffle = 2;
    UserData::boosterHammer = 1;
    h.mc()->goPopupWinStreakBooster->SetActive(true);
    h.Frames(1);
    // The free hammer is armed but not used yet...
    h.mc()->goPopupWinStreakBooster->GetComponent<PopupWinStreakBooster>()->OnHammerTapped();
    ASSERT_TRUE(h.mc()->isUseWinStreakBooster);
    ASSERT_TRUE(h.ui()->isUsingHammer);
    // ...when the player taps the shuffle button: both uses are paid from the stock.
    Button(EnumBoosterType::shuffle)->OnClick();
    // OnClick cleared the free-use flag before starting, and the shuffle was paid within the call.
    EXPECT_EQ(UserData::boosterShuffle, 1);
    EXPECT_EQ(h.mc()->shuffleWinAmount, 1);
    // The hammer armed earlier completes only now; with the flag already cleared, it is charged to
    // the stock.
    h.world.events().Emit("useCompletedBoosterHammer");
    EXPECT_EQ(UserData::boosterHammer, 0);
    EXPECT_EQ(h.mc()->hammerWinAmount, 1);
}

TEST(BoosterButtonTest, NoCoinsAndNoneHeldOpensTheCoinsPopupAndStartsNothing) {
    GameplayHarness h(RectLevel(1, 2));
    UserData::boosterSwap = 0;
    UserData::coin = 10;
    BoosterButton* swap = Button(EnumBoosterType::swap);
    // Brings the button's amount to 0; with 10 coins against a price of 50, the tap must then be
    // refused.
    swap->UpdateView();
    swap->OnClick();
    EXPECT_FALSE(h.ui()->isUsingSwap);
    EXPECT_TRUE(h.ui()->goPopupCoinNotEnough->activeSelf());
    // 7 is outside 0 to 2, so the operation answers with its usage text and taps nothing.
    EXPECT_EQ(engine::Operations::Call("BoosterButton.OnClick", {7LL}),
              "give the booster type: 0 hammer, 1 swap, 2 shuffle");
}

// The use's quest count and its payment are one action's writes.
TEST(BoosterButtonTest, AShuffleAndItsPaymentAreWrittenAsOneGroup) {
    // Covers both ways to pay: with no stock, 60 coins become 10; with a stock of 2, one is taken
    // and the coins stay at 60.
    for (int stock : {0, 2}) {
        GameplayHarness h(RectLevel(1, 2));
        UserData::boosterShuffle = stock;
        UserData::coin = 60;
        Button(EnumBoosterType::shuffle)->UpdateView();
        // Created after the set-up writes, so that only the writes of the tap are examined.
        GroupRecordingStore recorder;
        ASSERT_EQ(engine::Operations::Call("BoosterButton.OnClick", {2LL}), "");
        auto writes = recorder.Take();
        // At least two writes are expected, the quest count and the payment, and the next check
        // wants them all in group 1.
        EXPECT_GE(writes.size(), 2u) << stock;
        EXPECT_EQ(GroupRecordingStore::GroupsOf(writes), std::set<int>{1}) << stock;
        EXPECT_EQ(UserData::coin, stock > 0 ? 60 : 10);
        EXPECT_EQ(UserData::boosterShuffle, stock > 0 ? stock - 1 : 0);
    }
}

}  // namespace
}  // namespace tessel
