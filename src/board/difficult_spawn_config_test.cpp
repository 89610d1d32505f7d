/*
 * Checks which difficulty table ends up in force, using a temporary asset folder, an in-memory log
 * and an optional remote service. The Easy record's match percent tells tables apart: 80 is the
 * authored one, 15 the remote one. Remote has to be called before Make, because the component
 * picks its table as soon as it is added. The last two tests go on to a running spawner and to the
 * real asset.
 */
#include "board/difficult_spawn_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/remote_config_controller.h"
#include "platform/temp_dir.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::Record;

// Builds a valid table in which only easyMatch varies. In the size entries the numbers are weight,
// minimum and maximum, so Easy stacks have 2 or 3 tiles.
DifficultSpawnData Table(int easyMatch) {
    DifficultSpawnData data;
    data.listDifficultConfigs = {
        Record(EnumConfigDiffTypeOfMap::Easy, {{100, 1}}, {{100, 2, 3}}, easyMatch),
        Record(EnumConfigDiffTypeOfMap::Medium, {{100, 2}}, {{100, 3, 4}}, 40),
        Record(EnumConfigDiffTypeOfMap::Hard, {{100, -1}}, {{100, 4, 5}}, 30),
    };
    return data;
}

class DifficultSpawnConfigTest : public ::testing::Test {
protected:
    DifficultSpawnConfigTest() {
        world.assets().SetRoot(dir.path());
        WriteAuthored(DifficultSpawnDataToJson(Table(80)));
    }
    ~DifficultSpawnConfigTest() override {
        // The controller was given the address of configData, which is declared after world and so
        // is destroyed before it. Removing the service here ends that use while configData still
        // exists.
        if (service) world.DestroyImmediate(service->gameObject());
    }
    void WriteAuthored(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // component loads it. A later call overwrites the file.
        std::ofstream(dir.path() / "Difficulty.json") << text;
    }
    // With nullopt the service and its controller exist but carry no table, which differs from
    // having no service.
    void Remote(std::optional<DifficultSpawnData> data) {
        service = world.CreateObject("GameService")->AddComponent<GameServiceController>();
        auto controller = std::make_unique<RemoteConfigController>(&configData);
        controller->difficultSpawnData = std::move(data);
        service->SetConfigController(std::move(controller));
    }
    DifficultSpawnConfig* Make() {
        return world.CreateObject("NextCellSpawner")->AddComponent<DifficultSpawnConfig>();
    }

    TempDir dir;
    engine::World world;
    engine::MemoryLogSink log;
    RemoteConfigData configData;
    GameServiceController* service = nullptr;
};

TEST_F(DifficultSpawnConfigTest, WithoutRemoteTableTheAuthoredRecordsApply) {
    DifficultSpawnConfig* config = Make();
    ASSERT_EQ(config->listDifficultConfigs.size(), 3u);
    EXPECT_EQ(config->listDifficultConfigs[0].percentMatchHexaColorOnMap, 80);
    // The first component ran with no service at all; this one finds a service whose table is
    // absent. Both must end with the authored 80.
    Remote(std::nullopt);
    DifficultSpawnConfig* again = Make();
    EXPECT_EQ(again->listDifficultConfigs[0].percentMatchHexaColorOnMap, 80);
}

TEST_F(DifficultSpawnConfigTest, RemoteTableReplacesTheAuthoredOne) {
    Remote(Table(15));
    DifficultSpawnConfig* config = Make();
    ASSERT_EQ(config->listDifficultConfigs.size(), 3u);
    EXPECT_EQ(config->listDifficultConfigs[0].percentMatchHexaColorOnMap, 15);
}

TEST_F(DifficultSpawnConfigTest, RemoteTableTheSpawnerCannotUseIsRejected) {
    struct Case {
        const char* name;
        DifficultSpawnData table;
    };
    // Each bad table is a valid Table(15) with one thing spoilt. A result of 80 therefore means it
    // was rejected, and 15 would mean it got through.
    DifficultSpawnData emptySizes = Table(15);
    emptySizes.listDifficultConfigs[1].percentAmountHexaInColumn.clear();
    DifficultSpawnData negative = Table(15);
    negative.listDifficultConfigs[2].percentSameColorTypeInColumn[0].percent = -5;
    DifficultSpawnData inverted = Table(15);
    inverted.listDifficultConfigs[0].percentAmountHexaInColumn[0] = {100, 5, 2};
    DifficultSpawnData noHard = Table(15);
    noHard.listDifficultConfigs.pop_back();
    DifficultSpawnData millionTiles = Table(15);
    // The weight and the order of the bounds are valid here; only the maximum height is out of
    // range.
    millionTiles.listDifficultConfigs[1].percentAmountHexaInColumn[0] = {100, 1, 1000000};
    const Case cases[] = {{"empty sizes", emptySizes},
                          {"negative weight", negative},
                          {"min above max", inverted},
                          {"no hard record", noHard},
                          {"stacks taller than the board holds", millionTiles}};
    for (const Case& c : cases) {
        // The previous case's service and log lines are removed, so neither an old table nor an
        // old message can satisfy this case.
        if (service) world.DestroyImmediate(service->gameObject());
        log.Clear();
        Remote(c.table);
        DifficultSpawnConfig* config = Make();
        EXPECT_EQ(config->listDifficultConfigs[0].percentMatchHexaColorOnMap, 80) << c.name;
        // The prefix is the source name that ApplyTable puts before the reason; the next check
        // wants the reason to name the offending field.
        EXPECT_TRUE(log.Contains("diff_config: ")) << c.name;
        EXPECT_TRUE(log.Contains("listDifficultConfigs")) << c.name;
    }
}

TEST_F(DifficultSpawnConfigTest, UnreadableAuthoredFileIsNamedAndLeavesNoRecords) {
    // This is well-formed JSON, but the parser does not accept the word as a difficultyType.
    // Nothing was loaded earlier, so the list stays empty.
    WriteAuthored("{\"listDifficultConfigs\": [ {\"difficultyType\": \"easy\"} ]}");
    DifficultSpawnConfig* config = Make();
    EXPECT_TRUE(config->listDifficultConfigs.empty());
    EXPECT_TRUE(log.Contains("Difficulty.json"));
    EXPECT_TRUE(log.Contains("difficultyType"));
}

TEST(DifficultSpawnConfigSpawnerTest, FirstRecordOfAClassIsUsed) {
    GameplayHarness::Options options;
    options.difficulty = Table(15).listDifficultConfigs;
    // The order becomes Easy 15, Easy 99, Medium, Hard. The second Easy record makes stacks of
    // exactly 5 tiles, so sizes of 2 to 3 below prove that the spawner drew from the first.
    options.difficulty.insert(options.difficulty.begin() + 1,
                              Record(EnumConfigDiffTypeOfMap::Easy, {{100, 2}}, {{100, 5, 5}}, 99));
    GameplayHarness h(testing::RectLevel(1, 2), options);
    ASSERT_TRUE(h.generator()->levelStarted);
    EXPECT_EQ(h.spawner()->currentDiffValueConfig->percentMatchHexaColorOnMap, 15);
    for (const HexaCellColumn* col : h.spawner()->listCols) {
        EXPECT_GE(col->listCellColors.size(), 2u);
        EXPECT_LE(col->listCellColors.size(), 3u);
    }
}

TEST(DifficultSpawnConfigSpawnerTest, RealAuthoredTableServesEveryClass) {
    engine::World world;
    world.assets().SetRoot(std::string(TESSEL_SOURCE_DIR) + "/assets");
    engine::MemoryLogSink log;
    auto* config = world.CreateObject("c")->AddComponent<DifficultSpawnConfig>();
    // A rejected or unreadable asset leaves the list empty, and the last log line is printed to
    // say why.
    ASSERT_FALSE(config->listDifficultConfigs.empty())
        << (log.lines().empty() ? "" : log.lines().back().text);
    DifficultSpawnData table{config->listDifficultConfigs};
    EXPECT_EQ(ValidateDifficultSpawnData(table, DifficultSpawnConfig::AllDifficulties()), "");
}

}  // namespace
}  // namespace tessel
