#pragma once
// Values fixed when the game is built (ad SDK key and unit identifiers, the developer pass code,
// the remote configuration address, the package identifier). They come from a settings file so
// that no key lives in code.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

struct BuildSettings {
    std::string adSdkKey;
    std::string adUnitBanner;
    std::string adUnitInter;
    std::string adUnitRewarded;
    // The developer pass code's salted hash (platform/pass_code.h); never the code itself.
    std::string developerPassCodeHash;
    std::string remoteConfigUrl;
    std::string applicationId;
};

struct BuildSettingsResult {
    BuildSettings settings;
    // One line per problem, naming the file and the field.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

inline constexpr const char* kBuildSettingsFile = "settings.json";

// A missing or mistyped field keeps its empty value and adds an error; the other fields load.
BuildSettingsResult LoadBuildSettings(const std::filesystem::path& path);
BuildSettingsResult ParseBuildSettings(std::string_view text, std::string_view fileName);

// 86 characters of A-Z, a-z, 0-9, '-' and '_'.
bool IsValidAdSdkKey(std::string_view key);
// 16 lower-case hexadecimal digits.
bool IsValidAdUnitId(std::string_view id);

}  // namespace tessel
