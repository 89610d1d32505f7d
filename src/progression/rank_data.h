#pragma once
// The leaderboard's records and rules as plain data: the authored rank table, the stored period,
// the ranking of the player among the rivals, the scroll target, the sticky-row rule and the
// time-left text. PopupRank shows what these decide.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

inline constexpr int kRankLines = 50;
inline constexpr float kRankRowHeight = 125.0f;
inline constexpr double kRankPeriodSeconds = 604800.0;  // seven days
inline constexpr const char* kRankPlayerName = "You";

struct RankCellConfig {
    int rank = 0;
    int score = 0;
    std::string reward;
    int rewardCoin = 0;
    int rewardFind = 0;    // paid as swap boosters
    int rewardBallon = 0;  // paid as hammer boosters
    std::string cellName;
    bool isYou = false;

    // Fills the three amounts from `reward` ("500 coin;2 tip"); a text that does not read leaves
    // them at 0. False, with the reason in *error, when it does not read.
    bool ConvertReward(std::string* error = nullptr);
};

struct RankDataConfig {
    std::vector<RankCellConfig> rankConfigs;
};

// The authored table: {"rankConfigs":[{"score":900,"reward":"500 coin;2 tip"}, ...]}, exactly
// kRankLines lines whose reward texts all read. Never throws.
std::optional<RankDataConfig> ParseRankDataConfig(std::string_view json,
                                                  std::string* error = nullptr);

// The period: the rivals' names in drawn order and when it started.
struct RankListName {
    std::vector<std::string> listNames;
    double startedTimestampSeconds = 0.0;
    bool operator==(const RankListName&) const = default;
};

// {"listNames":[...],"startedTimestampSeconds":1767225600.25}
std::string RankListNameToJson(const RankListName& period);
// The format only. Never throws.
std::optional<RankListName> ParseRankListName(std::string_view json, std::string* error = nullptr);
// Why a well-formed period cannot be one the game wrote ("" when it can): not kRankLines names,
// a negative start, or a start more than a day after `now` (its end would be far away).
std::string RankPeriodProblem(const RankListName& period, double now);

struct Ranking {
    // The first kRankLines sorted lines, ranks 1.., rewards of their positions.
    std::vector<RankCellConfig> lines;
    // The player's index in `lines`, -1 when outside them.
    int playerRank = -1;
    // The player's line (rank kRankLines + 1 and no reward when outside).
    RankCellConfig player;
};

// Ranks the player's score among the table's rivals (named by `names` in order; missing names
// stay empty). On equal scores the rivals keep their table order and the player comes after them.
Ranking RankPlayer(const RankDataConfig& table, const std::vector<std::string>& names,
                   int playerScore);

// The content offset that brings the player's row (list index, 0 when outside) into view.
float RankScrollTarget(int playerIndex, bool useAnimation);
// Whether the sticky row shows at content offset y: never for the podium, else while the
// player's own row is out of view.
bool RankStickyVisible(int playerRank, float y, float playerCellPoint);
// "06d 23h 59m", or the red zero when the period is over.
std::string RankTimeEndText(double remainingSeconds);

}  // namespace tessel
