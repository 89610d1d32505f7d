#pragma once
// The tray's draw on plain data: the board scan, the choice of the difficulty band and the
// colours of one new stack, with the counters they keep between refills. The tray spawner runs
// them for the live tray and the fast simulator on the rules core's board; both draw from the
// game's random source in the same order, so a seed gives the same stacks either way.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "board/board_state.h"
#include "board/level_data.h"
#include "supply/difficulty_bounds.h"
#include "supply/difficulty_data.h"

namespace tessel {

struct TrayDrawState {
    std::optional<DifficultSpawnPercentConfig> currentDiffValueConfig;
    int maxColorTypes = 5;
    int maxTypesInStack = 1;
    int currentEmptySlot = 0;
    int currentLevel = 1;
    int spawnedHexaAmount = 0;
    int selectedDiffCount = -1;
    int spawnedTurn = 0;
    std::vector<int> listColorsOnMap;
    std::vector<int> listColorsInNeed;
    std::vector<int> listColorsExclude;

    static constexpr int kExcludeHeight = 16;
    static constexpr int kCrowdedFreeSlots = 3;
    static constexpr int kCrowdedBonusTiles = difficulty_bounds::kCrowdedBonusTiles;
    static constexpr int kRecordTurns = 4;

    // The board scan.
    void ScanBoard(const rules::BoardState& board);

    // The band for the next refill: walks `thresholds` and the records. `bandChanged` tells the
    // caller to report the new band's HexCount; `missingRecord` that no record has the band's
    // difficulty (the previous record stays).
    struct BandChoice {
        bool chosen = false;
        bool bandChanged = false;
        int hexCount = 0;
        bool missingRecord = false;
        EnumConfigDiffTypeOfMap difficulty = EnumConfigDiffTypeOfMap::Easy;
    };
    BandChoice ChooseBand(const std::vector<DataConfigDiffOfMapLevel>& thresholds,
                          const std::vector<DifficultSpawnPercentConfig>& records,
                          int maxCountOfMapFile);

    // The colours of one new stack, bottom first (needs a record).
    std::vector<int> DrawStackColors();
    // The same into `colors`, reusing its room.
    void DrawStackColors(std::vector<int>& colors);

    std::pair<std::vector<int>, std::vector<int>> GetColorsOnMap(int maxColorsIndex);
    std::pair<std::vector<int>, std::vector<int>> GetColorsInNeed(int maxColorsIndex);
    int GetMaxColorType();
    std::pair<int, int> GetRangeAmountHexa();

    // Present colours shuffled, and the colours 0..maxColorsIndex absent from `source` shuffled
    // (or one drawn colour when none is absent).
    static std::pair<std::vector<int>, std::vector<int>> SplitColors(const std::vector<int>& source,
                                                                     int maxColorsIndex);
    // The first colour of each of SplitColors' lists, drawing exactly as SplitColors does.
    static std::pair<int, int> SplitColorsFront(const std::vector<int>& source, int maxColorsIndex);
    // The same with the colours 0..63 present in `source` given as bits (PresentColors).
    static std::pair<int, int> SplitColorsFront(const std::vector<int>& source, uint64_t present,
                                                int maxColorsIndex);
    static constexpr int kTrackedColors = 64;
    static uint64_t PresentColors(const std::vector<int>& source);
    static uint64_t PresentColor(int color);

private:
    // Scratch lists of one draw, kept so that refills do not allocate.
    std::vector<int> selected_;
    std::vector<int> drawn_;
    std::vector<int> weights_;
    // The colours of listColorsOnMap as bits, as ScanBoard and the last draw left the list (of
    // this size): a draw need not read the whole board's tiles again.
    uint64_t onMapSeen_ = 0;
    std::size_t onMapSeenSize_ = 0;
};

}  // namespace tessel
