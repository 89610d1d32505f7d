#include "engine/clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
