/*
 * Runs the quest popup on a built screen and checks its rows, claims, flying stars, star bar and
 * gift boxes. Each popup test first puts the day's state in place, then activates the popup and
 * lets frames pass, because the view is filled and animated only once it is shown. Presses are
 * repeated, and handlers are also called directly, to prove that the guards against a second
 * payment sit in the handlers and not only in the buttons. The last test needs no screen: it feeds
 * fixed clock times to the countdown text.
 */
#include "progression/popup_quest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/user_data.h"
#include "engine/ui.h"
#include "progression/quest_manager.h"
#include "support/quest_test_fixture.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

class PopupQuestTest : public testing::QuestFixture {
protected:
    // The screen is built and the day has started: rows a0 a1 b0 b2 c1.
    void StartDay() {
        // ASSERT macros return from the function they stand in, so this helper has to stay void;
        // here the check keeps a null popup from being used below.
        Open();
        ASSERT_NE(quest, nullptr);
        QuestManager::CheckDailyQuest(*world);
        quest->actionNotiChanged = [this] { ++notiChanges; };
    }
    // Amounts and stars that the first view should show have to be set before this call.
    void ShowPopup() {
        questRoot->SetActive(true);
        Frames(30);
    }
    QuestImageCell* Row(int i) { return quest->questImageCells.at(static_cast<std::size_t>(i)); }
    int FlyingStars() {
        int n = 0;
        // Flying stars hang directly under the popup's root. One already marked destroyed may
        // still be among the children, so it is not counted.
        for (auto* child : questRoot->children())
            n += child->name() == "FlyingStar" && !child->destroyed();
        return n;
    }
    int Count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    int notiChanges = 0;
};

TEST_F(PopupQuestTest, RowsShowTheDaysQuestsWithTheirProgress) {
    StartDay();
    // Progress is kept by quest type, not by quest, so this one amount moves both hammer rows: 7/2
    // in a1 and 7/4 in c1.
    UserData::SetQuestAmount(EnumQuestType::useHammer, 7);  // a1 wants 2, c1 wants 4
    ShowPopup();
    ASSERT_EQ(quest->questImageCells.size(), 5u);
    const char* ids[] = {"a0", "a1", "b0", "b2", "c1"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(i)->config.questId, ids[i]);

    EXPECT_EQ(Row(0)->textDescription->text, "Win a level");
    EXPECT_EQ(Row(0)->textProgress->text, "0/1");
    EXPECT_EQ(Row(0)->textStar->text, "5");
    EXPECT_FLOAT_EQ(Row(0)->imageProgress->fillAmount, 0.0f);
    EXPECT_FALSE(Row(0)->buttonClaim->IsInteractable());
    EXPECT_EQ(Row(0)->imageButtonClaim->color, Row(0)->colorClaimInactive);

    // Beyond the target the count is not capped; the bar is full and the claim can be made.
    EXPECT_EQ(Row(1)->textProgress->text, "7/2");
    // 7/2 would be 3.5, but the fill stops at 1 while the text keeps the real count.
    EXPECT_FLOAT_EQ(Row(1)->imageProgress->fillAmount, 1.0f);
    EXPECT_TRUE(Row(1)->buttonClaim->IsInteractable());
    EXPECT_EQ(Row(1)->imageButtonClaim->color, Row(1)->colorClaimActive);
    EXPECT_EQ(Row(4)->textStar->text, "20");
    EXPECT_EQ(Row(4)->textProgress->text, "7/4");
    // The icon is the glyph of the quest's type.
    EXPECT_EQ(Row(0)->imageReward->text, ui_style::Icon(Row(0)->listSprite[0]));
    EXPECT_EQ(Row(1)->imageReward->text, ui_style::Icon(Row(1)->listSprite[2]));
    EXPECT_NE(Row(0)->imageReward->text, Row(1)->imageReward->text);

    EXPECT_FALSE(quest->textEndQuest->text.empty());
    EXPECT_EQ(Count(Names(analytics), "popup_show_quest"), 1);
}

TEST_F(PopupQuestTest, AClaimPaysItsStarsOnceAndSendsStarsToTheTrack) {
    StartDay();
    UserData::SetQuestAmount(EnumQuestType::collectCoin, 15);  // b0: 10 coins, 10 stars
    ShowPopup();
    analytics.Take();
    QuestImageCell* row = Row(2);
    ASSERT_TRUE(row->buttonClaim->IsInteractable());
    row->buttonClaim->Click();
    row->buttonClaim->Click();  // a second press before the row has redrawn
    // The direct call goes around the button, so only the handler's own check can refuse this
    // third attempt.
    row->OnClaimTapped();
    EXPECT_EQ(UserData::questStar, 10);
    EXPECT_TRUE(row->config.IsQuestClaimed());
    EXPECT_TRUE(row->goDone->activeSelf());
    EXPECT_FALSE(row->buttonClaim->gameObject()->activeSelf());
    EXPECT_EQ(notiChanges, 1);
    EXPECT_EQ(Count(Names(analytics), "popup_quest_claim_tapped"), 1);
    EXPECT_EQ(FlyingStars(), PopupQuest::FlyingStarCount(10));

    // The bar waits, then fills to 10/50; the stars have landed and gone by then.
    Frames(12);
    EXPECT_FLOAT_EQ(quest->imageProgress->fillAmount, 0.0f);
    // The bar's delay of 0.3 s and its fill of 0.9 s make 1.2 s, so this second comes on top of
    // the twelve frames above.
    Advance(1.0);
    EXPECT_NEAR(quest->imageProgress->fillAmount, 0.2f, 1e-4f);
    EXPECT_EQ(quest->textStar->text, "10");
    EXPECT_EQ(FlyingStars(), 0);
    // With the bar's end the 10-star box can be opened.
    EXPECT_TRUE(quest->giftConfigs[0]->button->IsInteractable());
    EXPECT_FALSE(quest->giftConfigs[1]->button->IsInteractable());

    // Reopened later the same day, the claim stays made.
    questRoot->SetActive(false);
    // Switching the root off and on runs the popup's enabling again, which has to rebuild the row
    // from the stored claim.
    questRoot->SetActive(true);
    Frames(30);
    EXPECT_TRUE(Row(2)->goDone->activeSelf());
    EXPECT_EQ(UserData::questStar, 10);
    EXPECT_FLOAT_EQ(quest->imageProgress->fillAmount, 0.2f);
}

TEST_F(PopupQuestTest, AnUnfinishedQuestCannotBeClaimed) {
    StartDay();
    UserData::SetQuestAmount(EnumQuestType::completeLevel, 0);
    ShowPopup();
    Row(0)->OnClaimTapped();
    EXPECT_EQ(UserData::questStar, 0);
    EXPECT_FALSE(Row(0)->config.IsQuestClaimed());
    EXPECT_EQ(FlyingStars(), 0);
    EXPECT_EQ(notiChanges, 0);
}

TEST_F(PopupQuestTest, StarsFlyInNumbersByTheQuestsSize) {
    // The number of stars in flight is not the number paid: 5, 10 and 20 stars launch 3, 6 and 9
    // objects.
    EXPECT_EQ(PopupQuest::FlyingStarCount(5), 3);
    EXPECT_EQ(PopupQuest::FlyingStarCount(10), 6);
    EXPECT_EQ(PopupQuest::FlyingStarCount(20), 9);
    StartDay();
    // Exactly the 4 that c1 asks for, so reaching the target is enough. The same amount finishes
    // a1 too, but only c1 is claimed and only its 20 stars count.
    UserData::SetQuestAmount(EnumQuestType::useHammer, 4);
    ShowPopup();
    Row(4)->OnClaimTapped();  // c1, 20 stars
    EXPECT_EQ(FlyingStars(), 9);
    EXPECT_EQ(UserData::questStar, 20);
}

TEST_F(PopupQuestTest, AGiftBoxOpensOnceADayAndShowsWhatItGave) {
    StartDay();
    // Exactly the second box's threshold, which shows that the limit is inclusive; the third box
    // has to stay shut.
    UserData::questStar = 25;
    ShowPopup();
    QuestGiftRewardConfig* box =
        quest->giftConfigs[1];  // 25 stars: 5 coins, 1 hammer, 2 swap, 3 shuffle
    ASSERT_TRUE(box->button->IsInteractable());
    EXPECT_TRUE(box->isPulsing());
    EXPECT_FALSE(quest->giftConfigs[2]->button->IsInteractable());
    EXPECT_FALSE(quest->giftConfigs[2]->isPulsing());
    analytics.Take();
    notiChanges = 0;

    box->button->Click();
    box->button->Click();
    quest->OnGiftTapped(1);
    EXPECT_EQ(UserData::coin, 5);
    // The totals are one above the box's contents because each of these boosters starts at one:
    // 1+1, 1+2 and 1+3.
    EXPECT_EQ(UserData::boosterHammer, 2);
    EXPECT_EQ(UserData::boosterSwap, 3);
    EXPECT_EQ(UserData::boosterShuffle, 4);
    EXPECT_TRUE(box->IsClaimed());
    EXPECT_FALSE(box->button->IsInteractable());
    EXPECT_FALSE(box->isPulsing());
    // The pulse may stop at any size, so opening has to put the scale back to exactly one.
    EXPECT_EQ(box->gameObject()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(box->imageGift->text, ui_style::Icon(box->spriteClaimed));
    EXPECT_EQ(notiChanges, 1);
    const auto names = Names(analytics);
    // The number in the event name is the box's index counted from zero, so the second box reports
    // 1.
    EXPECT_EQ(Count(names, "gift_box_1_interact"), 1);
    EXPECT_EQ(coins->textCoin->text, "5");

    // The display shows the box's contents, with no unlimited lives.
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    EXPECT_EQ(reward->giftConfig, (DataModelReward{5, 1, 2, 3, 0}));
    EXPECT_TRUE(reward->goRowShuffle->activeSelf());
    EXPECT_FALSE(reward->goRowUnlimitHeart->activeSelf());

    questRoot->SetActive(false);
    questRoot->SetActive(true);
    Frames(30);
    EXPECT_FALSE(quest->giftConfigs[1]->button->IsInteractable());
    quest->OnGiftTapped(1);
    EXPECT_EQ(UserData::coin, 5);
}

TEST_F(PopupQuestTest, AFullTrackOpensEveryBoxAndTheBarStaysFull) {
    StartDay();
    // 60 of 50 stars would fill the bar to 1.2; it has to stop at 1.
    UserData::questStar = 60;
    ShowPopup();
    EXPECT_FLOAT_EQ(quest->imageProgress->fillAmount, 1.0f);
    for (QuestGiftRewardConfig* box : quest->giftConfigs)
        EXPECT_TRUE(box->button->IsInteractable());
    // A box below its threshold stays shut.
    UserData::questStar = 9;
    // The boxes are redrawn after the stars drop to 9, then the tap goes straight to the handler,
    // which has to refuse the 10-star box by itself.
    quest->UpdateGift();
    quest->OnGiftTapped(0);
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_FALSE(quest->giftConfigs[0]->IsClaimed());
}

TEST_F(PopupQuestTest, APulsingBoxSwingsBetweenItsSizesAndTheScreenStillSettles) {
    StartDay();
    UserData::questStar = 10;
    ShowPopup();
    QuestGiftRewardConfig* box = quest->giftConfigs[0];  // targetScale 1.2
    // Both start outside the range of the pulse, so the first frame replaces them.
    float low = 10.0f, high = 0.0f;
    // A full swing takes twice kPulseHalf, 0.6 s, and the sampled frames have to span it to meet
    // both ends.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        low = std::min(low, box->gameObject()->localScale().x);
        high = std::max(high, box->gameObject()->localScale().x);
    }
    EXPECT_NEAR(low, 1.0f, 0.02f);
    EXPECT_NEAR(high, 1.2f, 0.02f);
    Advance(1.0);
    // The box is still openable here, so an endless pulse must not keep the world from counting as
    // idle.
    EXPECT_TRUE(world->Idle());
}

TEST_F(PopupQuestTest, ARowNeverPointsAtAQuestThePoolNoLongerHas) {
    Open();
    QuestManager::CheckDailyQuest(*world);
    // Written after the daily check, so the popup meets the unknown id in a1's place when it
    // opens.
    store.SetString("keyQuestDataJson", R"({"listQuestIds":["a0","old_quest","b0","b2","c1"]})");
    // Only lines logged while the popup opens are counted below.
    log.Clear();
    questRoot->SetActive(true);
    Frames(30);
    for (QuestImageCell* cell : quest->questImageCells) {
        EXPECT_TRUE(cell->gameObject()->activeSelf());
        EXPECT_FALSE(cell->textDescription->text.empty());
        EXPECT_NE(quest->pool.FindQuest(cell->config.questId), nullptr);
    }
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts the lines that name the id; the replacement has
    // to be reported once, not once per redraw.
    for (const auto& line : log.lines()) lines += line.text.find("old_quest") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Seconds are dropped, not rounded: at 09:05:01 there are 14:54:59 left, shown as 14h 54m, and the
// last half minute reads 00h 00m. Midnight itself reads 23h 59m, never 24h 00m.
TEST(EndQuestTextTest, TimeLeftUntilLocalMidnight) {
    struct Case {
        int h, m, s;
        const char* text;
    };
    const Case cases[] = {{21, 30, 0, "02h 30m"}, {12, 0, 0, "12h 00m"}, {23, 59, 30, "00h 00m"},
                          {0, 0, 30, "23h 59m"},  {0, 0, 0, "23h 59m"},  {9, 5, 1, "14h 54m"}};
    for (const Case& c : cases) {
        std::tm tm{};
        tm.tm_hour = c.h;
        tm.tm_min = c.m;
        tm.tm_sec = c.s;
        EXPECT_EQ(PopupQuest::EndQuestText(tm), c.text) << c.h << ":" << c.m << ":" << c.s;
    }
}

}  // namespace
}  // namespace tessel
