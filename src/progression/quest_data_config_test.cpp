/*
 * Checks the daily quest pool from two sides: how a day's set of five is drawn, stored and
 * replaced, and how the parser reports a faulty asset. The fixture tests run on an in-memory
 * store, a fixed clock and a seeded random generator, so draws and dates repeat from run to run.
 * They follow a set from GetQuests into its JSON record and back, and read the stored keys
 * directly. The asset tests need no store: they feed text to ParseQuestPool and compare the error
 * lines word for word, so rewording a message means changing the expected text here too.
 */
#include "progression/quest_data_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "data/user_data.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "platform/memory_store.h"
#include "support/quest_test_fixture.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Parses the text anew on each call, so a caller gets the lists in authored order even after
// another pool has shuffled its own. EXPECT is used because the ASSERT macros cannot stand in a
// function that returns a value; a failed parse therefore goes on with an empty pool.
QuestDataConfigPool TestPool() {
    QuestPoolLoadResult loaded = ParseQuestPool(testing::kTestQuestPool, "QuestPool.json");
    EXPECT_TRUE(loaded.asset) << (loaded.errors.empty() ? "" : loaded.errors[0]);
    return loaded.asset ? loaded.asset->pool : QuestDataConfigPool{};
}

// Keeps the order of the quests, so comparing two results also compares their draw order.
std::vector<std::string> Ids(const std::vector<QuestDataConfig>& quests) {
    std::vector<std::string> ids;
    for (const auto& q : quests) ids.push_back(q.questId);
    return ids;
}

class QuestPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store);
        engine::WallClock::SetFixed(testing::kTestNoon);
        // The fixed seed keeps the shuffled draws the same on each run.
        engine::Random::Global().Seed(7);
    }
    void TearDown() override {
        engine::WallClock::Reset();
        // Runs before the member `store` is destroyed, so no pointer to it stays installed after
        // the test.
        InstallStore(nullptr);
    }
    MemoryStore store;
    engine::MemoryLogSink log;
};

TEST_F(QuestPoolTest, TheFirstDrawTakesFixedPositionsAndStoresTheSet) {
    QuestDataConfigPool pool = TestPool();
    // A precondition: with the flag already false the draw would shuffle, and the fixed ids below
    // would not hold.
    ASSERT_TRUE(UserData::isFirstTimeDailyQuest);
    const std::vector<QuestDataConfig> quests = pool.GetQuests();
    EXPECT_EQ(Ids(quests), (std::vector<std::string>{"a0", "a1", "b0", "b2", "c1"}));
    // The first draw uses up the flag, so the next one shuffles.
    EXPECT_FALSE(UserData::isFirstTimeDailyQuest);
    EXPECT_EQ(store.GetString("keyQuestDataJson", ""),
              R"({"listQuestIds":["a0","a1","b0","b2","c1"]})");
    // With no set stored beforehand, GetQuests also dates the day; the daily reset relies on this.
    EXPECT_EQ(UserData::dateActive.Get(), Utilities::GetTodayString());
    // Read back, not drawn again: the same five, even from a pool freshly loaded.
    EXPECT_EQ(Ids(TestPool().GetQuests()), Ids(quests));
}

TEST_F(QuestPoolTest, LaterDrawsHoldTwoFiveTwoTenAndOneTwentyStarQuestWithoutRepeats) {
    // Skips the fixed first draw, so the loop sees shuffled ones from the start.
    UserData::isFirstTimeDailyQuest = false;
    // One pool serves all forty draws, so each shuffle starts from the order the previous one
    // left.
    QuestDataConfigPool pool = TestPool();
    std::set<std::string> seen20;
    for (int draw = 0; draw < 40; ++draw) {
        const std::vector<QuestDataConfig> quests = pool.GetRandom5Quests();
        ASSERT_EQ(quests.size(), 5u);
        int stars = 0;
        std::set<std::string> ids;
        for (const auto& q : quests) {
            stars += q.starReward;
            ids.insert(q.questId);
        }
        // 5 + 5 + 10 + 10 + 20 = 50, exactly the length of the track.
        EXPECT_EQ(stars, QuestDataConfigPool::kStarTrack);
        // The set drops duplicates, so five ids left from five quests means that none was drawn
        // twice.
        EXPECT_EQ(ids.size(), 5u);
        EXPECT_EQ(quests[0].starReward, 5);
        EXPECT_EQ(quests[1].starReward, 5);
        EXPECT_EQ(quests[2].starReward, 10);
        EXPECT_EQ(quests[3].starReward, 10);
        EXPECT_EQ(quests[4].starReward, 20);
        seen20.insert(quests[4].questId);
    }
    // The shuffle reaches every entry, not only the first ones.
    EXPECT_EQ(seen20.size(), 3u);
    // GetRandom5Quests leaves storing to GetQuests, so the key must still be absent after forty
    // draws.
    EXPECT_FALSE(store.HasKey("keyQuestDataJson"));
}

TEST_F(QuestPoolTest, AStoredSetThatNoLongerFitsThePoolIsDrawnAgainWithOneLogLine) {
    struct Case {
        const char* stored;
        const char* logged;
    };
    // Four ways for a record to fail: an id the pool lacks, too few ids, text that is not JSON,
    // and a list of five numbers, which has the right length but the wrong element type.
    const Case cases[] = {
        {R"({"listQuestIds":["a0","a1","b0","gone","c1"]})",
         "quest id \"gone\" is not in the pool"},
        {R"({"listQuestIds":["a0","a1"]})", "it holds 2 quests"},
        {"not json at all", "it is not a list of quest ids"},
        {R"({"listQuestIds":[1,2,3,4,5]})", "it is not a list of quest ids"},
    };
    for (const Case& c : cases) {
        UserData::isFirstTimeDailyQuest = false;
        store.SetString("keyQuestDataJson", c.stored);
        // Drops the lines of the previous case, so the count below covers this one alone.
        log.Clear();
        QuestDataConfigPool pool = TestPool();
        const std::vector<QuestDataConfig> quests = pool.GetQuests();
        ASSERT_EQ(quests.size(), 5u) << c.stored;
        for (const auto& q : quests) EXPECT_NE(pool.FindQuest(q.questId), nullptr) << c.stored;
        std::optional<QuestDataModel> stored = pool.GetQuestData();
        ASSERT_TRUE(stored) << c.stored;
        // The stored record must hold the very set that was returned, in the same order, not a
        // second draw.
        EXPECT_EQ(stored->listQuestIds, Ids(quests)) << c.stored;
        int lines = 0;
        for (const auto& line : log.lines()) {
            if (line.text.find("daily quests: stored set dropped") != std::string::npos) {
                ++lines;
                EXPECT_NE(line.text.find(c.logged), std::string::npos) << line.text;
            }
        }
        EXPECT_EQ(lines, 1) << c.stored;
        // The new set reads back without another line.
        log.Clear();
        // With the first-draw flag off, a redraw here would shuffle; equal ids and a silent log
        // together show that the stored set was accepted.
        EXPECT_EQ(Ids(pool.GetQuests()), Ids(quests));
        EXPECT_FALSE(log.Contains("stored set dropped"));
    }
}

// These names are what the store holds between runs, so a changed format would leave flags already
// saved under the old names unread.
TEST_F(QuestPoolTest, ClaimedKeysJoinTheBaseKeyAndTheIdentity) {
    QuestDataConfig quest;
    quest.questId = "q5_win_1";
    EXPECT_EQ(quest.ClaimedKey(), "keynameDataQuestClaimed_q5_win_1");
    EXPECT_FALSE(quest.IsQuestClaimed());
    quest.SetQuestClaimed(true);
    EXPECT_EQ(store.GetInt("keynameDataQuestClaimed_q5_win_1", 0), 1);
    EXPECT_TRUE(quest.IsQuestClaimed());
    // Only an exact 1 reads as claimed.
    store.SetInt("keynameDataQuestClaimed_q5_win_1", 2);
    EXPECT_FALSE(quest.IsQuestClaimed());

    QuestGiftRewardData box;
    // A box has no id; its star condition identifies it, so 10 gives a key ending in 10. Two boxes
    // with the same condition would share one flag, which the parser's rising-order check rules
    // out.
    box.starUnlockCondition = 10;
    EXPECT_EQ(box.ClaimedKey(), "keynameDataQuestGiftIsClaimed10");
    box.SetClaimed(true);
    EXPECT_EQ(store.GetInt("keynameDataQuestGiftIsClaimed10", 0), 1);
}

TEST(QuestPoolAssetTest, TheShippedPoolLoadsWithMoreThanTheMinimumAndEveryQuestType) {
    const std::vector<std::string> errors =
        ValidateQuestPoolFile(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets");
    // The streamed errors[0] is evaluated only when the expectation fails, and then the list has
    // at least one entry.
    EXPECT_TRUE(errors.empty()) << errors[0];
    std::ifstream in(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "QuestPool.json");
    std::stringstream text;
    text << in.rdbuf();
    QuestPoolLoadResult loaded = ParseQuestPool(text.str(), "QuestPool.json");
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(loaded.asset);
    const QuestDataConfigPool& pool = loaded.asset->pool;
    // The lists must be larger than a draw needs, so that shuffling can vary the day's set.
    EXPECT_GT(pool.listQuest5Stars.size(), 2u);
    EXPECT_GT(pool.listQuest10Stars.size(), 3u);
    EXPECT_GT(pool.listQuest20Stars.size(), 2u);
    std::set<int> types;
    for (const QuestDataConfig* q : pool.AllQuests()) types.insert(static_cast<int>(q->questType));
    // Type numbers run from 0 to 5, so six distinct values mean that each type has at least one
    // quest.
    EXPECT_EQ(types.size(), 6u);
}

TEST(QuestPoolAssetTest, EveryProblemNamesTheFileAndTheField) {
    // Dumps the edited JSON back to text, so each case passes through the whole parser.
    auto errorsFor = [](const Json& pool) {
        return ParseQuestPool(pool.dump(), "QuestPool.json").errors;
    };
    const Json good = Json::parse(testing::kTestQuestPool);
    // The unedited pool must be free of errors, or a case could match a problem it did not cause.
    ASSERT_TRUE(errorsFor(good).empty());

    struct Case {
        const char* pointer;
        Json value;
        const char* expected;
    };
    // Each row replaces one value of the good pool. Several sit just past a limit: type 6 where 5
    // is the last, 51 stars on a track of 50, a target of 0 where 1 is the least. The second box
    // repeats the 10 of the first, showing that equal conditions do not count as rising.
    const Case cases[] = {
        {"/listQuest5Stars/1/questId", "a0",
         "QuestPool.json: listQuest5Stars[1].questId: \"a0\" is used by another quest"},
        {"/listQuest5Stars/0/questId", "",
         "QuestPool.json: listQuest5Stars[0].questId: must be a text that is not empty"},
        {"/listQuest10Stars/2/questType", 6,
         "QuestPool.json: listQuest10Stars[2].questType: must be a whole number from 0 to 5"},
        {"/listQuest20Stars/0/starReward", 10,
         "QuestPool.json: listQuest20Stars[0].starReward: 10 in the 20-star list"},
        {"/listQuest10Stars/0/targetCount", 0,
         "QuestPool.json: listQuest10Stars[0].targetCount: must be a whole number from 1 to "
         "1000000"},
        {"/listQuest5Stars/2/questDescription", 7,
         "QuestPool.json: listQuest5Stars[2].questDescription: must be a text that is not empty"},
        {"/listQuest10Stars", Json::array(),
         "QuestPool.json: listQuest10Stars: holds 0 quests, at "
         "least 3 are needed"},
        {"/listQuest20Stars", "many", "QuestPool.json: listQuest20Stars: must be a list of quests"},
        {"/giftConfigs/1/starUnlockCondition", 10,
         "QuestPool.json: giftConfigs[1].starUnlockCondition: 10 does not rise above the 10 "
         "before it"},
        {"/giftConfigs/2/starUnlockCondition", 51,
         "QuestPool.json: giftConfigs[2].starUnlockCondition: must be a whole number from 1 to 50"},
        {"/giftConfigs/0/coinReward", 0, "QuestPool.json: giftConfigs[0]: the box holds nothing"},
        {"/giftConfigs/0/targetScale", -1,
         "QuestPool.json: giftConfigs[0].targetScale: must be a number above 0, at most 3"},
        {"/giftConfigs", Json::array(),
         "QuestPool.json: giftConfigs: must be a list of at least one gift box"},
    };
    for (const Case& c : cases) {
        Json broken = good;
        // Assigning through the pointer replaces the value in the copy; `good` stays intact for
        // the next row.
        broken[Json::json_pointer(c.pointer)] = c.value;
        const std::vector<std::string> errors = errorsFor(broken);
        // Searches the list instead of comparing it whole, so a change that raises further errors
        // still passes.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end())
            << c.pointer << ": " << (errors.empty() ? "no error" : errors[0]);
        EXPECT_FALSE(ParseQuestPool(broken.dump(), "QuestPool.json").asset) << c.pointer;
    }
    Json missing = good;
    // An absent field is reported as missing, not as a wrong value, and here it must be the sole
    // error.
    missing["listQuest5Stars"][0].erase("questType");
    EXPECT_EQ(errorsFor(missing),
              std::vector<std::string>{"QuestPool.json: listQuest5Stars[0].questType: missing"});
    EXPECT_EQ(ParseQuestPool("{oops", "QuestPool.json").errors,
              std::vector<std::string>{"QuestPool.json: not a JSON object"});
}

}  // namespace
}  // namespace tessel
