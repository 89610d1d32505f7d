/*
 * Loads the season's tier table, keeps this season's progress and claimed marks in step with the
 * store, and pays out tiers. Awake reads the authored table; each OnEnable then brings in the
 * stored marks and record through InitData and resets everything if the season has ended. Awake
 * has to come first, because InitData checks the stored table against the authored one. The rows
 * on screen change the progress through UnLockPass and RewardData.
 */
#include "progression/ui_season_data.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "progression/ui_season_scene.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

std::int64_t NowSeconds() {
    return static_cast<std::int64_t>(std::floor(Utilities::GetTimestampSeconds()));
}

}  // namespace

void UISeasonData::Awake() {
    instance = this;
    std::string text, error;
    std::optional<SoSeason> authored;
    // If loading or parsing fails, both tables stay empty and the list has no rows; `error` holds
    // the reason from whichever step failed.
    if (world().assets().LoadText(seasonAsset, text, error)) authored = ParseSoSeason(text, &error);
    if (authored) {
        m_SoSeasonDefaultData = std::move(*authored);
    } else {
        engine::Debug::LogError(
            fmt::format("{}: {}", world().assets().Resolve(seasonAsset).string(), error));
    }
    m_SoSeason = m_SoSeasonDefaultData;
    engine::Operations::Register("UISeasonData.Reset", this, [this](const engine::OperationArgs&) {
        Reset();
        return std::string();
    });
}

void UISeasonData::OnDestroy() {
    // Cleared only while it still points here, so that destroying an old instance does not unhook
    // a newer one.
    if (instance == this) instance = nullptr;
    engine::Operations::Unregister(this);
}

void UISeasonData::OnEnable() {
    currentKey = UserData::passKey;
    ShowKeys();
    Init();
}

void UISeasonData::ShowKeys() {
    if (textKeyCount) textKeyCount->text = std::to_string(currentKey);
}

// The end second itself still counts as running: with an end of 1000, a clock of 1000.9 is floored
// to 1000, and the season is over from 1001.
bool UISeasonData::SeasonOver() const {
    return m_SeasonData.timeEnd.unixSeconds < NowSeconds();
}

void UISeasonData::Init() {
    InitData();
    // SeasonOver reads the record that InitData has just loaded, so this order matters.
    if (SeasonOver()) Reset();
}

void UISeasonData::ClearLiveMarks() {
    for (ItemSeasonDataSo& tier : m_SoSeason.data.data)
        tier.free.unlock = tier.premium.unlock = false;
}

void UISeasonData::InitData() {
    const std::string stored = UserData::summerPassRewardDataStr;
    std::string why;
    auto table = stored.empty() ? std::nullopt : ParseDataSeason(stored, &why);
    // Marks belong to rows by index, so on a table with other tiers they would land on the wrong
    // rewards.
    if (table && !SameTiers(*table, m_SoSeasonDefaultData.data)) {
        table.reset();
        why = "its tiers are not the season's tiers";
    }
    if (table) {
        // The marks of this season live in the stored table; the authored one never changes.
        m_SoSeason.data = std::move(*table);
        // SameTiers does not compare the name, so the stored one may differ.
        m_SoSeason.data.Name = m_SoSeasonDefaultData.data.Name;
    } else {
        if (!stored.empty()) {
            engine::Debug::LogWarning(fmt::format(
                "Stored season table is unusable ({}); the season's own table is used", why));
        }
        m_SoSeason.data = m_SoSeasonDefaultData.data;
        ClearLiveMarks();
        UserData::summerPassRewardDataStr = DataSeasonToJson(m_SoSeasonDefaultData.data);
    }
    m_SeasonData = UserData::LoadSeasonMasterData(false);
    const std::string problem = SeasonRecordProblem(
        m_SeasonData, NowSeconds(), static_cast<int>(m_SoSeasonDefaultData.data.data.size()));
    if (!problem.empty()) {
        engine::Debug::LogWarning(
            fmt::format("Stored season record is unusable ({}); a new season starts", problem));
        m_SeasonData = UserData::LoadSeasonMasterData(true);
    }
}

void UISeasonData::SaveData() {
    // The next tier and the marks are stored as one change, so neither is kept without the other.
    StoreTransaction tx;
    UserData::SaveSeasonMasterData(m_SeasonData);
    UserData::summerPassRewardDataStr = DataSeasonToJson(m_SoSeason.data);
}

void UISeasonData::Reset() {
    {
        StoreTransaction tx;
        UserData::LoadSeasonMasterData(true);
        UserData::summerPassRewardDataStr = std::string();
        UserData::passKey = 0;
        UserData::lastLevelClaimedSummerPassGift = 0;
        currentKey = 0;
        ShowKeys();
        // A new season looks new: nothing is marked taken.
        ClearLiveMarks();
        InitData();
        m_SeasonData = SeasonMasterData{};
        m_SeasonData.timeEnd = LocalDateTime::Now().AddSeconds(kSeasonSeconds);
        // Premium claims also have a store key per tier, outside the table, which clearing the
        // table's marks does not reach.
        for (std::size_t level = 0; level < m_SoSeason.data.data.size(); ++level) {
            ViewItemSeasonScene::ClearDataClaimedPremiumPassReward(static_cast<int>(level));
        }
    }
    engine::Debug::Log("Season over: keys, tiers and claimed marks start again");
}

void UISeasonData::UnLockPass() {
    m_SeasonData.unlockPass += 1;
    SaveData();
}

// Pays without looking at the marks, so the caller must know that the tier is due. With
// `premiumOnly` the reward starts from its defaults and takes in just the premium item.
void UISeasonData::RewardData(int pass, bool premiumOnly) {
    auto& tiers = m_SoSeason.data.data;
    if (pass < 0 || pass >= static_cast<int>(tiers.size())) return;
    ItemSeasonDataSo& tier = tiers[static_cast<std::size_t>(pass)];
    RewardAmounts reward;
    tier.free.unlock = true;
    if (!premiumOnly) reward = UnlockPass(tier.free);
    reward += UnlockPass(tier.premium);
    tier.premium.unlock = true;
    StoreTransaction tx;
    // The marks are read back at the next start, so they are stored with the payment.
    UserData::summerPassRewardDataStr = DataSeasonToJson(m_SoSeason.data);
    ShowReward(reward);
}

void UISeasonData::ShowReward(const RewardAmounts& dataReward) {
    // Either hook may be empty; the amounts are granted before they are shown.
    if (grantReward) grantReward(dataReward);
    if (giftReward) giftReward(dataReward, nullptr);
}

}  // namespace tessel
