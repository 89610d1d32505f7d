/*
 * Checks the calendar-day key, the wall-clock reads, the in-place shuffle and the weighted pick.
 * The clock tests pin engine::WallClock to a known moment and the fixture's destructor resets it
 * afterwards. The random tests seed the shared engine::Random::Global() before drawing, so their
 * tallies repeat from run to run. The fixture restores only the clock, so a test that draws
 * numbers has to set its own seed.
 */
#include "ui/utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>

#include "engine/clock.h"
#include "engine/random.h"

namespace tessel {
namespace {

// Unix seconds of a local calendar moment.
double LocalMoment(int year, int month, int day, int hour = 12) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative flag lets mktime work out whether daylight saving applies on that date; the 0
    // left by the initialiser would claim standard time and shift summer moments by an hour where
    // clocks change.
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

class UtilitiesTest : public ::testing::Test {
protected:
    ~UtilitiesTest() override { engine::WallClock::Reset(); }
};

// The key has no zero padding, so different days can share one: 12 January and 2 November 2025
// both give "2025112".
TEST_F(UtilitiesTest, DayKeyRunsYearMonthAndDayTogether) {
    struct Case {
        int y, m, d;
        const char* key;
    };
    const Case cases[] = {{2025, 3, 5, "202535"},    {2025, 1, 12, "2025112"},
                          {2025, 11, 2, "2025112"},  {2024, 1, 21, "2024121"},
                          {2024, 12, 1, "2024121"},  {2030, 12, 31, "20301231"},
                          {2026, 10, 10, "20261010"}};
    for (const Case& c : cases) {
        engine::WallClock::SetFixed(LocalMoment(c.y, c.m, c.d));
        EXPECT_EQ(Utilities::GetTodayString(), c.key) << c.y << "-" << c.m << "-" << c.d;
    }
    // Local midnight belongs to the new day.
    engine::WallClock::SetFixed(LocalMoment(2025, 3, 6, 0));
    EXPECT_EQ(Utilities::GetTodayString(), "202536");
}

TEST_F(UtilitiesTest, TimestampIsTheWallClock) {
    engine::WallClock::SetFixed(1735689600.25);
    EXPECT_DOUBLE_EQ(Utilities::GetTimestampSeconds(), 1735689600.25);
}

// Whole seconds in 64 bits: past 2038 the count goes on instead of wrapping negative, and a clock
// source far off the calendar gives a far moment rather than an undefined conversion.
TEST_F(UtilitiesTest, WholeSecondsStayInOrderPast2038) {
    struct Case {
        double clock;
        std::int64_t whole;
    };
    // Fractions are dropped, not rounded: 1735689600.75 gives 1735689600. Clocks far out of range
    // stop at plus or minus 4e18, inside the 64-bit limit of about 9.22e18.
    const Case cases[] = {
        {1735689600.75, 1735689600},        {2147483647.5, 2147483647},
        {2147483848.0, 2147483848},         {4102444800.9, 4102444800},
        {1e300, 4'000'000'000'000'000'000}, {-1e300, -4'000'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        engine::WallClock::SetFixed(c.clock);
        EXPECT_EQ(Utilities::GetTimestampWholeSeconds(), c.whole) << c.clock;
    }
}

// Three items have 3! = 6 orders, so 6000 trials should give about 1000 of each; the margin of 120
// is roughly four standard deviations.
TEST_F(UtilitiesTest, ShuffleIsAPermutationWithEvenOdds) {
    engine::Random::Global().Seed(99);
    std::map<std::vector<int>, int> counts;
    const int trials = 6000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> list{1, 2, 3};
        std::vector<int>& same = Utilities::Shuffle(list);
        // The result must be the caller's own vector, shuffled in place, not a copy.
        EXPECT_EQ(&same, &list);
        counts[list]++;
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [perm, n] : counts)
        EXPECT_NEAR(n, trials / 6, 120) << ::testing::PrintToString(perm);
    std::vector<int> empty;
    EXPECT_TRUE(Utilities::Shuffle(empty).empty());
    std::vector<int> one{7};
    EXPECT_EQ(Utilities::Shuffle(one), std::vector<int>{7});
}

TEST_F(UtilitiesTest, ShuffleFollowsTheSwapWalk) {
    // Same seed, same walk written out: swap i with a uniform j in [i, n).
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    engine::Random::Global().Seed(5);
    for (int i = 0; i < 8; ++i)
        std::swap(expected[i], expected[engine::Random::Global().Range(i, 8)]);
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    // Seeding again restarts the sequence, so Shuffle draws the same numbers as the loop above.
    engine::Random::Global().Seed(5);
    Utilities::Shuffle(list);
    EXPECT_EQ(list, expected);
}

TEST_F(UtilitiesTest, ChooseRandomInProportionToTheWeights) {
    struct Case {
        std::vector<float> weights;
        int index;
        double share;
    };
    // Weights need not add up to 1: the first row sums to 100, so the 25 at index 3 is drawn a
    // quarter of the time.
    const Case cases[] = {
        {{5, 13, 5, 25, 20, 2, 20, 10}, 3, 0.25},
        {{30, 60}, 0, 1.0 / 3.0},
        {{30, 60}, 1, 2.0 / 3.0},
        {{0, 0, 5}, 2, 1.0},
        {{0, 4, 0, 4}, 0, 0.0},
        {{0, 4, 0, 4}, 2, 0.0},
        {{1, 1}, 0, 0.5},
    };
    for (const Case& c : cases) {
        engine::Random::Global().Seed(17);
        const int draws = 20000;
        int hits = 0;
        for (int i = 0; i < draws; ++i) hits += Utilities::ChooseRandom(c.weights) == c.index;
        EXPECT_NEAR(static_cast<double>(hits) / draws, c.share, 0.015)
            << ::testing::PrintToString(c.weights) << " -> " << c.index;
    }
}

// With all weights zero there is no proportion to follow, so the last index is the answer whatever
// the draw.
TEST_F(UtilitiesTest, ChooseRandomFallsBackToTheLastIndex) {
    engine::Random::Global().Seed(3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Utilities::ChooseRandom(std::vector<float>{0, 0, 0}), 2);
        EXPECT_EQ(Utilities::ChooseRandom(std::vector<int>{0}), 0);
    }
}

}  // namespace
}  // namespace tessel
