/*
 * Checks the piggy bank through the economy fixture: what it shows, when its button is open, and
 * that a full bank pays exactly once. Each test sets the gold, opens the popup and then tries to
 * collect, with 450 gold in one case and 299 in the other.
 */
#include "economy/popup_piggy.h"

#include <gtest/gtest.h>

#include "data/user_data.h"
#include "economy/popup_quest_gift_reward.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "support/economy_test_fixture.h"

namespace tessel {
namespace {

class PopupPiggyTest : public testing::EconomyFixture {
protected:
    // The gold is set before Show because the popup draws it when enabled. The callback takes the
    // place of the home screen's and counts its runs.
    void ShowPiggy(int gold) {
        UserData::piggyGold = gold;
        OpenEconomy();
        piggy->actionPiggyChanged = [this] { ++badgeRedraws; };
        Show(piggyRoot);
    }
    int badgeRedraws = 0;
};

TEST_F(PopupPiggyTest, AFullBankShowsItselfFullAndPaysThreeHundredOnce) {
    ShowPiggy(450);
    EXPECT_EQ(piggy->textProgress->text, "300/300");
    EXPECT_FLOAT_EQ(piggy->imageValue->fillAmount, 1.0f);
    // Stops the test if the button is locked, as the click below would then prove nothing.
    ASSERT_TRUE(piggy->button->IsInteractable());
    EXPECT_EQ(Events("popup_show_piggy_bank"), 1);
    UserData::coin = 20;

    piggy->button->Click();
    EXPECT_EQ(UserData::coin, 320);
    EXPECT_EQ(UserData::piggyGold, 0);
    EXPECT_EQ(coins->textCoin->text, "320");
    EXPECT_EQ(badgeRedraws, 1);
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    EXPECT_EQ(reward->textCoin->text, "+300");
    // Locked at once; a second press before the display closes pays nothing.
    EXPECT_FALSE(piggy->button->IsInteractable());
    piggy->OnChooseTapped();
    EXPECT_NE(engine::Operations::Call("PopupPiggyBank.OnChooseTapped", {}), "");
    EXPECT_EQ(UserData::coin, 320);
    EXPECT_EQ(badgeRedraws, 1);
    // The display's close redraws the bank.
    reward->OnCloseTapped();
    EXPECT_EQ(piggy->textProgress->text, "0/300");
    EXPECT_FLOAT_EQ(piggy->imageValue->fillAmount, 0.0f);
}

TEST_F(PopupPiggyTest, ABankOneCoinShortIsLocked) {
    ShowPiggy(299);
    EXPECT_EQ(piggy->textProgress->text, "299/300");
    EXPECT_NEAR(piggy->imageValue->fillAmount, 299.0f / 300.0f, 1e-6f);
    EXPECT_FALSE(piggy->button->IsInteractable());
    // Calls the method directly, past the locked button, to reach its own check of the gold.
    piggy->OnChooseTapped();
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(UserData::piggyGold, 299);
    EXPECT_FALSE(reward->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tessel
