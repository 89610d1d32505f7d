#pragma once
// The season's progress: the stored record (next tier, end of season), the live tier table with
// this season's claimed marks, the key count, and paying a claimed tier.
#include <string>

#include "engine/object.h"
#include "progression/season_data.h"

namespace engine {
class Text;
}

namespace tessel {

class UISeasonData : public engine::Behaviour {
public:
    static inline UISeasonData* instance = nullptr;
    static constexpr const char* kSeasonAsset = "SeasonData";

    // Paying a claimed tier: `grantReward` adds it to the stocks, `giftReward` shows it.
    GrantRewardHook grantReward = GrantRewardAmounts;
    ShowRewardHook giftReward;

    SeasonMasterData m_SeasonData;
    SoSeason m_SoSeason;             // rows read it; its claimed marks change in play
    SoSeason m_SoSeasonDefaultData;  // as authored
    int currentKey = 0;
    engine::Text* textKeyCount = nullptr;
    std::string seasonAsset = kSeasonAsset;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Init();
    void InitData();
    void Reset();
    void SaveData();
    std::vector<ItemSeasonDataSo>& GetData() { return m_SoSeason.data.data; }
    RewardAmounts UnlockPass(const ItemSeasonData& item) const { return SeasonItemReward(item); }
    void UnLockPass();
    void RewardData(int pass, bool premiumOnly);
    void ShowReward(const RewardAmounts& dataReward);
    bool SeasonOver() const;

private:
    void ShowKeys();
    void ClearLiveMarks();
};

}  // namespace tessel
