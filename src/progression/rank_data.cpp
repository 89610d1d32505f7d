/*
 * Turns the authored leaderboard JSON into a checked table, merges the player's score into it, and
 * computes the scroll offset, the sticky row and the countdown text. It also writes, reads back
 * and judges the stored period. The parsers report failure as nullopt plus a reason, and
 * ParseRankDataConfig runs ConvertReward on each line, so a table it returns has its amounts
 * filled. RankPlayer works on copies and converts again, so it also takes tables built by hand.
 * Ranking::playerRank counts from 0, while the rank in a line counts from 1.
 */
#include "progression/rank_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "supply/json_read.h"

namespace tessel {
namespace {

// A start a little ahead of the clock is a clock that was corrected; more is not a period
// this game started.
constexpr double kFutureAllowanceSeconds = 86400.0;

// Splits at each single space and keeps empty pieces: " 2 tip" gives "", "2" and "tip". The `<=`
// makes even an empty part yield one empty word, so callers can read element 0 without a size
// check. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view part) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i <= part.size()) {
        std::size_t j = part.find(' ', i);
        if (j == std::string_view::npos) j = part.size();
        words.push_back(part.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

// The whole word must be the number: "12x" stops early and fails, a value too large for int sets
// `ec`, and "-5" parses but is refused by the sign test. `out` is left alone on failure.
bool Amount(std::string_view word, int& out) {
    if (word.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0) return false;
    out = value;
    return true;
}

// Null means success, including a field that is absent; otherwise the result is a reason that the
// caller puts after the field's name.
const char* ReadInt(const nlohmann::json& object, const char* name, int& out) {
    auto it = object.find(name);
    if (it == object.end()) return nullptr;  // left out: keeps its default
    return json_read::WholeInt(*it, out);
}

const char* ReadText(const nlohmann::json& object, const char* name, std::string& out) {
    auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!it->is_string()) return "is not a text";
    out = it->get<std::string>();
    return nullptr;
}

}  // namespace

bool RankCellConfig::ConvertReward(std::string* error) {
    // Cleared before the empty test, so an empty reward is valid, pays nothing and leaves no
    // earlier amounts behind.
    rewardCoin = rewardFind = rewardBallon = 0;
    if (reward.empty()) return true;
    auto fail = [&](std::string why) {
        // Needed a second time because the coins are stored before the booster is read: "5 coin;x
        // tip" has already set 5 when it fails.
        rewardCoin = rewardFind = rewardBallon = 0;
        if (error) *error = std::move(why);
        return false;
    };
    const std::size_t semi = reward.find(';');
    if (semi == std::string::npos) return fail("has no \";\" between the coins and the booster");
    const std::string_view text(reward);
    auto first = Words(text.substr(0, semi));
    auto second = Words(text.substr(semi + 1));
    // Just the first word of this half is read, so "500 coin" and "300 coins" both pass.
    if (!Amount(first[0], rewardCoin)) {
        return fail(fmt::format("coin amount \"{}\" is not a whole number of 0 or more", first[0]));
    }
    int amount = 0;
    if (!Amount(second[0], amount)) {
        return fail(
            fmt::format("booster amount \"{}\" is not a whole number of 0 or more", second[0]));
    }
    // Only the exact word "tip" selects rewardFind. Any other word, or none at all, goes to
    // rewardBallon: "40 coin;3" gives 3 there.
    if (second.size() > 1 && second[1] == "tip") {
        rewardFind = amount;
    } else {
        rewardBallon = amount;
    }
    return true;
}

std::optional<RankDataConfig> ParseRankDataConfig(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RankDataConfig> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    try {
        nlohmann::json json;
        if (std::string why; !json_read::ParseObject(text, json, why)) return fail(std::move(why));
        auto lines = json.find("rankConfigs");
        if (lines == json.end() || !lines->is_array())
            return fail("rankConfigs: missing or not an array");
        if (lines->size() != static_cast<std::size_t>(kRankLines)) {
            return fail(fmt::format("rankConfigs: holds {} lines, needs exactly {}", lines->size(),
                                    kRankLines));
        }
        RankDataConfig table;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const nlohmann::json& line = (*lines)[i];
            if (!line.is_object()) return fail(fmt::format("rankConfigs[{}]: not an object", i));
            RankCellConfig c;
            const std::pair<const char*, int*> ints[] = {{"rank", &c.rank},
                                                         {"score", &c.score},
                                                         {"rewardCoin", &c.rewardCoin},
                                                         {"rewardFind", &c.rewardFind},
                                                         {"rewardBallon", &c.rewardBallon}};
            for (const auto& [name, field] : ints) {
                if (const char* why = ReadInt(line, name, *field)) {
                    return fail(fmt::format("rankConfigs[{}].{} {}", i, name, why));
                }
            }
            for (const auto& [name, field] :
                 {std::pair<const char*, std::string*>{"reward", &c.reward},
                  {"cellName", &c.cellName}}) {
                if (const char* why = ReadText(line, name, *field)) {
                    return fail(fmt::format("rankConfigs[{}].{} {}", i, name, why));
                }
            }
            if (auto it = line.find("isYou"); it != line.end()) {
                if (!it->is_boolean())
                    return fail(fmt::format("rankConfigs[{}].isYou is not true or false", i));
                c.isYou = it->get<bool>();
            }
            if (c.score < 0) return fail(fmt::format("rankConfigs[{}].score is below 0", i));
            std::string why;
            // Converting at load makes a broken reward text reject the table, with its line index
            // in the message, rather than turn into a line that pays nothing.
            if (!c.ConvertReward(&why))
                return fail(fmt::format("rankConfigs[{}].reward {}", i, why));
            table.rankConfigs.push_back(std::move(c));
        }
        return table;
    } catch (...) {
        return fail("could not be read");
    }
}

std::string RankListNameToJson(const RankListName& period) {
    nlohmann::ordered_json json;
    json["listNames"] = period.listNames;
    json["startedTimestampSeconds"] = period.startedTimestampSeconds;
    return json.dump();
}

std::optional<RankListName> ParseRankListName(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RankListName> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    try {
        nlohmann::json json;
        if (std::string why; !json_read::ParseObject(text, json, why)) return fail(std::move(why));
        auto names = json.find("listNames");
        if (names == json.end() || !names->is_array())
            return fail("\"listNames\" is missing or not an array");
        RankListName period;
        for (const auto& n : *names) {
            if (!n.is_string()) return fail("\"listNames\" holds something other than texts");
            period.listNames.push_back(n.get<std::string>());
        }
        auto start = json.find("startedTimestampSeconds");
        if (start == json.end() || !start->is_number()) {
            return fail("\"startedTimestampSeconds\" is missing or not a number");
        }
        // Whole numbers pass the check above as well and are converted to double here.
        period.startedTimestampSeconds = start->get<double>();
        if (!std::isfinite(period.startedTimestampSeconds))
            return fail("\"startedTimestampSeconds\" is not finite");
        return period;
    } catch (...) {
        return fail("could not be read");
    }
}

std::string RankPeriodProblem(const RankListName& period, double now) {
    if (period.listNames.size() != static_cast<std::size_t>(kRankLines)) {
        return fmt::format("it names {} rivals, not {}", period.listNames.size(), kRankLines);
    }
    // Written as a negation so that NaN is refused too; a plain `< 0.0` would let it through.
    if (!(period.startedTimestampSeconds >= 0.0)) return "it starts before 1970";
    if (period.startedTimestampSeconds > now + kFutureAllowanceSeconds)
        return "it starts in the future";
    return "";
}

// `rewards` stays in table order while `all` is sorted, which lets position k take its prize from
// line k after the sort. With rivals at 900, 800 and 700 and a player at 800, the order becomes
// 900, 800, player, 700: the player has index 2, rank 3 and the third line's reward.
Ranking RankPlayer(const RankDataConfig& table, const std::vector<std::string>& names,
                   int playerScore) {
    RankDataConfig rewards = table;
    // The result is not needed: a text that does not read leaves that line's amounts at 0.
    for (RankCellConfig& line : rewards.rankConfigs) line.ConvertReward();
    std::vector<RankCellConfig> all = rewards.rankConfigs;
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].isYou = false;
        // Names are given out before the sort, so names[i] belongs to table line i and not to the
        // i-th place shown. Names authored in the table are replaced, even by an empty one.
        all[i].cellName = i < names.size() ? names[i] : std::string();
    }
    RankCellConfig you;
    you.score = playerScore;
    you.cellName = kRankPlayerName;
    you.isYou = true;
    // The player must be appended last: stable_sort keeps equal scores in their order here, which
    // puts the player below rivals with the same score.
    all.push_back(you);
    std::stable_sort(all.begin(), all.end(), [](const RankCellConfig& a, const RankCellConfig& b) {
        return a.score > b.score;
    });

    Ranking out;
    const std::size_t shown =
        std::min<std::size_t>(static_cast<std::size_t>(kRankLines), rewards.rankConfigs.size());
    // `all` has one entry more than the table, so all[k] exists for each k, and at least the
    // lowest entry drops off the end.
    for (std::size_t k = 0; k < shown; ++k) {
        RankCellConfig line = all[k];
        line.rank = static_cast<int>(k) + 1;
        // The reward belongs to the position, whoever holds it.
        line.rewardCoin = rewards.rankConfigs[k].rewardCoin;
        line.rewardFind = rewards.rankConfigs[k].rewardFind;
        line.rewardBallon = rewards.rankConfigs[k].rewardBallon;
        if (line.isYou) {
            out.playerRank = static_cast<int>(k);
            // Copied once rank and amounts are set, and before `line` is moved away below.
            out.player = line;
        }
        out.lines.push_back(std::move(line));
    }
    if (out.playerRank < 0) {
        // `you` never received amounts, so it pays nothing; with 50 lines shown its rank is 51.
        out.player = you;
        out.player.rank = static_cast<int>(shown) + 1;
    }
    return out;
}

float RankScrollTarget(int playerIndex, bool useAnimation) {
    const int n = std::max(0, playerIndex);
    // Three rows stay visible above the target: index 10 gives 7 rows, or 875. Indexes up to 3,
    // and -1, stay at the top.
    if (n - 3 < 0) return 0.0f;
    // The cap differs only from index 50 on, one past a 50-line list: 47 rows with animation, 46
    // without. Index 49 gives 46 either way.
    const int last = useAnimation ? 47 : 46;
    return static_cast<float>(std::min(n - 3, last)) * kRankRowHeight;
}

bool RankStickyVisible(int playerRank, float y, float playerCellPoint) {
    if (playerRank >= 0 && playerRank <= 2) return false;
    // Both limits are exclusive: with a cell point of 1250 the sticky row is hidden from 480 to
    // 1190 inclusive. A rank of -1 is not caught by the podium test and is decided here.
    return y > playerCellPoint - 60.0f || y < playerCellPoint - 770.0f;
}

std::string RankTimeEndText(double remaining) {
    // The negated test sends NaN to the red text as well.
    if (!(remaining > 0.0)) return "<color=red>00d 00h 00m</color>";
    // The cap keeps the value inside long long; converting an infinite or larger double would be
    // undefined.
    const auto whole = static_cast<long long>(std::min(remaining, 1e12));
    const long long days = std::max(0LL, whole / 86400);
    const long long hours = std::max(0LL, (whole % 86400) / 3600);
    const long long minutes = std::max(0LL, (whole % 3600) / 60);
    // Leftover seconds are cut off, not rounded: 604795 gives 6 days, 23 hours and 59 minutes. Two
    // digits is a minimum, so 100 days prints three.
    return fmt::format("{:02}d {:02}h {:02}m", days, hours, minutes);
}

}  // namespace tessel
