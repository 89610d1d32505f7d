/*
 * Reads the game configuration from JSON text into a result that starts out with defaults, so
 * whatever is absent or rejected leaves its default in place. LoadGameConfig fetches the asset's
 * text and passes it to ParseGameConfig, which hands each member to ReadInt. Problems are
 * collected in one error list, so a bad member does not stop the next from being read.
 */
#include "data/game_config_scriptable.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "supply/json_read.h"

namespace tessel {
namespace {

// The asset's values are held to the ranges of the remote values that overwrite them.
void ReadInt(const nlohmann::json& object, const char* member, std::string_view file,
             std::string_view path, RemoteConfigController::IntRange range, int& out,
             std::vector<std::string>& errors) {
    auto it = object.find(member);
    if (it == object.end()) return;
    int value = 0;
    // A true return means failure here. The number goes into a local first, so out stays untouched
    // until both checks have passed.
    if (json_read::WholeInt(*it, value)) {
        errors.push_back(fmt::format("{}: {}.{} must be a whole number", file, path, member));
        return;
    }
    if (!range.Contains(value)) {
        errors.push_back(fmt::format("{}: {}.{}: {} is outside {}..{}", file, path, member, value,
                                     range.min, range.max));
        return;
    }
    out = value;
}

}  // namespace

GameConfigLoadResult ParseGameConfig(std::string_view text, std::string_view fileName) {
    GameConfigLoadResult result;
    // The last argument turns off parse exceptions; malformed text such as "[1,2" comes back as a
    // discarded value instead.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", fileName));
        return result;
    }
    auto remote = root.find("remoteConfig");
    // A missing record is not an error: {} gives the defaults and ok() is true.
    if (remote == root.end()) return result;
    if (!remote->is_object()) {
        result.errors.push_back(fmt::format("{}: remoteConfig must be an object", fileName));
        return result;
    }
    RemoteConfigData& data = result.config.remoteConfig;
    ReadInt(*remote, "interTimestep", fileName, "remoteConfig",
            RemoteConfigController::kInterTimestepRange, data.interTimestep, result.errors);
    ReadInt(*remote, "levelStartShowingInter", fileName, "remoteConfig",
            RemoteConfigController::kInterStartLevelRange, data.levelStartShowingInter,
            result.errors);
    return result;
}

GameConfigLoadResult LoadGameConfig(const engine::Assets& assets) {
    std::string text, error;
    if (!assets.LoadText(kGameConfigAsset, text, error)) {
        GameConfigLoadResult result;
        result.errors.push_back(error);
        return result;
    }
    return ParseGameConfig(text, assets.Resolve(kGameConfigAsset).string());
}

}  // namespace tessel
