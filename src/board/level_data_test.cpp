/*
 * Pins down how level records are read, checked and written back, by running the parser, the
 * writer, the asset loader and the level number mapping against fixed data. Two fixtures feed much
 * of it: RichLevel fills a record in memory for the writing and round-trip tests, while
 * ValidLevelJson is a small document that the failure tests damage in one place at a time. Error
 * texts are mostly compared whole, so rewording a parser message means changing the expected
 * string here too. LevelAssetTest writes real files under a temporary root, and the last test
 * reads the sixty authored levels from the source tree.
 */
#include "board/level_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets.h"
#include "engine/world.h"

namespace tessel {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The top-level members get values other than their defaults, so one that the writer or the parser
// drops shows up as a difference after a round trip.
MapDataLevelConfigSO RichLevel() {
    MapDataLevelConfigSO level;
    level.LevelMode = EnumModeGameplayOfMap::BoardClear;
    level.Time = 90;
    level.Moves = 25;
    level.PreCreatedHex = 2;
    // A quarter is exact in binary, so the value can be compared with == after going through text.
    level.FlipTime = 0.25f;
    level.TutorialSteps = 1;
    level.Goals = {{EnumMapTypeOfGoal::Red, 250}, {EnumMapTypeOfGoal::AnyColor, 40}};
    level.CellsForTutorial = {{0, -1}, {2, 3}};
    level.Difficulty = EnumConfigDiffTypeOfMap::Medium;
    // Positional values in field order: up to the last one they are HexCount 40, MaxTypesInStack
    // 2, MaxTypes 3 and HalfHexProbability 10. Reordering the struct's integers would still
    // compile but change their meaning here.
    level.Thresholds = {{40, 2, 3, 10, EnumConfigDiffTypeOfMap::Easy},
                        {120, 3, 5, 0, EnumConfigDiffTypeOfMap::Hard}};
    MapDataBottomCellConfig a;
    a.Row = 0;
    a.Col = -1;
    a.Types = {EnumHexaColorType::Red, EnumHexaColorType::Black};
    a.Cost = 3;
    a.CoinCost = 50;
    a.NeighbourSortPriority = 2;
    a.RequiredType = EnumHexaColorType::Aqua;
    a.State = EnumStateOfBottomCell::Ice;
    // This slot and the next leave Types empty and the costs at zero, so default-valued members go
    // through the round trip as well.
    MapDataBottomCellConfig b;
    b.Row = 1;
    b.Col = 0;
    b.State = EnumStateOfBottomCell::RV;
    MapDataBottomCellConfig c;
    c.Row = -2;
    c.Col = 4;
    c.State = EnumStateOfBottomCell::Dead;
    level.LevelData.Cells = {a, b, c};
    // The second piece has no colours, which checks that an empty Types list is kept and the piece
    // is not dropped.
    level.LevelData.Pieces = {{{EnumHexaColorType::Green}}, {}};
    // GiftType and Steps stay at their defaults on a lock, and Cost stays 0 on the gift below. The
    // writer leaves those members out for the other kind, so any other value would be lost and the
    // equality check would fail.
    LevelObstacleConfig lock;
    lock.Row = 0;
    lock.Col = -1;
    lock.kind = LevelObstacleConfig::Kind::ChainLock;
    lock.Cost = 60;
    LevelObstacleConfig gift;
    gift.Row = -2;
    // This is the Dead slot c. The round trip parses, so a Dead slot may carry an obstacle in the
    // file; an RV slot may not, as the broken inputs show.
    gift.Col = 4;
    gift.kind = LevelObstacleConfig::Kind::Gift;
    gift.GiftType = EnumStateOfBottomCell::LockHighRise;
    gift.Steps = 2;
    level.Obstacles = {lock, gift};
    return level;
}

TEST(LevelData, RoundTripKeepsEveryField) {
    MapDataLevelConfigSO level = RichLevel();
    std::string text = LevelToJson(level);
    // The explicit string_view picks the text overload. A std::string converts equally well to a
    // string_view and to a json value, so passing it directly would be ambiguous.
    LevelLoadResult parsed = ParseLevel(std::string_view(text), "rich.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(*parsed.level == level);
    // Writing the parsed record again must give the same bytes, which also catches differences in
    // form that comparing the structs can't see.
    EXPECT_EQ(LevelToJson(*parsed.level), text);

    // Without obstacles the record is written without the optional member.
    level.Obstacles.clear();
    std::string plain = LevelToJson(level);
    EXPECT_EQ(plain.find("Obstacles"), std::string::npos);
    LevelLoadResult again = ParseLevel(std::string_view(plain), "plain.json");
    ASSERT_TRUE(again.level) << again.error;
    EXPECT_TRUE(*again.level == level);
}

// Collects the member names in the order they stand in the text. This needs ordered_json: plain
// json sorts its keys by name, which would hide a wrong order.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(LevelData, MembersAreWrittenInFieldOrder) {
    ordered_json j = ordered_json::parse(LevelToJson(RichLevel()));
    using V = std::vector<std::string>;
    EXPECT_EQ(Keys(j), (V{"LevelMode", "Time", "Moves", "PreCreatedHex", "FlipTime",
                          "TutorialSteps", "Goals", "CellsForTutorial", "Difficulty", "Thresholds",
                          "LevelData", "Obstacles"}));
    EXPECT_EQ(Keys(j["Goals"][0]), (V{"Type", "Target"}));
    EXPECT_EQ(Keys(j["CellsForTutorial"][0]), (V{"x", "y"}));
    EXPECT_EQ(Keys(j["Thresholds"][0]),
              (V{"HexCount", "MaxTypesInStack", "MaxTypes", "HalfHexProbability", "Difficulty"}));
    EXPECT_EQ(Keys(j["LevelData"]), (V{"Cells", "Pieces"}));
    EXPECT_EQ(Keys(j["LevelData"]["Cells"][0]),
              (V{"Row", "Col", "Types", "Cost", "CoinCost", "NeighbourSortPriority", "RequiredType",
                 "State"}));
    EXPECT_EQ(Keys(j["LevelData"]["Pieces"][0]), (V{"Types"}));
    // A lock writes only its Cost after Kind, and a gift only GiftType and Steps, so the two
    // entries of one list have different members.
    EXPECT_EQ(Keys(j["Obstacles"][0]), (V{"Row", "Col", "Kind", "Cost"}));
    EXPECT_EQ(Keys(j["Obstacles"][1]), (V{"Row", "Col", "Kind", "GiftType", "Steps"}));
    // Enumerations are stored as their numbers, floats with their short form.
    EXPECT_EQ(j["LevelData"]["Cells"][0]["State"], 4);
    // Colours are stored as their bit values: Red is 1 and Black is 128.
    EXPECT_EQ(j["LevelData"]["Cells"][0]["Types"], ordered_json::parse("[1, 128]"));
    EXPECT_EQ(j["FlipTime"].dump(), "0.25");
}

// Checks the raw text, since parsing would discard the line breaks and indentation that keep level
// files easy to compare and edit by hand.
TEST(LevelData, FilesReadAsOneSlotPerLine) {
    std::string text = LevelToJson(RichLevel());
    // The leading newline and the trailing comma with its newline prove that the whole slot stands
    // alone on its line. The comma is there because two more slots follow.
    EXPECT_NE(text.find("\n      {\"Row\": 0, \"Col\": -1, \"Types\": [1, 128], \"Cost\": 3, "
                        "\"CoinCost\": 50, \"NeighbourSortPriority\": 2, \"RequiredType\": 32, "
                        "\"State\": 4},\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  \"Goals\": [\n    {\"Type\": 4, \"Target\": 250},\n"),
              std::string::npos)
        << text;
}

TEST(LevelData, AssetNumberWrapsEverySixtyLevels) {
    struct Case {
        int level;
        int number;
    };
    // The interesting rows are the multiples of sixty: 120 mod 60 is 0, which maps to file 60,
    // while 121 gives 1. Level 0 lands on 60 by the same rule.
    for (Case c : {Case{1, 1}, Case{7, 7}, Case{59, 59}, Case{60, 60}, Case{61, 1}, Case{119, 59},
                   Case{120, 60}, Case{121, 1}, Case{0, 60}}) {
        EXPECT_EQ(LevelAssetNumber(c.level), c.number) << "level " << c.level;
        // The path has no extension, unlike the file names in the loader's error messages.
        EXPECT_EQ(LevelAssetPath(c.level), "Levels/map_" + std::to_string(c.number))
            << "level " << c.level;
    }
    // With ten files, 11 mod 10 is 1, and 20 mod 10 is 0, which becomes 10.
    EXPECT_EQ(LevelAssetNumber(11, 10), 1);
    EXPECT_EQ(LevelAssetNumber(20, 10), 10);
}

// A small level that parses, as the starting point of every broken variant below.
json ValidLevelJson() {
    // The broken cases address slots by index, so their order matters: Cells[2] is the RV slot at
    // Row 0, Col 1, the lock stands on Cells[1] and the gift on Cells[3]. Moving or adding entries
    // changes the expected messages.
    return json::parse(R"({
      "LevelMode": 0, "Time": 0, "Moves": 0, "PreCreatedHex": 0, "FlipTime": 0.5,
      "TutorialSteps": 0,
      "Goals": [{"Type": 1, "Target": 30}],
      "CellsForTutorial": [],
      "Difficulty": 0,
      "Thresholds": [
        {"HexCount": 40, "MaxTypesInStack": 1, "MaxTypes": 3, "HalfHexProbability": 0, "Difficulty": 0},
        {"HexCount": 90, "MaxTypesInStack": 2, "MaxTypes": 4, "HalfHexProbability": 0, "Difficulty": 1}
      ],
      "LevelData": {"Cells": [
        {"Row": 0, "Col": 0, "Types": [], "Cost": 0, "CoinCost": 0, "NeighbourSortPriority": 0, "RequiredType": 0, "State": 0},
        {"Row": 1, "Col": 0, "Types": [], "Cost": 0, "CoinCost": 0, "NeighbourSortPriority": 0, "RequiredType": 0, "State": 0},
        {"Row": 0, "Col": 1, "Types": [], "Cost": 0, "CoinCost": 0, "NeighbourSortPriority": 0, "RequiredType": 0, "State": 1},
        {"Row": 0, "Col": -1, "Types": [], "Cost": 0, "CoinCost": 0, "NeighbourSortPriority": 0, "RequiredType": 0, "State": 0},
        {"Row": 1, "Col": -1, "Types": [], "Cost": 0, "CoinCost": 0, "NeighbourSortPriority": 0, "RequiredType": 0, "State": 0}
      ], "Pieces": []},
      "Obstacles": [
        {"Row": 1, "Col": 0, "Kind": "ChainLock", "Cost": 20},
        {"Row": 0, "Col": -1, "Kind": "Gift", "GiftType": 8, "Steps": 2}
      ]
    })");
}

// Guards the failure tests: if the undamaged fixture did not parse, a broken variant could fail
// for a reason unrelated to its damage.
TEST(LevelData, ParsesTheBaseFixture) {
    // The dumped string is a temporary that lives until the end of this statement. That is long
    // enough, because the result holds strings and vectors of its own.
    LevelLoadResult r = ParseLevel(std::string_view(ValidLevelJson().dump()), "Levels/map_7.json");
    ASSERT_TRUE(r.level) << r.error;
    EXPECT_EQ(r.level->LevelData.Cells.size(), 5u);
    EXPECT_EQ(r.level->LevelData.Cells[2].State, EnumStateOfBottomCell::RV);
    EXPECT_EQ(r.level->LevelData.Cells[3].Col, -1);
    EXPECT_EQ(r.level->Thresholds[1].Difficulty, EnumConfigDiffTypeOfMap::Medium);
    // ASSERT rather than EXPECT, as the lines below index the list and must not run when it is
    // shorter.
    ASSERT_EQ(r.level->Obstacles.size(), 2u);
    EXPECT_EQ(r.level->Obstacles[0].kind, LevelObstacleConfig::Kind::ChainLock);
    EXPECT_EQ(r.level->Obstacles[0].Cost, 20);
    EXPECT_EQ(r.level->Obstacles[1].kind, LevelObstacleConfig::Kind::Gift);
    EXPECT_EQ(r.level->Obstacles[1].GiftType, EnumStateOfBottomCell::LockHighRise);
    EXPECT_EQ(r.level->Obstacles[1].Steps, 2);
    EXPECT_FLOAT_EQ(r.level->FlipTime, 0.5f);
}

TEST(LevelData, AbsentUnreadFieldsTakeDefaultsAndUnknownMembersAreIgnored) {
    // Keeps Goals, Thresholds and Cells, whose absence is an error, and for the slot just Row, Col
    // and State. The gift omits GiftType and Steps, which fall back to Open and 3, and Editor is a
    // member the record doesn't have.
    json j = json::parse(R"({
      "Goals": [{"Type": 1, "Target": 30}],
      "Thresholds": [{"HexCount": 40, "MaxTypesInStack": 1, "MaxTypes": 3, "HalfHexProbability": 0, "Difficulty": 2}],
      "LevelData": {"Cells": [{"Row": 2, "Col": -3, "State": 0}]},
      "Editor": {"author": "someone"},
      "Obstacles": [{"Row": 2, "Col": -3, "Kind": "Gift"}]
    })");
    LevelLoadResult r = ParseLevel(j, "Levels/map_2.json");
    ASSERT_TRUE(r.level) << r.error;
    const MapDataLevelConfigSO& level = *r.level;
    EXPECT_EQ(level.LevelMode, EnumModeGameplayOfMap::Classic);
    EXPECT_EQ(level.Difficulty, EnumConfigDiffTypeOfMap::Easy);
    // The band's own Difficulty is 2 and is read as Hard, while the level's Difficulty above was
    // absent and stays Easy.
    EXPECT_EQ(level.Thresholds[0].Difficulty, EnumConfigDiffTypeOfMap::Hard);
    ASSERT_EQ(level.LevelData.Cells.size(), 1u);
    EXPECT_TRUE(level.LevelData.Cells[0].Types.empty());
    EXPECT_EQ(level.LevelData.Cells[0].RequiredType, EnumHexaColorType::None);
    EXPECT_TRUE(level.LevelData.Pieces.empty());
    ASSERT_EQ(level.Obstacles.size(), 1u);
    EXPECT_EQ(level.Obstacles[0].GiftType, EnumStateOfBottomCell::Open);
    EXPECT_EQ(level.Obstacles[0].Steps, 3);
}

// One way to damage the valid fixture and the exact message it must cause. The name is only
// printed when a check fails.
struct BrokenCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* error;  // without the "Levels/map_7.json: " prefix
};

TEST(LevelData, BrokenInputsNameTheFileAndTheField) {
    // The explicit json& return type is essential: with a deduced type the lambda would return a
    // copy, and the edits would never reach the document.
    auto cell = [](json& j, int i) -> json& { return j["LevelData"]["Cells"][i]; };
    // Each entry does one kind of damage. A few depend on exact values: Row 4294967296 is 2^32,
    // which would wrap to 0 in a 32-bit int if it were narrowed before the range check. Setting
    // Cells[4] to Row 0 puts it on Cells[3] at Row 0, Col -1. A null Cost is an error although an
    // absent one takes its default.
    std::vector<BrokenCase> cases = {
        {"string column", [&](json& j) { cell(j, 4)["Col"] = "2"; },
         "LevelData.Cells[4].Col: expected an integer, found a string"},
        {"fractional row", [&](json& j) { cell(j, 1)["Row"] = 1.5; },
         "LevelData.Cells[1].Row: expected an integer, found a fraction"},
        {"boolean state", [&](json& j) { cell(j, 0)["State"] = true; },
         "LevelData.Cells[0].State: expected an integer, found a boolean"},
        {"row too large", [&](json& j) { cell(j, 0)["Row"] = 4294967296LL; },
         "LevelData.Cells[0].Row: 4294967296 is out of range"},
        {"missing col", [&](json& j) { cell(j, 2).erase("Col"); },
         "LevelData.Cells[2].Col: missing"},
        {"missing state", [&](json& j) { cell(j, 3).erase("State"); },
         "LevelData.Cells[3].State: missing"},
        {"state not an enum member", [&](json& j) { cell(j, 0)["State"] = 11; },
         "LevelData.Cells[0].State: 11 is not an EnumStateOfBottomCell"},
        {"state below Dead", [&](json& j) { cell(j, 0)["State"] = -2; },
         "LevelData.Cells[0].State: -2 is not an EnumStateOfBottomCell"},
        {"colour that is two bits",
         [&](json& j) {
             // The braces build the array [1, 3]. The 3 is Red and Green together, and a list
             // entry must be exactly one colour.
             cell(j, 1)["Types"] = {1, 3};
         },
         "LevelData.Cells[1].Types[1]: 3 is not an EnumHexaColorType"},
        {"required colour out of range", [&](json& j) { cell(j, 1)["RequiredType"] = 256; },
         "LevelData.Cells[1].RequiredType: 256 is not an EnumHexaColorType"},
        {"cost of wrong type", [&](json& j) { cell(j, 1)["Cost"] = nullptr; },
         "LevelData.Cells[1].Cost: expected an integer, found null"},
        {"two slots in one place", [&](json& j) { cell(j, 4)["Row"] = 0; },
         "LevelData.Cells[4]: a second slot at Row 0, Col -1 (the first is Cells[3])"},
        {"no cells member", [&](json& j) { j["LevelData"].erase("Cells"); },
         "LevelData.Cells: missing"},
        {"no slots", [&](json& j) { j["LevelData"]["Cells"] = json::array(); },
         "LevelData.Cells: must hold at least one slot"},
        {"cells not a list", [&](json& j) { j["LevelData"]["Cells"] = json::object(); },
         "LevelData.Cells: expected an array, found an object"},
        {"cell not an object", [&](json& j) { j["LevelData"]["Cells"][2] = 7; },
         "LevelData.Cells[2]: expected an object, found an integer"},
        {"no board", [&](json& j) { j.erase("LevelData"); }, "LevelData: missing"},
        {"pieces with a bad colour",
         [&](json& j) {
             // The first piece is valid, so the message must point at index 1. Its 5 combines Red
             // and Blue.
             j["LevelData"]["Pieces"] = json::parse(R"([{"Types": [2]}, {"Types": [5]}])");
         },
         "LevelData.Pieces[1].Types[0]: 5 is not an EnumHexaColorType"},
        {"no goals member", [&](json& j) { j.erase("Goals"); }, "Goals: missing"},
        {"empty goals", [&](json& j) { j["Goals"] = json::array(); },
         "Goals: must hold at least one goal"},
        {"goal type out of range", [&](json& j) { j["Goals"][0]["Type"] = 13; },
         "Goals[0].Type: 13 is not an EnumMapTypeOfGoal"},
        {"goal without target", [&](json& j) { j["Goals"][0].erase("Target"); },
         "Goals[0].Target: missing"},
        {"no thresholds", [&](json& j) { j.erase("Thresholds"); }, "Thresholds: missing"},
        {"empty thresholds", [&](json& j) { j["Thresholds"] = json::array(); },
         "Thresholds: must hold at least one band"},
        {"band without MaxTypes", [&](json& j) { j["Thresholds"][1].erase("MaxTypes"); },
         "Thresholds[1].MaxTypes: missing"},
        {"band without HalfHexProbability",
         [&](json& j) { j["Thresholds"][0].erase("HalfHexProbability"); },
         "Thresholds[0].HalfHexProbability: missing"},
        {"band difficulty out of range", [&](json& j) { j["Thresholds"][1]["Difficulty"] = 3; },
         "Thresholds[1].Difficulty: 3 is not an EnumConfigDiffTypeOfMap"},
        {"level mode out of range", [&](json& j) { j["LevelMode"] = 2; },
         "LevelMode: 2 is not an EnumModeGameplayOfMap"},
        {"flip time as text", [&](json& j) { j["FlipTime"] = "fast"; },
         "FlipTime: expected a number, found a string"},
        {"tutorial cell of wrong type",
         [&](json& j) { j["CellsForTutorial"] = json::parse(R"([{"x": 1, "y": "a"}])"); },
         "CellsForTutorial[0].y: expected an integer, found a string"},
        {"root is a list",
         [&](json& j) {
             // Replaces the whole document, so there is no field to name and the message says
             // "(top level)" instead.
             j = json::array({1, 2});
         },
         "(top level): expected an object, found an array"},
        {"obstacle on a missing slot", [&](json& j) { j["Obstacles"][0]["Row"] = 5; },
         "Obstacles[0]: no slot at Row 5, Col 0"},
        {"obstacle on an RV slot",
         [&](json& j) {
             // Moves the gift from Cells[3] to Row 0, Col 1, which is Cells[2] with State 1.
             j["Obstacles"][1]["Col"] = 1;
             j["Obstacles"][1]["Row"] = 0;
         },
         "Obstacles[1]: the slot at Row 0, Col 1 is an RV slot"},
        {"two obstacles on one slot",
         [&](json& j) {
             // Moves the gift onto the lock's slot. The later entry is the one reported, and the
             // message names the earlier one.
             j["Obstacles"][1]["Row"] = 1;
             j["Obstacles"][1]["Col"] = 0;
         },
         "Obstacles[1]: a second obstacle at Row 1, Col 0 (the first is Obstacles[0])"},
        {"lock without cost", [&](json& j) { j["Obstacles"][0].erase("Cost"); },
         "Obstacles[0].Cost: missing"},
        {"lock cost zero", [&](json& j) { j["Obstacles"][0]["Cost"] = 0; },
         "Obstacles[0].Cost: 0 is below 1"},
        {"gift with no steps", [&](json& j) { j["Obstacles"][1]["Steps"] = 0; },
         "Obstacles[1].Steps: 0 is below 1"},
        {"gift of an unknown kind", [&](json& j) { j["Obstacles"][1]["GiftType"] = 12; },
         "Obstacles[1].GiftType: 12 is not an EnumStateOfBottomCell"},
        {"unknown obstacle kind", [&](json& j) { j["Obstacles"][0]["Kind"] = "Bomb"; },
         "Obstacles[0].Kind: expected \"ChainLock\" or \"Gift\""},
        {"obstacle kind as number", [&](json& j) { j["Obstacles"][0]["Kind"] = 0; },
         "Obstacles[0].Kind: expected a string, found an integer"},
        {"obstacles not a list", [&](json& j) { j["Obstacles"] = json::object(); },
         "Obstacles: expected an array, found an object"},
    };
    for (const BrokenCase& c : cases) {
        // A fresh copy for each case, so that damage doesn't carry over to the next.
        json j = ValidLevelJson();
        c.breakIt(j);
        LevelLoadResult fromText = ParseLevel(std::string_view(j.dump()), "Levels/map_7.json");
        EXPECT_FALSE(fromText.level) << c.name;
        EXPECT_EQ(fromText.error, std::string("Levels/map_7.json: ") + c.error) << c.name;
        // The same document goes in as a json value too, and both overloads must report identical
        // text.
        LevelLoadResult fromJson = ParseLevel(j, "Levels/map_7.json");
        EXPECT_FALSE(fromJson.level) << c.name;
        EXPECT_EQ(fromJson.error, fromText.error) << c.name;
    }
}

TEST(LevelData, TextThatIsNotJsonNamesTheLine) {
    LevelLoadResult r = ParseLevel(std::string_view("{\n  \"Goals\": [,]\n}"), "Levels/map_9.json");
    EXPECT_FALSE(r.level);
    EXPECT_EQ(r.error, "Levels/map_9.json: not valid JSON (line 2, column 13)");
    LevelLoadResult empty = ParseLevel(std::string_view(""), "Levels/map_9.json");
    EXPECT_FALSE(empty.level);
    // Empty text has no useful position, so it gets its own wording in place of a line and column.
    EXPECT_EQ(empty.error, "Levels/map_9.json: not valid JSON (the text is empty)");
}

TEST(LevelData, EveryPrefixOfAFileFailsCleanly) {
    std::string text = LevelToJson(RichLevel());
    // Every cut before the closing brace is incomplete.
    for (std::size_t n = 0; n + 1 < text.size(); ++n) {
        // A length of 0 gives the empty text, and the longest cut leaves off the last two
        // characters. ASSERT stops at the first bad length instead of repeating the failure for
        // each one.
        LevelLoadResult r = ParseLevel(std::string_view(text).substr(0, n), "cut.json");
        ASSERT_FALSE(r.level) << "prefix of " << n << " bytes";
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "starts with" test. The rest of the message depends on where the cut falls.
        ASSERT_EQ(r.error.rfind("cut.json: ", 0), 0u) << r.error;
    }
}

// Gives each test its own directory and its own world whose assets read from it, so the authored
// levels aren't involved.
class LevelAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test name go into the path to keep different tests out of each other's
        // files.
        root_ = std::filesystem::temp_directory_path() /
                ("tessel_level_data_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since a stale map file would spoil the
        // missing-file check. Levels must then exist before Write is called, because opening an
        // output stream doesn't create directories.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Levels");
        world_.assets().SetRoot(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded straight afterwards.
        std::ofstream(root_ / "Levels" / name) << text;
    }
    std::filesystem::path root_;
    engine::World world_;
};

TEST_F(LevelAssetTest, LoadsByNumberAndReportsMissingOrBrokenFiles) {
    Write("map_3.json", LevelToJson(RichLevel()));
    // Cut off after ten characters, where a value should begin.
    Write("map_5.json", "{\"Goals\": ");
    json wrong = ValidLevelJson();
    // The digits are right but the type is not: a number in quotes is refused, not converted.
    wrong["Thresholds"][0]["HexCount"] = "40";
    Write("map_6.json", wrong.dump());

    LevelLoadResult ok = LoadLevelAsset(world_.assets(), 3);
    ASSERT_TRUE(ok.level) << ok.error;
    EXPECT_TRUE(*ok.level == RichLevel());

    // Number 4 was never written. The message gives both the asset name and the full path that was
    // tried.
    LevelLoadResult missing = LoadLevelAsset(world_.assets(), 4);
    EXPECT_FALSE(missing.level);
    EXPECT_EQ(missing.error,
              "Levels/map_4.json: cannot be read from " + (root_ / "Levels/map_4.json").string());

    LevelLoadResult cut = LoadLevelAsset(world_.assets(), 5);
    EXPECT_FALSE(cut.level);
    // Column 11 is one past the ten characters present, the place where the text ran out.
    EXPECT_EQ(cut.error, "Levels/map_5.json: not valid JSON (line 1, column 11)");

    LevelLoadResult typed = LoadLevelAsset(world_.assets(), 6);
    EXPECT_FALSE(typed.level);
    EXPECT_EQ(typed.error,
              "Levels/map_6.json: Thresholds[0].HexCount: expected an integer, found a string");
}

// The authored files are written in the same form LevelToJson produces, so rewriting a level
// from code changes nothing but what was edited.
TEST(LevelData, AuthoredLevelsAreInTheirWrittenForm) {
    // TESSEL_SOURCE_DIR has to be defined by the build, so that the test finds the authored files
    // whatever directory it runs from.
    std::filesystem::path levels = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "Levels";
    // Matches the default file count of LevelAssetNumber, which can ask for any number from 1 to
    // 60. A gap in the series fails here.
    for (int n = 1; n <= 60; ++n) {
        std::filesystem::path file = levels / ("map_" + std::to_string(n) + ".json");
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        LevelLoadResult r = ParseLevel(std::string_view(text), file.filename().string());
        ASSERT_TRUE(r.level) << r.error;
        // A byte-for-byte comparison: a hand edit that changes only spacing or member order fails,
        // even though the level still parses to the same record.
        EXPECT_EQ(LevelToJson(*r.level), text) << file;
    }
}

}  // namespace
}  // namespace tessel
