#include "engine/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(WallClock, FixedSourceAndReset) {
    WallClock::SetFixed(1700000000.5);
    EXPECT_DOUBLE_EQ(WallClock::NowSeconds(), 1700000000.5);
    double t = 100;
    WallClock::SetSource([&] { return t; });
    t = 250;
    EXPECT_DOUBLE_EQ(WallClock::NowSeconds(), 250);
    WallClock::Reset();
    EXPECT_GT(WallClock::NowSeconds(), 1600000000.0);
}

TEST(WallClock, LocalNowFollowsTheSource) {
    WallClock::SetFixed(86400.0 * 365);
    std::tm tm = WallClock::LocalNow();
    long offset = WallClock::LocalOffsetSeconds();
    // Local time minus its offset is the fixed UTC moment.
    long localSeconds = tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec;
    long utcSeconds = ((localSeconds - offset) % 86400 + 86400) % 86400;
    EXPECT_EQ(utcSeconds, 0);
    WallClock::Reset();
}

// The filter sees the reading of whichever source is set and answers for it; a new source or a
// reset of the source leaves it in place.
TEST(WallClock, FilterSitsOverEverySource) {
    std::vector<double> seen;
    WallClock::SetFilter([&](double raw) {
        seen.push_back(raw);
        return raw + 0.5;
    });
    WallClock::SetFixed(100);
    EXPECT_DOUBLE_EQ(WallClock::NowSeconds(), 100.5);
    WallClock::SetFixed(200);
    EXPECT_DOUBLE_EQ(WallClock::NowSeconds(), 200.5);
    WallClock::Reset();
    EXPECT_GT(WallClock::NowSeconds(), 1600000000.5);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_DOUBLE_EQ(seen[1], 200);
    WallClock::SetFilter(nullptr);
    WallClock::SetFixed(300);
    EXPECT_DOUBLE_EQ(WallClock::NowSeconds(), 300);
    WallClock::Reset();
}

}  // namespace
}  // namespace engine
