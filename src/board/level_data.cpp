/*
 * Converts level records between JSON and memory, and finds the asset that belongs to a level
 * number. LoadLevelAsset fetches the text, the text overload of ParseLevel parses it, and the JSON
 * overload hands the tree to ReadLevel, which builds the record field by field. The readers report
 * a problem by throwing, so reading stops at the first one, and ParseLevel turns the exception
 * into an error string with its source and path. LevelToJson goes the other way with the same key
 * names, so a field added to the reader needs its counterpart there. Size limits are not applied
 * here; CheckLevel does that on the finished record.
 */
#include "board/level_data.h"

#include <unordered_map>

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/assets.h"
#include "supply/json_read.h"

namespace tessel {

using namespace json_read;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The unnamed first parameter only selects the overload by its type. These ranges are kept by
// hand, so a new enum value outside them is refused in files until the matching test is widened.
bool IsMember(EnumModeGameplayOfMap, int v) {
    return v == 0 || v == 1;
}
bool IsMember(EnumConfigDiffTypeOfMap, int v) {
    return v >= 0 && v <= 2;
}
bool IsMember(EnumHexaColorType, int v) {
    // Accepts 0 and the single-bit values 1, 2, 4 up to 128. v & (v - 1) clears the lowest set
    // bit: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. The v > 0 test comes first and keeps
    // negative numbers away from the subtraction.
    return v == 0 || (v > 0 && v <= 128 && (v & (v - 1)) == 0);
}
bool IsMember(EnumMapTypeOfGoal, int v) {
    return v >= 0 && v <= 12;
}
bool IsMember(EnumStateOfBottomCell, int v) {
    // Unlike the other enums here, this one has a negative member, so -1 must stay inside the
    // range.
    return v >= -1 && v <= 10;
}

// Chosen by type in the same way as IsMember; the text appears only in error messages.
const char* EnumName(EnumModeGameplayOfMap) {
    return "EnumModeGameplayOfMap";
}
const char* EnumName(EnumConfigDiffTypeOfMap) {
    return "EnumConfigDiffTypeOfMap";
}
const char* EnumName(EnumHexaColorType) {
    return "EnumHexaColorType";
}
const char* EnumName(EnumMapTypeOfGoal) {
    return "EnumMapTypeOfGoal";
}
const char* EnumName(EnumStateOfBottomCell) {
    return "EnumStateOfBottomCell";
}

// E{} is a throwaway value that picks the IsMember and EnumName overloads, so an enum without both
// does not compile here.
template <class E>
E ExpectEnum(const json& value, std::string_view path) {
    int v = ExpectInt(value, path);
    // The raw number is tested before the cast. Fail throws, so an unknown number never becomes an
    // enum value.
    if (!IsMember(E{}, v))
        Fail(std::string(path), fmt::format("{} is not an {}", v, EnumName(E{})));
    return static_cast<E>(v);
}

// An absent key leaves out as it was, so the record's own initial value acts as the default.
template <class E>
void ReadEnum(const json& object, std::string_view key, std::string_view objectPath, E& out) {
    if (const json* value = Find(object, key)) out = ExpectEnum<E>(*value, Member(objectPath, key));
}

// Absent colour lists are empty; present ones must be arrays of colour values.
void ReadColorList(const json& object, std::string_view key, std::string_view objectPath,
                   std::vector<EnumHexaColorType>& out) {
    const json* value = Find(object, key);
    if (!value) return;
    std::string path = Member(objectPath, key);
    ExpectArray(*value, path);
    for (std::size_t i = 0; i < value->size(); ++i) {
        // Colours are appended, so out has to arrive empty, as it does from a freshly made slot or
        // piece.
        out.push_back(ExpectEnum<EnumHexaColorType>((*value)[i], Element(path, i)));
    }
}

// Returns a reference into the parsed document, which must outlive its use. An empty array passes,
// so callers that need at least one element test for it themselves.
const json& RequireArray(const json& object, std::string_view key, std::string_view objectPath) {
    const json& value = Require(object, key, objectPath);
    ExpectArray(value, Member(objectPath, key));
    return value;
}

// Both fields are required. The target is taken as written, with the minimum of 200 applied later
// by LevelGoalTarget.
DataConfigMaxGoalOfMap ReadGoal(const json& value, const std::string& path) {
    ExpectObject(value, path);
    DataConfigMaxGoalOfMap goal;
    goal.Type = ExpectEnum<EnumMapTypeOfGoal>(Require(value, "Type", path), Member(path, "Type"));
    goal.Target = ExpectInt(Require(value, "Target", path), Member(path, "Target"));
    return goal;
}

DataConfigDiffOfMapLevel ReadBand(const json& value, const std::string& path) {
    ExpectObject(value, path);
    DataConfigDiffOfMapLevel band;
    // Every field of a band goes through a Require call, so a missing one is an error and no
    // default steps in.
    auto field = [&](const char* key) {
        return ExpectInt(Require(value, key, path), Member(path, key));
    };
    band.HexCount = field("HexCount");
    band.MaxTypesInStack = field("MaxTypesInStack");
    band.MaxTypes = field("MaxTypes");
    band.HalfHexProbability = field("HalfHexProbability");
    band.Difficulty = ExpectEnum<EnumConfigDiffTypeOfMap>(Require(value, "Difficulty", path),
                                                          Member(path, "Difficulty"));
    return band;
}

// Row, Col and State must be present. The remaining fields are optional and keep the values a new
// slot starts with.
MapDataBottomCellConfig ReadCell(const json& value, const std::string& path) {
    ExpectObject(value, path);
    MapDataBottomCellConfig cell;
    cell.Row = ExpectInt(Require(value, "Row", path), Member(path, "Row"));
    cell.Col = ExpectInt(Require(value, "Col", path), Member(path, "Col"));
    ReadColorList(value, "Types", path, cell.Types);
    ReadInt(value, "Cost", path, cell.Cost);
    ReadInt(value, "CoinCost", path, cell.CoinCost);
    ReadInt(value, "NeighbourSortPriority", path, cell.NeighbourSortPriority);
    ReadEnum(value, "RequiredType", path, cell.RequiredType);
    cell.State =
        ExpectEnum<EnumStateOfBottomCell>(Require(value, "State", path), Member(path, "State"));
    return cell;
}

// Kind decides which other fields are looked at: Steps on a ChainLock or Cost on a Gift is
// ignored.
LevelObstacleConfig ReadObstacle(const json& value, const std::string& path) {
    ExpectObject(value, path);
    LevelObstacleConfig obstacle;
    obstacle.Row = ExpectInt(Require(value, "Row", path), Member(path, "Row"));
    obstacle.Col = ExpectInt(Require(value, "Col", path), Member(path, "Col"));
    std::string kind = ExpectString(Require(value, "Kind", path), Member(path, "Kind"));
    if (kind == "ChainLock") {
        obstacle.kind = LevelObstacleConfig::Kind::ChainLock;
        obstacle.Cost = ExpectInt(Require(value, "Cost", path), Member(path, "Cost"));
        if (obstacle.Cost < 1) {
            Fail(Member(path, "Cost"), fmt::format("{} is below 1", obstacle.Cost));
        }
    } else if (kind == "Gift") {
        obstacle.kind = LevelObstacleConfig::Kind::Gift;
        ReadEnum(value, "GiftType", path, obstacle.GiftType);
        ReadInt(value, "Steps", path, obstacle.Steps);
        // Tested after the optional read, so the rule holds for a default as well as for a value
        // from the file.
        if (obstacle.Steps < 1) {
            Fail(Member(path, "Steps"), fmt::format("{} is below 1", obstacle.Steps));
        }
    } else {
        Fail(Member(path, "Kind"), "expected \"ChainLock\" or \"Gift\"");
    }
    return obstacle;
}

// Builds the whole record or throws. The board's slots have to be read before the obstacles,
// because each obstacle is matched to a slot and to that slot's state. Keys that are not asked for
// are passed over without an error.
MapDataLevelConfigSO ReadLevel(const json& root) {
    ExpectObject(root, "(top level)");
    MapDataLevelConfigSO level;
    ReadEnum(root, "LevelMode", "", level.LevelMode);
    ReadInt(root, "Time", "", level.Time);
    ReadInt(root, "Moves", "", level.Moves);
    ReadInt(root, "PreCreatedHex", "", level.PreCreatedHex);
    ReadFloat(root, "FlipTime", "", level.FlipTime);
    ReadInt(root, "TutorialSteps", "", level.TutorialSteps);

    const json& goals = RequireArray(root, "Goals", "");
    if (goals.empty()) Fail("Goals", "must hold at least one goal");
    for (std::size_t i = 0; i < goals.size(); ++i) {
        level.Goals.push_back(ReadGoal(goals[i], Element("Goals", i)));
    }

    if (const json* tutorial = Find(root, "CellsForTutorial")) {
        ExpectArray(*tutorial, "CellsForTutorial");
        for (std::size_t i = 0; i < tutorial->size(); ++i) {
            std::string path = Element("CellsForTutorial", i);
            const json& v = (*tutorial)[i];
            ExpectObject(v, path);
            Vector2Int cell;
            // Either coordinate may be left out and then keeps the value a new Vector2Int starts
            // with.
            ReadInt(v, "x", path, cell.x);
            ReadInt(v, "y", path, cell.y);
            level.CellsForTutorial.push_back(cell);
        }
    }

    ReadEnum(root, "Difficulty", "", level.Difficulty);

    const json& bands = RequireArray(root, "Thresholds", "");
    if (bands.empty()) Fail("Thresholds", "must hold at least one band");
    for (std::size_t i = 0; i < bands.size(); ++i) {
        level.Thresholds.push_back(ReadBand(bands[i], Element("Thresholds", i)));
    }

    const json& board = Require(root, "LevelData", "");
    ExpectObject(board, "LevelData");
    const json& cells = RequireArray(board, "Cells", "LevelData");
    if (cells.empty()) Fail("LevelData.Cells", "must hold at least one slot");
    // Maps a place to its index in the file. A slot is either appended or ends the read, so the
    // same index is valid in level.LevelData.Cells, which the obstacle check below depends on.
    std::map<std::pair<int, int>, std::size_t> cellAt;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string path = Element("LevelData.Cells", i);
        MapDataBottomCellConfig cell = ReadCell(cells[i], path);
        auto [it, fresh] = cellAt.emplace(std::make_pair(cell.Row, cell.Col), i);
        if (!fresh) {
            Fail(path, fmt::format("a second slot at Row {}, Col {} (the first is Cells[{}])",
                                   cell.Row, cell.Col, it->second));
        }
        level.LevelData.Cells.push_back(std::move(cell));
    }
    // Pieces may be missing, which gives an empty list, whereas Cells must be there.
    if (const json* pieces = Find(board, "Pieces")) {
        ExpectArray(*pieces, "LevelData.Pieces");
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            std::string path = Element("LevelData.Pieces", i);
            ExpectObject((*pieces)[i], path);
            ConfigDataHexaCell piece;
            ReadColorList((*pieces)[i], "Types", path, piece.Types);
            level.LevelData.Pieces.push_back(std::move(piece));
        }
    }

    if (const json* obstacles = Find(root, "Obstacles")) {
        ExpectArray(*obstacles, "Obstacles");
        std::map<std::pair<int, int>, std::size_t> obstacleAt;
        for (std::size_t i = 0; i < obstacles->size(); ++i) {
            std::string path = Element("Obstacles", i);
            LevelObstacleConfig obstacle = ReadObstacle((*obstacles)[i], path);
            auto key = std::make_pair(obstacle.Row, obstacle.Col);
            auto cell = cellAt.find(key);
            // This Fail must not return, because the found entry is dereferenced right after it.
            if (cell == cellAt.end()) {
                Fail(path, fmt::format("no slot at Row {}, Col {}", obstacle.Row, obstacle.Col));
            }
            if (level.LevelData.Cells[cell->second].State == EnumStateOfBottomCell::RV) {
                Fail(path, fmt::format("the slot at Row {}, Col {} is an RV slot", obstacle.Row,
                                       obstacle.Col));
            }
            // The insert doubles as the duplicate test. On a clash, it points at the earlier
            // obstacle, whose index goes into the message.
            auto [it, fresh] = obstacleAt.emplace(key, i);
            if (!fresh) {
                Fail(path, fmt::format("a second obstacle at Row {}, Col {} (the first is "
                                       "Obstacles[{}])",
                                       obstacle.Row, obstacle.Col, it->second));
            }
            level.Obstacles.push_back(obstacle);
        }
    }
    return level;
}

// Floats print with the fewest digits that read back the same (0.1f as 0.1, not
// 0.10000000149011612), so rewritten files keep their authored look.
double ShortestDouble(float value) {
    return std::stod(fmt::format("{}", value));
}

ordered_json ColorsJson(const std::vector<EnumHexaColorType>& colors) {
    // Starts as an explicit array, because a default-made JSON value is null and an empty colour
    // list would then be written as null, which ReadColorList does not accept as an array.
    ordered_json out = ordered_json::array();
    for (EnumHexaColorType c : colors) out.push_back(static_cast<int>(c));
    return out;
}

}  // namespace

// Sets either the level or the error. The level is assigned only after ReadLevel returns, so a
// failure part way leaves no half-filled record behind.
LevelLoadResult ParseLevel(const nlohmann::json& json, std::string_view source) {
    LevelLoadResult result;
    try {
        result.level = ReadLevel(json);
    } catch (const JsonReadFailure& failure) {
        result.error = fmt::format("{}: {}: {}", source, failure.path, failure.problem);
    } catch (const std::exception& e) {
        result.error = fmt::format("{}: cannot be read ({})", source, e.what());
    }
    return result;
}

LevelLoadResult ParseLevel(std::string_view jsonText, std::string_view source) {
    json parsed;
    try {
        parsed = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::parse_error& e) {
        return {std::nullopt, fmt::format("{}: {}", source, DescribeParseError(jsonText, e.byte))};
    } catch (const std::exception& e) {
        return {std::nullopt, fmt::format("{}: cannot be read ({})", source, e.what())};
    }
    return ParseLevel(parsed, source);
}

// Takes a number that is already an asset number; wrapping a level number into range is the job of
// LevelAssetNumber. The file is read on every call, and only the parsing can be skipped.
LevelLoadResult LoadLevelAsset(const engine::Assets& assets, int assetNumber) {
    std::string path = fmt::format("Levels/map_{}", assetNumber);
    std::string source = path + ".json";
    std::string text;
    std::string error;
    if (!assets.LoadText(path, text, error)) {
        return {std::nullopt,
                fmt::format("{}: cannot be read from {}", source, assets.Resolve(path).string())};
    }
    // A simulator starts thousands of levels from a few files: a text parsed once is kept.
    static thread_local std::unordered_map<std::string, std::pair<std::string, LevelLoadResult>>
        parsed;
    auto it = parsed.find(source);
    // The stored text has to match the text just read, so an edited file is parsed again and
    // replaces its entry. Failed parses are kept in the same way. The result is returned by value,
    // so a caller can change its copy without touching the cache, and each thread has its own map,
    // so no lock is needed.
    if (it != parsed.end() && it->second.first == text) return it->second.second;
    // The explicit string_view selects the text overload. A std::string converts to nlohmann::json
    // as well as to string_view, so passing it directly would be ambiguous.
    LevelLoadResult result = ParseLevel(std::string_view(text), source);
    // The text is moved only now, since the parse above reads it through a view.
    parsed[source] = {std::move(text), result};
    return result;
}

std::string LevelToJson(const MapDataLevelConfigSO& level) {
    // ordered_json keeps keys in the order they are inserted, so the order of the statements below
    // is the order in the file; plain json would sort them by name. Enums go out as integers, the
    // form ExpectEnum reads.
    ordered_json root = ordered_json::object();
    root["LevelMode"] = static_cast<int>(level.LevelMode);
    root["Time"] = level.Time;
    root["Moves"] = level.Moves;
    root["PreCreatedHex"] = level.PreCreatedHex;
    root["FlipTime"] = ShortestDouble(level.FlipTime);
    root["TutorialSteps"] = level.TutorialSteps;
    // An explicit array here too, so a record without goals still writes an empty list.
    ordered_json goals = ordered_json::array();
    for (const auto& goal : level.Goals) {
        ordered_json g = ordered_json::object();
        g["Type"] = static_cast<int>(goal.Type);
        g["Target"] = goal.Target;
        goals.push_back(std::move(g));
    }
    root["Goals"] = std::move(goals);
    ordered_json tutorial = ordered_json::array();
    for (const auto& cell : level.CellsForTutorial) {
        ordered_json c = ordered_json::object();
        c["x"] = cell.x;
        c["y"] = cell.y;
        tutorial.push_back(std::move(c));
    }
    root["CellsForTutorial"] = std::move(tutorial);
    root["Difficulty"] = static_cast<int>(level.Difficulty);
    ordered_json bands = ordered_json::array();
    for (const auto& band : level.Thresholds) {
        ordered_json b = ordered_json::object();
        b["HexCount"] = band.HexCount;
        b["MaxTypesInStack"] = band.MaxTypesInStack;
        b["MaxTypes"] = band.MaxTypes;
        b["HalfHexProbability"] = band.HalfHexProbability;
        b["Difficulty"] = static_cast<int>(band.Difficulty);
        bands.push_back(std::move(b));
    }
    root["Thresholds"] = std::move(bands);
    ordered_json cells = ordered_json::array();
    for (const auto& cell : level.LevelData.Cells) {
        ordered_json c = ordered_json::object();
        c["Row"] = cell.Row;
        c["Col"] = cell.Col;
        c["Types"] = ColorsJson(cell.Types);
        c["Cost"] = cell.Cost;
        c["CoinCost"] = cell.CoinCost;
        c["NeighbourSortPriority"] = cell.NeighbourSortPriority;
        c["RequiredType"] = static_cast<int>(cell.RequiredType);
        c["State"] = static_cast<int>(cell.State);
        cells.push_back(std::move(c));
    }
    ordered_json pieces = ordered_json::array();
    for (const auto& piece : level.LevelData.Pieces) {
        ordered_json p = ordered_json::object();
        p["Types"] = ColorsJson(piece.Types);
        pieces.push_back(std::move(p));
    }
    ordered_json board = ordered_json::object();
    board["Cells"] = std::move(cells);
    board["Pieces"] = std::move(pieces);
    root["LevelData"] = std::move(board);
    // Written only when there are any. ReadLevel treats a missing key as no obstacles, so the
    // record reads back the same.
    if (!level.Obstacles.empty()) {
        ordered_json obstacles = ordered_json::array();
        for (const auto& obstacle : level.Obstacles) {
            ordered_json o = ordered_json::object();
            o["Row"] = obstacle.Row;
            o["Col"] = obstacle.Col;
            // Only the fields that ReadObstacle looks at for this kind are written, so the two
            // branches have to change together.
            if (obstacle.kind == LevelObstacleConfig::Kind::ChainLock) {
                o["Kind"] = "ChainLock";
                o["Cost"] = obstacle.Cost;
            } else {
                o["Kind"] = "Gift";
                o["GiftType"] = static_cast<int>(obstacle.GiftType);
                o["Steps"] = obstacle.Steps;
            }
            obstacles.push_back(std::move(o));
        }
        root["Obstacles"] = std::move(obstacles);
    }
    return WriteAuthoredJson(root);
}

// Wraps a level number into 1..maxCountOfMapFile, so levels past the last file start over. With 50
// files, 50 gives 50, 51 gives 1, and 0 gives 50. A count below 1 falls back to file 1, which also
// avoids a division by zero.
int LevelAssetNumber(int level, int maxCountOfMapFile) {
    if (maxCountOfMapFile < 1) return 1;
    int n = level % maxCountOfMapFile;
    // In C++ the remainder takes the sign of the dividend: with 50 files, level -1 gives -1, and
    // adding 50 makes it 49.
    if (n < 0) n += maxCountOfMapFile;
    return n == 0 ? maxCountOfMapFile : n;
}

// The pattern has to match the one in LoadLevelAsset. As there, the path carries no extension.
std::string LevelAssetPath(int level, int maxCountOfMapFile) {
    return fmt::format("Levels/map_{}", LevelAssetNumber(level, maxCountOfMapFile));
}

}  // namespace tessel
