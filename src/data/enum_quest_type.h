#pragma once
// Kinds of daily quest progress the player's counters are kept for.
#include <string>

namespace tessel {

enum class EnumQuestType {
    completeLevel = 0,
    useShuffle = 1,
    useHammer = 2,
    useSwap = 3,
    collectCoin = 4,
    useSpin = 5,
};

// The enumerator's name ("collectCoin"); a value outside the list gives its number, so a
// counter for it still has a key of its own.
std::string EnumQuestTypeName(EnumQuestType type);

}  // namespace tessel
