#pragma once
// What a level record must be before a board is built from it. `tessel validate` and the level
// start run the same check, so a file the validator passes always starts and one it refuses
// never does.
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"

namespace tessel {

// The size of anything a level can hold. The authored levels use rows 0..6, columns -4..4 (nine
// columns fill a portrait screen), at most 41 slots, goals up to 575 and bands up to 1035 tiles;
// the bounds leave wide headroom for new boards while keeping every position, count and cost far
// from where grid arithmetic, the camera or object counts could overflow.
struct LevelBounds {
    static constexpr int kMaxAbsRow = 64;
    static constexpr int kMaxAbsCol = 32;
    static constexpr int kMaxCells = 1024;
    // Colours listed on one slot or piece (a stack's worth, with repeats).
    static constexpr int kMaxListedColors = 64;
    static constexpr int kMaxPieces = kMaxCells;
    static constexpr int kMaxTutorialCells = kMaxCells;
    static constexpr int kMaxTutorialSteps = 100;
    static constexpr int kMaxGoals = 16;
    static constexpr int kMaxBands = 64;
    // Tiles: a goal target, a band's HexCount, a chain lock's cost.
    static constexpr int kMaxTiles = 1'000'000;
    // A slot's Cost and CoinCost.
    static constexpr int kMaxCost = 1'000'000;
    static constexpr int kMaxAbsSortPriority = 1000;
    static constexpr int kMaxGiftSteps = 20;
    static constexpr int kMaxPercent = 100;
    static constexpr int kMaxTimeSeconds = 24 * 3600;
    static constexpr int kMaxMoves = 100'000;
    static constexpr float kMaxFlipTime = 60.0f;
};

// Every goal but AnyColor asks for at least 200 tiles.
int LevelGoalTarget(const DataConfigMaxGoalOfMap& goal);

// The highest colour index a band can put on a tile: its colours-not-on-board range (widened in
// the first band) or the seed colours 0..2, whichever reaches further.
int HighestColorIndex(const DataConfigDiffOfMapLevel& band, bool firstBand);

// The number of tile colours both visual sets give a material and a face picture.
int CoveredColorCount();

// Every problem of the record, each as "<source>: <field>: <problem>"; empty when a board can be
// built and played from it. `colorCount` is the number of usable tile colours.
std::vector<std::string> CheckLevel(const MapDataLevelConfigSO& level, std::string_view source,
                                    int colorCount);
std::vector<std::string> CheckLevel(const MapDataLevelConfigSO& level, std::string_view source);

}  // namespace tessel
