#include "ui/game_time_span.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "engine/world.h"

namespace tessel {
namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;
constexpr const char* kD = "{0}d {1}h";
constexpr const char* kH = "{0:00}:{1:00}";
constexpr const char* kM = "{0}m {1:00}s";

TEST(GameTimeSpanTest, FormatChosenByTheSpan) {
    struct Case {
        double seconds;
        const char* text;
        bool result;
    };
    const Case cases[] = {
        {kDay + 3 * kHour, "1d 3h", false},  // more than a day: days and hours
        {kDay, "00:00", false},              // exactly one day: hours format, 0 and 0
        {2 * kDay, "2d 0h", false},          // components, not totals, decide the result
        {2 * kDay + 5 * kMinute, "2d 0h", true},
        {59 * kMinute + 30, "59m 30s", true},  // under an hour
        {kHour, "0m 00s", false},              // exactly one hour is not more than one
        {kHour + 1, "01:00", true},
        {3 * kHour + 5 * kMinute + 9, "03:05", true},
        {90.7, "1m 30s", true},  // whole seconds
        {0, "0m 00s", false},
        {-42, "0m 00s", false},  // raised to 0
        {5, "0m 05s", true},
        {4102444800.0, "47482d 0h", false},  // a span reaching 2100 needs more than 32 bits
        {1e300, "11574074074d 1h", true},    // beyond any calendar: capped, never undefined
    };
    for (const Case& c : cases) {
        bool result = !c.result;
        EXPECT_EQ(Game::TimeSpanText(c.seconds, kD, kH, kM, &result), c.text) << c.seconds;
        EXPECT_EQ(result, c.result) << c.seconds;
    }
}

TEST(GameTimeSpanTest, WritesIntoTheText) {
    engine::World world;
    auto* text = world.CreateObject("t")->AddComponent<engine::Text>();
    EXPECT_TRUE(Game::TimeSpan(text, 9 * kMinute + 4, kD, kH, "{0:00}:{1:00}"));
    EXPECT_EQ(text->text, "09:04");
    EXPECT_FALSE(Game::TimeSpan(nullptr, kDay, kD, kH, kM));
}

TEST(GameTimeSpanTest, CompositeFormatsBecomeFmt) {
    struct Case {
        const char* format;
        long long a, b;
        const char* text;
    };
    const Case cases[] = {
        {"{0:00}:{1:00}", 5, 9, "05:09"},   {"{0:000}", 7, 0, "007"}, {"{1}/{0}", 3, 4, "4/3"},
        {"{0}h {1}m", 12, 345, "12h 345m"}, {"{{{0}}}", 1, 2, "{1}"}, {"plain", 1, 2, "plain"},
        {"{0:00}", 123, 0, "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::FormatComposite(c.format, c.a, c.b), c.text) << c.format;
    // A broken authored format shows as written instead of stopping the frame.
    EXPECT_EQ(Game::FormatComposite("{0:zz}", 1, 2), "{0:zz}");
    EXPECT_EQ(Game::FormatComposite("{5}", 1, 2), "{5}");
}

}  // namespace
}  // namespace tessel
