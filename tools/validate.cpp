/*
 * Checks the game's content files and reports every problem found instead of stopping at the
 * first. RunValidate reads the numbered level files and any extra ones, passes each parsed level
 * to CheckLevelContent, and collects the difficulties their bands use. The difficulty table is
 * checked after the levels because it must hold a record for each difficulty collected. The map
 * content comes last. All steps add to one list of messages, which decides both the printed
 * summary and the return value.
 */
#include "validate.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "economy/map_building_data.h"
#include "supply/difficulty_data.h"
#include "supply/tile_palette.h"

namespace tessel {
namespace {

constexpr int kLevelFileCount = 60;
constexpr int kSeedColors = 3;  // the spawner seeds the board scan with a colour from 0..2

bool ReadFile(const std::filesystem::path& file, std::string& text) {
    // With an error_code, a path that cannot be queried gives false instead of throwing. An empty
    // file counts as read and yields empty text.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// A colour index is usable when both visual sets give it a material and a face picture.
int CoveredColorCount() {
    int count = -1;
    // Counts entries up to the first one without a face, so later entries do not help after a gap.
    // The smaller set decides: 8 and 6 covered colours give 6.
    for (const auto* set : {&TileVisualSet1(), &TileVisualSet2()}) {
        int covered = 0;
        while (covered < static_cast<int>(set->size()) && !(*set)[covered].face.empty()) ++covered;
        count = count < 0 ? covered : std::min(count, covered);
    }
    return count;
}

// Gives the target the lock check has to compare with: 150 becomes 200 for every type but
// AnyColor, where it stays 150.
int GoalTarget(const DataConfigMaxGoalOfMap& goal) {
    // Every goal but AnyColor asks for at least 200 tiles in the game.
    return goal.Type == EnumMapTypeOfGoal::AnyColor ? goal.Target : std::max(goal.Target, 200);
}

const char* DifficultyName(EnumConfigDiffTypeOfMap d) {
    switch (d) {
        case EnumConfigDiffTypeOfMap::Easy:
            return "Easy";
        case EnumConfigDiffTypeOfMap::Medium:
            return "Medium";
        case EnumConfigDiffTypeOfMap::Hard:
            return "Hard";
    }
    // Reached for a value outside the enumerators; the message in RunValidate prints the number
    // beside the name.
    return "?";
}

}  // namespace

// The first band can go one colour past its MaxTypes, up to 4, and no band ends below the seed
// colours. MaxTypes 2 gives 3 in the first band and 2 in a later one; MaxTypes 0 gives 2 in both;
// MaxTypes 6 gives 4 in the first band and 6 later.
int HighestColorIndex(const DataConfigDiffOfMapLevel& band, bool firstBand) {
    int reach = firstBand ? std::min(4, band.MaxTypes + 1) : band.MaxTypes;
    return std::max(reach, kSeedColors - 1);
}

std::vector<std::string> CheckLevelContent(const MapDataLevelConfigSO& level,
                                           std::string_view source, int colorCount) {
    std::vector<std::string> errors;
    auto fail = [&](std::string field, std::string problem) {
        errors.push_back(fmt::format("{}: {}: {}", source, field, problem));
    };

    if (level.Goals.empty()) {
        fail("Goals", "must hold at least one goal");
    } else if (level.Goals[0].Target < 1) {
        fail("Goals[0].Target", fmt::format("{} leaves nothing to clear", level.Goals[0].Target));
    }

    if (level.Thresholds.empty()) fail("Thresholds", "must hold at least one band");
    int highestColor = colorCount - 1;
    for (std::size_t i = 0; i < level.Thresholds.size(); ++i) {
        const DataConfigDiffOfMapLevel& band = level.Thresholds[i];
        std::string path = fmt::format("Thresholds[{}]", i);
        if (band.HexCount < 1) {
            fail(path + ".HexCount", fmt::format("{} is below 1", band.HexCount));
        } else if (i > 0 && band.HexCount <= level.Thresholds[i - 1].HexCount) {
            // Bands are tried in order and the first one above the spawned count wins.
            fail(path + ".HexCount",
                 fmt::format("{} does not rise above the {} of Thresholds[{}], so the band is "
                             "never used",
                             band.HexCount, level.Thresholds[i - 1].HexCount, i - 1));
        }
        if (band.MaxTypes < 0) {
            // At most one MaxTypes problem is reported per band. The plain limit is tested before
            // the reach because a first band's reach stops at 4 and would hide a larger MaxTypes.
            // With four colours, MaxTypes 3 passes in a later band but fails in the first, which
            // reaches 4.
            fail(path + ".MaxTypes", fmt::format("{} is negative", band.MaxTypes));
        } else if (band.MaxTypes > highestColor) {
            fail(path + ".MaxTypes", fmt::format("{} is above the highest tile colour {}",
                                                 band.MaxTypes, highestColor));
        } else if (int reach = HighestColorIndex(band, i == 0); reach > highestColor) {
            fail(path + ".MaxTypes", fmt::format("the band can make colour {}, but the tile sets "
                                                 "have colours 0..{}",
                                                 reach, highestColor));
        }
    }

    // Being a set, it counts a slot once even when it is both an RV cell and under an obstacle.
    std::set<std::pair<int, int>> locked;
    for (const auto& cell : level.LevelData.Cells) {
        if (cell.State == EnumStateOfBottomCell::RV) locked.insert({cell.Row, cell.Col});
    }
    int target = level.Goals.empty() ? 0 : GoalTarget(level.Goals[0]);
    for (std::size_t i = 0; i < level.Obstacles.size(); ++i) {
        const LevelObstacleConfig& o = level.Obstacles[i];
        locked.insert({o.Row, o.Col});
        // A cost equal to the target fails too. For a non-AnyColor goal of 120 the target is 200,
        // so a cost of 199 passes and 200 does not.
        if (o.kind == LevelObstacleConfig::Kind::ChainLock && !level.Goals.empty() &&
            o.Cost >= target) {
            fail(fmt::format("Obstacles[{}].Cost", i),
                 fmt::format("{} is not below the goal target {}, so the lock never opens", o.Cost,
                             target));
        }
    }
    // Without the first test, a level with no cells would be reported here, as zero locked reaches
    // zero cells.
    if (!level.LevelData.Cells.empty() && locked.size() >= level.LevelData.Cells.size()) {
        fail("LevelData.Cells", "every slot starts locked, so no stack can be set down");
    }
    return errors;
}

int RunValidate(const std::filesystem::path& assetsRoot, const std::vector<std::string>& extraFiles,
                std::ostream& out) {
    std::vector<std::string> errors;
    const int colorCount = CoveredColorCount();
    if (colorCount < kSeedColors) {
        errors.push_back(
            fmt::format("tile colours: the visual sets cover only {} colours", colorCount));
    }

    struct Entry {
        std::string name;
        std::filesystem::path file;
    };
    std::vector<Entry> levelFiles;
    for (int n = 1; n <= kLevelFileCount; ++n) {
        std::string name = fmt::format("Levels/map_{}.json", n);
        levelFiles.push_back({name, assetsRoot / name});
    }
    // Extra files are opened by the path as given, not below assetsRoot.
    for (const std::string& extra : extraFiles) levelFiles.push_back({extra, extra});

    // Levels above 60 reuse the files with the Hard record, so Hard is always needed.
    std::vector<EnumConfigDiffTypeOfMap> needed = {EnumConfigDiffTypeOfMap::Hard};
    // Runs parallel to needed, so both must grow together. Only the first band that asks for a
    // difficulty is named in the message.
    std::vector<std::string> neededBy = {"levels above 60"};
    int levelsRead = 0;
    for (const Entry& entry : levelFiles) {
        std::string text;
        if (!ReadFile(entry.file, text)) {
            errors.push_back(
                fmt::format("{}: missing or unreadable ({})", entry.name, entry.file.string()));
            // A level that cannot be read or parsed is not counted and adds no difficulties to
            // needed.
            continue;
        }
        LevelLoadResult parsed = ParseLevel(std::string_view(text), entry.name);
        if (!parsed.level) {
            errors.push_back(parsed.error);
            continue;
        }
        ++levelsRead;
        for (std::string& e : CheckLevelContent(*parsed.level, entry.name, colorCount)) {
            errors.push_back(std::move(e));
        }
        const auto& bands = parsed.level->Thresholds;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (std::find(needed.begin(), needed.end(), bands[i].Difficulty) == needed.end()) {
                needed.push_back(bands[i].Difficulty);
                neededBy.push_back(fmt::format("{} Thresholds[{}].Difficulty", entry.name, i));
            }
        }
    }

    const std::string tableName = "Difficulty.json";
    int tablesRead = 0;
    std::string text;
    if (!ReadFile(assetsRoot / tableName, text)) {
        errors.push_back(fmt::format("{}: missing or unreadable ({})", tableName,
                                     (assetsRoot / tableName).string()));
    } else {
        DifficultyParseResult parsed = ParseDifficultSpawnData(text);
        if (!parsed.data) {
            errors.push_back(fmt::format("{}: {}", tableName,
                                         parsed.error.empty() ? "holds no table" : parsed.error));
        } else {
            ++tablesRead;
            std::string problems = ValidateDifficultSpawnData(*parsed.data, {});
            std::istringstream lines(problems);
            // Each line of the text becomes its own error; an empty text adds none.
            for (std::string line; std::getline(lines, line);) {
                errors.push_back(fmt::format("{}: {}", tableName, line));
            }
            for (std::size_t i = 0; i < needed.size(); ++i) {
                if (!FindDifficulty(*parsed.data, needed[i])) {
                    errors.push_back(fmt::format(
                        "{}: listDifficultConfigs: no record for {} ({}), needed by {}", tableName,
                        DifficultyName(needed[i]), static_cast<int>(needed[i]), neededBy[i]));
                }
            }
        }
    }

    // The map row and its buildings.
    for (std::string& e : CheckMapContent(assetsRoot)) errors.push_back(std::move(e));

    // Every file that fails to load leaves an error, so the counts printed here cover all the
    // levels listed and the table.
    if (errors.empty()) {
        out << fmt::format("{} levels, {} difficulty table: ok\n", levelsRead, tablesRead);
        return 0;
    }
    for (const std::string& e : errors) out << e << '\n';
    out << fmt::format("{} error{} in the content\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace tessel
