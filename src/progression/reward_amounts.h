#pragma once
// What a leaderboard or season reward pays, and the two hooks through which the screens pay it:
// one adds it to the player's stocks, one shows it. A screen that is not wired to the shared
// reward display still pays correctly through the defaults.
#include <functional>

namespace tessel {

struct RewardAmounts {
    int coinReward = 0;
    int hammerReward = 0;
    int swapReward = 0;
    int shuffleReward = 0;
    int unlimitHeartSecondsReward = 0;

    RewardAmounts& operator+=(const RewardAmounts& other) {
        coinReward += other.coinReward;
        hammerReward += other.hammerReward;
        swapReward += other.swapReward;
        shuffleReward += other.shuffleReward;
        unlimitHeartSecondsReward += other.unlimitHeartSecondsReward;
        return *this;
    }
    bool operator==(const RewardAmounts&) const = default;
};

// Adds every amount to its stock in one store transaction (unlimited lives are extended) and
// refreshes the coin counter on screen.
void GrantRewardAmounts(const RewardAmounts& reward);

using GrantRewardHook = std::function<void(const RewardAmounts&)>;
// Shows a received reward; `onClose` (may be empty) runs once the player closes the display.
using ShowRewardHook = std::function<void(const RewardAmounts&, std::function<void()> onClose)>;

}  // namespace tessel
