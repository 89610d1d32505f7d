#pragma once
// Difficulty records: what easy, medium and hard mean for the stacks the tray offers. Authored in
// assets/Difficulty.json and replaceable at run time by the remote "diff_config" JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// The difficulty class of a level or of a band within it.
enum class EnumConfigDiffTypeOfMap : int { Easy = 0, Medium = 1, Hard = 2 };

struct PercentValueConfig {
    int percent = 0;
    int value = 0;  // number of colours; -1 means the band's colours-per-stack limit
    bool operator==(const PercentValueConfig&) const = default;
};

struct PercentRangeValueConfig {
    int percent = 0;
    int valueMin = 0;
    int valueMax = 0;
    bool operator==(const PercentRangeValueConfig&) const = default;
};

struct DifficultSpawnPercentConfig {
    EnumConfigDiffTypeOfMap difficultyType = EnumConfigDiffTypeOfMap::Easy;
    int percentMatchHexaColorOnMap = 50;
    int percentNowMatchHexaColorOnMapInNeed = 50;
    std::vector<PercentValueConfig> percentSameColorTypeInColumn;
    std::vector<PercentRangeValueConfig> percentAmountHexaInColumn;
    bool operator==(const DifficultSpawnPercentConfig&) const = default;
};

struct DifficultSpawnData {
    std::vector<DifficultSpawnPercentConfig> listDifficultConfigs;
    bool operator==(const DifficultSpawnData&) const = default;
};

struct DifficultyParseResult {
    std::optional<DifficultSpawnData> data;
    std::string error;  // names the member, e.g.
                        // "listDifficultConfigs[0].percentAmountHexaInColumn[1].valueMin"
};

// Parses the JSON form ({"listDifficultConfigs":[...]}). Absent members keep their defaults,
// unknown members are ignored; wrong types are errors. Never throws.
DifficultyParseResult ParseDifficultSpawnData(std::string_view json);
std::string DifficultSpawnDataToJson(const DifficultSpawnData& data);
// Checks the rules the spawner relies on: non-empty weighted lists, no negative weights,
// valueMin <= valueMax, every count within the limits of supply/difficulty_bounds.h, and a
// record for every difficulty in `needed`. Empty string when fine; otherwise one line per
// problem, each naming the record and the member.
std::string ValidateDifficultSpawnData(const DifficultSpawnData& data,
                                       const std::vector<EnumConfigDiffTypeOfMap>& needed);
// The first record of a class, or null.
const DifficultSpawnPercentConfig* FindDifficulty(const DifficultSpawnData& data,
                                                  EnumConfigDiffTypeOfMap type);

}  // namespace tessel
