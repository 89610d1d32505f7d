#pragma once
// The content check of the leaderboard and season pass assets, for `tessel validate`: each error
// names its file and field.
#include <filesystem>
#include <string>
#include <vector>

namespace tessel {

inline constexpr int kMinSeasonTiers = 30;

// RandomName.json (enough distinct names for a period), RankData.json (the 50 lines, scores from
// highest down) and SeasonData.json (the tier table and its icons).
std::vector<std::string> CheckProgressionAssets(const std::filesystem::path& assetsRoot);

}  // namespace tessel
