/*
 * Reads the engine's wall clock for day keys and timestamps, and makes weighted draws from its
 * global random source.
 */
#include "ui/utilities.h"

#include <numeric>

#include "engine/clock.h"

namespace tessel {

std::string Utilities::GetTodayString() {
    const std::tm now = engine::WallClock::LocalNow();
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return std::to_string(now.tm_year + 1900) + std::to_string(now.tm_mon + 1) +
           std::to_string(now.tm_mday);
}

double Utilities::GetTimestampSeconds() {
    return engine::WallClock::NowSeconds();
}

std::int64_t Utilities::GetTimestampWholeSeconds() {
    const double now = GetTimestampSeconds();
    // A clock source far off the calendar must not make the conversion undefined.
    constexpr double kFar = 4e18;
    // The negated comparison is also true for NaN, which therefore ends up at the lower limit.
    if (!(now > -kFar)) return static_cast<std::int64_t>(-kFar);
    if (!(now < kFar)) return static_cast<std::int64_t>(kFar);
    return static_cast<std::int64_t>(now);
}

int Utilities::ChooseRandom(const std::vector<float>& probs) {
    if (probs.empty()) return -1;
    float total = 0;
    for (float p : probs) total += p;
    // Walks the weights, subtracting each one passed: with {1, 3} and a random value of 0.5, r is
    // 2, fails against 1, becomes 1, and is below 3, so index 1 is returned.
    float r = total * engine::Random::Global().Value();
    for (std::size_t i = 0; i < probs.size(); ++i) {
        if (r < probs[i]) return static_cast<int>(i);
        r -= probs[i];
    }
    return static_cast<int>(probs.size()) - 1;
}

int Utilities::ChooseRandom(const std::vector<int>& probs) {
    std::vector<float> weights(probs.begin(), probs.end());
    return ChooseRandom(weights);
}

}  // namespace tessel
