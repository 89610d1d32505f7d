#pragma once
// A moment together with the UTC offset it was written in, so that a stored local date-time
// such as "2027-01-29T14:03:07+01:00" reads back exactly as it was written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

struct LocalDateTime {
    std::int64_t unixSeconds = 0;
    // Local time minus UTC.
    int offsetSeconds = 0;

    // engine::WallClock's current second in the current local offset.
    static LocalDateTime Now();
    LocalDateTime AddSeconds(std::int64_t seconds) const {
        return {unixSeconds + seconds, offsetSeconds};
    }
    bool operator==(const LocalDateTime&) const = default;
};

// "YYYY-MM-DDTHH:MM:SS+HH:MM"
std::string FormatIso8601(const LocalDateTime& time);
// Accepts what FormatIso8601 writes, plus "Z" for UTC and a fraction of a second (dropped).
// Anything else, including impossible dates, gives nullopt.
std::optional<LocalDateTime> ParseIso8601(std::string_view text);

}  // namespace tessel
