#pragma once
// The tray of next stacks. Each refill scans the board, picks the level's difficulty band from
// the tiles spawned so far and draws three stacks under the band's record and the board's state.
// It also carries the shared looks: tile materials and face sprites by colour, slot materials,
// and the layer masks the drag uses.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/tray_draw.h"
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

// The draw's counters and colour lists are the spawner's own fields, inherited from the draw.
class NextCellSpawner : public engine::Behaviour, public TrayDrawState {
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
    DifficultSpawnConfig* difficultSpawnConfig = nullptr;
    static constexpr float localSpacingX = 2.8f;
    int maskLayerPlane = 0;
    int maskLayerBottomCell = 0;
    // Where tiles come from and go back to.
    engine::ObjectPool* tilePool = nullptr;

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
};

}  // namespace tessel
