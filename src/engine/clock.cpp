/*
 * Takes a raw reading from a replaceable source or the system clock and passes it through an
 * optional filter; local time and offset derive from the filtered value. Source and filter are
 * process-wide statics, used without a lock.
 */
#include "engine/clock.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace engine {
namespace {
std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

std::function<double(double)>& Filter() {
    static std::function<double(double)> filter;
    return filter;
}

double RawNow() {
    if (Source()) return Source()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double WallClock::NowSeconds() {
    const double raw = RawNow();
    return Filter() ? Filter()(raw) : raw;
}

void WallClock::SetFilter(std::function<double(double)> filter) {
    Filter() = std::move(filter);
}

std::tm WallClock::LocalNow() {
    // floor, not a bare cast, so that times before 1970 round down too: -0.5 becomes -1, not 0.
    std::time_t t = static_cast<std::time_t>(std::floor(NowSeconds()));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

long WallClock::LocalOffsetSeconds() {
    return LocalNow().tm_gmtoff;
}

void WallClock::SetSource(std::function<double()> source) {
    Source() = std::move(source);
}

void WallClock::SetFixed(double unixSeconds) {
    Source() = [unixSeconds] { return unixSeconds; };
}

void WallClock::Reset() {
    Source() = nullptr;
}

}  // namespace engine
