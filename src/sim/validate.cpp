/*
 * Collects every problem in the game content into one list of error strings and prints it only at
 * the end. The checks run in a fixed order: levels, difficulty table, screen layouts, build
 * settings, progression assets, map. A file that fails adds its error and the run goes on, so one
 * run shows the faults of all the files. The level pass also gathers which difficulties the bands
 * use, and the table pass then looks each of them up, so levels must come first. An empty list
 * gives the summary and 0, anything else gives the errors, their number and 1.
 */
#include "sim/validate.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "economy/map_building_data.h"
#include "engine/assets.h"
#include "platform/build_settings.h"
#include "platform/pass_code.h"
#include "play/level_guide.h"
#include "progression/progression_content.h"
#include "shell/home_ui.h"
#include "supply/difficulty_data.h"
#include "ui/screen_layout.h"

namespace tessel {
namespace {

// Files are asked for by number, 1 to 60, and the folder is not listed, so a lost map_n.json is an
// error and not just a smaller set.
constexpr int kLevelFileCount = 60;
constexpr int kSeedColors = 3;  // the spawner seeds the board scan with a colour from 0..2

const char* DifficultyName(EnumConfigDiffTypeOfMap d) {
    switch (d) {
        case EnumConfigDiffTypeOfMap::Easy:
            return "Easy";
        case EnumConfigDiffTypeOfMap::Medium:
            return "Medium";
        case EnumConfigDiffTypeOfMap::Hard:
            return "Hard";
    }
    // Reached only by a value outside the enum. The caller prints the integer beside the name, so
    // the message still tells which value it was.
    return "?";
}

}  // namespace

int RunValidate(const std::filesystem::path& assetsRoot, const std::vector<std::string>& extraFiles,
                std::ostream& out) {
    std::vector<std::string> errors;
    // The same count is handed to CheckLevel for each level. Too few colours is reported here and
    // the levels are still checked.
    const int colorCount = CoveredColorCount();
    if (colorCount < kSeedColors) {
        errors.push_back(
            fmt::format("tile colours: the visual sets cover only {} colours", colorCount));
    }

    // `name` is what errors print and `file` is what is opened. They differ for the numbered
    // levels, where the name leaves out the assets root.
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };
    std::vector<Entry> levelFiles;
    for (int n = 1; n <= kLevelFileCount; ++n) {
        std::string name = fmt::format("Levels/map_{}.json", n);
        levelFiles.push_back({name, assetsRoot / name});
    }
    // Extra files are not joined to assetsRoot, so a relative path is taken from the working
    // directory.
    for (const std::string& extra : extraFiles) levelFiles.push_back({extra, extra});

    // Levels above 60 reuse the files with the Hard record, so Hard is always needed.
    std::vector<EnumConfigDiffTypeOfMap> needed = {EnumConfigDiffTypeOfMap::Hard};
    // Runs parallel to `needed`: neededBy[i] says who asked for needed[i], so the two must grow
    // together.
    std::vector<std::string> neededBy = {"levels above 60"};
    int levelsRead = 0;
    for (const Entry& entry : levelFiles) {
        std::string text;
        if (!engine::ReadWholeFile(entry.file, text)) {
            errors.push_back(
                fmt::format("{}: missing or unreadable ({})", entry.name, entry.file.string()));
            continue;
        }
        LevelLoadResult parsed = ParseLevel(std::string_view(text), entry.name);
        // A level that does not parse gives its one error and is skipped, so it neither counts as
        // read nor asks for a difficulty.
        if (!parsed.level) {
            errors.push_back(parsed.error);
            continue;
        }
        ++levelsRead;
        for (std::string& e : CheckLevel(*parsed.level, entry.name, colorCount)) {
            errors.push_back(std::move(e));
        }
        const auto& bands = parsed.level->Thresholds;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // Only the first band to use a difficulty is noted. If maps 3 and 5 both use Medium
            // and the table lacks it, there is one error, and it names map 3.
            if (std::find(needed.begin(), needed.end(), bands[i].Difficulty) == needed.end()) {
                needed.push_back(bands[i].Difficulty);
                neededBy.push_back(fmt::format("{} Thresholds[{}].Difficulty", entry.name, i));
            }
        }
    }

    const std::string tableName = "Difficulty.json";
    int tablesRead = 0;
    std::string text;
    if (!engine::ReadWholeFile(assetsRoot / tableName, text)) {
        errors.push_back(fmt::format("{}: missing or unreadable ({})", tableName,
                                     (assetsRoot / tableName).string()));
    } else {
        DifficultyParseResult parsed = ParseDifficultSpawnData(text);
        if (!parsed.data) {
            // The parser can return no data and no error text, as it does for an empty file, hence
            // the text of our own.
            errors.push_back(fmt::format("{}: {}", tableName,
                                         parsed.error.empty() ? "holds no table" : parsed.error));
        } else {
            ++tablesRead;
            std::string problems = ValidateDifficultSpawnData(*parsed.data, {});
            // The problems arrive as one text with a line for each. Splitting it makes each line
            // count as an error of its own, and an empty text adds none.
            std::istringstream lines(problems);
            for (std::string line; std::getline(lines, line);) {
                errors.push_back(fmt::format("{}: {}", tableName, line));
            }
            // Done only when the table was parsed. Otherwise each needed difficulty would be
            // reported missing on top of the real fault.
            for (std::size_t i = 0; i < needed.size(); ++i) {
                if (!FindDifficulty(*parsed.data, needed[i])) {
                    errors.push_back(fmt::format(
                        "{}: listDifficultConfigs: no record for {} ({}), needed by {}", tableName,
                        DifficultyName(needed[i]), static_cast<int>(needed[i]), neededBy[i]));
                }
            }
        }
    }

    // Screen layouts: every element and text the screen asks for, well formed.
    int layoutsRead = 0;
    const std::string homeLayout = std::string(kHomeLayoutAsset) + ".json";
    if (!engine::ReadWholeFile(assetsRoot / homeLayout, text)) {
        errors.push_back(fmt::format("{}: missing or unreadable ({})", homeLayout,
                                     (assetsRoot / homeLayout).string()));
    } else {
        // Counts a layout once it is read, even if errors follow. The counters are printed only
        // when there are no errors at all, so a wrong layout does not show up as good.
        ++layoutsRead;
        for (std::string& e :
             ParseScreenLayout(text, homeLayout, HomeLayoutElements(), HomeLayoutTexts()).errors) {
            errors.push_back(std::move(e));
        }
    }

    const std::string guideLayout = std::string(kGuideLayoutAsset) + ".json";
    if (!engine::ReadWholeFile(assetsRoot / guideLayout, text)) {
        errors.push_back(fmt::format("{}: missing or unreadable ({})", guideLayout,
                                     (assetsRoot / guideLayout).string()));
    } else {
        ++layoutsRead;
        for (std::string& e :
             ParseScreenLayout(text, guideLayout, GuideLayoutElements(), GuideLayoutTexts())
                 .errors) {
            errors.push_back(std::move(e));
        }
    }

    // Build settings: the pass code must be stored as its salted hash, never in the clear.
    BuildSettingsResult settings = LoadBuildSettings(assetsRoot / kBuildSettingsFile);
    for (std::string& e : settings.errors) errors.push_back(std::move(e));
    // Looked at only when the settings loaded, so a failed load is not reported twice. The message
    // names the field and leaves out its value, because that value may be a pass code in the
    // clear.
    if (settings.ok() && !IsValidPassCodeHash(settings.settings.developerPassCodeHash)) {
        errors.push_back(
            fmt::format("{}: developerPassCodeHash: not a salted pass-code hash "
                        "(write one with scripts/hash-pass-code)",
                        kBuildSettingsFile));
    }
    for (std::string& e : CheckProgressionAssets(assetsRoot)) errors.push_back(std::move(e));
    // The map row and its buildings.
    for (std::string& e : CheckMapContent(assetsRoot)) errors.push_back(std::move(e));

    if (errors.empty()) {
        out << fmt::format("{} levels, {} difficulty table, {} layouts, settings: ok\n", levelsRead,
                           tablesRead, layoutsRead);
        return 0;
    }
    for (const std::string& e : errors) out << e << '\n';
    out << fmt::format("{} error{} in the content\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 1;
}

}  // namespace tessel
