/*
 * Turns the season's tier table into JSON text and back, checks stored and authored data, and maps
 * a tier item to the amounts it pays. Both parsers go through ReadTable and ReadItem, which stop
 * at the first fault and name its place; ParseSoSeason then adds the icon list. The parsers look
 * at the shape of the data, while SoSeasonProblems, SameTiers and SeasonRecordProblem judge
 * whether the values make sense. Nothing here keeps state of its own.
 */
#include "progression/season_data.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "supply/json_read.h"
#include "ui/game_time_span.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// An end this much past a full season cannot come from this game's clock.
constexpr std::int64_t kEndAllowanceSeconds = 86400;

// Returns null on success, otherwise the end of a sentence that the caller puts after the field's
// path, as in "data[3].number is missing".
const char* IntField(const Json& object, const char* name, int& out) {
    auto it = object.find(name);
    if (it == object.end()) return "is missing";
    return json_read::WholeInt(*it, out);
}

// The keys are set in alphabetical order, so converting to the key-sorted Json on return does not
// change the order they are written in.
Json ItemJson(const ItemSeasonData& item) {
    nlohmann::ordered_json j;
    j["number"] = item.number;
    j["typerItem"] = static_cast<int>(item.typerItem);
    j["unlock"] = item.unlock;
    return j;
}

// Fills `out` as it goes, so after a false return it may be half written and must be dropped.
// `where` is the item's path, such as "data[2].free", and opens each error text.
bool ReadItem(const Json& j, const std::string& where, ItemSeasonData& out, std::string& error) {
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    if (const char* why = IntField(j, "number", out.number)) {
        error = fmt::format("{}.number {}", where, why);
        return false;
    }
    int kind = 0;
    if (const char* why = IntField(j, "typerItem", kind)) {
        error = fmt::format("{}.typerItem {}", where, why);
        return false;
    }
    // The range is tested before the cast because later code uses the kind as an array index, as
    // SoSeasonProblems does with `used`.
    if (kind < 0 || kind >= kTyperItemCount) {
        error = fmt::format("{}.typerItem {} is not a reward kind (0 to {})", where, kind,
                            kTyperItemCount - 1);
        return false;
    }
    out.typerItem = static_cast<TyperItem>(kind);
    // The mark may be left out and then keeps the caller's value, which is false for the new tier
    // ReadTable passes in. A number such as 1 is an error, not a true.
    auto unlock = j.find("unlock");
    if (unlock != j.end()) {
        if (!unlock->is_boolean()) {
            error = where + ".unlock is not true or false";
            return false;
        }
        out.unlock = unlock->get<bool>();
    }
    return true;
}

// `prefix` goes in front of field names in error texts: empty for a stored table, "data." for the
// table inside the asset, which gives "data.data[1].number is missing". One bad row rejects the
// whole table; unknown keys are ignored.
std::optional<DataSeason> ReadTable(const Json& json, const std::string& prefix,
                                    std::string& error) {
    if (!json.is_object()) {
        error = prefix.empty() ? "not a JSON object" : prefix + " is not an object";
        return std::nullopt;
    }
    DataSeason table;
    auto name = json.find("Name");
    if (name != json.end()) {
        if (!name->is_string()) {
            error = prefix + "Name is not a text";
            return std::nullopt;
        }
        table.Name = name->get<std::string>();
    }
    auto data = json.find("data");
    if (data == json.end() || !data->is_array()) {
        error = prefix + "data is missing or not an array";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < data->size(); ++i) {
        const Json& t = (*data)[i];
        const std::string where = fmt::format("{}data[{}]", prefix, i);
        if (!t.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        ItemSeasonDataSo tier;
        if (const char* why = IntField(t, "number", tier.number)) {
            error = fmt::format("{}.number {}", where, why);
            return std::nullopt;
        }
        auto free = t.find("free");
        auto premium = t.find("premium");
        if (free == t.end() || premium == t.end()) {
            error = where + " needs both \"free\" and \"premium\"";
            return std::nullopt;
        }
        if (!ReadItem(*free, where + ".free", tier.free, error)) return std::nullopt;
        if (!ReadItem(*premium, where + ".premium", tier.premium, error)) return std::nullopt;
        table.data.push_back(tier);
    }
    return table;
}

// Reads the whole string as bare hexadecimal: "f111" gives 0xF111, while "0xf111" stops at the x
// and fails the end test. An empty string fails on the error code.
bool ParseGlyph(const Json& j, unsigned& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0xF000 && out <= 0xF2EE;
}

bool ParseColor(const Json& j, glm::vec4& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    // The fixed length refuses short forms such as "#fc3" and forms with alpha, and keeps the
    // pointer arithmetic below inside the string.
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    if (ec != std::errc() || end != s.data() + 7) return false;
    // For "#ffcc33" the shifts give 255, 204 and 51, which become 1.0, 0.8 and 0.2. Alpha is
    // always 1.
    out = {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f};
    return true;
}

}  // namespace

// The names stand in enum order because the value is the index; a value outside the enum gives
// "?".
const char* TyperItemName(TyperItem item) {
    static const char* const names[] = {"coin",  "hammer", "swap",   "shuffle",
                                        "heart", "chest1", "chest2", "chest3"};
    const int i = static_cast<int>(item);
    return i >= 0 && i < kTyperItemCount ? names[i] : "?";
}

// The claimed marks are written along with the items, which is how they survive a restart. Name
// has to be valid UTF-8, since dump throws on other bytes.
std::string DataSeasonToJson(const DataSeason& table) {
    nlohmann::ordered_json json;
    json["Name"] = table.Name;
    json["data"] = nlohmann::ordered_json::array();
    for (const ItemSeasonDataSo& tier : table.data) {
        nlohmann::ordered_json t;
        t["number"] = tier.number;
        t["free"] = ItemJson(tier.free);
        t["premium"] = ItemJson(tier.premium);
        json["data"].push_back(t);
    }
    return json.dump();
}

// On success `error` is left untouched, so it means something only after an empty result.
std::optional<DataSeason> ParseDataSeason(std::string_view text, std::string* error) {
    std::string why;
    try {
        // With exceptions turned off, bad syntax comes back as a discarded value and gets its own
        // message; the catch covers whatever else may throw.
        auto json = Json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded()) {
            why = "not valid JSON";
        } else if (auto table = ReadTable(json, "", why)) {
            return table;
        }
    } catch (...) {
        why = "could not be read";
    }
    if (error) *error = why;
    return std::nullopt;
}

std::optional<SoSeason> ParseSoSeason(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<SoSeason> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    try {
        nlohmann::json json;
        if (std::string why; !json_read::ParseObject(text, json, why)) return fail(std::move(why));
        auto data = json.find("data");
        if (data == json.end()) return fail("data is missing");
        std::string why;
        auto table = ReadTable(*data, "data.", why);
        if (!table) return fail(why);
        SoSeason season;
        season.data = std::move(*table);
        auto icons = json.find("icon");
        if (icons == json.end() || !icons->is_array())
            return fail("icon is missing or not an array");
        for (std::size_t i = 0; i < icons->size(); ++i) {
            const Json& j = (*icons)[i];
            SeasonIcon icon;
            // value() throws on anything but an object, so is_object must come first. A missing
            // key gives null, which ParseGlyph refuses like any other non-string; the colour below
            // works the same way.
            if (!j.is_object() || !ParseGlyph(j.value("glyph", Json()), icon.glyph)) {
                return fail(fmt::format(
                    "icon[{}].glyph is not an icon-font code (\"f000\" to \"f2ee\")", i));
            }
            if (!ParseColor(j.value("color", Json()), icon.color)) {
                return fail(fmt::format("icon[{}].color is not a colour like \"#ffcc33\"", i));
            }
            auto size = j.find("size");
            if (size == j.end() || !size->is_number() || !(size->get<double>() > 0.0) ||
                size->get<double>() > 400.0) {
                return fail(fmt::format("icon[{}].size is not a size from 1 to 400", i));
            }
            icon.size = size->get<float>();
            // The asset's order is kept because SetIcon uses the reward kind as the index, so
            // entry 4 draws the heart. The number of icons is checked in SoSeasonProblems, not
            // here.
            season.icon.push_back(icon);
        }
        return season;
    } catch (...) {
        return fail("could not be read");
    }
}

// Goes on after a problem, so one run lists them together. The kinds must be in range already, as
// they are after ReadItem.
std::string SoSeasonProblems(const SoSeason& season) {
    std::string out;
    auto add = [&](std::string line) { out += line + "\n"; };
    const auto& tiers = season.data.data;
    if (tiers.size() < 2) add("data.data: needs the start marker and at least one tier");
    if (!tiers.empty() && tiers[0].number != 0)
        add("data.data[0].number: the start marker must be 0");
    bool used[kTyperItemCount] = {};
    // Row 0 is only the start marker, so its items are neither checked nor counted as paying a
    // kind.
    for (std::size_t i = 1; i < tiers.size(); ++i) {
        const ItemSeasonDataSo& t = tiers[i];
        // Compares with the row before as it stands, so one wrong number can be reported twice: 0,
        // 1, 5, 3 gives "5 should be 2" and "3 should be 6". When the numbers hold, a row's index
        // equals its tier number, and the row views count on that.
        if (t.number != tiers[i - 1].number + 1) {
            add(fmt::format("data.data[{}].number: {} should be {} (tiers rise by one)", i,
                            t.number, tiers[i - 1].number + 1));
        }
        for (const auto& [side, item] :
             {std::pair<const char*, const ItemSeasonData*>{"free", &t.free},
              {"premium", &t.premium}}) {
            used[static_cast<int>(item->typerItem)] = true;
            // The chests stand last in the enum. SeasonItemReward gives them fixed contents
            // without reading number, so 0 is fine there.
            const bool chest = item->typerItem >= TyperItem::chest1;
            if (!chest && item->number <= 0) {
                add(fmt::format("data.data[{}].{}.number: a {} reward needs an amount above 0", i,
                                side, TyperItemName(item->typerItem)));
            }
            if (item->unlock)
                add(fmt::format("data.data[{}].{}.unlock: the authored table starts unclaimed", i,
                                side));
        }
    }
    for (int k = 0; k < kTyperItemCount; ++k) {
        if (!used[k] && tiers.size() > 1) {
            add(fmt::format("data.data: no tier pays the {} kind",
                            TyperItemName(static_cast<TyperItem>(k))));
        }
    }
    if (season.icon.size() != static_cast<std::size_t>(kTyperItemCount)) {
        add(fmt::format("icon: holds {} icons, needs one per reward kind ({})", season.icon.size(),
                        kTyperItemCount));
    }
    return out;
}

// Leaves out the unlock marks, which differ as soon as a tier is claimed, and Name, which InitData
// takes from the authored table.
bool SameTiers(const DataSeason& stored, const DataSeason& authored) {
    if (stored.data.size() != authored.data.size()) return false;
    for (std::size_t i = 0; i < stored.data.size(); ++i) {
        const auto& a = stored.data[i];
        const auto& b = authored.data[i];
        if (a.number != b.number || a.free.number != b.free.number ||
            a.free.typerItem != b.free.typerItem || a.premium.number != b.premium.number ||
            a.premium.typerItem != b.premium.typerItem) {
            return false;
        }
    }
    return true;
}

// Amounts not set here keep the defaults of RewardAmounts. For a heart, number is a time in
// seconds, so 1800 means 30 minutes.
RewardAmounts SeasonItemReward(const ItemSeasonData& item) {
    RewardAmounts r;
    switch (item.typerItem) {
        case TyperItem::coin:
            r.coinReward = item.number;
            break;
        case TyperItem::hammer:
            r.hammerReward = item.number;
            break;
        case TyperItem::swap:
            r.swapReward = item.number;
            break;
        case TyperItem::shuffle:
            r.shuffleReward = item.number;
            break;
        case TyperItem::heart:
            r.unlimitHeartSecondsReward = item.number;
            break;
        case TyperItem::chest1:
            r.coinReward = 100;
            r.shuffleReward = 1;
            break;
        case TyperItem::chest2:
            r.coinReward = 150;
            r.swapReward = 1;
            r.shuffleReward = 1;
            break;
        case TyperItem::chest3:
            r.coinReward = 250;
            r.hammerReward = 1;
            r.swapReward = 1;
            r.shuffleReward = 1;
            break;
    }
    return r;
}

std::string SeasonRecordProblem(const SeasonMasterData& record, std::int64_t now, int tierCount) {
    // tierCount includes the start marker: with 31 rows the last tier is 30, and 31 is the value
    // left after claiming it. An end in the past is no problem here, since UISeasonData::Init
    // handles a finished season.
    if (record.unlockPass < 1 || record.unlockPass > std::max(1, tierCount)) {
        return fmt::format("its next tier {} is outside 1 to {}", record.unlockPass, tierCount);
    }
    // The latest end accepted is 2592000 + 86400 = 2678400 seconds from now.
    if (record.timeEnd.unixSeconds > now + kSeasonSeconds + kEndAllowanceSeconds) {
        return "it ends more than a season from now";
    }
    return "";
}

std::string SeasonTimeText(double secondsLeft) {
    return Game::TimeSpanText(secondsLeft, "{0}d {1}h", "{0}h {1}m", "{0}m {1}s");
}

// The stored value is a key count, the threshold of the last claimed tier: after tier 3 it is 12,
// so the badge shows from 16 keys on. The sum is made in long long so that it cannot overflow an
// int.
bool SeasonPassBadgeVisible() {
    return static_cast<long long>(UserData::passKey.Get()) >=
           static_cast<long long>(UserData::lastLevelClaimedSummerPassGift.Get()) + kKeysPerTier;
}

}  // namespace tessel
