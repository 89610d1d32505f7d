#pragma once
// What every room reads of the running session: the level being played (kept in memory; screens
// and events read it rather than the store), the interstitials shown so far and the build
// settings loaded at start-up. The service object of the shell keeps them up to date.
#include "platform/build_settings.h"

namespace tessel {

struct GameSession {
    static inline int level = 1;
    static inline int interShowedCount = 0;
    static inline BuildSettings buildSettings;
};

}  // namespace tessel
