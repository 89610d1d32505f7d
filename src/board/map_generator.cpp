/*
 * Turns the player's level number into a playable board. StartLevel takes the level record from
 * the preset or the assets, validates it, and then builds the slots, lets obstacle code in, sets
 * the goal and refills the tray, in that order. A failure before the build goes through Fail,
 * which logs, stores the message and leaves the board unbuilt. GenerateHolder also fits the camera
 * and the board's position to the slots it made.
 */
#include "board/map_generator.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/board_screen.h"
#include "board/bottom_cell.h"
#include "board/difficult_spawn_config.h"
#include "board/goal_process.h"
#include "board/level_check.h"
#include "board/map_controller.h"
#include "board/next_cell_spawner.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace tessel {
void MapGenerator::Awake() {
    instance = this;
}

void MapGenerator::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MapGenerator::Start() {
    StartLevel();
}

glm::vec3 MapGenerator::CellPosition(int row, int col, float spacing) {
    // The bit test holds for negative columns too, where col % 2 would give -1. Odd columns sit
    // half a spacing further: with spacing 2, row -1 and column 3 give x = 5.4 and z = -2 + 1 =
    // -1.
    const bool odd = (col & 1) != 0;
    return {spacing * static_cast<float>(col) * kColumnFactor, 0.0f,
            spacing * static_cast<float>(row) + (odd ? spacing / 2.0f : 0.0f)};
}

int MapGenerator::GoalTarget(const DataConfigMaxGoalOfMap& goal) {
    return LevelGoalTarget(goal);
}

bool MapGenerator::Fail(std::string error) {
    // Logged first, because the move below takes the string's contents.
    engine::Debug::LogError(error);
    levelError = std::move(error);
    levelStarted = false;
    return false;
}

std::string MapGenerator::ValidateForPlay(const MapDataLevelConfigSO& level,
                                          std::string_view source) const {
    const std::string file(source);
    // The same check as `tessel validate`, so the game refuses exactly what it refuses.
    if (std::vector<std::string> errors = CheckLevel(level, source); !errors.empty())
        return errors.front();
    const NextCellSpawner* spawner = NextCellSpawner::instance;
    if (spawner && spawner->difficultSpawnConfig) {
        std::vector<EnumConfigDiffTypeOfMap> needed;
        // Past the last level file the bands' own difficulties no longer count and Hard is the one
        // record needed: with 60 files, level 61 checks Hard alone.
        const bool hard = spawner->currentLevel > maxCountOfMapFile;
        for (const auto& band : level.Thresholds) {
            EnumConfigDiffTypeOfMap d = hard ? EnumConfigDiffTypeOfMap::Hard : band.Difficulty;
            if (std::find(needed.begin(), needed.end(), d) == needed.end()) needed.push_back(d);
        }
        DifficultSpawnData table{spawner->difficultSpawnConfig->listDifficultConfigs};
        std::string err = ValidateDifficultSpawnData(table, needed);
        if (!err.empty()) return "difficulty records (needed by " + file + " Thresholds): " + err;
    }
    return {};
}

bool MapGenerator::StartLevel() {
    levelStarted = false;
    levelError.clear();
    const int level = UserData::level;
    const std::string source = LevelAssetPath(level, maxCountOfMapFile) + ".json";

    MapDataLevelConfigSO loaded;
    if (presetLevelConfig) {
        loaded = *presetLevelConfig;
    } else {
        LevelLoadResult result =
            LoadLevelAsset(world().assets(), LevelAssetNumber(level, maxCountOfMapFile));
        if (!result.level)
            return Fail(result.error.empty() ? source + ": could not be read" : result.error);
        loaded = std::move(*result.level);
    }
    if (std::string err = ValidateForPlay(loaded, source); !err.empty())
        return Fail(std::move(err));

    // Stored only after validation, so a refused level leaves the previous levelConfig in place.
    levelConfig = std::move(loaded);
    GenerateHolder();
    if (onSlotsCreated) onSlotsCreated(*this);
    UpdateData();
    if (NextCellSpawner* spawner = NextCellSpawner::instance) spawner->RespawnNextColumns();
    levelStarted = true;
    return true;
}

void MapGenerator::GenerateHolder() {
    MapController* mc = MapController::instance;
    std::vector<BottomCell*> created;
    int largestColumn = 0;
    BottomCell* nearest = nullptr;
    float nearestZ = 0;

    for (const MapDataBottomCellConfig& record : levelConfig.LevelData.Cells) {
        engine::GameObject* object = world().Instantiate(bottomCellTemplate, cellHolder);
        if (!object) continue;
        BottomCell* cell = object->GetComponent<BottomCell>();
        if (!cell) continue;
        object->SetPosition(CellPosition(record.Row, record.Col, spacing));
        cell->row = record.Row;
        cell->col = record.Col;
        cell->cellState = record.State;
        if (record.State == EnumStateOfBottomCell::RV) cell->UpdateLockView(true);
        // Absolute value, so a board reaching to column -3 widens the camera as much as one
        // reaching to 3.
        largestColumn = std::max(largestColumn, std::abs(record.Col));
        const float z = object->position().z;
        if (!nearest || z < nearestZ) {
            nearest = cell;
            nearestZ = z;
        }
        created.push_back(cell);
    }
    // Run after the loop, because a slot's neighbours may be created later than the slot itself.
    ComputeNeighbours(created);

    if (largestColumn > kWideBoardColumns) {
        engine::Debug::Log("maxX " + std::to_string(largestColumn));
        if (mc && mc->m_camera) {
            // Added to the current size, so a second call would widen again. Column 4 gives (4 -
            // 2) * 2.64 = 5.28.
            mc->m_camera->orthographicSize +=
                static_cast<float>(largestColumn - kWideBoardColumns) * kCameraGrowthPerColumn;
        }
    }

    if (nearest && NextCellSpawner::instance) {
        // Distance from the tray to the nearest slot. A slot at z = -2 and a tray at -4 give 2, so
        // the board moves 2.54 - 2 = 0.54 away; at 2.54 or more it stays.
        const float d = nearestZ - NextCellSpawner::instance->gameObject()->position().z;
        if (d < kTrayClearance) {
            gameObject()->SetPosition(gameObject()->position() +
                                      glm::vec3(0.0f, 0.0f, kTrayClearance - d));
        }
    }
}

void MapGenerator::UpdateData() {
    if (levelConfig.Goals.empty()) return;
    const int target = GoalTarget(levelConfig.Goals.front());
    MapController* mc = MapController::instance;
    if (mc && mc->goalProcess) {
        mc->goalProcess->goalTargetHexa = target;
        mc->goalProcess->UpdateWinLoseHexaText();
        mc->goalProcess->RefreshView();
    }
    if (mc && mc->screen) mc->screen->UpdateView(UserData::level, target);
}

void MapGenerator::DestroyOldCells() {
    if (!cellHolder) return;
    // A copy, so destroying children does not change the list being walked.
    auto children = cellHolder->children();
    for (engine::GameObject* child : children) world().DestroyImmediate(child);
}

}  // namespace tessel
