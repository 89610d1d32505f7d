#pragma once
// The tray of next stacks. Each refill scans the board, picks the level's difficulty band from
// the tiles spawned so far and draws three stacks under the band's record and the board's state.
// It also carries the shared looks: tile materials and face sprites by colour, slot materials,
// and the layer masks the drag uses.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/render_components.h"
#include "supply/difficulty_data.h"

namespace engine {
class Camera;
class ObjectPool;
}  // namespace engine

namespace tessel {

class DifficultSpawnConfig;
class HexaCellColumn;
class MapGenerator;

class NextCellSpawner : public engine::Behaviour {
public:
    static inline NextCellSpawner* instance = nullptr;

    MapGenerator* mapGenerator = nullptr;
    engine::Camera* m_camera = nullptr;
    std::vector<std::string> skinSprites;
    std::vector<std::string> skinSpritesVer2;
    std::vector<engine::MaterialPtr> colorMaterials;
    std::vector<engine::MaterialPtr> colorMaterialsVer2;
    engine::MaterialPtr matBottomCell;
    engine::MaterialPtr matBottomCellSelected;
    engine::MaterialPtr matBottomCellLocked;
    std::vector<HexaCellColumn*> listCols;
    std::string hexaCellColumnTemplate = "Gameplay/HexaCellColumn";
    std::string hexaCellTemplate = "Gameplay/HexaCell";
    std::optional<DifficultSpawnPercentConfig> currentDiffValueConfig;
    DifficultSpawnConfig* difficultSpawnConfig = nullptr;
    int maxColorTypes = 5;
    int maxTypesInStack = 1;
    int currentEmptySlot = 0;
    int currentLevel = 1;
    int spawnedHexaAmount = 0;
    int selectedDiffCount = -1;
    int spawnedTurn = 0;
    static constexpr float localSpacingX = 2.8f;
    int maskLayerPlane = 0;
    int maskLayerBottomCell = 0;
    std::vector<int> listColorsOnMap;
    std::vector<int> listColorsInNeed;
    std::vector<int> listColorsExclude;
    // Where tiles come from and go back to.
    engine::ObjectPool* tilePool = nullptr;

    static constexpr int kExcludeHeight = 16;
    static constexpr int kCrowdedFreeSlots = 3;
    static constexpr int kCrowdedBonusTiles = 3;
    static constexpr int kRecordTurns = 4;
    static constexpr float kPopInDuration = 0.3f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RespawnNextColumns();
    HexaCellColumn* SpawnNewColumn(float delay);
    void SpawnHexaColors(HexaCellColumn* nextCellCol);
    // The tiles of a stack from its colour list, without counting them as spawned.
    void CreateTiles(HexaCellColumn* nextCellCol);
    void LoadListColors();
    // Picks the band for the next refill (part of RespawnNextColumns).
    void ChooseDifficultyBand();
    std::pair<std::vector<int>, std::vector<int>> GetColorsOnMap(int maxColorsIndex);
    std::pair<std::vector<int>, std::vector<int>> GetColorsInNeed(int maxColorsIndex);
    int GetMaxColorType();
    std::pair<int, int> GetRangeAmountHexa();

    // Present colours shuffled, and the colours 0..maxColorsIndex absent from `source` shuffled
    // (or one drawn colour when none is absent).
    static std::pair<std::vector<int>, std::vector<int>> SplitColors(const std::vector<int>& source,
                                                                     int maxColorsIndex);
};

}  // namespace tessel
