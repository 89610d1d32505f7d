#pragma once
// Tuning values that can change without a release, with their built-in defaults. Fetching and
// applying the remote values is done by this controller; readers only read the fields.
#include <optional>

#include "supply/difficulty_data.h"

namespace tessel {

// The game configuration asset's ad timing record; remote values are written into it.
struct RemoteConfigData {
    int interTimestep = 10;
    int levelStartShowingInter = 1;
};

class RemoteConfigController {
public:
    static constexpr const char* KEYNAME_CONFIG_INTER_TIMESTEP = "inter_capping";
    static constexpr const char* KEYNAME_CONFIG_INTER_START_LEVEL = "inter_start_level";
    static constexpr const char* KEYNAME_CONFIG_ENABLE_CHECK_INTERNET = "enable_check_internet";
    static constexpr const char* KEYNAME_CONFIG_LEVEL_SHOW_RATE = "level_show_rate";
    static constexpr const char* KEYNAME_CONFIG_DIFF_CONFIG = "diff_config";
    static constexpr const char* KEYNAME_CONFIG_USE_VISUAL_VER_2 = "use_visual_ver2";

    explicit RemoteConfigController(RemoteConfigData* configData) : remoteConfigData(configData) {}

    bool useVisualVer2 = true;
    bool isEnableCheckInternet = true;
    int levelShowRate = 2;
    bool isInitialized = false;
    std::optional<DifficultSpawnData> difficultSpawnData;
    RemoteConfigData* remoteConfigData;
};

}  // namespace tessel
