#pragma once
// The daily gift: a popup of authored cells, each paying a fixed reward once per calendar day,
// for free or after a rewarded video. The collected flags start again with the quests' daily
// reset.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/data_model_reward.h"
#include "engine/object.h"
#include "ui/life_guard.h"

namespace engine {
class Assets;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;

// The authored values of one cell.
struct DailyCellData {
    int id = 0;
    bool isVideo = false;
    DataModelReward rewardConfig;
};

struct DailyGiftLoadResult {
    std::optional<std::vector<DailyCellData>> cells;
    // One line per problem, each naming the file and the field; empty when the asset loaded.
    std::vector<std::string> errors;
};

inline constexpr const char* kDailyGiftAsset = "DailyGift";

// Parses and checks the cells: at least one, ids unique and from 0, each paying something and
// no more kinds of reward than a cell shows. Any problem leaves `cells` empty.
DailyGiftLoadResult ParseDailyGift(std::string_view text, std::string_view fileName);
DailyGiftLoadResult LoadDailyGift(const engine::Assets& assets);
// The content check of DailyGift.json under `assetsRoot`: every problem, file and field named.
std::vector<std::string> ValidateDailyGiftFile(const std::filesystem::path& assetsRoot);

class DailyCell : public engine::Behaviour {
public:
    static constexpr std::string_view keynameDailyCellClaimed = "keynameDailyCellClaimed";

    PopupQuestGiftReward* giftReward = nullptr;
    int id = 0;
    bool isVideo = false;
    DataModelReward rewardConfig;
    engine::GameObject* goDone = nullptr;
    engine::GameObject* goButtonCollect = nullptr;
    // Run after the cell has paid, so the home screen can redraw its badge.
    std::function<void()> actionCollected;

    void OnEnable() override;
    void OnDestroy() override;

    bool IsClaimed() const;
    void SetClaimed(bool isClaimed);
    void UpdateView();
    void OnCollectFreeTapped();
    void OnCollectAdTapped();
    // Shows and pays the reward and marks the cell collected, in one transaction; a cell that
    // is already collected today pays nothing.
    void OnReward();

    // "keynameDailyCellClaimed" + id, no separator.
    static std::string ClaimedKey(int id);

private:
    LifeGuard guard_;
};

class PopupDaily : public engine::Behaviour {
public:
    std::vector<DailyCell*> dailyCells;
    std::function<void()> actionNotiChanged;

    PopupDaily();
    ~PopupDaily() override;

    void OnEnable() override;
    void OnDestroy() override;

    // Marks every cell not collected.
    void ResetClaimed();
    static void ResetClaimed(const std::vector<DailyCellData>& cells);
    // From the asset; false (logged, nothing stored) when it is missing or broken.
    static bool ResetClaimed(engine::World& world);

    // A free cell not collected today: what the home badge points at.
    static bool HasFreeGift(const std::vector<DailyCellData>& cells);
    static bool HasFreeGift(engine::World& world);
};

// The daily gift popup under `canvas`, inactive (activating it shows it), with the cells of the
// daily gift asset. Null, with a log line, when the asset is missing or broken.
engine::GameObject* BuildPopupDailyGift(engine::World& world, engine::GameObject* canvas,
                                        PopupQuestGiftReward* reward);

}  // namespace tessel
