/*
 * Fills the build settings from JSON by walking one table that pairs each JSON name with the
 * struct member it sets. Loading from disk only reads the file and hands its text to the parser,
 * so both routes report problems in the same form. Problems are collected in the result and not
 * thrown. The two format checks are separate from parsing, which accepts any string.
 */
#include "platform/build_settings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets.h"

namespace tessel {
namespace {

struct Field {
    const char* name;
    std::string BuildSettings::*member;
};

// Errors come out in this order, and a name that is not in the table is ignored.
constexpr Field kFields[] = {
    {"adSdkKey", &BuildSettings::adSdkKey},
    {"adUnitBanner", &BuildSettings::adUnitBanner},
    {"adUnitInter", &BuildSettings::adUnitInter},
    {"adUnitRewarded", &BuildSettings::adUnitRewarded},
    {"developerPassCodeHash", &BuildSettings::developerPassCodeHash},
    {"remoteConfigUrl", &BuildSettings::remoteConfigUrl},
    {"applicationId", &BuildSettings::applicationId},
};

}  // namespace

BuildSettingsResult ParseBuildSettings(std::string_view text, std::string_view fileName) {
    BuildSettingsResult result;
    // The false argument turns exceptions off, so broken text yields a discarded value that must
    // be tested for before the document is used.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        result.errors.push_back(fmt::format("{}: not valid JSON", fileName));
        return result;
    }
    if (!doc.is_object()) {
        result.errors.push_back(fmt::format("{}: expected an object of settings", fileName));
        return result;
    }
    for (const Field& field : kFields) {
        auto it = doc.find(field.name);
        if (it == doc.end()) {
            result.errors.push_back(fmt::format("{}: {}: missing", fileName, field.name));
        } else if (!it->is_string()) {
            result.errors.push_back(fmt::format("{}: {}: must be a text", fileName, field.name));
        } else {
            // `member` is a pointer to member: for "adUnitInter" this assigns
            // result.settings.adUnitInter.
            result.settings.*field.member = it->get<std::string>();
        }
    }
    return result;
}

BuildSettingsResult LoadBuildSettings(const std::filesystem::path& path) {
    std::string text;
    if (!engine::ReadWholeFile(path, text)) {
        BuildSettingsResult result;
        result.errors.push_back(fmt::format("{}: cannot be opened", path.string()));
        return result;
    }
    return ParseBuildSettings(text, path.string());
}

bool IsValidAdSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        // Explicit ranges keep the answer independent of the locale.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool IsValidAdUnitId(std::string_view id) {
    if (id.size() != 16) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace tessel
