#pragma once
// Small shared routines: the day key, Unix time, and the random helpers every feature draws
// through (all on the engine's one random source).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/random.h"

namespace tessel {

class Utilities {
public:
    // Local year, month and day in decimal one after another, no separators or leading zeros.
    static std::string GetTodayString();
    static double GetTimestampSeconds();
    // Its whole seconds, in 64 bits so that times past 2038 stay in order.
    static std::int64_t GetTimestampWholeSeconds();

    // For i from the first to the last position, swap i with a uniform position in [i, count).
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        auto& random = engine::Random::Global();
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = random.Range(i, count);
            std::swap(list[i], list[j]);
        }
        return list;
    }

    // An index drawn in proportion to the weights; the last index when none is taken (all
    // weights 0, or the draw landed on the total). The list must not be empty.
    static int ChooseRandom(const std::vector<float>& probs);
    static int ChooseRandom(const std::vector<int>& probs);
};

}  // namespace tessel
