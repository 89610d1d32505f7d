/*
 * Drives the daily reset and the badges through a world built by the shared fixture, moving the
 * clock to change the day. Most tests bring the stored values into a known state, call
 * QuestManager, and compare what the store holds afterwards. Flags are set and read by their
 * literal keys, so a renamed key shows up here. The cases cover the same day, a new day, a quest
 * set replaced before the reset, and a broken quest or daily gift asset.
 */
#include "progression/quest_manager.h"

#include <gtest/gtest.h>

#include "data/user_data.h"
#include "economy/popup_daily.h"
#include "support/quest_test_fixture.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

// Fixes the order of DayState::counts and stands for all six types in the checks on zeroed counts.
constexpr EnumQuestType kTypes[] = {EnumQuestType::completeLevel, EnumQuestType::useShuffle,
                                    EnumQuestType::useHammer,     EnumQuestType::useSwap,
                                    EnumQuestType::collectCoin,   EnumQuestType::useSpin};

// Every daily value the reset owns, for comparing a day before and after.
struct DayState {
    std::string questSet;
    std::string dateActive;
    int stars = 0;
    std::vector<int> counts;
    std::vector<int> questClaimed;  // a0 b0 c1
    std::vector<int> boxes;         // 10 25 50
    std::vector<int> cells;         // 3 7 9
    bool operator==(const DayState&) const = default;
};

// Adds a snapshot of the day's stored values and a way to fill them, so a test can play, move the
// clock and compare.
class QuestDayTest : public testing::QuestFixture {
protected:
    // An absent flag reads as 0, the same as a cleared one, so the snapshot does not tell never
    // claimed from reset.
    DayState Read() {
        DayState s;
        s.questSet = store.GetString("keyQuestDataJson", "");
        s.dateActive = UserData::dateActive.Get();
        s.stars = UserData::questStar;
        for (EnumQuestType t : kTypes) s.counts.push_back(UserData::GetQuestAmount(t));
        for (const char* id : {"a0", "b0", "c1"}) {
            s.questClaimed.push_back(store.GetInt(std::string("keynameDataQuestClaimed_") + id, 0));
        }
        for (int t : {10, 25, 50}) {
            s.boxes.push_back(store.GetInt("keynameDataQuestGiftIsClaimed" + std::to_string(t), 0));
        }
        for (int id : {3, 7, 9})
            s.cells.push_back(store.GetInt("keynameDailyCellClaimed" + std::to_string(id), 0));
        return s;
    }
    // A day well under way: something counted, claimed, opened and collected.
    void PlayADay() {
        for (EnumQuestType t : kTypes) UserData::SetQuestAmount(t, 4);
        // 30 stars reach the boxes at 10 and 25 but not the one at 50, which is why only those two
        // are marked opened below.
        UserData::questStar = 30;
        for (const char* id : {"a0", "b0", "c1"}) {
            store.SetInt(std::string("keynameDataQuestClaimed_") + id, 1);
        }
        for (int t : {10, 25}) store.SetInt("keynameDataQuestGiftIsClaimed" + std::to_string(t), 1);
        for (int id : {3, 9}) store.SetInt("keynameDailyCellClaimed" + std::to_string(id), 1);
    }
};

// Walks through three moments: the first reset, an hour later on the same day, and one day on. The
// middle step matters as much as the last, since the check runs each time the home screen is
// created.
TEST_F(QuestDayTest, ANewDayStartsEveryDailyValueAgainAndTheSameDayKeepsThem) {
    Open();
    ASSERT_TRUE(QuestManager::CheckDailyQuest(*world));
    const DayState first = Read();
    EXPECT_EQ(first.dateActive, Utilities::GetTodayString());
    EXPECT_EQ(first.questSet, R"({"listQuestIds":["a0","a1","b0","b2","c1"]})");
    PlayADay();
    const DayState played = Read();

    // Later the same day (the home screen opened again): nothing moves.
    SetNow(testing::kTestNoon + 3600);
    // True means that the quest asset loaded, not that a reset took place.
    ASSERT_TRUE(QuestManager::CheckDailyQuest(*world));
    // Compares every field of the snapshot at once, so a single value touched on the same day
    // fails the test.
    EXPECT_EQ(Read(), played);

    SetNow(testing::kTestNoon + testing::kDay);
    ASSERT_TRUE(QuestManager::CheckDailyQuest(*world));
    const DayState next = Read();
    EXPECT_EQ(next.dateActive, Utilities::GetTodayString());
    // Guards the test itself: if the clock step did not change the day key, the zeros below would
    // prove nothing about a new day.
    EXPECT_NE(next.dateActive, first.dateActive);
    EXPECT_EQ(next.stars, 0);
    EXPECT_EQ(next.counts, std::vector<int>(6, 0));
    EXPECT_EQ(next.questClaimed, std::vector<int>(3, 0));
    EXPECT_EQ(next.boxes, std::vector<int>(3, 0));
    EXPECT_EQ(next.cells, std::vector<int>(3, 0));
    // This draw is shuffled, so the test checks that the record parses and holds five ids, not
    // which ones.
    std::optional<QuestDataModel> model = ParseQuestDataModel(next.questSet);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->listQuestIds.size(), 5u);
}

// An update changed the pool overnight and the badge asks for the day's quests before the
// reset has run: the reset must still see a new day.
TEST_F(QuestDayTest, AStaleSetReplacedBeforeTheResetDoesNotStartTheDayEarly) {
    Open();
    ASSERT_TRUE(QuestManager::CheckDailyQuest(*world));
    PlayADay();
    const std::string yesterday = UserData::dateActive.Get();
    // The id "gone" is not in the pool, so the next GetQuests has to replace the set.
    store.SetString("keyQuestDataJson", R"({"listQuestIds":["a0","gone","b0","b2","c1"]})");
    SetNow(testing::kTestNoon + testing::kDay);
    // Called for its side effect, the replacement of the set; the answer does not matter here.
    QuestManager::HasQuestNoti(*world);
    // If the replacement were dated today, CheckDailyQuest would return early and yesterday's 30
    // stars, counts of 4 and claimed flags would last through the new day.
    EXPECT_EQ(UserData::dateActive.Get(), yesterday);
    ASSERT_TRUE(QuestManager::CheckDailyQuest(*world));
    const DayState next = Read();
    EXPECT_EQ(next.dateActive, Utilities::GetTodayString());
    EXPECT_EQ(next.stars, 0);
    EXPECT_EQ(next.counts, std::vector<int>(6, 0));
    EXPECT_EQ(next.questClaimed, std::vector<int>(3, 0));
}

// An empty 5-star list makes the parser reject the whole asset, so there is no pool to draw from
// or reset with.
TEST_F(QuestDayTest, ABrokenPoolHidesQuestsAndChangesNothingStored) {
    Write("QuestPool.json", R"({"listQuest5Stars": []})");
    Open();
    EXPECT_EQ(questRoot, nullptr);
    PlayADay();
    // An old date makes a reset due; the unchanged snapshot is then down to the failed load and
    // not to an unchanged day.
    UserData::dateActive = "19991231";
    const DayState before = Read();
    log.Clear();
    EXPECT_FALSE(QuestManager::CheckDailyQuest(*world));
    EXPECT_EQ(Read(), before);
    EXPECT_TRUE(log.Contains("daily quests hidden: QuestPool.json: listQuest5Stars"));
    EXPECT_FALSE(QuestManager::HasQuestNoti(*world));
}

// The two assets fail separately: a gift cell without its rewardConfig stops the clearing of the
// cells but not the reset of stars and quests.
TEST_F(QuestDayTest, ABrokenDailyGiftStillLetsTheQuestsStartTheDay) {
    Write("DailyGift.json", R"({"dailyCells": [{"id": 1}]})");
    Open();
    EXPECT_EQ(dailyRoot, nullptr);
    PlayADay();
    UserData::dateActive = "19991231";
    log.Clear();
    // The result depends on the quest asset alone, so a broken daily gift does not turn it false.
    EXPECT_TRUE(QuestManager::CheckDailyQuest(*world));
    const DayState after = Read();
    EXPECT_EQ(after.stars, 0);
    // The cells' flags are left as they were: nothing of a broken asset is touched.
    EXPECT_EQ(after.cells, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(log.Contains("daily gift hidden: DailyGift.json: dailyCells[0].rewardConfig"));
    EXPECT_FALSE(PopupDaily::HasFreeGift(*world));
}

// Switches each cause of the badge on and off by itself, first a finished quest, then a reachable
// box, checking the separate questions along with the combined one.
TEST_F(QuestDayTest, TheBadgeShowsForAQuestToClaimOrABoxToOpen) {
    Open();
    QuestManager::CheckDailyQuest(*world);  // a0 b0 b2 c1 a1
    EXPECT_FALSE(QuestManager::HasReward(*world));
    EXPECT_FALSE(QuestManager::HasQuestNoti(*world));

    UserData::IncreaseQuestAmount(EnumQuestType::completeLevel, 1);  // a0 is done
    EXPECT_TRUE(QuestManager::HasReward(*world));
    EXPECT_TRUE(QuestManager::HasQuestNoti(*world));
    store.SetInt("keynameDataQuestClaimed_a0", 1);
    // Claiming a0 leaves nothing to claim, so the single completed level met the target of no
    // other quest of the day.
    EXPECT_FALSE(QuestManager::HasReward(*world));

    // Counts of a type that none of the day's quests reads change nothing.
    UserData::IncreaseQuestAmount(EnumQuestType::useShuffle, 9);
    EXPECT_FALSE(QuestManager::HasQuestNoti(*world));

    // Exactly 10 stars meets the first box, as the condition is inclusive; those at 25 and 50 stay
    // out of reach, so opening this one turns the badge off.
    UserData::questStar = 10;
    EXPECT_FALSE(QuestManager::HasReward(*world));
    EXPECT_TRUE(QuestManager::HasOpenableGift(*world));
    EXPECT_TRUE(QuestManager::HasQuestNoti(*world));
    store.SetInt("keynameDataQuestGiftIsClaimed10", 1);
    EXPECT_FALSE(QuestManager::HasQuestNoti(*world));
}

// Cells 3 and 9 are the free ones: the badge must outlast the first claim and go out with the
// second, although cell 7 is still unclaimed.
TEST_F(QuestDayTest, TheDailyBadgeShowsWhileAFreeCellIsLeft) {
    Open();
    EXPECT_TRUE(PopupDaily::HasFreeGift(*world));
    store.SetInt("keynameDailyCellClaimed3", 1);
    EXPECT_TRUE(PopupDaily::HasFreeGift(*world));
    store.SetInt("keynameDailyCellClaimed9", 1);
    // Only the video cell is left: no badge.
    EXPECT_FALSE(PopupDaily::HasFreeGift(*world));
}

}  // namespace
}  // namespace tessel
