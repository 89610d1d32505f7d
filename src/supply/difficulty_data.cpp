/*
 * Turns difficulty tables from JSON text into structs and back, and checks finished tables against
 * the limits in difficulty_bounds.h. Reading goes from the root object down to the records and
 * their weighted lists, carrying the path of the current member along; a wrong type or number ends
 * it with a failure that holds this path and becomes the error text. Reading looks at form alone,
 * so a table that parses can still have empty lists or huge counts: run ValidateDifficultSpawnData
 * on it before drawing stacks from it.
 */
#include "supply/difficulty_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "supply/difficulty_bounds.h"
#include "supply/json_read.h"

namespace tessel {

using namespace json_read;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Used for messages; the JSON holds the number. The question mark covers a table built in code
// with a value outside the three classes, since ReadRecord lets no such value in.
const char* DifficultyName(EnumConfigDiffTypeOfMap type) {
    switch (type) {
        case EnumConfigDiffTypeOfMap::Easy:
            return "Easy";
        case EnumConfigDiffTypeOfMap::Medium:
            return "Medium";
        case EnumConfigDiffTypeOfMap::Hard:
            return "Hard";
    }
    return "?";
}

// Appends one Entry per array element to out, and leaves out untouched when the key is absent.
// readEntry fills the members and is given the element's path, so that a bad one is reported as,
// say, percentAmountHexaInColumn[1].valueMin behind the path of its record.
template <class Entry, class ReadEntry>
void ReadList(const json& object, std::string_view key, std::string_view objectPath,
              std::vector<Entry>& out, ReadEntry readEntry) {
    const json* list = Find(object, key);
    if (!list) return;
    std::string path = Member(objectPath, key);
    ExpectArray(*list, path);
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string entryPath = Element(path, i);
        ExpectObject((*list)[i], entryPath);
        // A fresh entry for each element: a member missing here must get the struct's default, not
        // the value of the element before.
        Entry entry;
        readEntry((*list)[i], entryPath, entry);
        out.push_back(entry);
    }
}

// Stops at the first bad member, so a record is returned whole or not at all. A record without
// difficultyType counts as Easy, the struct's default.
DifficultSpawnPercentConfig ReadRecord(const json& value, const std::string& path) {
    ExpectObject(value, path);
    DifficultSpawnPercentConfig record;
    if (const json* type = Find(value, "difficultyType")) {
        std::string typePath = Member(path, "difficultyType");
        int v = ExpectInt(*type, typePath);
        // Checked before the cast, so 3 is refused here instead of becoming an enum value outside
        // the three classes.
        if (v < 0 || v > 2) Fail(typePath, fmt::format("{} is not 0, 1 or 2", v));
        record.difficultyType = static_cast<EnumConfigDiffTypeOfMap>(v);
    }
    ReadInt(value, "percentMatchHexaColorOnMap", path, record.percentMatchHexaColorOnMap);
    ReadInt(value, "percentNowMatchHexaColorOnMapInNeed", path,
            record.percentNowMatchHexaColorOnMapInNeed);
    ReadList(value, "percentSameColorTypeInColumn", path, record.percentSameColorTypeInColumn,
             [](const json& v, const std::string& p, PercentValueConfig& e) {
                 ReadInt(v, "percent", p, e.percent);
                 ReadInt(v, "value", p, e.value);
             });
    ReadList(value, "percentAmountHexaInColumn", path, record.percentAmountHexaInColumn,
             [](const json& v, const std::string& p, PercentRangeValueConfig& e) {
                 ReadInt(v, "percent", p, e.percent);
                 ReadInt(v, "valueMin", p, e.valueMin);
                 ReadInt(v, "valueMax", p, e.valueMax);
             });
    return record;
}

DifficultSpawnData ReadTable(const json& root) {
    ExpectObject(root, "(top level)");
    DifficultSpawnData data;
    // No list at all gives a table without records, the same as an empty list. Whether that will
    // do depends on the classes the caller needs, which are known to the validation.
    if (const json* list = Find(root, "listDifficultConfigs")) {
        ExpectArray(*list, "listDifficultConfigs");
        for (std::size_t i = 0; i < list->size(); ++i) {
            data.listDifficultConfigs.push_back(
                ReadRecord((*list)[i], Element("listDifficultConfigs", i)));
        }
    }
    return data;
}

std::string RecordPath(const DifficultSpawnData& data, std::size_t i) {
    return fmt::format("listDifficultConfigs[{}] ({})", i,
                       DifficultyName(data.listDifficultConfigs[i].difficultyType));
}

}  // namespace

// Ends in one of three ways: a table and no error, an error and no table, or neither for empty
// text. Callers have to look at both fields to tell a missing table from a broken one.
DifficultyParseResult ParseDifficultSpawnData(std::string_view text) {
    DifficultyParseResult result;
    if (text.empty()) return result;
    try {
        json root;
        try {
            // Has its own try because a syntax error carries a byte offset, from which
            // DescribeParseError makes its message. The catch of std::exception further down would
            // also match parse_error, but without using that position.
            root = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            result.error = DescribeParseError(text, e.byte);
            return result;
        }
        // Assigned after the whole table has been read, so a failure in the last record doesn't
        // leave the earlier ones behind as half a table.
        result.data = ReadTable(root);
    } catch (const JsonReadFailure& failure) {
        result.error = fmt::format("{}: {}", failure.path, failure.problem);
    } catch (const std::exception& e) {
        result.error = fmt::format("cannot be read ({})", e.what());
    }
    return result;
}

// Uses ordered_json because plain json sorts its keys, while ordered_json keeps members in the
// order they are assigned here. Values are written as they stand, without validation.
std::string DifficultSpawnDataToJson(const DifficultSpawnData& data) {
    ordered_json list = ordered_json::array();
    for (const auto& record : data.listDifficultConfigs) {
        ordered_json r = ordered_json::object();
        r["difficultyType"] = static_cast<int>(record.difficultyType);
        r["percentMatchHexaColorOnMap"] = record.percentMatchHexaColorOnMap;
        r["percentNowMatchHexaColorOnMapInNeed"] = record.percentNowMatchHexaColorOnMapInNeed;
        ordered_json same = ordered_json::array();
        for (const auto& e : record.percentSameColorTypeInColumn) {
            ordered_json o = ordered_json::object();
            o["percent"] = e.percent;
            o["value"] = e.value;
            same.push_back(std::move(o));
        }
        r["percentSameColorTypeInColumn"] = std::move(same);
        ordered_json amount = ordered_json::array();
        for (const auto& e : record.percentAmountHexaInColumn) {
            ordered_json o = ordered_json::object();
            o["percent"] = e.percent;
            o["valueMin"] = e.valueMin;
            o["valueMax"] = e.valueMax;
            amount.push_back(std::move(o));
        }
        r["percentAmountHexaInColumn"] = std::move(amount);
        list.push_back(std::move(r));
    }
    ordered_json root = ordered_json::object();
    root["listDifficultConfigs"] = std::move(list);
    return WriteAuthoredJson(root);
}

std::string ValidateDifficultSpawnData(const DifficultSpawnData& data,
                                       const std::vector<EnumConfigDiffTypeOfMap>& needed) {
    namespace bounds = difficulty_bounds;
    std::vector<std::string> errors;
    auto fail = [&](std::string message) { errors.push_back(std::move(message)); };
    // A table this long is not a mistake worth listing record by record.
    const std::size_t recordCount =
        data.listDifficultConfigs.size() > static_cast<std::size_t>(bounds::kMaxRecords)
            ? 0
            : data.listDifficultConfigs.size();
    // A count of 0 for a table that isn't empty means it was too long. With 17 records this one
    // line stands in for all the checks on single records.
    if (recordCount == 0 && !data.listDifficultConfigs.empty()) {
        fail(fmt::format("listDifficultConfigs: {} records, at most {}",
                         data.listDifficultConfigs.size(), bounds::kMaxRecords));
    }
    for (std::size_t i = 0; i < recordCount; ++i) {
        const auto& record = data.listDifficultConfigs[i];
        std::string path = RecordPath(data, i);
        // Both match weights are paired with 100 minus themselves, so outside 0..100 one of the
        // pair turns negative.
        auto checkPercent = [&](const char* name, int value) {
            if (value < 0 || value > 100) {
                fail(fmt::format("{}.{}: {} is outside 0..100", path, name, value));
            }
        };
        checkPercent("percentMatchHexaColorOnMap", record.percentMatchHexaColorOnMap);
        checkPercent("percentNowMatchHexaColorOnMapInNeed",
                     record.percentNowMatchHexaColorOnMapInNeed);

        // False when the list is too long for its entries to be checked one by one.
        auto checkWeights = [&](const char* name, const auto& list) {
            std::string listPath = fmt::format("{}.{}", path, name);
            // An empty list still returns true: the caller's loop over the entries then has
            // nothing to visit.
            if (list.empty()) {
                fail(fmt::format("{}: the list is empty", listPath));
                return true;
            }
            if (list.size() > static_cast<std::size_t>(bounds::kMaxEntries)) {
                fail(fmt::format("{}: {} entries, at most {}", listPath, list.size(),
                                 bounds::kMaxEntries));
                return false;
            }
            long long total = 0;
            for (std::size_t j = 0; j < list.size(); ++j) {
                if (list[j].percent < 0) {
                    fail(fmt::format("{}[{}].percent: {} is negative", listPath, j,
                                     list[j].percent));
                } else if (list[j].percent > bounds::kMaxWeight) {
                    fail(fmt::format("{}[{}].percent: {} is above {}", listPath, j, list[j].percent,
                                     bounds::kMaxWeight));
                } else {
                    total += list[j].percent;
                }
            }
            if (total == 0) fail(fmt::format("{}: every percent is 0", listPath));
            return true;
        };
        // Values from -1 to the size of the palette pass. -1 isn't a count but stands for the
        // band's own limit, so it must not be refused as negative.
        if (checkWeights("percentSameColorTypeInColumn", record.percentSameColorTypeInColumn)) {
            for (std::size_t j = 0; j < record.percentSameColorTypeInColumn.size(); ++j) {
                int value = record.percentSameColorTypeInColumn[j].value;
                std::string valuePath =
                    fmt::format("{}.percentSameColorTypeInColumn[{}].value", path, j);
                if (value < -1) {
                    fail(fmt::format("{}: {} is below -1", valuePath, value));
                } else if (value > bounds::kMaxColorsInStack) {
                    fail(fmt::format("{}: {} is above the {} tile colours", valuePath, value,
                                     bounds::kMaxColorsInStack));
                }
            }
        }
        if (checkWeights("percentAmountHexaInColumn", record.percentAmountHexaInColumn)) {
            for (std::size_t j = 0; j < record.percentAmountHexaInColumn.size(); ++j) {
                const auto& e = record.percentAmountHexaInColumn[j];
                std::string entryPath = fmt::format("{}.percentAmountHexaInColumn[{}]", path, j);
                // Three separate checks, so one entry can earn several lines: 0 to 62 gets one for
                // each end. Together they hold the whole range within 1..61, although valueMin has
                // no upper check of its own and valueMax no lower one.
                if (e.valueMin > e.valueMax) {
                    fail(fmt::format("{}.valueMin: {} is above valueMax {}", entryPath, e.valueMin,
                                     e.valueMax));
                }
                if (e.valueMin < 1) {
                    fail(fmt::format("{}.valueMin: {} leaves a stack without tiles", entryPath,
                                     e.valueMin));
                }
                if (e.valueMax > bounds::kMaxDrawnTiles) {
                    fail(fmt::format(
                        "{}.valueMax: {} is above {} (a stack holds at most {} tiles, {} of "
                        "them the bonus of a nearly full board)",
                        entryPath, e.valueMax, bounds::kMaxDrawnTiles, bounds::kMaxStackTiles,
                        bounds::kCrowdedBonusTiles));
                }
            }
        }
    }
    // Runs even when the records were skipped as too many. A class listed twice in needed is
    // reported once: Medium, Easy, Medium without a Medium record gives a single line.
    for (std::size_t k = 0; k < needed.size(); ++k) {
        EnumConfigDiffTypeOfMap type = needed[k];
        bool seenBefore = false;
        for (std::size_t m = 0; m < k; ++m) seenBefore = seenBefore || needed[m] == type;
        if (!seenBefore && !FindDifficulty(data, type)) {
            fail(fmt::format("listDifficultConfigs: no record for {} ({})", DifficultyName(type),
                             static_cast<int>(type)));
        }
    }
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

// The pointer leads into data's own vector. It dies with data and with any change that moves or
// removes records, so don't pass a temporary and keep the result.
const DifficultSpawnPercentConfig* FindDifficulty(const DifficultSpawnData& data,
                                                  EnumConfigDiffTypeOfMap type) {
    for (const auto& record : data.listDifficultConfigs) {
        if (record.difficultyType == type) return &record;
    }
    return nullptr;
}

}  // namespace tessel
