#pragma once
// The daily quests: the authored pool (three lists of 5-, 10- and 20-star quests and the gift
// boxes of the star track), the day's drawn set stored as JSON, and the claimed flags.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/enum_quest_type.h"

namespace engine {
class Assets;
}

namespace tessel {

struct QuestDataConfig {
    static constexpr std::string_view keynameDataQuestClaimed = "keynameDataQuestClaimed";

    std::string questId;
    EnumQuestType questType = EnumQuestType::completeLevel;
    int starReward = 0;
    int targetCount = 2;
    std::string questDescription;

    // The day's count of its questType.
    int GetAmount() const;
    bool IsQuestClaimed() const;
    void SetQuestClaimed(bool isClaimed) const;
    // "keynameDataQuestClaimed_" + questId
    std::string ClaimedKey() const;
};

// The day's drawn set: the quests' ids in draw order.
struct QuestDataModel {
    std::vector<std::string> listQuestIds;
    bool operator==(const QuestDataModel&) const = default;
};

// {"listQuestIds":["a","b"]}
std::string QuestDataModelToJson(const QuestDataModel& model);
// nullopt for anything but such a record.
std::optional<QuestDataModel> ParseQuestDataModel(std::string_view json);

// The authored values of one gift box on the star track.
struct QuestGiftRewardData {
    static constexpr std::string_view keynameDataQuestGiftIsClaimed =
        "keynameDataQuestGiftIsClaimed";

    int starUnlockCondition = 0;
    int coinReward = 0;
    int hammerReward = 0;
    int shuffleReward = 0;
    int swapReward = 0;
    float targetScale = 1.0f;

    bool IsClaimed() const;
    void SetClaimed(bool isClaimed) const;
    // "keynameDataQuestGiftIsClaimed" + starUnlockCondition, no separator.
    std::string ClaimedKey() const;
};

class QuestDataConfigPool {
public:
    static constexpr int kQuestsPerDay = 5;
    // Two 5-star, two 10-star and one 20-star quest a day fill the track.
    static constexpr int kStarTrack = 50;
    static constexpr std::string_view keyQuestDataJson = "keyQuestDataJson";

    std::vector<QuestDataConfig> listQuest5Stars;
    std::vector<QuestDataConfig> listQuest10Stars;
    std::vector<QuestDataConfig> listQuest20Stars;

    // The day's five quests in draw order; draws and stores a new set (dated today) when none
    // is stored. A stored set that no longer matches the pool is replaced, with one log line,
    // and keeps its date.
    std::vector<QuestDataConfig> GetQuests();
    // A new set of five (not stored). The first draw ever takes fixed positions; later draws
    // shuffle the lists in place first.
    std::vector<QuestDataConfig> GetRandom5Quests();
    std::optional<QuestDataModel> GetQuestData() const;
    static void SaveQuestCache(const QuestDataModel& model);
    static void ResetListQuestsCache();

    // The first quest of the three lists (5, 10, then 20 stars) with that id.
    const QuestDataConfig* FindQuest(std::string_view questId) const;
    // Every quest, 5-star list first.
    std::vector<const QuestDataConfig*> AllQuests() const;
};

// Everything the quest feature reads from its asset.
struct QuestPoolAsset {
    QuestDataConfigPool pool;
    std::vector<QuestGiftRewardData> giftConfigs;
};

struct QuestPoolLoadResult {
    std::optional<QuestPoolAsset> asset;
    // One line per problem, each naming the file and the field; empty when the asset loaded.
    std::vector<std::string> errors;
};

inline constexpr const char* kQuestPoolAsset = "QuestPool";

// Parses and checks the pool: ids unique and not empty, types known, stars matching their
// list, targets from 1, enough quests for the first day's fixed draw, gift boxes within the
// track in rising order with something inside. Any problem leaves `asset` empty.
QuestPoolLoadResult ParseQuestPool(std::string_view text, std::string_view fileName);
QuestPoolLoadResult LoadQuestPool(const engine::Assets& assets);
// The content check of QuestPool.json under `assetsRoot`: every problem, file and field named.
std::vector<std::string> ValidateQuestPoolFile(const std::filesystem::path& assetsRoot);

}  // namespace tessel
