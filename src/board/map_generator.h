#pragma once
// The board builder: picks the level asset for the player's level, creates a slot per slot
// record on the hexagonal grid, widens the camera for wide boards, moves the board clear of the
// tray, sets the goal and asks the tray for its first three stacks.
#include <functional>
#include <optional>
#include <string>

#include "board/level_data.h"
#include "engine/object.h"

namespace tessel {

class BottomCell;

class MapGenerator : public engine::Behaviour {
public:
    static inline MapGenerator* instance = nullptr;

    float spacing = 2.0f;
    MapDataLevelConfigSO levelConfig;
    std::string bottomCellTemplate = "Gameplay/BottomCell";
    engine::GameObject* cellHolder = nullptr;
    static constexpr int maxCountOfMapFile = 60;

    static constexpr float kColumnFactor = 0.9f;
    static constexpr int kWideBoardColumns = 2;
    static constexpr float kCameraGrowthPerColumn = 2.64f;
    static constexpr float kTrayClearance = 2.54f;

    // A level handed over directly instead of being loaded from its asset (test fixtures and
    // the driver's set-ups); set before the scene's first frame.
    std::optional<MapDataLevelConfigSO> presetLevelConfig;
    // Called after the slots exist and before the goal is set: where obstacle code places its
    // locks and gifts.
    static inline std::function<void(MapGenerator&)> onSlotsCreated;

    // Outcome of the level start: false with `levelError` set (file and field) when the level
    // could not start; nothing stored is touched then.
    bool levelStarted = false;
    std::string levelError;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Level start: choose and load the asset, GenerateHolder, UpdateData, first tray refill.
    bool StartLevel();
    void GenerateHolder();
    void UpdateData();
    void DestroyOldCells();

    // World position of a slot record on the grid.
    static glm::vec3 CellPosition(int row, int col, float spacing);
    // The goal target rule: AnyColor keeps its target, the others ask for at least 200.
    static int GoalTarget(const DataConfigMaxGoalOfMap& goal);
    // Checks what the board and the tray rely on; "" when the level can be played.
    std::string ValidateForPlay(const MapDataLevelConfigSO& level, std::string_view source) const;

private:
    bool Fail(std::string error);
};

}  // namespace tessel
