#pragma once
// Wall-clock time (Unix seconds) for lives, days and seasons. Tests and the driver replace the
// source so that time-dependent rules can be checked without waiting.
#include <ctime>
#include <functional>

namespace engine {

class WallClock {
public:
    // Seconds since 1970-01-01 00:00 UTC, with a fraction.
    static double NowSeconds();
    // Local calendar time of NowSeconds().
    static std::tm LocalNow();
    // Offset of local time from UTC, in seconds, at NowSeconds().
    static long LocalOffsetSeconds();

    // Replaces the source; an empty function restores the system clock.
    static void SetSource(std::function<double()> source);
    // Convenience: a fixed moment.
    static void SetFixed(double unixSeconds);
    static void Reset();

    // A layer over whichever source is set: it sees each raw reading and says what the game
    // reads instead (a recorded level notes the readings; a replayed one gives them back).
    // An empty function removes it; Reset leaves it in place.
    static void SetFilter(std::function<double(double raw)> filter);
};

}  // namespace engine
