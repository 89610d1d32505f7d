/*
 * Loads a JSON list of names on first need, keeps it in a static, and hands out either its first
 * entries or one random entry. GetNames and GetRandomName both go through CurrentNamesList, which
 * stores whatever the first load gave. A failed load is stored too, as an empty list, so it is
 * logged once and not tried again until Reset.
 */
#include "progression/random_name_generator.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/random.h"
#include "supply/json_read.h"

namespace tessel {

std::optional<RandomNameGenerator::NamesList> RandomNameGenerator::Parse(std::string_view text,
                                                                         std::string* error) {
    auto fail = [&](std::string why) -> std::optional<NamesList> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    try {
        nlohmann::json json;
        if (std::string why; !json_read::ParseObject(text, json, why)) return fail(std::move(why));
        auto names = json.find("names");
        if (names == json.end() || !names->is_array())
            return fail("names: missing or not an array");
        NamesList list;
        for (std::size_t i = 0; i < names->size(); ++i) {
            const auto& n = (*names)[i];
            // One bad entry rejects the whole list; the index in the message counts from 0.
            if (!n.is_string() || n.get_ref<const std::string&>().empty()) {
                return fail(fmt::format("names[{}]: not a non-empty text", i));
            }
            list.names.push_back(n.get<std::string>());
        }
        return list;
    } catch (...) {
        return fail("could not be read");
    }
}

const RandomNameGenerator::NamesList& RandomNameGenerator::CurrentNamesList(
    const engine::Assets& assets) {
    // Once a list is stored, `assets` is ignored: passing another one changes nothing before
    // Reset.
    if (!current_) {
        std::string text, error;
        std::optional<NamesList> list;
        if (assets.LoadText(kAsset, text, error)) list = Parse(text, &error);
        if (!list) {
            engine::Debug::LogError(fmt::format("{}: {}", assets.Resolve(kAsset).string(), error));
            list = NamesList{};
        }
        current_ = std::move(list);
    }
    return *current_;
}

std::optional<std::vector<std::string>> RandomNameGenerator::GetNames(const engine::Assets& assets,
                                                                      int nbNames,
                                                                      std::string* error) {
    const auto& names = CurrentNamesList(assets).names;
    if (nbNames < 0 || static_cast<std::size_t>(nbNames) > names.size()) {
        if (error) *error = kTooFewNames;
        return std::nullopt;
    }
    // Asking for 0 names gives an empty vector, not nullopt. The check above keeps begin() +
    // nbNames within the list.
    return std::vector<std::string>(names.begin(), names.begin() + nbNames);
}

std::string RandomNameGenerator::GetRandomName(const engine::Assets& assets) {
    const auto& names = CurrentNamesList(assets).names;
    // An empty list has no valid index, so it must return before the draw.
    if (names.empty()) return "";
    return names[static_cast<std::size_t>(
        engine::Random::Global().Range(0, static_cast<int>(names.size())))];
}

void RandomNameGenerator::Reset() {
    current_.reset();
}

}  // namespace tessel
