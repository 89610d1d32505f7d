/*
 * Checks the reward text, the grant and the JSON reader. The grant tests run against an in-memory
 * store and a stopped clock, so the end of an unlimited period can be compared to the second. The
 * reader tests compare both the record and the collected messages.
 */
#include "economy/data_model_reward.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/user_data.h"
#include "economy/data_model_reward_json.h"
#include "economy/heart_image.h"
#include "engine/clock.h"
#include "platform/memory_store.h"

namespace tessel {
namespace {

TEST(UnlimitHeartRewardTextTest, DaysHoursAndMinutesEachFollowedByABlank) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {3600, "+1h "},
        {86400, "+1 day "},
        {90000, "+1 day 1h "},
        {172800, "+2 days "},
        {1800, "+30m "},
        {5400, "+1h 30m "},
        {90060, "+1 day 1h 1m "},
        {259200 + 120, "+3 days 2m "},
        {59, "+"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnlimitHeartRewardText(c.seconds), c.text) << c.seconds;
}

class RewardGrantTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store);
        engine::WallClock::SetFixed(kNow);
    }
    void TearDown() override {
        engine::WallClock::Reset();
        // TearDown runs before the fixture's members are destroyed, so the store is uninstalled
        // while it still exists.
        InstallStore(nullptr);
    }
    static constexpr int kNow = 1'800'000'000;
    MemoryStore store;
};

TEST_F(RewardGrantTest, EveryAmountReachesItsStock) {
    UserData::coin = 10;
    UserData::heart = 2;
    UserData::heartTimeReduce = kNow - 100;
    DataModelReward reward{5, 1, 2, 3, 3600};
    reward.OnReward();
    EXPECT_EQ(UserData::coin, 15);
    // Each booster starts at 1 in a fresh store, so rewards of 1, 2 and 3 give 2, 3 and 4.
    EXPECT_EQ(UserData::boosterHammer, 2);
    EXPECT_EQ(UserData::boosterSwap, 3);
    EXPECT_EQ(UserData::boosterShuffle, 4);
    EXPECT_EQ(UserData::heartTimeUnlimit, kNow + 3600);
    // Unlimited time also fills the lives from 2 to 5 and clears the running heartTimeReduce.
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(UserData::heartTimeReduce, 0);
    // A second grant extends the running period instead of starting a new one.
    DataModelReward{0, 0, 0, 0, 1800}.OnReward();
    // The clock has not moved, so the two grants add up: 3600 + 1800 = 5400.
    EXPECT_EQ(UserData::heartTimeUnlimit, kNow + 5400);
}

TEST_F(RewardGrantTest, NoUnlimitedSecondsLeavesLivesAlone) {
    UserData::heart = 2;
    DataModelReward{0, 0, 0, 1, 0}.OnReward();
    EXPECT_EQ(UserData::heart, 2);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    EXPECT_EQ(UserData::boosterShuffle, 2);
}

TEST(ReadDataModelRewardTest, ReadsTheFiveAmountsAndNamesEveryBadOne) {
    std::vector<std::string> errors;
    auto read = [&](const char* text) {
        // The list is shared between reads and the reader only appends, so old messages are
        // cleared first.
        errors.clear();
        return ReadDataModelReward(nlohmann::json::parse(text), "Gift.json", "cells[1]", errors);
    };
    EXPECT_EQ(read(R"({"coinReward":5,"hammerReward":1,"swapReward":2,"shuffleReward":3,
                       "unlimitHeartSecondsReward":60})"),
              (DataModelReward{5, 1, 2, 3, 60}));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(read(R"({"swapReward":2})"), (DataModelReward{0, 0, 2, 0, 0}));
    EXPECT_TRUE(errors.empty());

    // A negative, a fraction, a string and a number too large for an int each give one message.
    // The absent shuffleReward gives none, hence four.
    read(
        R"({"coinReward":-5,"hammerReward":1.5,"swapReward":"2","unlimitHeartSecondsReward":3000000000})");
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Gift.json: cells[1].coinReward: must be a whole number from 0");
    EXPECT_NE(errors[1].find("cells[1].hammerReward"), std::string::npos);
    EXPECT_NE(errors[2].find("cells[1].swapReward"), std::string::npos);
    EXPECT_NE(errors[3].find("cells[1].unlimitHeartSecondsReward"), std::string::npos);

    read("[1]");
    // A value that is not an object is reported once, without a member name, and its amounts are
    // not read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Gift.json: cells[1]: must be an object");
}

}  // namespace
}  // namespace tessel
