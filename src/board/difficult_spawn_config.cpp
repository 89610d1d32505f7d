/*
 * Settles which difficulty records are in force: authored ones are loaded if the list is empty,
 * then a remote table, when present, is tried over them. Both sources pass through the same
 * validation, which either replaces the whole list or leaves it untouched.
 */
#include "board/difficult_spawn_config.h"

#include "data/remote_config_controller.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/world.h"

namespace tessel {

const std::vector<EnumConfigDiffTypeOfMap>& DifficultSpawnConfig::AllDifficulties() {
    // Validation wants a record for each class listed here, so adding one makes tables without it
    // fail.
    static const std::vector<EnumConfigDiffTypeOfMap> all{EnumConfigDiffTypeOfMap::Easy,
                                                          EnumConfigDiffTypeOfMap::Medium,
                                                          EnumConfigDiffTypeOfMap::Hard};
    return all;
}

void DifficultSpawnConfig::Awake() {
    // This runs even when a remote table exists, so a rejected one leaves the authored records in
    // force.
    if (listDifficultConfigs.empty()) LoadAuthored();
    if (RemoteConfigController* remote = CurrentRemoteConfig();
        remote && remote->difficultSpawnData) {
        ApplyTable(*remote->difficultSpawnData, "diff_config");
    }
}

bool DifficultSpawnConfig::LoadAuthored() {
    std::string text, error;
    // Only the bare file name is kept, for use in log messages.
    const std::string file = world().assets().Resolve(authoredAssetPath).filename().string();
    if (!world().assets().LoadText(authoredAssetPath, text, error)) {
        engine::Debug::LogError(error.empty() ? file + ": could not be read" : error);
        return false;
    }
    DifficultyParseResult parsed = ParseDifficultSpawnData(text);
    if (!parsed.data) {
        engine::Debug::LogError(file + ": " + parsed.error);
        return false;
    }
    return ApplyTable(*parsed.data, file);
}

bool DifficultSpawnConfig::ApplyTable(const DifficultSpawnData& data, std::string_view source) {
    // A table the spawner cannot draw from would stall the tray mid-level; keep the one in force.
    std::string error = ValidateDifficultSpawnData(data, AllDifficulties());
    if (!error.empty()) {
        engine::Debug::LogError(std::string(source) + ": " + error + " (table not used)");
        return false;
    }
    listDifficultConfigs = data.listDifficultConfigs;
    return true;
}

}  // namespace tessel
