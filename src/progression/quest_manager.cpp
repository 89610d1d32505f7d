/*
 * Starts the daily quests over when the day key changes and answers whether the badge has
 * something to show. The overloads taking a World load the pool afresh on each call and pass it to
 * those working on a loaded asset; if loading fails they return false. Progress, claims and the
 * date live in stored values, so the loaded asset can be dropped after each call.
 */
#include "progression/quest_manager.h"

#include <fmt/format.h>

#include "data/user_data.h"
#include "economy/popup_daily.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

// The types whose counts the reset sets to 0; one left out would carry its count into the next
// day.
constexpr EnumQuestType kQuestTypes[] = {
    EnumQuestType::completeLevel, EnumQuestType::useShuffle,  EnumQuestType::useHammer,
    EnumQuestType::useSwap,       EnumQuestType::collectCoin, EnumQuestType::useSpin,
};

// Logs just the first error, and does so on each failed call, badge queries included.
std::optional<QuestPoolAsset> Load(engine::World& world) {
    QuestPoolLoadResult loaded = LoadQuestPool(world.assets());
    if (!loaded.asset) {
        engine::Debug::LogError(fmt::format("daily quests hidden: {}",
                                            loaded.errors.empty() ? "no pool" : loaded.errors[0]));
    }
    return std::move(loaded.asset);
}

}  // namespace

bool QuestManager::IsAvailableToClaim(const QuestDataConfig& config) {
    return !config.IsQuestClaimed() && config.GetAmount() >= config.targetCount;
}

void QuestManager::CheckDailyQuest(QuestPoolAsset& asset,
                                   const std::function<void()>& resetDailyGift) {
    const std::string today = Utilities::GetTodayString();
    if (UserData::dateActive == today) return;
    // Lives to the end of the function, so the writes of resetDailyGift fall inside it too.
    StoreTransaction tx;
    // Must come before GetQuests, which draws and dates a set only when none is stored. With the
    // old set still there the date would stay behind, and the reset would run again at the next
    // call.
    QuestDataConfigPool::ResetListQuestsCache();
    asset.pool.GetQuests();
    UserData::questStar = 0;
    for (EnumQuestType type : kQuestTypes) UserData::SetQuestAmount(type, 0);
    // Clears the whole pool, not just the new five, so a quest claimed on an earlier day is
    // claimable when drawn again.
    for (const QuestDataConfig* quest : asset.pool.AllQuests()) quest->SetQuestClaimed(false);
    for (const QuestGiftRewardData& box : asset.giftConfigs) box.SetClaimed(false);
    if (resetDailyGift) resetDailyGift();
}

bool QuestManager::CheckDailyQuest(engine::World& world) {
    std::optional<QuestPoolAsset> asset = Load(world);
    if (!asset) return false;
    CheckDailyQuest(*asset, [&world] { PopupDaily::ResetClaimed(world); });
    return true;
}

bool QuestManager::HasReward(QuestDataConfigPool& pool) {
    // GetQuests may draw and store a set, which is why the pool is not const here.
    for (const QuestDataConfig& quest : pool.GetQuests()) {
        if (IsAvailableToClaim(quest)) return true;
    }
    return false;
}

bool QuestManager::HasReward(engine::World& world) {
    std::optional<QuestPoolAsset> asset = Load(world);
    return asset && HasReward(asset->pool);
}

bool QuestManager::HasOpenableGift(const QuestPoolAsset& asset) {
    const int stars = UserData::questStar;
    for (const QuestGiftRewardData& box : asset.giftConfigs) {
        if (!box.IsClaimed() && stars >= box.starUnlockCondition) return true;
    }
    return false;
}

bool QuestManager::HasOpenableGift(engine::World& world) {
    std::optional<QuestPoolAsset> asset = Load(world);
    return asset && HasOpenableGift(*asset);
}

bool QuestManager::HasQuestNoti(engine::World& world) {
    std::optional<QuestPoolAsset> asset = Load(world);
    // One load serves both questions; the boxes are looked at only when no quest can be claimed.
    return asset && (HasReward(asset->pool) || HasOpenableGift(*asset));
}

}  // namespace tessel
