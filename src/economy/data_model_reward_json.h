#pragma once
// Reading reward records out of authored JSON (daily cells, gift boxes, future tables).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "economy/data_model_reward.h"

namespace tessel {

// Reads the five amounts of `value` (an object; absent members stay 0). Each problem is added
// to `errors` as "<file>: <path>.<member>: <problem>"; amounts must be whole numbers from 0.
DataModelReward ReadDataModelReward(const nlohmann::json& value, std::string_view file,
                                    std::string_view path, std::vector<std::string>& errors);

// A whole number from 0 under `member` of `object`, or `fallback` when absent; a problem is
// reported as above and gives `fallback`.
int ReadAmount(const nlohmann::json& object, std::string_view member, std::string_view file,
               std::string_view path, std::vector<std::string>& errors, int fallback = 0);

}  // namespace tessel
