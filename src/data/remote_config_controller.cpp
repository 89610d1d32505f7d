/*
 * Reads six tuning values and writes them into the controller's fields and the caller's
 * RemoteConfigData. One run is a chain of callbacks: readiness check, fetch, activation, then a
 * queued step that applies the values and further queued steps that store the accepted texts. A
 * failed fetch skips the activation and applies the stored texts or the defaults. Callbacks that
 * use the controller first test a weak handle on alive_, so they do nothing once it is destroyed.
 * Other code reaches the controller through a registered source function.
 */
#include "data/remote_config_controller.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <ctime>
#include <utility>

#include "data/analytics_event.h"
#include "data/service_data.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/key_value_store.h"
#include "platform/push_messaging.h"
#include "platform/remote_config_service.h"

namespace tessel {

namespace {
// Set by the service object of the shell, which keeps the controller in force.
RemoteConfigController* (*configSource)() = nullptr;
}  // namespace

// Asks the source anew on each call and caches nothing. Callers must handle null: it comes back
// before a source is set and whenever the source itself returns null.
RemoteConfigController* CurrentRemoteConfig() {
    return configSource ? configSource() : nullptr;
}

void SetRemoteConfigSource(RemoteConfigController* (*source)()) {
    configSource = source;
}

namespace {

// Fetch and throttle times in the log, as UTC date and time.
std::string TimeText(double unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The text takes 23 characters and a terminator for a four-digit year, so it fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buffer;
}

}  // namespace

// platform_ keeps its null members here, so GetConfigValue skips the service and Queue runs
// actions at once: UpdateData(false) applies stored texts or defaults before it returns.
RemoteConfigController::RemoteConfigController(RemoteConfigData* configData)
    : remoteConfigData(configData) {}

RemoteConfigController::RemoteConfigController(RemoteConfigData* configData,
                                               std::function<void()> initCallback_,
                                               RemoteConfigPlatform platform)
    : remoteConfigData(configData), initCallback(std::move(initCallback_)), platform_(platform) {
    // Takes the same path as a failed readiness check, so initCallback still runs. Without a main
    // queue as well, that happens inside this constructor.
    if (!platform_.service) {
        Queue([this] { OnDependencies(false, "no remote configuration service"); });
        return;
    }
    // Must be weak: a strong copy would keep the handle alive, and the test in the callback would
    // pass even after destruction.
    std::weak_ptr<int> alive = alive_;
    platform_.service->CheckAndFixDependencies(
        [this, alive](RemoteReadiness readiness, std::string status) {
            if (!alive.lock()) return;
            OnDependencies(readiness == RemoteReadiness::Available, status);
        });
}

// Cancels nothing: alive_, declared last, is destroyed first, and callbacks still waiting then
// find their handle expired.
RemoteConfigController::~RemoteConfigController() = default;

// Defers the action to the main queue, or runs it on the spot when there is none. The handle is
// tested when the step runs, since the controller may go in between.
void RemoteConfigController::Queue(std::function<void()> action) {
    if (!platform_.mainQueue) {
        action();
        return;
    }
    std::weak_ptr<int> alive = alive_;
    platform_.mainQueue->Enqueue([alive, action = std::move(action)] {
        if (alive.lock()) action();
    });
}

// When the service is not available, neither stored texts nor defaults are applied and no open
// event is sent; the fields keep their initial values.
void RemoteConfigController::OnDependencies(bool available, const std::string& status) {
    if (!available) {
        engine::Debug::LogError("Remote configuration not available: " + status);
    } else {
        FetchDataAsync();
        // Says that the readiness check passed, not that values have arrived: the fetch has only
        // been started.
        isInitialized = true;
        AnalyticsEvent::LogEvent("open_app");
        Queue([] {
            if (ServiceData::playedGame) return;
            AnalyticsEvent::LogEvent("campaign_first_open");
            ServiceData::playedGame = true;
        });
    }
    // Reached on both branches, possibly before the remote values are there.
    if (initCallback) initCallback();
}

// Needs a non-null service, which holds because OnDependencies calls it only after the service has
// reported itself available.
void RemoteConfigController::FetchDataAsync() {
    engine::Debug::Log("Fetching data...");
    std::weak_ptr<int> alive = alive_;
    // A cache age of zero: every run asks for fresh values.
    platform_.service->Fetch(0, [this, alive] {
        if (alive.lock()) FetchComplete();
    });
}

// Success goes through activation to UpdateData(true). Throttling and errors go to
// UpdateData(false), which reads the stored texts. Other reasons and a pending fetch apply
// nothing.
void RemoteConfigController::FetchComplete() {
    const LastFetchInfo info = platform_.service->LastFetch();
    switch (info.status) {
        case FetchStatus::Success: {
            std::weak_ptr<int> alive = alive_;
            platform_.service->Activate([this, alive, fetchTime = info.fetchTimeUnix] {
                if (!alive.lock()) return;
                engine::Debug::Log(fmt::format("Remote data loaded and ready (last fetch time {}).",
                                               TimeText(fetchTime)));
                engine::Debug::Log("Completed.");
                // With a main queue this only queues the work, so the success event below is
                // logged before the values are applied.
                UpdateData(true);
                AnalyticsEvent::LogEvent("remote_config_load_success");
            });
            break;
        }
        case FetchStatus::Failure:
            switch (info.reason) {
                case FetchFailureReason::Throttled:
                    engine::Debug::Log("Fetch throttled until " + TimeText(info.throttleEndUnix));
                    UpdateData(false);
                    engine::Debug::Log("Faild.");
                    AnalyticsEvent::LogEvent("remote_config_load_failed",
                                             "load_config_failed_message", "Throttled");
                    break;
                case FetchFailureReason::Error:
                    engine::Debug::Log("Fetch failed for unknown reason");
                    UpdateData(false);
                    engine::Debug::Log("Faild.");
                    AnalyticsEvent::LogEvent("remote_config_load_failed",
                                             "load_config_failed_message", "Error");
                    break;
                default:
                    break;
            }
            break;
        case FetchStatus::Pending:
            engine::Debug::Log("Latest Fetch call still pending.");
            break;
    }
    // Reached for every outcome, so the push callbacks are registered after a failed fetch too.
    RegisterPushCallbacks();
}

void RemoteConfigController::RegisterPushCallbacks() {
    if (!platform_.push || pushRegistered_) return;
    pushRegistered_ = true;
    std::weak_ptr<int> alive = alive_;
    platform_.push->OnTokenReceived([this, alive](const std::string& token) {
        if (alive.lock()) OnTokenReceived(token);
    });
    platform_.push->OnMessageReceived([this, alive](const std::string& from) {
        if (alive.lock()) OnMessageReceived(from);
    });
}

void RemoteConfigController::OnTokenReceived(const std::string&) {
    // The token identifies the device; it stays out of logs.
    engine::Debug::Log("Received a push messaging registration token.");
}

void RemoteConfigController::OnMessageReceived(const std::string& from) {
    engine::Debug::Log("Received a new message from: " + from);
}

void RemoteConfigController::UpdateData(bool isSuccess) {
    Queue([this, isSuccess] { ApplyData(isSuccess); });
}

// Applies the table last, so a refused table does not hold back the integers.
void RemoteConfigController::ApplyData(bool isSuccess) {
    engine::Debug::Log("UpdateData");
    // Takes the two timing values when the caller gave no record; they are parsed and stored as
    // usual, then dropped with this local.
    RemoteConfigData fallback;
    RemoteConfigData& data = remoteConfigData ? *remoteConfigData : fallback;
    // The default is the field's present value, so a missing key with nothing stored changes
    // nothing: at 12 the default text is "12".
    TryParseIntData(
        isSuccess, KEYNAME_CONFIG_INTER_TIMESTEP, std::to_string(data.interTimestep),
        [&data](int value) { data.interTimestep = value; }, kInterTimestepRange);
    TryParseIntData(
        isSuccess, KEYNAME_CONFIG_LEVEL_SHOW_RATE, "2",
        [this](int value) { levelShowRate = value; }, kLevelShowRateRange);
    TryParseIntData(
        isSuccess, KEYNAME_CONFIG_INTER_START_LEVEL, std::to_string(data.levelStartShowingInter),
        [&data](int value) { data.levelStartShowingInter = value; }, kInterStartLevelRange);
    // No range is given, so any int is accepted and stored, and anything but 1 turns the switch
    // off: "2" gives false.
    TryParseIntData(isSuccess, KEYNAME_CONFIG_USE_VISUAL_VER_2, "1",
                    [this](int value) { useVisualVer2 = value == 1; });
    TryParseIntData(isSuccess, KEYNAME_CONFIG_ENABLE_CHECK_INTERNET, "1",
                    [this](int value) { isEnableCheckInternet = value == 1; });

    // The text is read and checked once; after a fetch the check also decides whether it may be
    // stored.
    std::optional<DifficultSpawnData> table;
    std::string problem;
    bool checked = false;
    auto usableTable = [&](std::string_view text) {
        checked = true;
        if (text.empty()) return true;  // no remote table
        DifficultyParseResult parsed = ParseDifficultSpawnData(text);
        if (!parsed.data) {
            problem = parsed.error;
            return false;
        }
        problem = ValidateDifficultSpawnData(*parsed.data, {});
        if (!problem.empty()) return false;
        table = std::move(parsed.data);
        return true;
    };
    const std::string diff = GetConfigValue(isSuccess, KEYNAME_CONFIG_DIFF_CONFIG, "", usableTable);
    if (diff.empty()) return;
    // GetConfigValue runs the check only after a successful fetch; after a failed one the stored
    // text is checked here.
    if (!checked) usableTable(diff);
    if (!table) {
        // The table in force (or none) stays; the whole text is refused, not just its bad parts.
        engine::Debug::LogWarning(
            fmt::format("remote value \"{}\" ignored: {}", KEYNAME_CONFIG_DIFF_CONFIG, problem));
        return;
    }
    difficultSpawnData = std::move(table);
    engine::Debug::Log("diff_config: " + diff);
}

// Chooses the service's text, then the stored one, then the default; after a failed fetch the
// service's text is passed over. A text that isUsable refuses is still returned, so the caller can
// report it, and the stored text does not take its place in this run.
std::string RemoteConfigController::GetConfigValue(
    bool isSuccess, std::string_view key, std::string_view defaultValue,
    const std::function<bool(std::string_view)>& isUsable) {
    std::string text = platform_.service ? platform_.service->GetValue(key) : std::string();
    if (!isSuccess || text.empty()) text = Store().GetString(key, defaultValue);
    // After a successful fetch the chosen text is kept, even a default, for offline runs; a text
    // that fails its check would cost those runs the last good one.
    if (isSuccess && (!isUsable || isUsable(text))) {
        // The key is copied because the view may point to text that is gone when the queued step
        // runs.
        Queue([key = std::string(key), text] { Store().SetString(key, text); });
    }
    engine::Debug::Log("GetConfigValue: " + std::string(key) + " value: " + text);
    return text;
}

// The check passed to GetConfigValue decides about storing, the tests after it about applying.
// Both are needed, since a failed fetch skips the first: a stored "2147483647" for level_show_rate
// is refused by the second.
void RemoteConfigController::TryParseIntData(bool isSuccess, std::string_view keyConfig,
                                             std::string_view defaultData,
                                             const std::function<void(int)>& onComplete,
                                             IntRange range) {
    auto usable = [range](std::string_view text) {
        std::optional<int> value = ParseDecimalInt(text);
        return value && range.Contains(*value);
    };
    const std::string text = GetConfigValue(isSuccess, keyConfig, defaultData, usable);
    engine::Debug::Log("TryParseIntData: " + std::string(keyConfig) + " value: " + text);
    std::optional<int> value = ParseDecimalInt(text);
    if (!value) return;
    if (!range.Contains(*value)) {
        engine::Debug::LogWarning(fmt::format("remote value \"{}\" ignored: {} is outside {}..{}",
                                              keyConfig, *value, range.min, range.max));
        return;
    }
    if (onComplete) onComplete(*value);
}

// Demands that from_chars uses up the whole trimmed text: "1.5" stops at the point and
// "2147483648" is out of range, so both give nullopt.
std::optional<int> RemoteConfigController::ParseDecimalInt(std::string_view text) {
    // isspace needs the cast: a negative char is outside the values it accepts.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand. Without the test for a
    // following minus, "+-1" would be read as -1.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tessel
