/*
 * Builds stacks on slots or in the tray directly, without a drag or a sort. Both entry points
 * check the colours first, then destroy what stood there, then instantiate the spawner's stack
 * template and have the spawner create tiles for the colours given. They work through the global
 * spawner instance, so one has to exist before either call.
 */
#include "board/board_setup.h"

#include "board/bottom_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/next_cell_spawner.h"
#include "engine/world.h"
#include "supply/tile_palette.h"

namespace tessel {
namespace {

// The constant false lets a caller report and leave in one statement; a null `error` just drops
// the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Stops at the first colour outside 0 to kTileColorCount - 1. An empty list passes, so callers
// that need tiles check for that themselves.
bool ColorsValid(const std::vector<int>& colors, std::string* error) {
    for (int c : colors) {
        if (c < 0 || c >= kTileColorCount) {
            return Fail(error, "colour " + std::to_string(c) + " is not a tile colour (0.." +
                                   std::to_string(kTileColorCount - 1) + ")");
        }
    }
    return true;
}

}  // namespace

HexaCellColumn* PlaceStack(BottomCell* cell, const std::vector<int>& colors, std::string* error) {
    NextCellSpawner* spawner = NextCellSpawner::instance;
    if (!cell || !spawner) {
        Fail(error, "no board");
        return nullptr;
    }
    if (cell->isLocked) {
        Fail(error, "the slot is locked");
        return nullptr;
    }
    if (cell->isSorting || cell->isAnimationSorting || cell->isCompleteSorting) {
        Fail(error, "the slot is busy sorting or clearing");
        return nullptr;
    }
    // The last check before anything is destroyed: a refusal up to here leaves the old stack
    // standing.
    if (!ColorsValid(colors, error)) return nullptr;
    engine::World& world = cell->world();
    if (cell->hexaCellColumn) {
        world.Destroy(cell->hexaCellColumn->gameObject());
        cell->hexaCellColumn = nullptr;
    }
    // Null here means the slot was emptied as asked. `error` stays untouched, which tells this
    // apart from a refusal.
    if (colors.empty()) return nullptr;
    engine::GameObject* object = world.Instantiate(spawner->hexaCellColumnTemplate, nullptr);
    HexaCellColumn* column = object ? object->GetComponent<HexaCellColumn>() : nullptr;
    if (!column) {
        if (object) world.Destroy(object);
        Fail(error, "no stack template");
        return nullptr;
    }
    // CreateTiles is handed only the column, so the colours must be on it first.
    column->listCellColors = colors;
    spawner->CreateTiles(column);
    column->UpdateColliderHeight();
    column->selectedBottomCell = cell;
    column->isMoveLocked = true;
    // The board snapshot passes this stamp on to the rules core as the slot's start time.
    column->startTime = static_cast<float>(world.time().time);
    column->ResetPosition();
    cell->hexaCellColumn = column;
    return column;
}

bool SetTrayStacks(const std::vector<std::vector<int>>& stacks, std::string* error) {
    NextCellSpawner* spawner = NextCellSpawner::instance;
    if (!spawner) return Fail(error, "no tray");
    if (stacks.empty() || stacks.size() > 3)
        return Fail(error, "the tray holds one to three stacks");
    for (const auto& s : stacks) {
        if (s.empty()) return Fail(error, "a tray stack needs at least one tile");
        if (!ColorsValid(s, error)) return false;
    }
    engine::World& world = spawner->world();
    // The selection may point at a tray stack about to be destroyed, so it is dropped first.
    if (MapController* mc = MapController::instance) mc->selectedHexaColumn = nullptr;
    for (HexaCellColumn* c : spawner->listCols) world.Destroy(c->gameObject());
    spawner->listCols.clear();
    for (const auto& s : stacks) {
        engine::GameObject* object =
            world.Instantiate(spawner->hexaCellColumnTemplate, spawner->gameObject());
        HexaCellColumn* column = object ? object->GetComponent<HexaCellColumn>() : nullptr;
        if (!column) return Fail(error, "no stack template");
        // Read before the push, so three stacks get 0, 1 and 2 and stand at -1, 0 and +1 spacings.
        const int before = static_cast<int>(spawner->listCols.size());
        object->SetLocalPosition(
            {static_cast<float>(before - 1) * NextCellSpawner::localSpacingX, 0.0f, 0.0f});
        column->listCellColors = s;
        spawner->CreateTiles(column);
        spawner->listCols.push_back(column);
        column->UpdateColliderHeight();
        // A world position, so it is taken only after the local one is set.
        column->initPosition = object->position();
    }
    return true;
}

}  // namespace tessel
