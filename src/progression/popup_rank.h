#pragma once
// The weekly leaderboard: the player against 50 rivals named at the start of a seven-day
// period, a scrolling table with a podium and a sticky row for the player, and the reward of
// the rank held when the period is over.
#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "progression/rank_data.h"
#include "progression/reward_amounts.h"

namespace engine {
class Image;
class ScrollRect;
class Text;
class World;
}  // namespace engine

namespace tessel {

class RankCell : public engine::Behaviour {
public:
    engine::Text* textRank = nullptr;
    engine::Text* textPlayerName = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textCoin = nullptr;
    engine::Text* textAmountBooster = nullptr;
    engine::Text* imageBooster = nullptr;  // the booster's glyph
    engine::Image* imageBG = nullptr;
    std::array<engine::GameObject*, 3> goTop3{};
    // The looks a row returns to when it shows a rival again.
    glm::vec4 colorBG{1.0f};
    glm::vec4 colorText{1.0f};
};

class PopupRank : public engine::Behaviour {
public:
    static constexpr const char* kRowTemplate = "Rank/RankCell";
    static constexpr const char* kRankData = "RankData";

    RankCell* cellPlayer = nullptr;
    RankCell* cellTop1 = nullptr;
    RankCell* cellTop2 = nullptr;
    RankCell* cellTop3 = nullptr;
    bool useAnimation = true;
    engine::ScrollRect* scroll = nullptr;
    engine::GameObject* rankCellHolder = nullptr;
    std::string spriteBalloon;  // glyphs: hammer, swap
    std::string spriteFind;
    glm::vec4 cellYou{1.0f};
    glm::vec4 textColorYou{1.0f};
    engine::Text* textEndTime = nullptr;
    std::string textRankData = kRankData;

    RankDataConfig config;
    RankListName rankingNameData;
    int playerRank = -1;
    float playerCellPoint = 0.0f;
    RankCellConfig playerConfig;
    // The 50 shown lines of the last build, in list order.
    std::vector<RankCellConfig> shownLines;

    // Paying the end-of-period reward: `grantReward` adds it to the stocks, `showReward` shows
    // it and runs its close action when the player closes it (without one, at the next frame).
    GrantRewardHook grantReward = GrantRewardAmounts;
    ShowRewardHook showReward;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateView();
    void SetListNames();
    void SetupRanking();
    void UpdateCell(const RankCellConfig& data, RankCell* cell);
    void SetRankCellTextColor(RankCell* cell, glm::vec4 color);
    void UpdateTimeEnd();
    void GetReward();
    void DestroyLastCells();
    void CheckCellPlayer();
    void OnScrollValueChange(glm::vec2 pos);

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The leaderboard, built under `parent` (the home screen's right tab, stretched over it),
// active; it builds its table each time it becomes active. The root carries PopupRank.
engine::GameObject* BuildPopupRank(engine::World& world, engine::GameObject* parent);
// "Rank/RankCell", the table's row.
void RegisterRankTemplates(engine::World& world);

}  // namespace tessel
