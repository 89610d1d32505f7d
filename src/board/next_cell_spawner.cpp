/*
 * A refill runs in a fixed order: the board scan fills the inherited colour lists, the band choice
 * sets the limits from the tiles counted so far, the old stacks are destroyed, and the new ones
 * are drawn one after another. Each draw gives a stack its colour list, which is then turned into
 * tiles, and only tiles really made are added to the running count. That count steers the next
 * band choice, so a stack built through CreateTiles alone does not move the level on to a later
 * band. Awake publishes the instance and settles the look that later tiles take.
 */
#include "board/next_cell_spawner.h"

#include <algorithm>

#include "board/board_snapshot.h"
#include "board/bottom_cell.h"
#include "board/difficult_spawn_config.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "data/analytics_event.h"
#include "data/game_session.h"
#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "ui/sound_manager.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

constexpr float kPoppedScale = 0.00001f;
// Seconds before each stack pops in. The number of entries is also the number of stacks in a
// refill.
const float kTrayDelays[] = {0.1f, 0.3f, 0.5f};

template <class T>
const T* Pick(const std::vector<T>& list, int index) {
    // Null tells the caller to leave the tile's present look alone. Otherwise the index wraps:
    // colour 7 with 5 entries takes entry 2.
    if (list.empty()) return nullptr;
    // Colours beyond the authored arrays reuse them rather than read past the end.
    return &list[static_cast<std::size_t>(index) % list.size()];
}

}  // namespace

void NextCellSpawner::Awake() {
    instance = this;
    if (!difficultSpawnConfig)
        difficultSpawnConfig = gameObject()->GetComponent<DifficultSpawnConfig>();
    currentLevel = UserData::level;
    RemoteConfigController* remote = CurrentRemoteConfig();
    // Without a remote config the second set of looks is used.
    const bool useVisualVer2 = remote ? remote->useVisualVer2 : true;
    if (useVisualVer2) {
        skinSprites = skinSpritesVer2;
        colorMaterials = colorMaterialsVer2;
    }
}

void NextCellSpawner::Start() {
    maskLayerPlane = engine::Physics::GetMask("Plane");
    maskLayerBottomCell = engine::Physics::GetMask("BottomCell");
}

void NextCellSpawner::OnDestroy() {
    // A newer spawner may already have taken the instance over, and its pointer must survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
}

// ---- board scan -------------------------------------------------------------------------------

void NextCellSpawner::LoadListColors() {
    if (MapController* mc = MapController::instance) {
        ScanBoard(SnapshotNow(*mc));
    } else {
        // With no map controller an empty board is scanned, so the lists are still rebuilt rather
        // than left from the previous refill.
        ScanBoard(rules::BoardState{});
    }
}

// ---- difficulty band --------------------------------------------------------------------------

void NextCellSpawner::ChooseDifficultyBand() {
    if (!mapGenerator) mapGenerator = MapGenerator::instance;
    // Leaves the band and record of the last refill in force.
    if (!mapGenerator) return;
    static const std::vector<DifficultSpawnPercentConfig> kNoRecords;
    const BandChoice band =
        ChooseBand(mapGenerator->levelConfig.Thresholds,
                   difficultSpawnConfig ? difficultSpawnConfig->listDifficultConfigs : kNoRecords,
                   MapGenerator::maxCountOfMapFile);
    // Only a change of band is logged, so refills within one band add no event. Level 12 entering
    // the band that ends at 10 tiles sends "12_10".
    if (band.chosen && band.bandChanged) {
        AnalyticsEvent::LogEvent(
            "mkt_play_level", "mkt_level",
            std::to_string(GameSession::level) + "_" + std::to_string(band.hexCount));
    }
    if (band.missingRecord) {
        // The level start checks the table; this only guards a table changed behind its back.
        engine::Debug::LogError("difficulty records: no record for difficulty " +
                                std::to_string(static_cast<int>(band.difficulty)) +
                                "; the previous record stays");
    }
}

// ---- refill -----------------------------------------------------------------------------------

void NextCellSpawner::RespawnNextColumns() {
    ++spawnedTurn;
    // The scan and the band must both be ready before the first draw, and the band is judged
    // before this refill's own tiles are counted.
    LoadListColors();
    ChooseDifficultyBand();
    for (HexaCellColumn* column : listCols) {
        if (MapController::instance && MapController::instance->selectedHexaColumn == column) {
            // A selected stack is about to be destroyed, so the controller must not keep pointing
            // at it.
            MapController::instance->selectedHexaColumn = nullptr;
        }
        world().Destroy(column->gameObject());
    }
    listCols.clear();
    // The old tray is already gone here, so a missing record leaves the tray empty.
    if (!currentDiffValueConfig) {
        engine::Debug::LogError("tray: no difficulty record to draw stacks from");
        return;
    }
    for (float delay : kTrayDelays) SpawnNewColumn(delay);
}

HexaCellColumn* NextCellSpawner::SpawnNewColumn(float delay) {
    const int before = static_cast<int>(listCols.size());
    engine::GameObject* object = world().Instantiate(hexaCellColumnTemplate, gameObject());
    if (!object) return nullptr;
    HexaCellColumn* column = object->GetComponent<HexaCellColumn>();
    if (!column) {
        world().Destroy(object);
        return nullptr;
    }
    // Counts from the stacks already in the tray: 0, 1 and 2 give x = -2.8, 0 and 2.8. A stack
    // that could not be made is not counted, so the next one takes its place.
    object->SetLocalPosition({static_cast<float>(before - 1) * localSpacingX, 0.0f, 0.0f});

    std::vector<int> colors = DrawStackColors();

    column->listCellColors = std::move(colors);
    SpawnHexaColors(column);
    listCols.push_back(column);
    column->UpdateColliderHeight();

    // Starts almost invisible. The sound hangs on the tween's start, so it plays after the delay,
    // when the stack begins to grow.
    object->SetLocalScale(kPoppedScale);
    engine::DOScale(object, 1.0f, kPopInDuration)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay)
        .OnStart([] { SoundManager::Play(kSoundNewStack); });
    return column;
}

void NextCellSpawner::SpawnHexaColors(HexaCellColumn* nextCellCol) {
    const std::size_t before = nextCellCol->listHexaCells.size();
    CreateTiles(nextCellCol);
    // Uses the growth of the tile list, not the length of the colour list, so a tile that could
    // not be made is not counted.
    spawnedHexaAmount += static_cast<int>(nextCellCol->listHexaCells.size() - before);
}

void NextCellSpawner::CreateTiles(HexaCellColumn* nextCellCol) {
    // A copy is needed because the loop refills the very list it reads from.
    const std::vector<int> colors = nextCellCol->listCellColors;
    // Rebuilt as tiles are added, so colours and tiles stay in step even if a tile cannot be made.
    nextCellCol->listCellColors.clear();
    for (int color : colors) {
        engine::GameObject* tileObject =
            tilePool ? tilePool->Spawn(hexaCellTemplate, nextCellCol->gameObject())
                     : world().Instantiate(hexaCellTemplate, nextCellCol->gameObject());
        if (!tileObject) continue;
        HexaCell* tile = tileObject->GetComponent<HexaCell>();
        if (!tile) {
            world().Destroy(tileObject);
            continue;
        }
        // A tween still running from the tile's earlier use would go on changing the values set
        // below.
        world().tweens().KillTarget(tileObject);
        // A pooled tile comes back shrunk from its last clear.
        tileObject->SetLocalScale(1.0f);
        tileObject->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (tile->meshRenderer) {
            if (const engine::MaterialPtr* m = Pick(colorMaterials, color)) {
                tile->meshRenderer->material = *m;
                tile->meshRenderer->materials.clear();
            }
        }
        tile->colorIndex = color;
        if (const std::string* sprite = Pick(skinSprites, color)) {
            if (tile->spriteRendererTop) tile->spriteRendererTop->sprite = *sprite;
            if (tile->spriteRendererBottom) tile->spriteRendererBottom->sprite = *sprite;
        }
        nextCellCol->AddHexa(tile);
        nextCellCol->listCellColors.push_back(color);
        nextCellCol->SetHexaNextPosition(tile);
    }
}

}  // namespace tessel
