#pragma once
// The daily side of quests for the home screen: the reset on the first home screen of a new
// day, and the questions behind the badge.
#include <functional>

#include "progression/quest_data_config.h"

namespace engine {
class World;
}

namespace tessel {

class QuestManager {
public:
    QuestManager() = delete;

    // Run each time the home screen is created. On a new day key: a new set is drawn and the
    // day's stars, every quest count, every claimed flag of the pool, every gift box and every
    // daily gift cell start again, in one transaction; on the same day nothing changes. With
    // a missing or broken quest asset nothing is stored and a line is logged; false then.
    static bool CheckDailyQuest(engine::World& world);
    // The same on a loaded asset; `resetDailyGift` clears the daily gift's cells (part of the
    // same transaction).
    static void CheckDailyQuest(QuestPoolAsset& asset, const std::function<void()>& resetDailyGift);

    // At least one of the day's quests can be claimed.
    static bool HasReward(engine::World& world);
    static bool HasReward(QuestDataConfigPool& pool);
    // At least one gift box can be opened.
    static bool HasOpenableGift(engine::World& world);
    static bool HasOpenableGift(const QuestPoolAsset& asset);
    // The quest badge: a quest to claim or a box to open.
    static bool HasQuestNoti(engine::World& world);

    // Not claimed and the count of its type at least its target.
    static bool IsAvailableToClaim(const QuestDataConfig& config);
};

}  // namespace tessel
