#pragma once
// Saved flags about the player's purchases and first run.
#include "data/stored_value.h"

namespace tessel {

class ServiceData {
public:
    ServiceData() = delete;

    static inline StoredBool noAds{"keyNoAd", false};
    static inline StoredBool playedGame{"keyPlayedGame", false};
};

}  // namespace tessel
