#pragma once
// The authored level record. Field names and their order are the file format of
// assets/Levels/map_N.json; only a few fields are read by the game, the rest are carried.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "supply/difficulty_data.h"

namespace engine {
class Assets;
}

namespace tessel {

enum class EnumModeGameplayOfMap : int { Classic = 0, BoardClear = 1 };
// Bit-valued colours of the level files; never converted into tile colour indices.
enum class EnumHexaColorType : int {
    None = 0,
    Red = 1,
    Green = 2,
    Blue = 4,
    Yellow = 8,
    Purple = 16,
    Aqua = 32,
    White = 64,
    Black = 128
};
enum class EnumMapTypeOfGoal : int {
    None = 0,
    AnyColor = 1,
    Ice = 2,
    Wood = 3,
    Red = 4,
    Green = 5,
    Blue = 6,
    Yellow = 7,
    Purple = 8,
    Aqua = 9,
    White = 10,
    Black = 11,
    Hole = 12
};
enum class EnumStateOfBottomCell : int {
    Dead = -1,
    Open = 0,
    RV = 1,
    Cost = 2,
    Wood = 3,
    Ice = 4,
    Hole = 5,
    Grass = 6,
    Camera = 7,
    LockHighRise = 8,
    FridgeCan = 9,
    BirdHouse = 10
};

struct Vector2Int {
    int x = 0;
    int y = 0;
    bool operator==(const Vector2Int&) const = default;
};

struct DataConfigMaxGoalOfMap {
    EnumMapTypeOfGoal Type = EnumMapTypeOfGoal::AnyColor;
    int Target = 0;
    bool operator==(const DataConfigMaxGoalOfMap&) const = default;
};

struct DataConfigDiffOfMapLevel {
    int HexCount = 0;
    int MaxTypesInStack = 0;
    int MaxTypes = 0;
    int HalfHexProbability = 0;
    EnumConfigDiffTypeOfMap Difficulty = EnumConfigDiffTypeOfMap::Easy;
    bool operator==(const DataConfigDiffOfMapLevel&) const = default;
};

struct MapDataBottomCellConfig {
    int Row = 0;
    int Col = 0;
    std::vector<EnumHexaColorType> Types;
    int Cost = 0;
    int CoinCost = 0;
    int NeighbourSortPriority = 0;
    EnumHexaColorType RequiredType = EnumHexaColorType::None;
    EnumStateOfBottomCell State = EnumStateOfBottomCell::Open;
    bool operator==(const MapDataBottomCellConfig&) const = default;
};

struct ConfigDataHexaCell {
    std::vector<EnumHexaColorType> Types;
    bool operator==(const ConfigDataHexaCell&) const = default;
};

struct ConfigMapDataDO {
    std::vector<MapDataBottomCellConfig> Cells;
    std::vector<ConfigDataHexaCell> Pieces;
    bool operator==(const ConfigMapDataDO&) const = default;
};

// An obstacle placed on a slot at level start (an optional member after the bound fields).
struct LevelObstacleConfig {
    enum class Kind { ChainLock, Gift };
    int Row = 0;
    int Col = 0;
    Kind kind = Kind::ChainLock;
    int Cost = 0;  // chain lock: the goal count that opens it
    EnumStateOfBottomCell GiftType = EnumStateOfBottomCell::Open;  // gift: its kind
    int Steps = 3;                                                 // gift: steps to break it
    bool operator==(const LevelObstacleConfig&) const = default;
};

struct MapDataLevelConfigSO {
    EnumModeGameplayOfMap LevelMode = EnumModeGameplayOfMap::Classic;
    int Time = 0;
    int Moves = 0;
    int PreCreatedHex = 0;
    float FlipTime = 0;
    int TutorialSteps = 0;
    std::vector<DataConfigMaxGoalOfMap> Goals;
    std::vector<Vector2Int> CellsForTutorial;
    EnumConfigDiffTypeOfMap Difficulty = EnumConfigDiffTypeOfMap::Easy;
    std::vector<DataConfigDiffOfMapLevel> Thresholds;
    ConfigMapDataDO LevelData;
    std::vector<LevelObstacleConfig> Obstacles;
    bool operator==(const MapDataLevelConfigSO&) const = default;
};

struct LevelLoadResult {
    std::optional<MapDataLevelConfigSO> level;
    // Names the file and the field, e.g. "Levels/map_3.json: Thresholds[1].HexCount: expected an
    // integer".
    std::string error;
};

// Parses one level record; `source` names the file in error messages.
LevelLoadResult ParseLevel(std::string_view jsonText, std::string_view source);
LevelLoadResult ParseLevel(const nlohmann::json& json, std::string_view source);
// Loads "Levels/map_N" through the assets.
LevelLoadResult LoadLevelAsset(const engine::Assets& assets, int assetNumber);
// The record as JSON with members in field order (used to author and rewrite level files).
std::string LevelToJson(const MapDataLevelConfigSO& level);
// The asset path of a level number: "Levels/map_" + N with N = level mod 60 (0 -> 60).
std::string LevelAssetPath(int level, int maxCountOfMapFile = 60);
int LevelAssetNumber(int level, int maxCountOfMapFile = 60);

}  // namespace tessel
