/*
 * Refills the tray of next stacks. RespawnNextColumns scans the board into colour lists, picks the
 * difficulty band from the tiles spawned so far, destroys the old stacks and draws new ones. The
 * scan and the band have to come first, because SpawnNewColumn draws from the lists, limits and
 * record they leave behind. Each new stack adds to the spawned count and can add to the colour
 * lists, so it influences the stacks and bands that follow.
 */
#include "supply/next_cell_spawner.h"

#include <algorithm>

#include "board/bottom_cell.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "data/remote_config_controller.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/pool.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "services/analytics_event.h"
#include "shell/game_service_controller.h"
#include "shell/sound_manager.h"
#include "shell/utilities.h"
#include "supply/difficult_spawn_config.h"

namespace tessel {
namespace {

constexpr int kSeedColors = 3;  // seed and fallback colours are drawn from 0..2
constexpr float kPoppedScale = 0.00001f;
// One stack is spawned per entry, so the length of this array is also the size of the tray.
const float kTrayDelays[] = {0.1f, 0.3f, 0.5f};

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Returns null for an empty list, in which case the caller leaves the tile's look as it is. With 5
// entries, index 7 gives entry 2.
template <class T>
const T* Pick(const std::vector<T>& list, int index) {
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
    // Without a remote config the second set of looks is used. It is copied over the base lists,
    // so CreateTiles reads just one pair of lists.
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
    // Another spawner may have registered itself in the meantime; its pointer must survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
}

// ---- board scan -------------------------------------------------------------------------------

void NextCellSpawner::LoadListColors() {
    auto& random = engine::Random::Global();
    currentEmptySlot = 0;
    listColorsOnMap.clear();
    listColorsInNeed.clear();
    listColorsExclude.clear();
    // One random seed in each list keeps both from being empty, which lets SpawnNewColumn take
    // front() of the present colours even on an empty board.
    listColorsOnMap.push_back(random.Range(0, kSeedColors));
    listColorsInNeed.push_back(random.Range(0, kSeedColors));
    MapController* mc = MapController::instance;
    if (!mc) return;
    for (BottomCell* cell : mc->bottomCells) {
        HexaCellColumn* column = cell->hexaCellColumn;
        if (!column) {
            if (!cell->isLocked) ++currentEmptySlot;
            continue;
        }
        const auto& colors = column->listCellColors;
        // Colours go in once per tile, duplicates included, so a later random pick favours common
        // ones: apart from the seed, nine tiles of colour 1 and one of colour 2 make colour 1 nine
        // times as likely.
        listColorsOnMap.insert(listColorsOnMap.end(), colors.begin(), colors.end());
        // The last colour in the list is the top tile. A column without colours counts as colour
        // 0.
        const int top = colors.empty() ? 0 : colors.back();
        const bool besideRoom =
            std::any_of(cell->nextToCells.begin(), cell->nextToCells.end(),
                        [](const BottomCell* n) { return !n->hexaCellColumn && !n->isLocked; });
        // A top colour is in need when the stack has at least one empty, unlocked neighbour.
        if (besideRoom) listColorsInNeed.push_back(top);
        if (static_cast<int>(colors.size()) >= kExcludeHeight) listColorsExclude.push_back(top);
    }
}

// ---- difficulty band --------------------------------------------------------------------------

void NextCellSpawner::ChooseDifficultyBand() {
    if (!mapGenerator) mapGenerator = MapGenerator::instance;
    if (!mapGenerator) return;
    const auto& thresholds = mapGenerator->levelConfig.Thresholds;
    // Takes the first band whose HexCount is above the spawned count, so the thresholds must be in
    // ascending order. With HexCounts 50 and 120, 49 spawned tiles give the first band, 50 give
    // the second and 120 give none.
    auto band = std::find_if(
        thresholds.begin(), thresholds.end(),
        [this](const DataConfigDiffOfMapLevel& t) { return t.HexCount > spawnedHexaAmount; });
    // Past the last band: keep what the previous refill used.
    if (band == thresholds.end()) return;

    // Logs once per band change, so the comparison has to run before selectedDiffCount is updated.
    // The initial -1 makes the first band count as a change.
    if (band->HexCount != selectedDiffCount) {
        AnalyticsEvent::LogEvent(
            "mkt_play_level", "mkt_level",
            std::to_string(GameServiceController::level) + "_" + std::to_string(band->HexCount));
    }
    selectedDiffCount = band->HexCount;
    // The caps can also lower a limit: MaxTypes 3 becomes 4, but so does 5. MaxTypesInStack 1
    // becomes 2 and never exceeds 3 in this band.
    if (band->HexCount == thresholds.front().HexCount) {
        // The first band of a level is a little wider, within a small cap.
        maxColorTypes = std::min(4, band->MaxTypes + 1);
        maxTypesInStack = std::min(3, band->MaxTypesInStack + 1);
    } else {
        maxColorTypes = band->MaxTypes;
        maxTypesInStack = band->MaxTypesInStack;
    }
    // Levels beyond the last map file are Hard whatever the band says.
    const EnumConfigDiffTypeOfMap difficulty = currentLevel > MapGenerator::maxCountOfMapFile
                                                   ? EnumConfigDiffTypeOfMap::Hard
                                                   : band->Difficulty;
    if (!currentDiffValueConfig || currentDiffValueConfig->difficultyType != difficulty) {
        const DifficultSpawnPercentConfig* record = nullptr;
        if (difficultSpawnConfig) {
            for (const auto& r : difficultSpawnConfig->listDifficultConfigs) {
                if (r.difficultyType == difficulty) {
                    record = &r;
                    break;
                }
            }
        }
        if (record) {
            // This is a copy, so later edits to the table show up only after the difficulty
            // changes.
            currentDiffValueConfig = *record;
        } else {
            // The level start checks the table; this only guards a table changed behind its back.
            engine::Debug::LogError("difficulty records: no record for difficulty " +
                                    std::to_string(static_cast<int>(difficulty)) +
                                    "; the previous record stays");
        }
    }
}

// ---- refill -----------------------------------------------------------------------------------

void NextCellSpawner::RespawnNextColumns() {
    // Counted before any drawing, so the first refill is turn 1 and the kRecordTurns test covers
    // refills 1 to 4.
    ++spawnedTurn;
    LoadListColors();
    ChooseDifficultyBand();
    for (HexaCellColumn* column : listCols) {
        // Drops the selection first, so the map controller is not left pointing at a destroyed
        // column.
        if (MapController::instance && MapController::instance->selectedHexaColumn == column) {
            MapController::instance->selectedHexaColumn = nullptr;
        }
        world().Destroy(column->gameObject());
    }
    // Must be empty before spawning, because SpawnNewColumn derives each position from the list's
    // size.
    listCols.clear();
    // The draws below dereference the record without checking it, so the refill stops here and the
    // tray stays empty.
    if (!currentDiffValueConfig) {
        engine::Debug::LogError("tray: no difficulty record to draw stacks from");
        return;
    }
    for (float delay : kTrayDelays) SpawnNewColumn(delay);
}

// For source {1, 1, 3} and maxColorsIndex 4, the first list is a shuffle of {1, 1, 3} and the
// second a shuffle of {0, 2, 4}. The index is inclusive, so 4 means five colours. Duplicates stay
// in the first list and act as weights for whoever takes its front.
std::pair<std::vector<int>, std::vector<int>> NextCellSpawner::SplitColors(
    const std::vector<int>& source, int maxColorsIndex) {
    std::vector<int> present = source;
    Utilities::Shuffle(present);
    std::vector<int> absent;
    for (int c = 0; c <= maxColorsIndex; ++c) {
        if (!Contains(source, c)) absent.push_back(c);
    }
    if (absent.empty()) {
        absent.push_back(engine::Random::Global().Range(0, maxColorsIndex + 1));
    } else {
        Utilities::Shuffle(absent);
    }
    return {std::move(present), std::move(absent)};
}

std::pair<std::vector<int>, std::vector<int>> NextCellSpawner::GetColorsOnMap(int maxColorsIndex) {
    return SplitColors(listColorsOnMap, maxColorsIndex);
}

std::pair<std::vector<int>, std::vector<int>> NextCellSpawner::GetColorsInNeed(int maxColorsIndex) {
    return SplitColors(listColorsInNeed, maxColorsIndex);
}

// Draws one entry by its percent. A value of -1 stands for the band's own limit; other values are
// used as they are, even above that limit. Needs a current record.
int NextCellSpawner::GetMaxColorType() {
    const auto& entries = currentDiffValueConfig->percentSameColorTypeInColumn;
    if (entries.empty()) return maxTypesInStack;
    std::vector<int> weights;
    for (const auto& e : entries) weights.push_back(e.percent);
    const int value = entries[static_cast<std::size_t>(Utilities::ChooseRandom(weights))].value;
    return value == -1 ? maxTypesInStack : value;
}

// Both ends of the returned range are inclusive, which is why the caller adds 1 to the upper one.
// No entries means a single tile.
std::pair<int, int> NextCellSpawner::GetRangeAmountHexa() {
    const auto& entries = currentDiffValueConfig->percentAmountHexaInColumn;
    if (entries.empty()) return {1, 1};
    std::vector<int> weights;
    for (const auto& e : entries) weights.push_back(e.percent);
    const auto& e = entries[static_cast<std::size_t>(Utilities::ChooseRandom(weights))];
    return {e.valueMin, e.valueMax};
}

// Needs a current record. If the column cannot be made it returns null and listCols stays
// unchanged, so the next stack takes the free position.
HexaCellColumn* NextCellSpawner::SpawnNewColumn(float delay) {
    auto& random = engine::Random::Global();
    const int before = static_cast<int>(listCols.size());
    engine::GameObject* object = world().Instantiate(hexaCellColumnTemplate, gameObject());
    if (!object) return nullptr;
    HexaCellColumn* column = object->GetComponent<HexaCellColumn>();
    if (!column) {
        world().Destroy(object);
        return nullptr;
    }
    // With 0, 1 and 2 stacks already in the tray, x is -2.8, 0 and 2.8, which centres three stacks
    // on the parent.
    object->SetLocalPosition({static_cast<float>(before - 1) * localSpacingX, 0.0f, 0.0f});

    // Size and colour count.
    auto [minTiles, maxTiles] = GetRangeAmountHexa();
    int tileCount = random.Range(minTiles, maxTiles + 1);
    const int colorCount = GetMaxColorType();

    // Colours: each from the board or from outside it, as the record weighs them.
    std::vector<int> listSelectedColors;
    const int matchOnMap = currentDiffValueConfig->percentMatchHexaColorOnMap;
    // The lists are reshuffled each round, so front() is a fresh random draw. The same colour can
    // come up twice, leaving the stack with fewer distinct colours than colorCount.
    for (int k = 0; k < colorCount; ++k) {
        auto [onMap, offMap] = GetColorsOnMap(maxColorTypes);
        const int pick = Utilities::ChooseRandom(std::vector<int>{matchOnMap, 100 - matchOnMap});
        const int color = pick == 0 ? onMap.front() : offMap.front();
        listSelectedColors.push_back(color);
        // During the early refills a chosen colour also counts as being on the board, so later
        // draws of the same refill are more likely to repeat it. The next scan discards these
        // additions.
        if (spawnedTurn <= kRecordTurns) listColorsOnMap.push_back(color);
    }

    // Colours of very tall board stacks are held back.
    listSelectedColors.erase(
        std::remove_if(listSelectedColors.begin(), listSelectedColors.end(),
                       [this](int c) { return Contains(listColorsExclude, c); }),
        listSelectedColors.end());
    // The tile draw below indexes this list at random, so it must hold at least one colour.
    if (listSelectedColors.empty()) listSelectedColors.push_back(random.Range(0, kSeedColors));

    // A nearly full board always gets a needed top colour and taller stacks.
    bool topInNeed = true;
    // With 4 or more free slots the record's percentage decides topInNeed. With 3 or fewer it
    // stays true and the stack grows by three tiles, for example from 6 to 9.
    if (currentEmptySlot > kCrowdedFreeSlots) {
        const int inNeed = currentDiffValueConfig->percentNowMatchHexaColorOnMapInNeed;
        topInNeed = Utilities::ChooseRandom(std::vector<int>{inNeed, 100 - inNeed}) == 0;
    } else {
        tileCount += kCrowdedBonusTiles;
    }

    std::vector<int> drawn;
    for (int t = 0; t < tileCount; ++t) {
        drawn.push_back(listSelectedColors[static_cast<std::size_t>(
            random.Range(0, static_cast<int>(listSelectedColors.size())))]);
    }

    // One-colour runs, bottom to top in the order the colours were first selected.
    std::vector<int> colors;
    // Selected {2, 0} and drawn {0, 2, 0, 2, 2} give {2, 2, 2, 0, 0}. Each pass moves all tiles of
    // one colour out of drawn, so a colour selected twice finds nothing left the second time.
    for (int c : listSelectedColors) {
        auto it = std::stable_partition(drawn.begin(), drawn.end(), [c](int d) { return d != c; });
        colors.insert(colors.end(), it, drawn.end());
        drawn.erase(it, drawn.end());
    }

    // Only bands allowing more than three types per stack replace the top colour. The whole top
    // run is recoloured, so no extra run appears: {2, 2, 0, 0} with c = 4 becomes {2, 2, 4, 4}.
    if (maxTypesInStack > 3) {
        auto [inNeed, notInNeed] = GetColorsInNeed(maxColorTypes);
        const int c = topInNeed ? inNeed.front() : notInNeed.front();
        // Adds weight to this colour for the remaining stacks of the refill.
        listColorsInNeed.push_back(c);
        if (!colors.empty()) {
            const int top = colors.back();
            for (auto it = colors.rbegin(); it != colors.rend() && *it == top; ++it) *it = c;
        }
    }

    // The colours must be on the column before SpawnHexaColors, which builds the tiles from them.
    column->listCellColors = std::move(colors);
    SpawnHexaColors(column);
    listCols.push_back(column);
    column->UpdateColliderHeight();

    object->SetLocalScale(kPoppedScale);
    // The sound hangs on the tween's start rather than on this call, so it belongs to each stack's
    // own delayed pop.
    engine::DOScale(object, 1.0f, kPopInDuration)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay)
        .OnStart([] { SoundManager::Play(kSoundNewStack); });
    return column;
}

// Counts the tiles that were really added, not the colours asked for. The total moves
// ChooseDifficultyBand through the bands, so stacks that should not advance the difficulty go
// through CreateTiles directly.
void NextCellSpawner::SpawnHexaColors(HexaCellColumn* nextCellCol) {
    const std::size_t before = nextCellCol->listHexaCells.size();
    CreateTiles(nextCellCol);
    spawnedHexaAmount += static_cast<int>(nextCellCol->listHexaCells.size() - before);
}

void NextCellSpawner::CreateTiles(HexaCellColumn* nextCellCol) {
    // Has to be a copy: the column's own list is cleared next and refilled in the loop.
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
        // Stops animations still running on a reused tile before its scale and rotation are reset,
        // so they cannot overwrite the new values.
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
        // Stores the colour itself, not the wrapped index Pick uses for the looks.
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
