/*
 * Checks formatting and parsing against fixed texts and against moments computed by the C library.
 * Tables cover accepted and rejected input, a nested loop confirms that formatting and then
 * parsing gives back both the moment and the offset, and the last test pins the wall clock.
 */
#include "data/local_date_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "engine/clock.h"

namespace tessel {
namespace {

// The C library's own conversion, as an independent reference.
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, while its days of the month start at 1.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC; mktime would apply the machine's time zone and make the
    // expected values depend on it.
    return static_cast<std::int64_t>(timegm(&tm));
}

TEST(LocalDateTime, FormatsLocalTimeWithItsOffset) {
    struct Case {
        LocalDateTime time;
        const char* text;
    };
    // The moment is in UTC but the text is local, so the dates can differ: 03:00 on 1 March 2024
    // at -05:00 prints as 22:00 on 29 February. {-1, 0} covers a moment before the epoch.
    const Case cases[] = {
        {{UtcSeconds(2027, 1, 29, 13, 3, 7), 3600}, "2027-01-29T14:03:07+01:00"},
        {{0, 0}, "1970-01-01T00:00:00+00:00"},
        {{-1, 0}, "1969-12-31T23:59:59+00:00"},
        {{UtcSeconds(2024, 3, 1, 3, 0, 0), -5 * 3600}, "2024-02-29T22:00:00-05:00"},
        {{UtcSeconds(2030, 12, 31, 20, 0, 0), 5 * 3600 + 1800}, "2031-01-01T01:30:00+05:30"},
        {{UtcSeconds(2000, 6, 15, 0, 0, 0), -(9 * 3600 + 30 * 60)}, "2000-06-14T14:30:00-09:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatIso8601(c.time), c.text);
}

TEST(LocalDateTime, ParsesWhatItWritesAndCommonVariants) {
    struct Case {
        const char* text;
        LocalDateTime time;
    };
    // One moment shared by several spellings: 14:03:07+01:00 and 08:33:07-04:30 are both 13:03:07
    // UTC, so only the offset differs.
    const std::int64_t t = UtcSeconds(2027, 1, 29, 13, 3, 7);
    const Case cases[] = {
        {"2027-01-29T14:03:07+01:00", {t, 3600}},
        {"2027-01-29T13:03:07Z", {t, 0}},
        {"2027-01-29T14:03:07.1234567+01:00", {t, 3600}},
        {"2027-01-29T08:33:07-04:30", {t, -(4 * 3600 + 1800)}},
        {"2024-02-29T00:00:00+00:00", {UtcSeconds(2024, 2, 29, 0, 0, 0), 0}},
        {"0001-01-01T00:00:00Z", {UtcSeconds(1, 1, 1, 0, 0, 0), 0}},
        {"9999-12-31T23:59:59Z", {UtcSeconds(9999, 12, 31, 23, 59, 59), 0}},
    };
    for (const Case& c : cases) {
        auto parsed = ParseIso8601(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->unixSeconds, c.time.unixSeconds) << c.text;
        EXPECT_EQ(parsed->offsetSeconds, c.time.offsetSeconds) << c.text;
    }
}

TEST(LocalDateTime, RejectsMalformedAndImpossibleTimes) {
    // 2100 is divisible by 100 but not by 400, so it has no 29 February. An offset hour may be at
    // most 18, which rules out +19:00.
    const char* bad[] = {
        "",
        "2027-01-29",
        "2027-01-29T14:03:07",        // no offset
        "2027-01-29 14:03:07+01:00",  // space for T
        "2027-1-29T14:03:07+01:00",
        "2027-13-01T00:00:00Z",
        "2027-00-10T00:00:00Z",
        "2023-02-29T00:00:00Z",  // not a leap year
        "2100-02-29T00:00:00Z",
        "2027-04-31T00:00:00Z",
        "2027-01-29T24:00:00Z",
        "2027-01-29T12:60:00Z",
        "2027-01-29T12:00:60Z",
        "2027-01-29T12:00:00+1:00",
        "2027-01-29T12:00:00+0100",
        "2027-01-29T12:00:00+19:00",
        "2027-01-29T12:00:00+01:00x",
        "2027-01-29T12:00:00.+01:00",
        "0000-01-01T00:00:00Z",
        "+2027-01-29T12:00:00Z",
        "2027-01-29T12:00:00Zjunk",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
}

TEST(LocalDateTime, RoundTripsAcrossEpochsAndOffsets) {
    // 365LL makes the product 64-bit; -3153600000, about a century before 1970, does not fit in a
    // 32-bit int.
    const std::int64_t moments[] = {0, -86400 * 365LL * 100, 951782400 /* 2000-02-29 */, 1800000000,
                                    UtcSeconds(2099, 12, 31, 23, 59, 59)};
    // Whole minutes only, since the text has no place for seconds of an offset; +05:45 covers one
    // that is not a whole hour.
    const int offsets[] = {0, 3600, -3600, 5 * 3600 + 2700, -12 * 3600, 14 * 3600};
    for (std::int64_t moment : moments) {
        for (int offset : offsets) {
            LocalDateTime time{moment, offset};
            auto parsed = ParseIso8601(FormatIso8601(time));
            ASSERT_TRUE(parsed.has_value()) << FormatIso8601(time);
            EXPECT_EQ(*parsed, time) << FormatIso8601(time);
        }
    }
}

TEST(LocalDateTime, NowTakesTheWallClockSecond) {
    engine::WallClock::SetFixed(1800000000.75);
    LocalDateTime now = LocalDateTime::Now();
    // The fraction .75 is dropped, not rounded up.
    EXPECT_EQ(now.unixSeconds, 1800000000);
    EXPECT_EQ(now.offsetSeconds, engine::WallClock::LocalOffsetSeconds());
    // The EXPECT checks above let the test run on to this reset even when one fails, so the fixed
    // time does not carry over into other tests.
    engine::WallClock::Reset();
}

}  // namespace
}  // namespace tessel
