#pragma once
// Tuning values that can change without a release: fetched once per run from the remote
// configuration service, else the texts kept from the last successful fetch, else built-in
// defaults. The controller also reports each app open (and the first one per install) and
// listens to push messaging.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "supply/difficulty_data.h"

namespace engine {
class MainThreadQueue;
}

namespace tessel {

class RemoteConfigService;
class PushMessagingService;

// The game configuration asset's ad timing record; remote values are written into it.
struct RemoteConfigData {
    int interTimestep = 10;
    int levelStartShowingInter = 1;
};

// What the controller talks to. A missing service counts as not available.
struct RemoteConfigPlatform {
    RemoteConfigService* service = nullptr;
    PushMessagingService* push = nullptr;
    engine::MainThreadQueue* mainQueue = nullptr;
};

class RemoteConfigController {
public:
    static constexpr const char* KEYNAME_CONFIG_INTER_TIMESTEP = "inter_capping";
    static constexpr const char* KEYNAME_CONFIG_INTER_START_LEVEL = "inter_start_level";
    static constexpr const char* KEYNAME_CONFIG_ENABLE_CHECK_INTERNET = "enable_check_internet";
    static constexpr const char* KEYNAME_CONFIG_LEVEL_SHOW_RATE = "level_show_rate";
    static constexpr const char* KEYNAME_CONFIG_DIFF_CONFIG = "diff_config";
    static constexpr const char* KEYNAME_CONFIG_USE_VISUAL_VER_2 = "use_visual_ver2";

    // Fixed values only: nothing is fetched (tools and tests of the readers).
    explicit RemoteConfigController(RemoteConfigData* configData);
    // Starts the readiness check at once; everything after it runs from `platform.mainQueue`,
    // which must outlive the controller or be destroyed with it. `service` and `push` must
    // outlive the controller.
    RemoteConfigController(RemoteConfigData* configData, std::function<void()> initCallback,
                           RemoteConfigPlatform platform);
    ~RemoteConfigController();
    RemoteConfigController(const RemoteConfigController&) = delete;
    RemoteConfigController& operator=(const RemoteConfigController&) = delete;

    bool useVisualVer2 = true;
    bool isEnableCheckInternet = true;
    int levelShowRate = 2;
    bool isInitialized = false;
    std::optional<DifficultSpawnData> difficultSpawnData;
    RemoteConfigData* remoteConfigData;
    std::function<void()> initCallback;

    // The values a remote integer may take; outside them the field keeps its value.
    struct IntRange {
        int min;
        int max;
        bool Contains(int value) const { return value >= min && value <= max; }
    };
    // Far beyond any level a player reaches, and far from the end of int.
    static constexpr int kHighestLevel = 100000;
    static constexpr IntRange kAnyInt{std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()};
    // Seconds between interstitials: none at all up to one a day.
    static constexpr IntRange kInterTimestepRange{0, 24 * 60 * 60};
    // The rating prompt comes at level levelShowRate + 1.
    static constexpr IntRange kLevelShowRateRange{0, kHighestLevel - 1};
    static constexpr IntRange kInterStartLevelRange{1, kHighestLevel};

    // Queues the application of all six keys on the main thread.
    void UpdateData(bool isSuccess);
    // After a successful fetch the chosen text is stored for later offline runs, but only when
    // `isUsable` accepts it (or none is given): a text that fails never replaces a stored one.
    std::string GetConfigValue(bool isSuccess, std::string_view key, std::string_view defaultValue,
                               const std::function<bool(std::string_view)>& isUsable = {});
    // Calls `onComplete` only with a decimal integer inside `range`.
    void TryParseIntData(bool isSuccess, std::string_view keyConfig, std::string_view defaultData,
                         const std::function<void(int)>& onComplete, IntRange range = kAnyInt);

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const std::string& from);

    // A plain decimal integer, as the remote console writes them: optional spaces around, an
    // optional sign, digits, within int range.
    static std::optional<int> ParseDecimalInt(std::string_view text);

private:
    void OnDependencies(bool available, const std::string& status);
    void FetchDataAsync();
    void FetchComplete();
    void RegisterPushCallbacks();
    void ApplyData(bool isSuccess);
    void Queue(std::function<void()> action);

    RemoteConfigPlatform platform_;
    bool pushRegistered_ = false;
    // Queued steps hold this weakly, so a step that outlives the controller does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The remote configuration in force, or null before the service object exists. The service
// object, which keeps the controller, names where to find it.
RemoteConfigController* CurrentRemoteConfig();
void SetRemoteConfigSource(RemoteConfigController* (*source)());

}  // namespace tessel
