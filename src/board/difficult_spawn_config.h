#pragma once
// The difficulty records in force for this load of the gameplay scene: the remote table when one
// is present and usable, otherwise the authored records.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "supply/difficulty_data.h"

namespace tessel {

class DifficultSpawnConfig : public engine::Behaviour {
public:
    std::vector<DifficultSpawnPercentConfig> listDifficultConfigs;
    // The authored records, read when the scene did not author any itself.
    std::string authoredAssetPath = "Difficulty";

    void Awake() override;

    // Takes the table's records when they meet the spawner's rules for every difficulty;
    // otherwise logs why, names `source`, and keeps what is in force.
    bool ApplyTable(const DifficultSpawnData& data, std::string_view source);
    bool LoadAuthored();

    // Every class a level can use.
    static const std::vector<EnumConfigDiffTypeOfMap>& AllDifficulties();
};

}  // namespace tessel
