/*
 * Checks the leaderboard rules with a generated table of 50 rivals whose scores fall strictly, so
 * a player can tie with one rival at most. The ranking tests share Table() and Names(); the parser
 * tests build JSON through TableJson(). The scroll, sticky-row, time and period tests call their
 * functions directly, with inputs chosen at and just beside the limits.
 */
#include "progression/rank_data.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace tessel {
namespace {

// Rivals at 900, 800, ... 100, then 90, 88, ... 10; rank k + 1 pays 1000 - 10k coins and
// alternately swaps ("tip") and hammers.
RankDataConfig Table() {
    RankDataConfig t;
    for (int i = 0; i < kRankLines; ++i) {
        RankCellConfig c;
        // Index 8 scores 100, index 9 scores 90 and index 49 scores 10, the lowest score a player
        // has to beat to be listed.
        c.score = i < 9 ? 900 - 100 * i : 90 - 2 * (i - 9);
        // Only the text is set; the amounts stay 0, so the reward checks pass only if RankPlayer
        // converts the texts itself.
        c.reward =
            fmt::format("{} coin;{} {}", 1000 - 10 * i, 1 + i % 3, i % 2 == 0 ? "tip" : "hammer");
        t.rankConfigs.push_back(c);
    }
    return t;
}

// The two-digit suffix is the table index, so a name in a result tells which line the rival came
// from.
std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (int i = 0; i < kRankLines; ++i) n.push_back(fmt::format("Rival{:02}", i));
    return n;
}

// A score of 800 ties with index 1, so the player lands at index 2 and pushes Rival02, with 700,
// down to index 3.
TEST(RankPlayer, EqualScoreRanksTheRivalFirstAndTheRewardStaysWithThePosition) {
    Ranking r = RankPlayer(Table(), Names(), 800);
    ASSERT_EQ(r.lines.size(), 50u);
    EXPECT_EQ(r.playerRank, 2);
    EXPECT_EQ(r.lines[1].cellName, "Rival01");
    EXPECT_EQ(r.lines[1].score, 800);
    EXPECT_TRUE(r.lines[2].isYou);
    EXPECT_EQ(r.lines[2].cellName, "You");
    EXPECT_EQ(r.player.rank, 3);
    // Rank 3 pays what table line 2 says, whoever stands there.
    EXPECT_EQ(r.player.rewardCoin, 980);
    EXPECT_EQ(r.player.rewardFind, 3);
    EXPECT_EQ(r.player.rewardBallon, 0);
    // The rival pushed down to rank 4 takes rank 4's prize.
    EXPECT_EQ(r.lines[3].cellName, "Rival02");
    EXPECT_EQ(r.lines[3].rewardCoin, 970);
    EXPECT_EQ(r.lines[3].rewardBallon, 1);
    for (std::size_t k = 0; k < r.lines.size(); ++k)
        EXPECT_EQ(r.lines[k].rank, static_cast<int>(k) + 1);
}

struct PlaceCase {
    int score;
    int index;  // -1: outside the list
};

class RankPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RankPlace, ThePlayerStandsBelowEveryRivalWithAsMuch) {
    const PlaceCase c = GetParam();
    Ranking r = RankPlayer(Table(), Names(), c.score);
    EXPECT_EQ(r.playerRank, c.index);
    if (c.index >= 0) {
        EXPECT_TRUE(r.lines[static_cast<std::size_t>(c.index)].isYou);
    } else {
        for (const auto& line : r.lines) EXPECT_FALSE(line.isYou);
    }
}

// 5000 beats all rivals; 900 ties with the top one and 850 falls just under it, so both give index
// 1. 100 ties with index 8, and 89 fits between 90 and 88. 12 ties with index 48 and takes the
// last listed place, while 10 ties with index 49 and drops out.
INSTANTIATE_TEST_SUITE_P(Scores, RankPlace,
                         ::testing::Values(PlaceCase{5000, 0}, PlaceCase{900, 1}, PlaceCase{850, 1},
                                           PlaceCase{100, 9}, PlaceCase{89, 10}, PlaceCase{12, 49},
                                           PlaceCase{10, -1}, PlaceCase{0, -1}));

TEST(RankPlayer, OutsideTheListThePlayerIsFiftyFirstWithNoReward) {
    Ranking r = RankPlayer(Table(), Names(), 0);
    EXPECT_EQ(r.playerRank, -1);
    EXPECT_EQ(r.player.rank, 51);
    EXPECT_TRUE(r.player.isYou);
    EXPECT_EQ(r.player.rewardCoin + r.player.rewardFind + r.player.rewardBallon, 0);
    // With the player off the end, the lowest rival keeps the last line.
    EXPECT_EQ(r.lines.back().cellName, "Rival49");
}

struct RewardCase {
    const char* text;
    bool ok;
    int coin, find, balloon;
};

class RewardText : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardText, CoinsFirstThenTipsAsSwapsAndAnythingElseAsHammers) {
    const RewardCase c = GetParam();
    RankCellConfig line;
    line.reward = c.text;
    line.rewardCoin = line.rewardFind = line.rewardBallon = 77;  // stale values must go
    std::string error;
    EXPECT_EQ(line.ConvertReward(&error), c.ok) << error;
    // The reason is written only on failure, so an empty `error` must go with success.
    EXPECT_EQ(error.empty(), c.ok);
    EXPECT_EQ(line.rewardCoin, c.coin);
    EXPECT_EQ(line.rewardFind, c.find);
    EXPECT_EQ(line.rewardBallon, c.balloon);
}

// "40 coin;3" has no word after the booster count and still reads, as hammers. "5 coin;x tip"
// fails after the coins were read, so its expected 0 checks that they are cleared again. In "5
// coin; 2 tip" the space after the semicolon makes the first booster word empty.
INSTANTIATE_TEST_SUITE_P(Texts, RewardText,
                         ::testing::Values(RewardCase{"500 coin;2 tip", true, 500, 2, 0},
                                           RewardCase{"300 coins;1 hammer", true, 300, 0, 1},
                                           RewardCase{"40 coin;3", true, 40, 0, 3},
                                           RewardCase{"", true, 0, 0, 0},
                                           RewardCase{"100 coin", false, 0, 0, 0},
                                           RewardCase{"lots coin;2 tip", false, 0, 0, 0},
                                           RewardCase{"-5 coin;2 tip", false, 0, 0, 0},
                                           RewardCase{"5 coin;x tip", false, 0, 0, 0},
                                           RewardCase{"5 coin; 2 tip", false, 0, 0, 0}));

// Scores run down from 1000, and only the last line takes `lastReward`, so a bad text must be
// reported at index lines - 1.
std::string TableJson(int lines, const std::string& lastReward = "5 coin;1 tip") {
    std::string out = "{\"rankConfigs\":[";
    for (int i = 0; i < lines; ++i) {
        out += fmt::format("{}{{\"score\":{},\"reward\":\"{}\"}}", i ? "," : "", 1000 - i,
                           i == lines - 1 ? lastReward : "10 coin;1 tip");
    }
    return out + "]}";
}

TEST(RankTable, ReadsFiftyLinesAndNamesTheBrokenField) {
    std::string error;
    auto table = ParseRankDataConfig(TableJson(50), &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->rankConfigs[3].score, 997);
    EXPECT_EQ(table->rankConfigs[3].rewardCoin, 10);
    EXPECT_EQ(table->rankConfigs[3].rank, 0);  // left out: its default

    // The lines themselves are well formed; the count alone causes the refusal.
    EXPECT_FALSE(ParseRankDataConfig(TableJson(49), &error));
    EXPECT_NE(error.find("49 lines"), std::string::npos) << error;
    EXPECT_FALSE(ParseRankDataConfig(TableJson(50, "many;1 tip"), &error));
    EXPECT_NE(error.find("rankConfigs[49].reward"), std::string::npos) << error;
    EXPECT_FALSE(ParseRankDataConfig("{\"rankConfigs\":[{\"score\":\"high\"}]}", &error));
    EXPECT_FALSE(ParseRankDataConfig("[1,2", &error));
    EXPECT_EQ(error, "not valid JSON");
}

// Index 4 is the first to move the list, by one row of 125. Index 49 reaches 46 rows in both
// modes, and only index 50 tells the two caps apart.
TEST(RankScroll, TargetsThreeRowsAboveThePlayerWithinTheList) {
    struct Case {
        int index;
        bool animated;
        float offset;
    };
    for (const Case c :
         {Case{-1, false, 0}, Case{0, false, 0}, Case{2, false, 0}, Case{3, false, 0},
          Case{4, false, 125}, Case{10, false, 875}, Case{10, true, 875}, Case{49, false, 46 * 125},
          Case{49, true, 46 * 125}, Case{50, true, 47 * 125}, Case{50, false, 46 * 125}}) {
        EXPECT_FLOAT_EQ(RankScrollTarget(c.index, c.animated), c.offset)
            << c.index << " " << c.animated;
    }
}

// For a cell point of 1250 the hidden range runs from 1250 - 770 = 480 to 1250 - 60 = 1190; each
// end is tried together with the next value outside it.
TEST(RankSticky, HiddenOnThePodiumAndWhileTheOwnRowIsInView) {
    struct Case {
        int rank;
        float y;
        bool shown;
    };
    const float point = 1250;  // index 10
    // The three podium offsets all lie outside that range, so only the rank test can hide the row
    // there.
    for (const Case c : {Case{0, 5000, false}, Case{1, 0, false}, Case{2, 3000, false},
                         Case{10, 875, false}, Case{10, 1190, false}, Case{10, 1191, true},
                         Case{10, 480, false}, Case{10, 479, true}, Case{10, 0, true}}) {
        EXPECT_EQ(RankStickyVisible(c.rank, c.y, point), c.shown) << c.rank << " at " << c.y;
    }
    // Offset 0 is above 0 - 60, so the row shows, provided -1 is not taken for a podium rank.
    EXPECT_TRUE(RankStickyVisible(-1, 0, 0));  // outside the list
}

TEST(RankTime, DaysHoursMinutesOrTheRedZero) {
    EXPECT_EQ(RankTimeEndText(604800 - 5), "06d 23h 59m");
    // 90061 is 86400 + 3600 + 60 + 1: one of each unit, with a second left over that is dropped.
    EXPECT_EQ(RankTimeEndText(90061), "01d 01h 01m");
    // Under a minute the digits are all zero but not red: the colour depends on the time left, not
    // on the digits.
    EXPECT_EQ(RankTimeEndText(59), "00d 00h 00m");
    EXPECT_EQ(RankTimeEndText(0), "<color=red>00d 00h 00m</color>");
    EXPECT_EQ(RankTimeEndText(-60), "<color=red>00d 00h 00m</color>");
}

TEST(RankPeriod, WrittenPeriodsReadBackAndImpossibleOnesAreNamed) {
    // A fraction of .25 is exact in binary, and the JSON library writes doubles so that they read
    // back unchanged, so the records can be compared with ==.
    RankListName period{Names(), 1'800'000'000.25};
    std::string error;
    auto back = ParseRankListName(RankListNameToJson(period), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, period);
    const double now = 1'800'000'100;
    EXPECT_EQ(RankPeriodProblem(period, now), "");

    RankListName negative = period;
    negative.startedTimestampSeconds = -1;
    EXPECT_NE(RankPeriodProblem(negative, now), "");
    RankListName future = period;
    // About three years ahead, far past the one day that is tolerated.
    future.startedTimestampSeconds = now + 3.0 * 365 * 86400;
    EXPECT_NE(RankPeriodProblem(future, now), "");
    RankListName shortList = period;
    shortList.listNames.pop_back();
    EXPECT_NE(RankPeriodProblem(shortList, now), "");

    // The first three have no JSON object at the root; the others have one but break a field: a
    // number among the names, a text as the start, and names that are not an array.
    for (const char* bad :
         {"", "{", "[]", "{\"listNames\":[1],\"startedTimestampSeconds\":0}",
          "{\"listNames\":[],\"startedTimestampSeconds\":\"now\"}", "{\"listNames\":\"a\"}"}) {
        EXPECT_FALSE(ParseRankListName(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tessel
