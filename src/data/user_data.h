#pragma once
// The player's progress and settings. Nothing is cached here: every property reads from and
// writes to Store(), so `UserData::coin += 5` is one read and one write.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/enum_quest_type.h"
#include "data/local_date_time.h"
#include "data/stored_value.h"

namespace tessel {

struct SeasonMasterData {
    int season = 0;
    LocalDateTime timeEnd;
    int unlockPass = 1;
    bool operator==(const SeasonMasterData&) const = default;
};

// {"season":0,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1}
std::string SeasonMasterDataToJson(const SeasonMasterData& data);
// Never throws; nullopt for anything that is not such a record, with the reason in *error.
std::optional<SeasonMasterData> ParseSeasonMasterData(std::string_view json,
                                                      std::string* error = nullptr) noexcept;

class UserData {
public:
    UserData() = delete;

    // Filled by the sound player and the vibration service; run with the new value before it
    // is stored, so they can still read the old one.
    static inline std::function<void(bool)> onSoundSetting;
    static inline std::function<void(bool)> onMusicSetting;
    static inline std::function<void(bool)> onVibrateSetting;

    static inline StoredInt level{"keyLevel", 1};
    static inline StoredInt coin{"keyCoin", 0};
    static inline StoredInt heart{"keyHeart", 5};
    static inline StoredInt64 heartTimeReduce{"keyHeartTimeReduce", 0};
    static inline StoredInt64 heartTimeUnlimit{"keyHeartTimeUnlimit", 0};
    static inline StoredInt boosterHammer{"keyBoosterHammer", 1};
    static inline StoredInt boosterSwap{"keyBoosterSwap", 1};
    static inline StoredInt boosterShuffle{"keyBoosterShuffle", 1};
    static inline StoredInt score{"keyScore", 0};
    static inline StoredInt piggyGold{"keyPiggyGold", 0};
    static inline StoredInt spinTicket{"keySpinTicket", 0};
    static inline StoredInt passKey{"keySummerPassKey", 0};
    static inline StoredInt lastLevelClaimedSummerPassGift{"keyLastLevelClaimedBattlePassGift", 0};
    static inline StoredString summerPassRewardDataStr{"keySummerPassRewardDataJson", ""};
    static inline StoredInt filledHexaCount{"keyFilledHexaCount", 0};
    static inline StoredInt rewardedUpgradeHexaCount{"keyRewardedUpgradeHexaCount", 0};
    static inline StoredInt questStar{"keyQuestStar", 0};
    static inline StoredString dateActive{"keyDateActive", ""};
    static inline StoredBool isFirstTimeDailyQuest{"keyIsFirstTimeDailyQuest", true};
    static inline StoredString rankListName{"keyRankListName", ""};
    // The key's spelling is what existing saves use.
    static inline StoredInt winStreakAmount{"keyWinStreakAmout", 0};
    static inline StoredInt lastLevelEventLoggedCampaign{"keyLastLevelEventLoggedCampaign", 0};
    static inline StoredInt userSession{"keyUserSession", 0};
    static inline StoredInt adShowedCount{"keyAdShowedCount", 0};
    static inline StoredInt adInterCount{"keyAdInterCount", 0};
    static inline StoredInt adVideoCount{"keyAdvideoCount", 0};
    static inline StoredBool soundOn{"keySound", true, &onSoundSetting};
    static inline StoredBool musicOn{"keyMusic", false, &onMusicSetting};
    static inline StoredBool vibrateOn{"keyVibrate", true, &onVibrateSetting};
    static inline StoredBool isUserRateSubmitted{"keyIsUserRateSubmitted", false};
    static inline StoredBool isStarterPackGranted{"keyIsStarterPackGranted", false};
    // The first-level guide was followed (its first drop made); it never shows again.
    static inline StoredBool isFirstLevelGuideDone{"keyIsFirstLevelGuideDone", false};

    // "<type name>_keyDataQuestCount", e.g. "collectCoin_keyDataQuestCount".
    static std::string QuestAmountKey(EnumQuestType type);
    static int GetQuestAmount(EnumQuestType type);
    static void SetQuestAmount(EnumQuestType type, int value);
    static void IncreaseQuestAmount(EnumQuestType type, int value);

    static constexpr std::string_view SeasonMasterData = "SeasonMasterData";
    // Where an unreadable season record is copied before a new one replaces it.
    static constexpr std::string_view SeasonMasterDataCorrupt = "SeasonMasterData_corrupt";

    // The stored record, or (when there is none, it is unreadable, or reset is set) a new one
    // for season 0 ending 30 days from now, which is saved before it is returned.
    static tessel::SeasonMasterData LoadSeasonMasterData(bool reset);
    // Writes the record and flushes the store.
    static void SaveSeasonMasterData(const tessel::SeasonMasterData& data);
};

}  // namespace tessel
