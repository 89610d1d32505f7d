/*
 * Pays out a reward by adding its amounts to the player's stored stocks and then updating the coin
 * display, if there is one.
 */
#include "progression/reward_amounts.h"

#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/heart_image.h"
#include "platform/key_value_store.h"

namespace tessel {

void GrantRewardAmounts(const RewardAmounts& reward) {
    {
        StoreTransaction tx;
        HeartImage::IncreaseLimitHeartSeconds(reward.unlimitHeartSecondsReward);
        UserData::coin += reward.coinReward;
        UserData::boosterHammer += reward.hammerReward;
        UserData::boosterSwap += reward.swapReward;
        UserData::boosterShuffle += reward.shuffleReward;
    }
    // Placed after the inner block so that the transaction object is already destroyed when the
    // display refreshes.
    if (CoinImage::instance) CoinImage::instance->Refresh();
}

}  // namespace tessel
