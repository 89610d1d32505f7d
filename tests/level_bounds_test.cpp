// A level file past what a board can be is refused twice over, with the same words: by
// `tessel validate`, naming the file and the field, and by the game's level start, which builds
// nothing and stores nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "board/level_check.h"
#include "platform/temp_dir.h"
#include "sim/validate.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds a throwaway assets root where sixty copies of one good level stand beside the shipped
// tables, then spoils one field of map_1 at a time and compares the exact error text. The same
// edited file feeds both RunValidate and a GameplayHarness pointed at that root, so the two
// answers can be held against one string. SetUp has to finish first, since both readers use what
// it wrote. The second test needs no fixture: it hands level records straight to the harness and
// to CheckLevel.
class LevelBoundsTest : public ::testing::Test {
protected:
    // The fatal assert stops the set-up before anything is written. With an empty root, root_ /
    // "Levels" would be a relative path and the files would land in the working directory.
    void SetUp() override {
        // A folder of its own: a fixed name is shared by every checkout's run on the machine.
        ASSERT_FALSE(dir_.path().empty());
        root_ = dir_.path();
        fs::create_directories(root_ / "Levels");
        // Everything but the levels as the game ships it, so only the levels under test differ.
        for (const fs::directory_entry& e :
             fs::directory_iterator(fs::path(TESSEL_SOURCE_DIR) / "assets")) {
            if (e.path().filename() == "Levels") continue;
            // Without the recursive option fs::copy takes only the files directly inside a folder,
            // and anything nested deeper in the assets would be lost.
            fs::copy(e.path(), root_ / e.path().filename(), fs::copy_options::recursive);
        }
        // The passing test expects "60 levels" in the report, so this count and that text change
        // together.
        for (int n = 1; n <= 60; ++n) WriteLevel(n, GoodLevel());
    }

    // Holds one of each optional part that the cases edit: a gift at Obstacles[0], a lock at
    // Obstacles[1], one piece and one tutorial cell. The cases address them by index, so
    // reordering or dropping one breaks them.
    static json GoodLevel() {
        MapDataLevelConfigSO level = testing::RectLevel(1, 3, 150);
        LevelObstacleConfig gift;
        gift.Row = 2;
        gift.Col = 1;
        gift.kind = LevelObstacleConfig::Kind::Gift;
        gift.GiftType = EnumStateOfBottomCell::Ice;
        LevelObstacleConfig lock;
        lock.Row = 2;
        lock.Col = -1;
        // 60 lies below the goal target of 150, so this lock can open. The last case raises the
        // cost past the target to provoke the refusal.
        lock.Cost = 60;
        level.Obstacles = {gift, lock};
        level.LevelData.Pieces = {{{EnumHexaColorType::Red}}};
        level.CellsForTutorial = {{0, 1}};
        return json::parse(LevelToJson(level));
    }
    // Opening the stream truncates, so writing level 1 again replaces the previous case's file.
    // The temporary stream closes at the end of the statement, which puts the whole text in the
    // file before anything reads it.
    void WriteLevel(int n, const json& level) {
        std::ofstream(root_ / ("Levels/map_" + std::to_string(n) + ".json")) << level.dump();
    }
    // Returns the whole report split into lines, so a test that compares it fails on an extra
    // error or a missing closing line as well as on wrong wording.
    std::vector<std::string> Validate() {
        std::ostringstream out;
        RunValidate(root_, {}, out);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    fs::path root_;
};

TEST_F(LevelBoundsTest, TheGoodLevelPassesAndStarts) {
    EXPECT_EQ(Validate(),
              std::vector<std::string>{"60 levels, 1 difficulty table, 2 layouts, settings: ok"});
    // No level record is handed over here, so the harness takes the level from the files under
    // assetsRoot.
    testing::GameplayHarness::Options options;
    options.assetsRoot = root_.string();
    testing::GameplayHarness h(std::nullopt, options);
    EXPECT_TRUE(h.generator()->levelStarted) << h.generator()->levelError;
    EXPECT_EQ(h.mc()->bottomCells.size(), 9u);
}

TEST_F(LevelBoundsTest, FieldsBeyondABoardAreRefusedByValidateAndByTheLevelStart) {
    // The written return type matters: without it the lambda would return a copy, and the
    // assignments below would leave the level unchanged.
    auto cell = [](json& j, int i) -> json& { return j["LevelData"]["Cells"][i]; };
    struct Case {
        std::function<void(json&)> change;
        std::string error;  // after "Levels/map_1.json: "
    };
    // Many values sit one step past a limit, such as -65 against -64..64, 65 colours against 64 or
    // 17 goals against 16. Others sit at the ends of int, where careless arithmetic would
    // overflow. The lambdas capture cell by reference, so it has to outlive this list.
    const std::vector<Case> cases = {
        {[&](json& j) { cell(j, 0)["Row"] = 2147483647; },
         "LevelData.Cells[0].Row: 2147483647 is outside -64..64"},
        {[&](json& j) { cell(j, 4)["Row"] = -65; },
         "LevelData.Cells[4].Row: -65 is outside -64..64"},
        {[&](json& j) { cell(j, 1)["Col"] = -2147483648LL; },
         "LevelData.Cells[1].Col: -2147483648 is outside -32..32"},
        {[&](json& j) { cell(j, 2)["Cost"] = -1000000000; },
         "LevelData.Cells[2].Cost: -1000000000 is outside 0..1000000"},
        {[&](json& j) { cell(j, 2)["CoinCost"] = 1000001; },
         "LevelData.Cells[2].CoinCost: 1000001 is outside 0..1000000"},
        {[&](json& j) { cell(j, 3)["NeighbourSortPriority"] = -5000; },
         "LevelData.Cells[3].NeighbourSortPriority: -5000 is outside -1000..1000"},
        {[&](json& j) { cell(j, 3)["Types"] = json(std::vector<int>(100000, 4)); },
         "LevelData.Cells[3].Types: 100000 colours, more than the 64 a level may hold"},
        {[&](json& j) {
             // Rows here run up to 19999, well past the row limit of 64, yet a single error is
             // expected: an oversized list is reported by its count and not slot by slot.
             json cells = json::array();
             for (int r = 0; r < 20000; ++r)
                 cells.push_back({{"Row", r}, {"Col", 0}, {"State", 0}});
             j["LevelData"]["Cells"] = cells;
             // The gift in column 1 and the lock in column -1 have no slot on this one-column
             // board, so they go, leaving the count as the one thing wrong.
             j.erase("Obstacles");
         },
         "LevelData.Cells: 20000 slots, more than the 1024 a level may hold"},
        {[&](json& j) { j["LevelData"]["Pieces"][0]["Types"] = json(std::vector<int>(65, 1)); },
         "LevelData.Pieces[0].Types: 65 colours, more than the 64 a level may hold"},
        {[&](json& j) { j["Goals"][0]["Target"] = -5; },
         "Goals[0].Target: -5 leaves nothing to clear"},
        {[&](json& j) {
             // Replaces the goal whole, so it carries only a type and a target. The wording must
             // match that of the previous case, where the rest of the goal was kept.
             j["Goals"][0] = {{"Type", 4}, {"Target", -5}};
         },
         "Goals[0].Target: -5 leaves nothing to clear"},
        {[&](json& j) { j["Goals"][0]["Target"] = 1000001; },
         "Goals[0].Target: 1000001 is outside 1..1000000"},
        {[&](json& j) { j["Goals"] = json(std::vector<json>(17, j["Goals"][0])); },
         "Goals: 17 goals, more than the 16 a level may hold"},
        {[&](json& j) { j["Thresholds"][2]["HexCount"] = 2147483647; },
         "Thresholds[2].HexCount: 2147483647 is outside 1..1000000"},
        {[&](json& j) { j["Thresholds"][0]["MaxTypesInStack"] = 9; },
         "Thresholds[0].MaxTypesInStack: 9 is outside 0..8"},
        {[&](json& j) { j["Thresholds"][1]["HalfHexProbability"] = -1; },
         "Thresholds[1].HalfHexProbability: -1 is outside 0..100"},
        {[&](json& j) { j["Time"] = -1; }, "Time: -1 is outside 0..86400"},
        {[&](json& j) { j["Moves"] = 2000000000; }, "Moves: 2000000000 is outside 0..100000"},
        {[&](json& j) { j["PreCreatedHex"] = 5000; }, "PreCreatedHex: 5000 is outside 0..1024"},
        {[&](json& j) { j["FlipTime"] = 1e30; }, "FlipTime: 1e+30 is outside 0..60"},
        {[&](json& j) { j["TutorialSteps"] = -3; }, "TutorialSteps: -3 is outside 0..100"},
        {[&](json& j) { j["CellsForTutorial"][0]["y"] = 99999; },
         "CellsForTutorial[0].y: 99999 is outside -32..32"},
        {[&](json& j) { j["Obstacles"][0]["Steps"] = 2147483647; },
         "Obstacles[0].Steps: 2147483647 is outside 1..20"},
        {[&](json& j) { j["Obstacles"][1]["Cost"] = 2147483647; },
         "Obstacles[1].Cost: 2147483647 is not below the goal target 150, so the lock never "
         "opens"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the edits from adding up, so exactly one error is due
        // each time.
        json level = GoodLevel();
        c.change(level);
        WriteLevel(1, level);
        const std::string error = "Levels/map_1.json: " + c.error;
        EXPECT_EQ(Validate(), (std::vector<std::string>{error, "1 error in the content"}));

        testing::GameplayHarness::Options options;
        options.assetsRoot = root_.string();
        testing::GameplayHarness h(std::nullopt, options);
        // The same lines run for every case, so the error is streamed to show which one failed.
        EXPECT_FALSE(h.generator()->levelStarted) << error;
        EXPECT_EQ(h.generator()->levelError, error);
        EXPECT_TRUE(h.mc()->bottomCells.empty()) << error;
        EXPECT_TRUE(h.spawner()->listCols.empty()) << error;
        EXPECT_EQ(h.store.size(), 0u) << error;
    }
}

// Records handed to the level start directly (the driver's and the simulator's set-ups) go
// through the same check as files.
TEST(LevelBounds, RecordsHandedOverDirectlyAreCheckedLikeFiles) {
    // No file is written for this record, yet the message still names level 1's file, the same
    // prefix the file cases get.
    MapDataLevelConfigSO far = testing::RectLevel(1, 2);
    far.LevelData.Cells[0].Row = 2147483647;
    testing::GameplayHarness h(far);
    EXPECT_FALSE(h.generator()->levelStarted);
    EXPECT_EQ(h.generator()->levelError,
              "Levels/map_1.json: LevelData.Cells[0].Row: 2147483647 is outside -64..64");
    EXPECT_TRUE(h.mc()->bottomCells.empty());
    EXPECT_EQ(h.store.size(), 0u);

    // Both locks keep their default place, Row 0 and Col 0, so the second collides with the first.
    // CheckLevel puts the name it is given in front of the message, here x.json.
    MapDataLevelConfigSO lockedTwice = testing::RectLevel(1, 2);
    LevelObstacleConfig lock;
    lock.Cost = 10;
    lockedTwice.Obstacles = {lock, lock};
    EXPECT_EQ(CheckLevel(lockedTwice, "x.json"),
              std::vector<std::string>{"x.json: Obstacles[1]: a second obstacle at Row 0, Col 0 "
                                       "(the first is Obstacles[0])"});
}

}  // namespace
}  // namespace tessel
