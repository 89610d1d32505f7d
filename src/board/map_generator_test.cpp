/*
 * Checks level start through complete runs: a GameplayHarness is given a level, and the tests read
 * the resulting slots, goal texts, camera, tray and log, or the error when the level is refused.
 * Rules that are static functions, such as slot positions, goal target and screen fitting, are
 * called directly, mostly with tables of cases. The expected numbers lean on the fixture's
 * defaults: a tray at z = -4, player level 1 and a spacing of 2.
 */
#include "board/map_generator.h"

#include <gtest/gtest.h>

#include "board/camera_resize.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::LevelWith;
using testing::RectLevel;
using testing::SlotSpec;

// Covers the successful path at once: slots, tray stacks, and the goal as the counter and the
// screen show it. The target of 150 lies under the 200 floor, so it would read 200 if AnyColor
// lost its exemption.
TEST(MapGeneratorTest, LevelStartBuildsSlotsGoalAndFullTray) {
    GameplayHarness h(RectLevel(1, 3, 150));
    ASSERT_TRUE(h.generator()->levelStarted) << h.generator()->levelError;
    EXPECT_EQ(h.mc()->bottomCells.size(), 9u);
    EXPECT_EQ(h.spawner()->listCols.size(), 3u);
    EXPECT_EQ(h.goal()->goalTargetHexa, 150);
    EXPECT_EQ(h.goal()->textCount->text, "0/150");
    EXPECT_EQ(h.goal()->textWinHexa->text, "150");
    EXPECT_EQ(h.ui()->textLevelMain->text, "LEVEL 1");
    EXPECT_EQ(h.ui()->textStartGoalHexa->text, "150");
    for (BottomCell* c : h.mc()->bottomCells) EXPECT_TRUE(c->IsFree());
}

TEST(MapGeneratorTest, SlotPositionsFollowTheGrid) {
    struct Case {
        int row, col;
        glm::vec3 expected;
    };
    // Odd columns, negative ones included, are raised by half of the spacing: row 0, column -1
    // gives z = 0 + 1 = 1, while row 2, column -2 stays at z = 4.
    const Case cases[] = {
        {0, -1, {-1.8f, 0.0f, 1.0f}}, {0, 0, {0.0f, 0.0f, 0.0f}},   {0, 1, {1.8f, 0.0f, 1.0f}},
        {2, -2, {-3.6f, 0.0f, 4.0f}}, {-1, 3, {5.4f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        glm::vec3 p = MapGenerator::CellPosition(c.row, c.col, 2.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.row << "," << c.col;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.row << "," << c.col;
    }
}

TEST(MapGeneratorTest, GoalTargetRule) {
    struct Case {
        EnumMapTypeOfGoal type;
        int target;
        int expected;
    };
    // Targets on both sides of the 200 floor: 199 is raised, 200 and 350 stay, and AnyColor keeps
    // even 20.
    const Case cases[] = {
        {EnumMapTypeOfGoal::Red, 150, 200},    {EnumMapTypeOfGoal::AnyColor, 150, 150},
        {EnumMapTypeOfGoal::Red, 350, 350},    {EnumMapTypeOfGoal::AnyColor, 350, 350},
        {EnumMapTypeOfGoal::None, 199, 200},   {EnumMapTypeOfGoal::Ice, 200, 200},
        {EnumMapTypeOfGoal::AnyColor, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapGenerator::GoalTarget({c.type, c.target}), c.expected)
            << static_cast<int>(c.type) << " " << c.target;
    }
}

TEST(MapGeneratorTest, GoalTargetReachesTheCounterAtLevelStart) {
    GameplayHarness h(LevelWith({{0, 0}, {1, 0}}, 150, EnumMapTypeOfGoal::Red));
    EXPECT_EQ(h.goal()->goalTargetHexa, 200);
    EXPECT_EQ(h.goal()->textLoseHexa->text, "200");
}

TEST(MapGeneratorTest, CopiesRowColumnAndStateAndLocksOnlyAdSlots) {
    GameplayHarness h(LevelWith({{0, 0, EnumStateOfBottomCell::RV},
                                 {1, 0, EnumStateOfBottomCell::Cost},
                                 {0, 1, EnumStateOfBottomCell::Ice},
                                 {1, 1, EnumStateOfBottomCell::Dead}}));
    BottomCell* ad = h.Cell(0, 0);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->isLocked);
    EXPECT_TRUE(ad->goLockView->activeSelf());
    EXPECT_EQ(ad->meshRenderer->activeMaterial(), h.spawner()->matBottomCellLocked);
    // These three states are copied but do not lock the slot; even Dead still counts as free here.
    for (auto [row, col, state] : {std::tuple{1, 0, EnumStateOfBottomCell::Cost},
                                   std::tuple{0, 1, EnumStateOfBottomCell::Ice},
                                   std::tuple{1, 1, EnumStateOfBottomCell::Dead}}) {
        BottomCell* c = h.Cell(row, col);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->cellState, state);
        EXPECT_FALSE(c->isLocked);
        EXPECT_FALSE(c->goLockView->activeSelf());
        EXPECT_TRUE(c->IsFree());
    }
}

TEST(MapGeneratorTest, CameraWidensOnlyBeyondTwoColumns) {
    struct Case {
        int largestColumn;
        float growth;
        bool logged;
    };
    // Growth is 2.64 for each column past the second: 3 gives 2.64 and 4 gives 2 * 2.64 = 5.28.
    const Case cases[] = {{1, 0.0f, false}, {2, 0.0f, false}, {3, 2.64f, true}, {4, 5.28f, true}};
    for (const Case& c : cases) {
        // The negative side decides as well: the largest absolute column counts.
        GameplayHarness h(LevelWith({{0, 0}, {0, -c.largestColumn}, {1, 1}}));
        // The harness camera has already been fitted to the screen, so the growth is measured on
        // top of the fitted size, not the scene's own.
        const float fitted = CameraResize::FittedSize(
            GameplayHarness::kSceneCameraSize, h.world.screen().width, h.world.screen().height);
        EXPECT_NEAR(h.mc()->m_camera->orthographicSize, fitted + c.growth, 1e-4f)
            << c.largestColumn;
        EXPECT_EQ(h.log.Count("maxX " + std::to_string(c.largestColumn)), c.logged ? 1 : 0)
            << c.largestColumn;
    }
}

TEST(MapGeneratorTest, BoardMovesClearOfTheTray) {
    // The tray stands at z = -4; slots at row r and even columns stand at z = 2r before the shift.
    struct Case {
        int nearestRow;
        float expectedShift;
    };
    // The shift is 2.54 minus the gap to the tray. Row -4 stands at z = -8, a gap of -4, hence
    // 6.54; row 0 has a gap of 4, already past 2.54, hence 0.
    const Case cases[] = {
        {-4, 6.54f},  // 4 units short of the tray line
        {-2, 2.54f},  // on the tray line
        {-1, 0.54f},  // 2 units beyond
        {0, 0.0f},    // 4 units beyond: stays
    };
    for (const Case& c : cases) {
        // The other two slots stand further off, by 2 for the next row and 1 for the odd column,
        // so the slot at (nearestRow, 0) decides.
        GameplayHarness h(LevelWith({{c.nearestRow, 0}, {c.nearestRow + 1, 0}, {c.nearestRow, 1}}));
        const float trayZ = h.spawner()->gameObject()->position().z;
        ASSERT_NEAR(trayZ, -4.0f, 1e-5f) << "the table assumes the authored tray position";
        EXPECT_NEAR(h.generator()->gameObject()->position().z, c.expectedShift, 1e-4f)
            << c.nearestRow;
        const float nearestZ = h.Cell(c.nearestRow, 0)->gameObject()->position().z;
        EXPECT_GE(nearestZ - trayZ, 2.54f - 1e-4f) << c.nearestRow;
    }
}

TEST(MapGeneratorTest, BoardTwoUnitsBeyondTheTrayMovesByPointFiftyFour) {
    // Nearest slot at z = -2 with the tray at -4.
    MapDataLevelConfigSO level = LevelWith({{-1, 0}, {0, 0}});
    GameplayHarness h(level);
    EXPECT_NEAR(h.generator()->gameObject()->position().z, 0.54f, 1e-4f);
}

TEST(MapGeneratorTest, ScreenFitting) {
    // A screen taller than 9:16 scales the size by the ratio of the aspects: 10 * (1950 / 900) /
    // (16 / 9) = 12.1875.
    EXPECT_NEAR(CameraResize::FittedSize(10.0f, 900, 1950), 12.1875f, 1e-3f);  // 9:19.5
    EXPECT_FLOAT_EQ(CameraResize::FittedSize(10.0f, 900, 1600), 10.0f);        // 9:16
    EXPECT_FLOAT_EQ(CameraResize::FittedSize(10.0f, 1200, 1600), 10.0f);       // wider stays
}

TEST(MapGeneratorTest, LevelAssetNumberWrapsAtSixty) {
    EXPECT_EQ(LevelAssetPath(60), "Levels/map_60");
    EXPECT_EQ(LevelAssetPath(61), "Levels/map_1");
    // A plain remainder would turn 120 into 0; the last file must be used instead.
    EXPECT_EQ(LevelAssetPath(120), "Levels/map_60");
}

TEST(MapGeneratorTest, InvalidLevelDoesNotStartAndSaysWhy) {
    struct Case {
        const char* name;
        MapDataLevelConfigSO level;
        const char* field;
    };
    MapDataLevelConfigSO noGoal = RectLevel(1, 2);
    noGoal.Goals.clear();
    MapDataLevelConfigSO noBands = RectLevel(1, 2);
    noBands.Thresholds.clear();
    MapDataLevelConfigSO noSlots = RectLevel(1, 2);
    noSlots.LevelData.Cells.clear();
    // The error must name index 2, the second appearance of slot (0, 0), not the first.
    MapDataLevelConfigSO twice = LevelWith({{0, 0}, {1, 0}, {0, 0}});
    MapDataLevelConfigSO tooManyColours = RectLevel(1, 2);
    tooManyColours.Thresholds[1].MaxTypes = 8;
    const Case cases[] = {{"no goal", noGoal, "Goals"},
                          {"no band", noBands, "Thresholds"},
                          {"no slot", noSlots, "LevelData.Cells"},
                          {"slot twice", twice, "LevelData.Cells[2]"},
                          {"colours", tooManyColours, "Thresholds[1].MaxTypes"}};
    for (const Case& c : cases) {
        GameplayHarness h(c.level);
        EXPECT_FALSE(h.generator()->levelStarted) << c.name;
        // A level handed over directly is still reported under the asset path of the player's
        // level.
        EXPECT_NE(h.generator()->levelError.find("Levels/map_1.json"), std::string::npos)
            << h.generator()->levelError;
        EXPECT_NE(h.generator()->levelError.find(c.field), std::string::npos)
            << h.generator()->levelError;
        EXPECT_TRUE(h.log.Contains(h.generator()->levelError)) << c.name;
        // Validation comes before GenerateHolder and the tray refill, so a refused level leaves no
        // slots, stacks or stored data.
        EXPECT_TRUE(h.mc()->bottomCells.empty()) << c.name;
        EXPECT_TRUE(h.spawner()->listCols.empty()) << c.name;
        EXPECT_EQ(h.store.size(), 0u) << c.name;
    }
}

TEST(MapGeneratorTest, MissingDifficultyRecordStopsTheLevel) {
    GameplayHarness::Options options;
    options.difficulty = {
        testing::FixtureDifficulty()[0]};  // Easy only; the fixture bands use Medium too
    // The refusal comes from the later part of ValidateForPlay, which compares the level's bands
    // with the spawner's difficulty records.
    GameplayHarness h(RectLevel(1, 2), options);
    EXPECT_FALSE(h.generator()->levelStarted);
    EXPECT_NE(h.generator()->levelError.find("Thresholds"), std::string::npos)
        << h.generator()->levelError;
}

TEST(MapGeneratorTest, MissingLevelFileNamesTheFile) {
    GameplayHarness::Options options;
    options.playerLevel = 7;
    options.assetsRoot = std::string(TESSEL_SOURCE_DIR) + "/no-such-assets";
    // No preset level, so StartLevel goes to the asset loader, and the missing directory makes it
    // fail.
    GameplayHarness h(std::nullopt, options);
    EXPECT_FALSE(h.generator()->levelStarted);
    EXPECT_NE(h.generator()->levelError.find("map_7"), std::string::npos)
        << h.generator()->levelError;
    EXPECT_TRUE(h.mc()->bottomCells.empty());
    EXPECT_EQ(h.store.size(), 1u);  // only the level the test itself stored
}

}  // namespace
}  // namespace tessel
