/*
 * Converts between a Unix time with its UTC offset and ISO 8601 text, using integer calendar
 * arithmetic of its own. Formatting adds the offset to get local time, splits that into days and
 * second of day, and turns the days into a date. Parsing walks the text with one shared position,
 * checks the ranges, then goes the opposite way. Inside the date conversions years start in March,
 * which puts the leap day at the very end of a year.
 */
#include "data/local_date_time.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/clock.h"

namespace tessel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(std::int64_t y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February belong to the previous March-based year: 2024-02-29 is counted in year
    // 2023, as month index 11.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * index + 2) / 5 is the number of days before a month counted from March: April, index
    // 1, gives 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the length of an era in days; 719468 moves day zero from 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month, day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days so that a leap day ending a cycle stays in its year. For
    // the era's last day, 146096 - 100 + 4 - 1 = 145999, and dividing by 365 gives 399, not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Rounds down where plain division truncates: second -1 falls on day -1, leaving 86399 as the
// second of the day instead of a negative number.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Reads exactly `width` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int width, int& out) {
    if (pos + width > text.size()) return false;
    int value = 0;
    for (int i = 0; i < width; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += width;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

LocalDateTime LocalDateTime::Now() {
    return {static_cast<std::int64_t>(std::floor(engine::WallClock::NowSeconds())),
            static_cast<int>(engine::WallClock::LocalOffsetSeconds())};
}

std::string FormatIso8601(const LocalDateTime& time) {
    const std::int64_t local = time.unixSeconds + time.offsetSeconds;
    const std::int64_t days = FloorDiv(local, kSecondsPerDay);
    const std::int64_t secondOfDay = local - days * kSecondsPerDay;
    const Civil date = CivilFromDays(days);
    // The sign is printed separately, so the minutes are taken from the absolute value: -16200
    // gives 270, written as -04:30.
    const int offsetMinutes = std::abs(time.offsetSeconds) / 60;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", date.year, date.month,
                       date.day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60,
                       time.offsetSeconds < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
}

std::optional<LocalDateTime> ParseIso8601(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Each call advances pos for the next one, so the order of this chain is the format itself.
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
        return std::nullopt;
    }
    // The month is checked before DaysInMonth is called, because it indexes that function's table.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start) return std::nullopt;
    }
    int offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh, om;
        if (!Digits(text, pos, 2, oh) || !Expect(text, pos, ':') || !Digits(text, pos, 2, om) ||
            oh > 18 || om > 59) {
            return std::nullopt;
        }
        offset = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    // 14:03:07 at +01:00 is stored as 13:03:07 UTC, with 3600 kept beside it.
    const std::int64_t local = DaysFromCivil(year, month, day) * kSecondsPerDay +
                               std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
    return LocalDateTime{local - offset, offset};
}

}  // namespace tessel
