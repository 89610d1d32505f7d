/*
 * Judges a decoded level record and returns its problems as text lines, leaving the record
 * unchanged. CheckLevel owns the error list, and Checker appends to it through a reference that
 * the helpers share. The work runs in two passes: emptiness and size bounds first, then the rules
 * that tie one part to another, such as bands to tile colours and obstacles to slots. The second
 * pass runs only when the first found nothing, because it relies on non-empty lists and bounded
 * counts. Within a pass a failed rule is recorded and checking goes on, so one call can report
 * several problems.
 */
#include "board/level_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "supply/tile_palette.h"

namespace tessel {
namespace {

// Floor applied by LevelGoalTarget. Chain lock costs are measured against the raised value, not
// against the number in the record.
constexpr int kMinimumGoal = 200;
constexpr int kSeedColors = 3;  // the spawner seeds the board scan with a colour from 0..2

// Borrows both the source name and the error list, so it must not outlive either. The checks
// return whether the value passed, which lets a caller skip work that depends on it.
class Checker {
public:
    Checker(std::string_view source, std::vector<std::string>& errors)
        : source_(source), errors_(errors) {}

    void Fail(std::string_view field, std::string_view problem) {
        errors_.push_back(fmt::format("{}: {}: {}", source_, field, problem));
    }
    // False (with an error) when value lies outside lo..hi.
    bool Range(std::string_view field, int value, int lo, int hi) {
        if (value >= lo && value <= hi) return true;
        Fail(field, fmt::format("{} is outside {}..{}", value, lo, hi));
        return false;
    }
    bool RangeReal(std::string_view field, float value, float lo, float hi) {
        // NaN and both infinities count as outside, whatever lo and hi are.
        if (std::isfinite(value) && value >= lo && value <= hi) return true;
        Fail(field, fmt::format("{} is outside {}..{}", value, lo, hi));
        return false;
    }
    // The limit itself is allowed: with most at 16, 16 goals pass and 17 fail.
    bool Count(std::string_view field, std::size_t size, std::size_t most, std::string_view what) {
        if (size <= most) return true;
        Fail(field, fmt::format("{} {}, more than the {} a level may hold", size, what, most));
        return false;
    }

private:
    std::string_view source_;
    std::vector<std::string>& errors_;
};

// Tests sizes and plain ranges, one field at a time. MaxTypes and the obstacles' own fields are
// judged later in CheckLevel, where the colour count, the slots and the goal target are at hand.
void CheckBounds(const MapDataLevelConfigSO& level, Checker& check) {
    using B = LevelBounds;
    check.Range("Time", level.Time, 0, B::kMaxTimeSeconds);
    check.Range("Moves", level.Moves, 0, B::kMaxMoves);
    check.Range("PreCreatedHex", level.PreCreatedHex, 0, B::kMaxCells);
    check.RangeReal("FlipTime", level.FlipTime, 0.0f, B::kMaxFlipTime);
    check.Range("TutorialSteps", level.TutorialSteps, 0, B::kMaxTutorialSteps);

    check.Count("Goals", level.Goals.size(), B::kMaxGoals, "goals");
    // The second condition caps both work and output: a list of 1000 goals gives one count error
    // and at most 16 target errors.
    for (std::size_t i = 0; i < level.Goals.size() && i < B::kMaxGoals; ++i) {
        const int target = level.Goals[i].Target;
        if (target < 1) {
            check.Fail(fmt::format("Goals[{}].Target", i),
                       fmt::format("{} leaves nothing to clear", target));
        } else {
            check.Range(fmt::format("Goals[{}].Target", i), target, 1, B::kMaxTiles);
        }
    }

    // An oversized list is reported once and its cells are not visited. The slot and piece lists
    // below follow the same pattern.
    if (check.Count("CellsForTutorial", level.CellsForTutorial.size(), B::kMaxTutorialCells,
                    "cells")) {
        for (std::size_t i = 0; i < level.CellsForTutorial.size(); ++i) {
            const Vector2Int& cell = level.CellsForTutorial[i];
            // x is the slot's row and y its column, as the first-level guide reads them.
            check.Range(fmt::format("CellsForTutorial[{}].x", i), cell.x, -B::kMaxAbsRow,
                        B::kMaxAbsRow);
            check.Range(fmt::format("CellsForTutorial[{}].y", i), cell.y, -B::kMaxAbsCol,
                        B::kMaxAbsCol);
        }
    }

    check.Count("Thresholds", level.Thresholds.size(), B::kMaxBands, "bands");
    for (std::size_t i = 0; i < level.Thresholds.size() && i < B::kMaxBands; ++i) {
        const DataConfigDiffOfMapLevel& band = level.Thresholds[i];
        const std::string path = fmt::format("Thresholds[{}]", i);
        // Only the upper end is tested here. A HexCount of 0 gets past this step and is left for
        // the second pass to report as below 1.
        if (band.HexCount > B::kMaxTiles) {
            check.Range(path + ".HexCount", band.HexCount, 1, B::kMaxTiles);
        }
        check.Range(path + ".MaxTypesInStack", band.MaxTypesInStack, 0, kTileColorCount);
        check.Range(path + ".HalfHexProbability", band.HalfHexProbability, 0, B::kMaxPercent);
    }

    const auto& cells = level.LevelData.Cells;
    if (check.Count("LevelData.Cells", cells.size(), B::kMaxCells, "slots")) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const MapDataBottomCellConfig& cell = cells[i];
            const std::string path = fmt::format("LevelData.Cells[{}]", i);
            check.Range(path + ".Row", cell.Row, -B::kMaxAbsRow, B::kMaxAbsRow);
            check.Range(path + ".Col", cell.Col, -B::kMaxAbsCol, B::kMaxAbsCol);
            check.Count(path + ".Types", cell.Types.size(), B::kMaxListedColors, "colours");
            check.Range(path + ".Cost", cell.Cost, 0, B::kMaxCost);
            check.Range(path + ".CoinCost", cell.CoinCost, 0, B::kMaxCost);
            check.Range(path + ".NeighbourSortPriority", cell.NeighbourSortPriority,
                        -B::kMaxAbsSortPriority, B::kMaxAbsSortPriority);
        }
    }
    const auto& pieces = level.LevelData.Pieces;
    if (check.Count("LevelData.Pieces", pieces.size(), B::kMaxPieces, "pieces")) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            check.Count(fmt::format("LevelData.Pieces[{}].Types", i), pieces[i].Types.size(),
                        B::kMaxListedColors, "colours");
        }
    }
    // Each obstacle needs a slot of its own.
    check.Count("Obstacles", level.Obstacles.size(), B::kMaxCells, "obstacles");
}

}  // namespace

int LevelGoalTarget(const DataConfigMaxGoalOfMap& goal) {
    // An AnyColor goal keeps its own number. For the other types 150 becomes 200, while 575 stays
    // 575.
    if (goal.Type == EnumMapTypeOfGoal::AnyColor || goal.Target >= kMinimumGoal) return goal.Target;
    return kMinimumGoal;
}

int HighestColorIndex(const DataConfigDiffOfMapLevel& band, bool firstBand) {
    // In the first band MaxTypes 2 reaches colour 3, and MaxTypes 6 is held to 4; in a later band
    // 6 stays 6. CheckLevel calls this only after MaxTypes has passed its own range test, so the +
    // 1 works on a bounded value.
    int reach = firstBand ? std::min(4, band.MaxTypes + 1) : band.MaxTypes;
    // The seed colours can appear whatever the band says, so MaxTypes 0 in a later band still
    // reaches colour 2.
    return std::max(reach, kSeedColors - 1);
}

// Counts the unbroken run of entries with a face from index 0 in each set and keeps the shorter
// run. A gap at index 3 gives 3 even when later entries are filled, because callers treat the
// result as the range 0..count-1.
int CoveredColorCount() {
    int count = -1;
    for (const auto* set : {&TileVisualSet1(), &TileVisualSet2()}) {
        int covered = 0;
        while (covered < static_cast<int>(set->size()) && !(*set)[covered].face.empty()) ++covered;
        // The starting -1 means no set has been counted yet, so a first set with 0 covered colours
        // still lowers the result to 0.
        count = count < 0 ? covered : std::min(count, covered);
    }
    return count;
}

std::vector<std::string> CheckLevel(const MapDataLevelConfigSO& level, std::string_view source) {
    return CheckLevel(level, source, CoveredColorCount());
}

std::vector<std::string> CheckLevel(const MapDataLevelConfigSO& level, std::string_view source,
                                    int colorCount) {
    std::vector<std::string> errors;
    Checker check(source, errors);

    // The three lists are tested for emptiness here because CheckBounds has nothing to say about
    // an empty list. Passing this is what makes Goals.front() below valid.
    if (level.Goals.empty()) check.Fail("Goals", "must hold at least one goal");
    if (level.Thresholds.empty()) check.Fail("Thresholds", "must hold at least one band");
    if (level.LevelData.Cells.empty()) check.Fail("LevelData.Cells", "must hold at least one slot");
    CheckBounds(level, check);
    // Past the bounds the record may be huge; the rules below look at every element.
    if (!errors.empty()) return errors;

    // With 8 usable colours the highest index is 7. With 0 it is -1, and then even a MaxTypes of 0
    // is refused.
    const int highestColor = colorCount - 1;
    for (std::size_t i = 0; i < level.Thresholds.size(); ++i) {
        const DataConfigDiffOfMapLevel& band = level.Thresholds[i];
        const std::string path = fmt::format("Thresholds[{}]", i);
        if (band.HexCount < 1) {
            check.Fail(path + ".HexCount", fmt::format("{} is below 1", band.HexCount));
        } else if (i > 0 && band.HexCount <= level.Thresholds[i - 1].HexCount) {
            // Bands are tried in order and the first one above the spawned count wins.
            check.Fail(path + ".HexCount",
                       fmt::format("{} does not rise above the {} of Thresholds[{}], so the band "
                                   "is never used",
                                   band.HexCount, level.Thresholds[i - 1].HexCount, i - 1));
        }
        // The reach is tested last because a MaxTypes that is in range can still lead too far.
        // With colours 0..3, MaxTypes 3 is allowed on its own, but in the first band it reaches
        // colour 4 and is reported.
        if (band.MaxTypes < 0) {
            check.Fail(path + ".MaxTypes", fmt::format("{} is negative", band.MaxTypes));
        } else if (band.MaxTypes > highestColor) {
            check.Fail(path + ".MaxTypes", fmt::format("{} is above the highest tile colour {}",
                                                       band.MaxTypes, highestColor));
        } else if (int reach = HighestColorIndex(band, i == 0); reach > highestColor) {
            check.Fail(path + ".MaxTypes",
                       fmt::format("the band can make colour {}, but the tile sets have colours "
                                   "0..{}",
                                   reach, highestColor));
        }
    }

    // Records handed over directly skip the file reader, which refuses these too.
    std::map<std::pair<int, int>, std::size_t> cellAt;
    // Places that take no stack at the start: RV slots and slots under an obstacle. Being a set,
    // it counts a place once however many reasons lock it.
    std::set<std::pair<int, int>> locked;
    const auto& cells = level.LevelData.Cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // On a duplicate, emplace keeps the earlier entry and hands it back, which is how the
        // message can name the first slot.
        auto [it, fresh] = cellAt.emplace(std::make_pair(cells[i].Row, cells[i].Col), i);
        if (!fresh) {
            check.Fail(fmt::format("LevelData.Cells[{}]", i),
                       fmt::format("a second slot at Row {}, Col {} (the first is Cells[{}])",
                                   cells[i].Row, cells[i].Col, it->second));
        }
        if (cells[i].State == EnumStateOfBottomCell::RV) locked.insert(it->first);
    }

    // Only the first goal sets the limit for chain lock costs; further goals have no part in it.
    const int target = LevelGoalTarget(level.Goals.front());
    std::map<std::pair<int, int>, std::size_t> obstacleAt;
    for (std::size_t i = 0; i < level.Obstacles.size(); ++i) {
        const LevelObstacleConfig& o = level.Obstacles[i];
        const std::string path = fmt::format("Obstacles[{}]", i);
        const auto place = std::make_pair(o.Row, o.Col);
        auto cell = cellAt.find(place);
        if (cell == cellAt.end()) {
            check.Fail(path, fmt::format("no slot at Row {}, Col {}", o.Row, o.Col));
        } else if (cells[cell->second].State == EnumStateOfBottomCell::RV) {
            check.Fail(path, fmt::format("the slot at Row {}, Col {} is an RV slot", o.Row, o.Col));
        }
        if (auto [first, fresh] = obstacleAt.emplace(place, i); !fresh) {
            check.Fail(path, fmt::format("a second obstacle at Row {}, Col {} (the first is "
                                         "Obstacles[{}])",
                                         o.Row, o.Col, first->second));
        }
        // Both kinds of obstacle lock their slot, so this comes before the split by kind.
        locked.insert(place);
        if (o.kind == LevelObstacleConfig::Kind::ChainLock) {
            // A valid cost lies in 1..target-1. With a raised target of 200, 199 passes and 200 is
            // refused. No separate upper bound is needed, since the target was bounded in the
            // first pass.
            if (o.Cost < 1) {
                check.Fail(path + ".Cost", fmt::format("{} is below 1", o.Cost));
            } else if (o.Cost >= target) {
                check.Fail(path + ".Cost",
                           fmt::format("{} is not below the goal target {}, so the lock never "
                                       "opens",
                                       o.Cost, target));
            }
        } else {
            // The file reader refuses Steps below 1 but sets no upper end; the limit of 20 is
            // applied here.
            check.Range(path + ".Steps", o.Steps, 1, LevelBounds::kMaxGiftSteps);
        }
    }
    // Must follow the slot and obstacle loops, since both add to locked and a cell is judged
    // against the complete set.
    for (std::size_t i = 0; i < level.CellsForTutorial.size(); ++i) {
        const Vector2Int& c = level.CellsForTutorial[i];
        const std::string path = fmt::format("CellsForTutorial[{}]", i);
        if (!cellAt.count({c.x, c.y})) {
            check.Fail(path, fmt::format("row {}, col {} is not a slot of the board", c.x, c.y));
        } else if (locked.count({c.x, c.y})) {
            check.Fail(path, fmt::format("row {}, col {} starts locked, so the guide points at a "
                                         "slot that takes no stack",
                                         c.x, c.y));
        }
    }
    // One free slot is enough to pass: of three slots, two RV and one under an obstacle fail,
    // while two RV alone do not.
    if (locked.size() >= cells.size()) {
        check.Fail("LevelData.Cells", "every slot starts locked, so no stack can be set down");
    }
    return errors;
}

}  // namespace tessel
