#pragma once
// A reward record shared by every feature that pays out (daily gift, spin, packs, quests,
// leaderboard, season pass): coins, the three boosters and seconds of unlimited lives.
#include <string>

namespace tessel {

struct DataModelReward {
    int coinReward = 0;
    int hammerReward = 0;
    int swapReward = 0;
    int shuffleReward = 0;
    int unlimitHeartSecondsReward = 0;

    // Adds every amount to its stock in one transaction; unlimited lives extend a running
    // period and redraw the scene's lives counter when there is one.
    void OnReward() const;

    bool IsEmpty() const {
        return coinReward <= 0 && hammerReward <= 0 && swapReward <= 0 && shuffleReward <= 0 &&
               unlimitHeartSecondsReward <= 0;
    }
    bool operator==(const DataModelReward&) const = default;
};

// "+1 day 1h ", "+2 days ", "+1h 30m ": days, then hours and minutes when above 0, each part
// followed by a blank.
std::string UnlimitHeartRewardText(int seconds);

}  // namespace tessel
