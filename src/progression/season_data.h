#pragma once
// The season pass as plain data: the tier table (authored, and stored with the claimed marks of
// this season), the reward of one tier item, the time-left text and the checks that tell a
// stored record or table the game could have written from one it could not.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/user_data.h"
#include "progression/reward_amounts.h"

namespace tessel {

enum class TyperItem {
    coin = 0,
    hammer = 1,
    swap = 2,
    shuffle = 3,
    heart = 4,
    chest1 = 5,
    chest2 = 6,
    chest3 = 7
};
inline constexpr int kTyperItemCount = 8;
const char* TyperItemName(TyperItem item);

inline constexpr std::int64_t kSeasonSeconds = 30LL * 24 * 60 * 60;
// Keys per tier number: tier n opens at 4n keys.
inline constexpr int kKeysPerTier = 4;

struct ItemSeasonData {
    int number = 0;
    TyperItem typerItem = TyperItem::coin;
    bool unlock = false;
    bool operator==(const ItemSeasonData&) const = default;
};

struct ItemSeasonDataSo {
    int number = 0;
    ItemSeasonData free;
    ItemSeasonData premium;
    bool operator==(const ItemSeasonDataSo&) const = default;
};

struct DataSeason {
    std::string Name;
    std::vector<ItemSeasonDataSo> data;  // index 0 marks the start of the track
    bool operator==(const DataSeason&) const = default;
};

// How a reward kind is drawn: a Font Awesome glyph, its colour and size in layout units.
struct SeasonIcon {
    unsigned glyph = 0;
    glm::vec4 color{1.0f};
    float size = 80.0f;
};

struct SoSeason {
    DataSeason data;
    std::vector<SeasonIcon> icon;  // by TyperItem value
};

// {"Name":"...","data":[{"number":1,"free":{"number":100,"typerItem":0,"unlock":false},
// "premium":{...}}, ...]}
std::string DataSeasonToJson(const DataSeason& table);
// The format only. Never throws.
std::optional<DataSeason> ParseDataSeason(std::string_view json, std::string* error = nullptr);
// The authored asset: {"data":<table>,"icon":[{"glyph":"f111","color":"#ffcc33","size":90}, ...]}.
std::optional<SoSeason> ParseSoSeason(std::string_view json, std::string* error = nullptr);
// What the game promises itself about an authored table: the start marker, tier numbers rising
// from 1, positive amounts, an icon for every kind. One problem per line, "" when none.
std::string SoSeasonProblems(const SoSeason& season);
// Whether `stored` is the authored table with some items marked taken (same tiers, same items).
bool SameTiers(const DataSeason& stored, const DataSeason& authored);

// The record of one reward item; grants nothing.
RewardAmounts SeasonItemReward(const ItemSeasonData& item);

// Why a stored season record cannot be one the game wrote for a table of `tierCount` tiers (""
// when it can): the next tier outside 1..tierCount, or an end more than a season and a day away.
std::string SeasonRecordProblem(const SeasonMasterData& record, std::int64_t nowSeconds,
                                int tierCount);

// "2d 5h", "3h 10m" or "45m 30s" for the time left (0 when none is).
std::string SeasonTimeText(double secondsLeft);

// The home screen's season badge: keys enough for the next tier since the last claim.
bool SeasonPassBadgeVisible();

}  // namespace tessel
