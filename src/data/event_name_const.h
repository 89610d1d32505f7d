#pragma once
// Names of the parameterless events screens and boosters exchange over the event bus.

namespace tessel {

struct EventNameConst {
    static constexpr const char* useCompletedBoosterHammer = "useCompletedBoosterHammer";
    static constexpr const char* useCompletedBoosterSwap = "useCompletedBoosterSwap";
    static constexpr const char* useCompletedBoosterShuffle = "useCompletedBoosterShuffle";
    static constexpr const char* levelWin = "levelWin";
    static constexpr const char* refreshNoAdsUI = "refreshNoAdsUI";
    static constexpr const char* refreshViewBooster = "refreshViewBooster";
    static constexpr const char* lockerCellCheck = "lockerCellCheck";
    // The board paid coins into the store; the coin counter counts up to the new amount.
    static constexpr const char* coinsEarned = "coinsEarned";
};

}  // namespace tessel
