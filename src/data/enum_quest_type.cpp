/*
 * Maps each listed quest type to its own name through a switch and falls back to the decimal
 * number for other values.
 */
#include "data/enum_quest_type.h"

namespace tessel {

std::string EnumQuestTypeName(EnumQuestType type) {
    switch (type) {
        case EnumQuestType::completeLevel:
            return "completeLevel";
        case EnumQuestType::useShuffle:
            return "useShuffle";
        case EnumQuestType::useHammer:
            return "useHammer";
        case EnumQuestType::useSwap:
            return "useSwap";
        case EnumQuestType::collectCoin:
            return "collectCoin";
        case EnumQuestType::useSpin:
            return "useSpin";
    }
    // A cast value such as 9 gives "9".
    return std::to_string(static_cast<int>(type));
}

}  // namespace tessel
