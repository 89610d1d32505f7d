/*
 * Runs the whole content check against a folder in which everything is right except what the test
 * breaks. The fixture fills a temporary folder with sixty small levels, a full difficulty table
 * and copies of the shipped files. A test then overwrites or removes some of them, calls Run, and
 * reads the captured text through output_ or Lines. Most comparisons cover the full output, so an
 * unexpected second error fails the test as surely as a missing one. The last test needs no
 * fixture and runs on the shipped assets themselves.
 */
#include "sim/validate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/temp_dir.h"
#include "supply/difficulty_data.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using D = EnumConfigDiffTypeOfMap;

// The smallest level the tests need that passes every check, so one change to it gives one error.
// Its bands rise from 40 to 90 tiles, its goal is 40, and it has nine open slots, rows 0 to 2 of
// columns -1 to 1.
MapDataLevelConfigSO SmallLevel() {
    MapDataLevelConfigSO level;
    level.FlipTime = 0.5f;
    level.Goals = {{EnumMapTypeOfGoal::AnyColor, 40}};
    level.Thresholds = {{40, 1, 3, 0, D::Easy}, {90, 2, 4, 0, D::Easy}};
    // Columns are the outer loop, so a slot's index is (col + 1) * 3 + row. Cells[4] is therefore
    // row 1, col 0, which the locked-slot case below relies on.
    for (int col = -1; col <= 1; ++col) {
        for (int row = 0; row < 3; ++row) {
            MapDataBottomCellConfig cell;
            cell.Row = row;
            cell.Col = col;
            level.LevelData.Cells.push_back(cell);
        }
    }
    return level;
}

// Builds one valid record for each class, in the order given. That order fixes the index seen in
// errors: with Easy, Medium, Hard, record [2] is Hard.
DifficultSpawnData Table(std::vector<D> classes) {
    DifficultSpawnData data;
    for (D d : classes) {
        DifficultSpawnPercentConfig r;
        r.difficultyType = d;
        // The shares of each list add up to 100: 60 and 40 here, a single 100 below with valueMin
        // 2 and valueMax 4.
        r.percentSameColorTypeInColumn = {{60, 1}, {40, -1}};
        r.percentAmountHexaInColumn = {{100, 2, 4}};
        data.listDifficultConfigs.push_back(r);
    }
    return data;
}

// The exact output of a good run, line end included. A change to the summary format or to the
// number of layouts must be made here too.
constexpr const char* kSummary60 = "60 levels, 1 difficulty table, 2 layouts, settings: ok\n";

class ValidateTest : public ::testing::Test {
protected:
    // The folder is asserted before use because an empty path would make root_ relative and put
    // the files in the working directory. A fatal failure here also keeps the test body from
    // running.
    void SetUp() override {
        // A folder of its own: a fixed name is shared by every checkout's run on the machine.
        ASSERT_FALSE(dir_.path().empty());
        root_ = dir_.path();
        // Folders must exist before the first write, since opening an output stream does not
        // create them.
        fs::create_directories(root_ / "Levels");
        for (int n = 1; n <= 60; ++n) WriteLevel(n, SmallLevel());
        WriteTable(Table({D::Easy, D::Medium, D::Hard}));
        // The shipped files are copied, so a test can break its own copy and leave the source tree
        // as it was.
        const fs::path shipped = fs::path(TESSEL_SOURCE_DIR) / "assets";
        fs::create_directories(root_ / "Layouts");
        fs::copy_file(shipped / "Layouts/Home.json", root_ / "Layouts/Home.json");
        fs::copy_file(shipped / "Layouts/Guide.json", root_ / "Layouts/Guide.json");
        fs::copy_file(shipped / "settings.json", root_ / "settings.json");
        // The leaderboard and season tables are checked on their own; here they are the shipped
        // ones.
        for (const char* name : {"RandomName.json", "RankData.json", "SeasonData.json"}) {
            fs::copy_file(fs::path(TESSEL_SOURCE_DIR) / "assets" / name, root_ / name);
        }
        // The shipped map row and buildings, for the cases that break them.
        fs::copy_file(shipped / "MapLoaders.json", root_ / "MapLoaders.json");
        fs::copy(shipped / "Maps", root_ / "Maps", fs::copy_options::recursive);
    }

    void Write(const fs::path& relative, const std::string& text) {
        // Replaces the file if it exists. The stream is a temporary, so it is flushed and closed
        // at the end of this statement and Run can read the full text. Binary mode keeps line ends
        // as given on every platform.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    void WriteLevel(int n, const MapDataLevelConfigSO& level) {
        Write("Levels/map_" + std::to_string(n) + ".json", LevelToJson(level));
    }
    // Writes level n as the small level's JSON after `change`.
    void WriteLevelJson(int n, const std::function<void(json&)>& change) {
        // Editing the JSON and not the struct lets a test write what the struct cannot hold, such
        // as a missing field.
        json j = json::parse(LevelToJson(SmallLevel()));
        change(j);
        Write("Levels/map_" + std::to_string(n) + ".json", j.dump(2));
    }
    void WriteTable(const DifficultSpawnData& data) {
        Write("Difficulty.json", DifficultSpawnDataToJson(data));
    }
    // Replaces output_ on each call, so output_ and Lines speak only of the latest run.
    int Run(std::vector<std::string> extra = {}) {
        std::ostringstream out;
        int rc = RunValidate(root_, extra, out);
        output_ = out.str();
        return rc;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(output_);
        // getline drops the final line end without adding an empty entry, so expected lists end
        // with the count line.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    fs::path root_;
    std::string output_;
};

TEST_F(ValidateTest, SoundContentPassesWithASummary) {
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(output_, kSummary60);
    Write("extra.json", LevelToJson(SmallLevel()));
    // The extra file is passed by its full path, because extras are not looked up under the root.
    // It raises the level count from 60 to 61.
    EXPECT_EQ(Run({(root_ / "extra.json").string()}), 0);
    EXPECT_EQ(output_, "61 levels, 1 difficulty table, 2 layouts, settings: ok\n");
}

TEST_F(ValidateTest, EveryErrorIsPrintedWithFileAndField) {
    // The text breaks off after 13 characters, so the parser reports column 14, just past the end.
    Write("Levels/map_7.json", "{\"Goals\": [1,");
    WriteLevelJson(8, [](json& j) { j.erase("Thresholds"); });
    WriteLevelJson(9, [](json& j) { j["LevelData"]["Cells"][0]["State"] = 42; });
    WriteLevelJson(10, [](json& j) {
        // The small level has rows 0 to 2 only, so an obstacle on row 7 has no slot under it.
        j["Obstacles"] = json::parse(R"([{"Row": 7, "Col": 0, "Kind": "ChainLock", "Cost": 20}])");
    });
    WriteLevelJson(11, [](json& j) { j["Goals"] = json::array(); });
    fs::remove(root_ / "Levels/map_60.json");

    EXPECT_EQ(Run(), 1);
    // Errors follow the order in which the files are read, so the removed map 60 comes last,
    // before the count.
    std::vector<std::string> expected = {
        "Levels/map_7.json: not valid JSON (line 1, column 14)",
        "Levels/map_8.json: Thresholds: missing",
        "Levels/map_9.json: LevelData.Cells[0].State: 42 is not an EnumStateOfBottomCell",
        "Levels/map_10.json: Obstacles[0]: no slot at Row 7, Col 0",
        "Levels/map_11.json: Goals: must hold at least one goal",
        "Levels/map_60.json: missing or unreadable (" + (root_ / "Levels/map_60.json").string() +
            ")",
        "6 errors in the content",
    };
    EXPECT_EQ(Lines(), expected) << output_;
}

// The JSON in these cases reads well, and it is the values that make the level unplayable or
// pointless. Each case breaks one rule and must give exactly one error.
TEST_F(ValidateTest, ContentRulesBeyondTheFormat) {
    struct Case {
        const char* name;
        std::function<void(MapDataLevelConfigSO&)> change;
        std::string error;
    };
    // Several cases sit right on a limit: a second band of 40 after one of 40, a target of 0, a
    // lock that costs just the target. The first-band case shows that MaxTypes is judged as
    // written: 9 is refused although such a band is held to lower colours (see
    // HighestColourABandCanMake).
    std::vector<Case> cases = {
        {"too many colours", [](auto& l) { l.Thresholds[1].MaxTypes = 8; },
         "Levels/map_4.json: Thresholds[1].MaxTypes: 8 is above the highest tile colour 7"},
        {"too many colours in the first band", [](auto& l) { l.Thresholds[0].MaxTypes = 9; },
         "Levels/map_4.json: Thresholds[0].MaxTypes: 9 is above the highest tile colour 7"},
        {"negative colours", [](auto& l) { l.Thresholds[1].MaxTypes = -1; },
         "Levels/map_4.json: Thresholds[1].MaxTypes: -1 is negative"},
        {"bands out of order", [](auto& l) { l.Thresholds[1].HexCount = 40; },
         "Levels/map_4.json: Thresholds[1].HexCount: 40 does not rise above the 40 of "
         "Thresholds[0], so the band is never used"},
        {"band of no tiles", [](auto& l) { l.Thresholds[0].HexCount = 0; },
         "Levels/map_4.json: Thresholds[0].HexCount: 0 is below 1"},
        {"nothing to clear", [](auto& l) { l.Goals[0].Target = 0; },
         "Levels/map_4.json: Goals[0].Target: 0 leaves nothing to clear"},
        {"lock that never opens",
         [](auto& l) {
             LevelObstacleConfig lock;
             lock.Row = 1;
             lock.Col = 0;
             // Equal to the goal target of 40. The cost must be strictly below it, so this is the
             // lowest cost that fails.
             lock.Cost = 40;
             l.Obstacles = {lock};
         },
         "Levels/map_4.json: Obstacles[0].Cost: 40 is not below the goal target 40, so the lock "
         "never opens"},
        {"every slot locked",
         [](auto& l) {
             for (auto& c : l.LevelData.Cells) c.State = EnumStateOfBottomCell::RV;
         },
         "Levels/map_4.json: LevelData.Cells: every slot starts locked, so no stack can be set "
         "down"},
        {"guide pointing off the board",
         [](auto& l) {
             // The first cell is a real slot and the second is not, which shows that the error
             // carries the index of the bad entry.
             l.CellsForTutorial = {{1, 0}, {5, 0}};
         },
         "Levels/map_4.json: CellsForTutorial[1]: row 5, col 0 is not a slot of the board"},
        {"guide pointing at a locked slot",
         [](auto& l) {
             // Locks the slot and then points the guide at it. The other eight slots stay open, so
             // the rule about every slot being locked does not add an error.
             l.LevelData.Cells[4].State = EnumStateOfBottomCell::RV;
             l.CellsForTutorial = {{l.LevelData.Cells[4].Row, l.LevelData.Cells[4].Col}};
         },
         "Levels/map_4.json: CellsForTutorial[0]: row 1, col 0 starts locked, so the guide "
         "points at a slot that takes no stack"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh level and overwrites map 4, so no change carries over into
        // the next.
        MapDataLevelConfigSO level = SmallLevel();
        c.change(level);
        WriteLevel(4, level);
        EXPECT_EQ(Run(), 1) << c.name;
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.error, "1 error in the content"})) << c.name;
    }

    // A colour goal asks for at least 200 tiles, so a lock of 150 under a target of 100 opens.
    MapDataLevelConfigSO red = SmallLevel();
    red.Goals = {{EnumMapTypeOfGoal::Red, 100}};
    LevelObstacleConfig lock;
    lock.Row = 1;
    lock.Col = 0;
    // Above the written target of 100 but below the 200 that counts, so a check against the
    // written number would refuse this level.
    lock.Cost = 150;
    red.Obstacles = {lock};
    WriteLevel(4, red);
    EXPECT_EQ(Run(), 0) << output_;
}

// Covers both sources of a needed difficulty: a band that names it, and the levels above 60.
TEST_F(ValidateTest, EveryDifficultyInUseNeedsARecord) {
    MapDataLevelConfigSO medium = SmallLevel();
    medium.Thresholds[1].Difficulty = D::Medium;
    WriteLevel(3, medium);
    // Map 5 needs Medium as well, yet the expected output holds one error that names only map 3,
    // the first to ask.
    WriteLevel(5, medium);
    WriteTable(Table({D::Easy, D::Hard}));
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Difficulty.json: listDifficultConfigs: no record for Medium (1), "
                           "needed by Levels/map_3.json Thresholds[1].Difficulty",
                           "1 error in the content"}));

    // Levels past 60 play every band as Hard, so Hard is needed even when no band names it.
    WriteLevel(3, SmallLevel());
    // Both levels go back to Easy bands. Otherwise the table with only Easy would lack Medium too
    // and give a second error.
    WriteLevel(5, SmallLevel());
    WriteTable(Table({D::Easy}));
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Difficulty.json: listDifficultConfigs: no record for Hard (2), "
                           "needed by levels above 60",
                           "1 error in the content"}));
}

TEST_F(ValidateTest, TheDifficultyTableIsCheckedLikeTheSpawnerNeedsIt) {
    DifficultSpawnData bad = Table({D::Easy, D::Medium, D::Hard});
    // Index 2 is Hard in this table. Raising valueMin to 5 over a valueMax of 4 turns the range
    // upside down.
    bad.listDifficultConfigs[2].percentAmountHexaInColumn[0].valueMin = 5;
    WriteTable(bad);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Difficulty.json: listDifficultConfigs[2] (Hard)."
                           "percentAmountHexaInColumn[0].valueMin: 5 is above valueMax 4",
                           "1 error in the content"}));

    // The same limits as a remote table: no stack taller than the board holds.
    DifficultSpawnData tall = Table({D::Easy, D::Medium, D::Hard});
    // The limit is 61 and not 64, as the board can add 3 bonus tiles: 61 + 3 = 64.
    tall.listDifficultConfigs[1].percentAmountHexaInColumn[0].valueMax = 1000000;
    WriteTable(tall);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Difficulty.json: listDifficultConfigs[1] (Medium)."
                           "percentAmountHexaInColumn[0].valueMax: 1000000 is above 61 (a stack "
                           "holds at most 64 tiles, 3 of them the bonus of a nearly full board)",
                           "1 error in the content"}));

    // Valid JSON with a wrong type. The parser's own message is passed on behind the file name.
    Write("Difficulty.json", R"({"listDifficultConfigs": [{"difficultyType": "hard"}]})");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines()[0],
              "Difficulty.json: listDifficultConfigs[0].difficultyType: expected an integer, "
              "found a string");

    // An empty file can be read, so the error must differ from that of the removed file below.
    Write("Difficulty.json", "");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines()[0], "Difficulty.json: holds no table");

    fs::remove(root_ / "Difficulty.json");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Lines()[0], "Difficulty.json: missing or unreadable (" +
                              (root_ / "Difficulty.json").string() + ")");
}

// Covers a bad extra file and an absent one together. For an extra the name and the opened path
// are the same, so the absent path appears twice in its message.
TEST_F(ValidateTest, ExtraFilesAreNamedAsGiven) {
    json j = json::parse(LevelToJson(SmallLevel()));
    j["Thresholds"][0]["Difficulty"] = 5;
    Write("draft.json", j.dump());
    std::string draft = (root_ / "draft.json").string();
    std::string absent = (root_ / "absent.json").string();
    EXPECT_EQ(Run({draft, absent}), 1);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  draft + ": Thresholds[0].Difficulty: 5 is not an EnumConfigDiffTypeOfMap",
                  absent + ": missing or unreadable (" + absent + ")", "2 errors in the content"}));
}

TEST_F(ValidateTest, ScreenLayoutAndBuildSettingsAreChecked) {
    // The shipped layout is edited in four places: a height of 0, an anchor above 1, one element
    // gone and one text gone. The expected list has faults in present elements first, then missing
    // elements, then missing texts.
    json layout = json::parse(std::ifstream(root_ / "Layouts/Home.json"));
    layout["elements"].erase("ButtonPlay");
    layout["elements"]["TabBar"]["size"] = {1080, 0};
    layout["elements"]["Title"]["anchor"] = {0.5, 1.5};
    layout["texts"].erase("NoLives");
    Write("Layouts/Home.json", layout.dump());
    json settings = json::parse(std::ifstream(root_ / "settings.json"));
    // The settings file still loads with this value, so the error comes from the hash check in
    // RunValidate and not from the loader.
    settings["developerPassCodeHash"] = "the-code-in-clear";
    Write("settings.json", settings.dump());

    EXPECT_EQ(Run(), 1);
    const std::vector<std::string> expected = {
        "Layouts/Home.json: elements.TabBar.size: must be positive",
        "Layouts/Home.json: elements.Title.anchor: must lie in 0..1",
        "Layouts/Home.json: elements.ButtonPlay: missing",
        "Layouts/Home.json: texts.NoLives: missing",
        "settings.json: developerPassCodeHash: not a salted pass-code hash (write one with "
        "scripts/hash-pass-code)",
        "5 errors in the content",
    };
    EXPECT_EQ(Lines(), expected) << output_;
    // The value itself is never echoed.
    EXPECT_EQ(output_.find("the-code-in-clear"), std::string::npos);
}

// Tests HighestColorIndex alone, without files. In these cases a later band gives its own MaxTypes
// but not less than 2, so 0 gives 2 and 5 gives 5. As the first band, 1 gives 2, while 3 and 5
// both give 4.
TEST(Validate, HighestColourABandCanMake) {
    struct Case {
        int maxTypes;
        bool first;
        int highest;
    };
    for (Case c : {Case{3, true, 4}, Case{5, true, 4}, Case{1, true, 2}, Case{5, false, 5},
                   Case{7, false, 7}, Case{0, false, 2}, Case{3, false, 3}}) {
        DataConfigDiffOfMapLevel band;
        band.MaxTypes = c.maxTypes;
        EXPECT_EQ(HighestColorIndex(band, c.first), c.highest)
            << c.maxTypes << (c.first ? " first" : " later");
    }
}

// Each broken map file is named with the field at fault, and nothing else is reported.
TEST_F(ValidateTest, BrokenMapContentIsNamedByFileAndField) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        const char* expected;
    };
    // Some expected texts hold numbers from the shipped files, such as the 275 of the bakery and
    // the start node 875, so they must change when that content does. Sums and start nodes are
    // tied together: raising one price by 1 makes the elements cost 276 against a stored 275.
    // Erasing entry 9, the last of ten, leaves the index and start of the others right, so only
    // the number of buildings is wrong.
    const std::vector<Case> cases = {
        {"Maps/Cottage.json", [](json& j) { j["elements"][1]["hexaPrice"] = 0; },
         "Maps/Cottage.json: elements[1].hexaPrice: must be positive"},
        {"Maps/Cottage.json",
         [](json& j) { j["elements"][0]["maxPoint"] = j["elements"][0]["minPoint"]; },
         "Maps/Cottage.json: elements[0].maxPoint: must be above minPoint"},
        {"Maps/Windmill.json", [](json& j) { j["elements"][2]["meshes"][0]["mesh"] = "teapot"; },
         "Maps/Windmill.json: elements[2].meshes[0].mesh: unknown mesh \"teapot\""},
        {"Maps/Castle.json", [](json& j) { j["elements"][0]["meshes"] = json::array(); },
         "Maps/Castle.json: elements[0].meshes: an element needs at least one mesh"},
        {"Maps/Bakery.json",
         [](json& j) {
             j["elements"][0]["hexaPrice"] = j["elements"][0]["hexaPrice"].get<int>() + 1;
         },
         "MapLoaders.json: mapBuildingLoaders[1].sumHexa: 275 but the elements of Maps/Bakery.json "
         "cost 276"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][3]["startNode"] = 0; },
         "MapLoaders.json: mapBuildingLoaders[3].startNode: must be 875, where the building before "
         "it ends"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][0]["startNode"] = 5; },
         "MapLoaders.json: mapBuildingLoaders[0].startNode: must be 0, where the building before "
         "it ends"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][2]["index"] = 7; },
         "MapLoaders.json: mapBuildingLoaders[2].index: must be 2, its place in the row"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][4]["sumHexa"] = -3; },
         "MapLoaders.json: mapBuildingLoaders[4].sumHexa: must be positive"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][5]["name"] = "../Levels/map_1"; },
         "MapLoaders.json: mapBuildingLoaders[5].name: must be 1 to 64 letters, digits, '_' or "
         "'-'"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"].erase(9); },
         "MapLoaders.json: mapBuildingLoaders: expected 10 buildings, found 9"},
    };
    const fs::path shipped = fs::path(TESSEL_SOURCE_DIR) / "assets";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Read from the shipped file and not from the test folder, so each case changes an
        // unbroken copy.
        std::ifstream in(shipped / c.file);
        json j = json::parse(in);
        c.change(j);
        Write(c.file, j.dump(1));
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.expected, "1 error in the content"}));
        // Puts the good file back. The next case may break another file, and a fault left behind
        // would add a second error to its run.
        fs::copy_file(shipped / c.file, root_ / c.file, fs::copy_options::overwrite_existing);
    }
    // All other files are whole again here, so the first line must be about the removed one. Only
    // part of it is compared, which leaves the rest of the message free.
    fs::remove(root_ / "Maps" / "Museum.json");
    EXPECT_EQ(Run(), 1);
    ASSERT_FALSE(Lines().empty());
    EXPECT_NE(Lines()[0].find("Maps/Museum.json: missing or unreadable, named by MapLoaders.json "
                              "mapBuildingLoaders[7].name"),
              std::string::npos)
        << Lines()[0];
}

// Checks the real assets in the source tree, so a content edit that breaks a rule fails here, with
// the errors shown in the test output.
TEST(Validate, TheShippedContentPasses) {
    std::ostringstream out;
    int rc = RunValidate(fs::path(TESSEL_SOURCE_DIR) / "assets", {}, out);
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_EQ(out.str(), kSummary60);
}

}  // namespace
}  // namespace tessel
