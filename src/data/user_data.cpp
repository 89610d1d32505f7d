/*
 * Converts season records to JSON and back, and keeps the season record and the quest counters in
 * Store(). Loading a season goes through the parser: text it refuses is copied to a second key and
 * logged, then a new record takes its place. The parser reports failure through an empty result
 * and a reason instead of an exception. Nothing is held between calls, and saving a season is the
 * one step here that flushes.
 */
#include "data/user_data.h"

#include <cstdint>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "supply/json_read.h"

namespace tessel {
namespace {

constexpr std::int64_t kSeasonLengthSeconds = 30LL * 24 * 60 * 60;

// Returns null on success, otherwise a phrase that completes the caller's message, as in "season"
// is missing.
const char* IntMember(const nlohmann::json& object, const char* name, int& out) {
    auto it = object.find(name);
    if (it == object.end()) return "is missing";
    return json_read::WholeInt(*it, out);
}

}  // namespace

std::string SeasonMasterDataToJson(const SeasonMasterData& data) {
    nlohmann::ordered_json json;
    json["season"] = data.season;
    json["timeEnd"] = FormatIso8601(data.timeEnd);
    json["unlockPass"] = data.unlockPass;
    return json.dump();
}

std::optional<SeasonMasterData> ParseSeasonMasterData(std::string_view text,
                                                      std::string* error) noexcept {
    auto fail = [&](std::string reason) -> std::optional<SeasonMasterData> {
        if (error != nullptr) *error = std::move(reason);
        return std::nullopt;
    };
    try {
        // The final false turns off parse exceptions, so malformed text comes back as a discarded
        // value.
        auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded()) return fail("not valid JSON");
        if (!json.is_object()) return fail("not a JSON object");

        SeasonMasterData data;
        if (const char* why = IntMember(json, "season", data.season)) {
            return fail(fmt::format("\"season\" {}", why));
        }
        auto timeEnd = json.find("timeEnd");
        if (timeEnd == json.end()) return fail("\"timeEnd\" is missing");
        if (!timeEnd->is_string()) return fail("\"timeEnd\" is not a text");
        // get_ref throws on a value of another type, which is why is_string is checked first.
        auto moment = ParseIso8601(timeEnd->get_ref<const std::string&>());
        if (!moment) return fail("\"timeEnd\" is not an ISO 8601 date-time with offset");
        data.timeEnd = *moment;
        if (const char* why = IntMember(json, "unlockPass", data.unlockPass)) {
            return fail(fmt::format("\"unlockPass\" {}", why));
        }
        return data;
    } catch (...) {
        // Only allocation failure can get here; the caller treats it like any unreadable text.
        if (error != nullptr) error->clear();
        return std::nullopt;
    }
}

std::string UserData::QuestAmountKey(EnumQuestType type) {
    return fmt::format("{0}_{1}", EnumQuestTypeName(type), "keyDataQuestCount");
}

int UserData::GetQuestAmount(EnumQuestType type) {
    return Store().GetInt(QuestAmountKey(type), 0);
}

void UserData::SetQuestAmount(EnumQuestType type, int value) {
    Store().SetInt(QuestAmountKey(type), value);
}

// A counter not yet stored starts from 0, so adding 30 and then 5 leaves 35.
void UserData::IncreaseQuestAmount(EnumQuestType type, int value) {
    const std::string key = QuestAmountKey(type);
    Store().SetInt(key, Store().GetInt(key, 0) + value);
}

tessel::SeasonMasterData UserData::LoadSeasonMasterData(bool reset) {
    if (!reset) {
        std::string text = Store().GetString(SeasonMasterData, "");
        if (!text.empty()) {
            std::string error;
            if (auto data = ParseSeasonMasterData(text, &error)) return *data;
            // The copy has to be made before the save below overwrites the unreadable text.
            Store().SetString(SeasonMasterDataCorrupt, text);
            engine::Debug::LogError(fmt::format(
                "Stored \"{}\" is unreadable ({}); kept it under \"{}\" and started a new season",
                SeasonMasterData, error, SeasonMasterDataCorrupt));
        }
    }
    // Inside UserData the bare name SeasonMasterData is the key string, so the struct needs its
    // namespace. Season 0 and unlockPass 1 are the struct's defaults.
    tessel::SeasonMasterData data;
    data.timeEnd = LocalDateTime::Now().AddSeconds(kSeasonLengthSeconds);
    SaveSeasonMasterData(data);
    return data;
}

void UserData::SaveSeasonMasterData(const tessel::SeasonMasterData& data) {
    Store().SetString(SeasonMasterData, SeasonMasterDataToJson(data));
    Store().Flush();
}

}  // namespace tessel
