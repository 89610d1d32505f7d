/*
 * Tests the daily gift popup through its buttons and its parser through edited JSON. The popup
 * tests open the quest fixture's screen, show the popup, press cells and then compare the player's
 * data, the stored flags, the views and the logged events. The asset tests need no screen: one
 * checks the shipped file, the other breaks a valid document in one place at a time and looks for
 * the exact message.
 */
#include "economy/popup_daily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/user_data.h"
#include "engine/ui.h"
#include "support/quest_test_fixture.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// The popup, its root and the reward display come from the base fixture; this class adds the way
// to show the popup and press its cells. A new fixture object is made for each test, so the
// counter starts at zero.
class PopupDailyTest : public testing::QuestFixture {
protected:
    void ShowPopup() {
        ASSERT_NE(daily, nullptr);
        // Set after the popup was built, which works because the cells look the callback up only
        // when they pay.
        daily->actionNotiChanged = [this] { ++notiChanges; };
        dailyRoot->SetActive(true);
        Frames(30);
    }
    // at() throws on an index outside the list, so a missing cell fails the test instead of
    // reading past the end.
    DailyCell* Cell(int i) { return daily->dailyCells.at(static_cast<std::size_t>(i)); }
    engine::Button* Collect(int i) {
        return Cell(i)->goButtonCollect->GetComponent<engine::Button>();
    }
    int Count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    int notiChanges = 0;
};

TEST_F(PopupDailyTest, ShowingLogsThePopupAndEachCell) {
    Open();
    ShowPopup();
    const auto names = Names(analytics);
    EXPECT_EQ(Count(names, "popup_show_daily_reward"), 1);
    EXPECT_EQ(Count(names, "popup_show_daily_gift"), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Cell(i)->goButtonCollect->activeSelf());
        EXPECT_FALSE(Cell(i)->goDone->activeSelf());
    }
}

TEST_F(PopupDailyTest, AFreeCellPaysOnceEvenWhenItsButtonIsPressedTwice) {
    Open();
    ShowPopup();
    // Drops the events logged by showing the popup, so the counts below cover only the presses.
    analytics.Take();
    engine::Button* button = Collect(0);  // id 3: 25 coins
    button->Click();
    button->Click();  // the second press lands before the button has gone
    // Calls the handler without the button, so the refusal must come from the stored flag and not
    // from the hidden button.
    Cell(0)->OnCollectFreeTapped();
    EXPECT_EQ(UserData::coin, 25);
    EXPECT_EQ(store.GetInt("keynameDailyCellClaimed3", 0), 1);
    EXPECT_TRUE(Cell(0)->goDone->activeSelf());
    EXPECT_FALSE(Cell(0)->goButtonCollect->activeSelf());
    EXPECT_EQ(coins->textCoin->text, "25");
    EXPECT_EQ(notiChanges, 1);
    // Two clicks and one direct call are logged as three presses, though only the first one paid.
    EXPECT_EQ(Count(Names(analytics), "daily_gift_free_tapped"), 3);
    // The reward display shows the cell's reward; the other cells are untouched.
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    // The values stand in the order coins, hammers, swaps, shuffles and seconds of unlimited
    // lives.
    EXPECT_EQ(reward->giftConfig, (DataModelReward{25, 0, 0, 0, 0}));
    EXPECT_FALSE(Cell(1)->IsClaimed());
    EXPECT_FALSE(Cell(2)->IsClaimed());
    Frames(30);
    EXPECT_EQ(Played(kSoundReward), 1);
}

TEST_F(PopupDailyTest, AVideoCellPaysOnlyForACompletedVideoAndOnlyOnce) {
    Open();
    ShowPopup();
    analytics.Take();
    // A video closed early must pay nothing and leave the button in place, so the player can try
    // again.
    max->sdk()->ScriptNext(true, AdOutcome::CloseEarly);
    Collect(1)->Click();  // id 7: 40 coins and a hammer
    Frames(10);
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_FALSE(Cell(1)->IsClaimed());
    EXPECT_TRUE(Cell(1)->goButtonCollect->activeSelf());

    max->sdk()->ScriptNext(true, AdOutcome::Complete);
    Collect(1)->Click();
    Frames(10);
    EXPECT_EQ(UserData::coin, 40);
    EXPECT_EQ(UserData::boosterHammer, 2);
    EXPECT_TRUE(Cell(1)->IsClaimed());
    // Both presses count, the one with the closed video and the one with the finished video.
    EXPECT_EQ(Count(Names(analytics), "daily_gift_ad_tapped"), 2);

    // Collected, the cell asks for no more videos and pays nothing more.
    Cell(1)->OnCollectAdTapped();
    Frames(10);
    // Acts as a video callback that arrives late: even then the flag stops a second payment.
    Cell(1)->OnReward();
    EXPECT_EQ(UserData::coin, 40);
    EXPECT_EQ(UserData::boosterHammer, 2);
}

TEST_F(PopupDailyTest, UnlimitedLivesFillTheLivesAndSwitchTheCounter) {
    Open();
    UserData::heart = 2;
    // Starts with a refill timer already running, so the test can see that the reward clears it as
    // well as filling the lives from 2 to 5.
    UserData::heartTimeReduce = static_cast<int>(testing::kTestNoon) - 60;
    hearts->SetupHeartTimer();
    ShowPopup();
    Collect(2)->Click();  // id 9: one hour of unlimited lives
    Frames(1);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(UserData::heartTimeReduce, 0);
    EXPECT_GT(UserData::heartTimeUnlimit, 0);
    EXPECT_TRUE(hearts->goHeartUnlimit->activeSelf());
    // The same hour is worded in two ways: the counter runs down in minutes and seconds, the
    // reward display shows whole hours.
    EXPECT_EQ(hearts->textTime->text, "60m00s");
    EXPECT_EQ(reward->textUnlimitHeart->text, "+1h ");
    EXPECT_TRUE(reward->goRowUnlimitHeart->activeSelf());
    EXPECT_FALSE(reward->goRowCoin->activeSelf());
}

TEST_F(PopupDailyTest, ACollectedCellStaysCollectedWhenTheScreenIsBuiltAgain) {
    Open();
    ShowPopup();
    Collect(0)->Click();
    // Builds the screen again while the store keeps its values, so the collected state can only
    // come from the saved flag.
    Open();  // the game started again the same day
    ShowPopup();
    EXPECT_TRUE(Cell(0)->goDone->activeSelf());
    EXPECT_FALSE(Cell(0)->goButtonCollect->activeSelf());
    EXPECT_TRUE(Cell(2)->goButtonCollect->activeSelf());
    Cell(0)->OnCollectFreeTapped();
    EXPECT_EQ(UserData::coin, 25);

    // This overload redraws the built cells itself, so the button is back without showing the
    // popup again.
    daily->ResetClaimed();
    EXPECT_FALSE(Cell(0)->IsClaimed());
    EXPECT_TRUE(Cell(0)->goButtonCollect->activeSelf());
}

TEST(DailyGiftAssetTest, TheShippedCellsLoadWithFreeAndVideoOnes) {
    const auto root = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets";
    const std::vector<std::string> errors = ValidateDailyGiftFile(root);
    // Stops here on failure, and the message reads errors[0], which exists only when the list is
    // not empty.
    ASSERT_TRUE(errors.empty()) << errors[0];
    std::ifstream in(root / "DailyGift.json");
    std::stringstream text;
    text << in.rdbuf();
    // The check above returns only problems, so the text is parsed once more to look at the cells
    // themselves.
    DailyGiftLoadResult loaded = ParseDailyGift(text.str(), "DailyGift.json");
    ASSERT_TRUE(loaded.cells);
    bool free = false, video = false, unlimited = false;
    for (const DailyCellData& cell : *loaded.cells) {
        (cell.isVideo ? video : free) = true;
        unlimited = unlimited || cell.rewardConfig.unlimitHeartSecondsReward > 0;
    }
    // The shipped file must hold at least one free cell, one video cell and one with unlimited
    // lives; one cell may cover two of these.
    EXPECT_TRUE(free && video && unlimited);
}

TEST(DailyGiftAssetTest, EveryProblemNamesTheFileAndTheField) {
    const Json good = Json::parse(testing::kTestDailyGift);
    // The unedited document must load, or an error found below might not come from the edit.
    ASSERT_TRUE(ParseDailyGift(good.dump(), "DailyGift.json").cells);
    struct Case {
        const char* pointer;
        Json value;
        // Null means the edited document must still load. The last case uses it: it adds a fourth
        // cell without isVideo, which shows that the field is optional.
        const char* expected;
    };
    const Json everything = {
        {"coinReward", 1}, {"hammerReward", 1}, {"swapReward", 1}, {"shuffleReward", 1}};
    const Case cases[] = {
        {"/dailyCells/1/id", 3, "DailyGift.json: dailyCells[1].id: 3 is used by another cell"},
        {"/dailyCells/0/id", -1, "DailyGift.json: dailyCells[0].id: must be a whole number from 0"},
        {"/dailyCells/2/isVideo", 1,
         "DailyGift.json: dailyCells[2].isVideo: must be true or false"},
        {"/dailyCells/0/rewardConfig", Json::object(),
         "DailyGift.json: dailyCells[0].rewardConfig: the cell pays nothing"},
        {"/dailyCells/0/rewardConfig", everything,
         "DailyGift.json: dailyCells[0].rewardConfig: 4 kinds of reward, a cell shows at most 3"},
        {"/dailyCells/1/rewardConfig/coinReward", "40",
         "DailyGift.json: dailyCells[1].rewardConfig.coinReward: must be a whole number from 0"},
        {"/dailyCells", Json::array(),
         "DailyGift.json: dailyCells: must be a list of at least one cell"},
        {"/dailyCells/3", Json{{"id", 10}, {"rewardConfig", {{"coinReward", 1}}}}, nullptr},
    };
    for (const Case& c : cases) {
        Json broken = good;
        broken[Json::json_pointer(c.pointer)] = c.value;
        DailyGiftLoadResult loaded = ParseDailyGift(broken.dump(), "DailyGift.json");
        if (!c.expected) {
            EXPECT_TRUE(loaded.cells) << c.pointer;
            continue;
        }
        // Looks for the message anywhere in the list, so an edit may cause other errors beside the
        // expected one.
        EXPECT_NE(std::find(loaded.errors.begin(), loaded.errors.end(), c.expected),
                  loaded.errors.end())
            << c.pointer << ": " << (loaded.errors.empty() ? "no error" : loaded.errors[0]);
        EXPECT_FALSE(loaded.cells) << c.pointer;
    }
    Json tooMany = good;
    // Four more cells on top of three make 7, one above the limit. Each is valid by itself, so the
    // whole list can be compared with a single message.
    for (int id = 20; id < 24; ++id) {
        tooMany["dailyCells"].push_back({{"id", id}, {"rewardConfig", {{"coinReward", 1}}}});
    }
    EXPECT_EQ(ParseDailyGift(tooMany.dump(), "DailyGift.json").errors,
              std::vector<std::string>{"DailyGift.json: dailyCells: holds 7 cells, the popup shows "
                                       "at most 6"});
}

}  // namespace
}  // namespace tessel
