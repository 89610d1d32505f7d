/*
 * Checks the three JSON tables behind the leaderboard and the season pass and collects each
 * problem as a line of text. Each file goes through the same steps: read it, parse it with the
 * parser of its own module, then apply the rules that go beyond parsing. A file that can't be read
 * or parsed adds its error and the check moves on to the next one, so one run reports on all
 * three. An empty result means that no problem was found.
 */
#include "progression/progression_content.h"

#include <fmt/format.h>

#include <set>
#include <sstream>

#include "engine/assets.h"
#include "progression/random_name_generator.h"
#include "progression/rank_data.h"
#include "progression/season_data.h"

namespace tessel {
namespace {}  // namespace

std::vector<std::string> CheckProgressionAssets(const std::filesystem::path& root) {
    std::vector<std::string> errors;
    // Returns false after recording the failure, so the caller just skips the checks of that file.
    auto read = [&](const char* name, std::string& text) {
        if (engine::ReadWholeFile(root / name, text)) return true;
        errors.push_back(
            fmt::format("{}: missing or unreadable ({})", name, (root / name).string()));
        return false;
    };
    std::string text, error;

    if (read("RandomName.json", text)) {
        if (auto list = RandomNameGenerator::Parse(text, &error)) {
            if (list->names.size() < static_cast<std::size_t>(kRankLines)) {
                errors.push_back(
                    fmt::format("RandomName.json: names: holds {} names, a period needs {}",
                                list->names.size(), kRankLines));
            }
            // insert reports false for a name already in the set, so the error gives the index of
            // the later copy, not of the first.
            std::set<std::string> seen;
            for (std::size_t i = 0; i < list->names.size(); ++i) {
                if (!seen.insert(list->names[i]).second) {
                    errors.push_back(fmt::format("RandomName.json: names[{}]: \"{}\" appears twice",
                                                 i, list->names[i]));
                }
            }
        } else {
            errors.push_back("RandomName.json: " + error);
        }
    }

    if (read("RankData.json", text)) {
        if (auto table = ParseRankDataConfig(text, &error)) {
            // Starts at 1 because each line is compared with the one before it. Equal scores pass;
            // 900 followed by 950 is reported at index 1.
            for (std::size_t i = 1; i < table->rankConfigs.size(); ++i) {
                if (table->rankConfigs[i].score > table->rankConfigs[i - 1].score) {
                    errors.push_back(fmt::format(
                        "RankData.json: rankConfigs[{}].score: {} is above the line before", i,
                        table->rankConfigs[i].score));
                }
            }
        } else {
            errors.push_back("RankData.json: " + error);
        }
    }

    if (read("SeasonData.json", text)) {
        if (auto season = ParseSoSeason(text, &error)) {
            // The problems come as one text with a line for each, split here so that each gets the
            // file name in front.
            std::istringstream lines(SoSeasonProblems(*season));
            for (std::string line; std::getline(lines, line);)
                errors.push_back("SeasonData.json: " + line);
            // The first entry is not counted as a tier: 31 entries make the 30 tiers a season
            // needs, and 20 make only 19.
            const auto tiers = static_cast<int>(season->data.data.size()) - 1;
            if (tiers < kMinSeasonTiers) {
                errors.push_back(
                    fmt::format("SeasonData.json: data.data: {} tiers, a season needs {}", tiers,
                                kMinSeasonTiers));
            }
        } else {
            errors.push_back("SeasonData.json: " + error);
        }
    }
    return errors;
}

}  // namespace tessel
