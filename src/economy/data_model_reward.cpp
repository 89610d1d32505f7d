/*
 * Pays out reward records, words their unlimited-lives time and reads them from JSON. OnReward
 * adds the amounts to the stored stocks, and ReadDataModelReward fills a record through
 * ReadAmount, one call per member. Reading does not stop at a bad amount: it adds a message to the
 * caller's list and goes on, so one pass reports them all.
 */
#include "economy/data_model_reward.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "data/user_data.h"
#include "economy/data_model_reward_json.h"
#include "economy/heart_image.h"
#include "platform/key_value_store.h"
#include "supply/json_read.h"

namespace tessel {

void DataModelReward::OnReward() const {
    // Stays open to the end of the function, so the change to the lives belongs to it as well.
    StoreTransaction tx;
    UserData::coin += coinReward;
    UserData::boosterHammer += hammerReward;
    UserData::boosterSwap += swapReward;
    UserData::boosterShuffle += shuffleReward;
    if (unlimitHeartSecondsReward > 0) {
        if (HeartImage::instance) {
            HeartImage::instance->IncreaseHeartUnlimitSeconds(unlimitHeartSecondsReward);
        } else {
            HeartImage::IncreaseLimitHeartSeconds(unlimitHeartSecondsReward);
        }
    }
}

std::string UnlimitHeartRewardText(int seconds) {
    const int d = seconds / 86400;
    const int h = (seconds % 86400) / 3600;
    // Each unit takes what the larger one leaves: 90060 s is 1 day, 1 h and 1 m. Leftover seconds
    // are dropped, so 59 gives just "+".
    const int m = (seconds % 3600) / 60;
    std::string text = "+";
    if (seconds >= 86400) text += fmt::format("{}{}", d, d > 1 ? " days " : " day ");
    if (h > 0) text += fmt::format("{}h ", h);
    if (m > 0) text += fmt::format("{}m ", m);
    return text;
}

int ReadAmount(const nlohmann::json& object, std::string_view member, std::string_view file,
               std::string_view path, std::vector<std::string>& errors, int fallback) {
    auto it = object.find(member);
    if (it == object.end()) return fallback;
    int value = 0;
    // WholeInt returns true on failure, so value is compared with 0 only after a successful read.
    if (json_read::WholeInt(*it, value) || value < 0) {
        errors.push_back(
            fmt::format("{}: {}.{}: must be a whole number from 0", file, path, member));
        return fallback;
    }
    return value;
}

DataModelReward ReadDataModelReward(const nlohmann::json& value, std::string_view file,
                                    std::string_view path, std::vector<std::string>& errors) {
    // Starts with zero amounts, which is what a value that is not an object gives back.
    DataModelReward reward;
    if (!value.is_object()) {
        errors.push_back(fmt::format("{}: {}: must be an object", file, path));
        return reward;
    }
    reward.coinReward = ReadAmount(value, "coinReward", file, path, errors);
    reward.hammerReward = ReadAmount(value, "hammerReward", file, path, errors);
    reward.swapReward = ReadAmount(value, "swapReward", file, path, errors);
    reward.shuffleReward = ReadAmount(value, "shuffleReward", file, path, errors);
    reward.unlimitHeartSecondsReward =
        ReadAmount(value, "unlimitHeartSecondsReward", file, path, errors);
    return reward;
}

}  // namespace tessel
