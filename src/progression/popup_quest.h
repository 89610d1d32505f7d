#pragma once
// The quest popup: the day's five quests as rows with their progress and claim buttons, the
// star track of the day with its gift boxes, and the time left until the quests change.
#include <glm/glm.hpp>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "progression/quest_data_config.h"

namespace engine {
class Button;
class Image;
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;

// One row of the popup.
class QuestImageCell : public engine::Behaviour {
public:
    QuestDataConfig config;
    engine::Text* textStar = nullptr;
    engine::Text* textProgress = nullptr;
    engine::Text* textDescription = nullptr;
    engine::Image* imageProgress = nullptr;
    // The reward icon shows the glyph of the quest's type: listSprite[type number].
    engine::Text* imageReward = nullptr;
    std::vector<unsigned> listSprite;
    std::vector<glm::vec4> listColor;
    engine::GameObject* goDone = nullptr;
    engine::Button* buttonClaim = nullptr;
    engine::Image* imageButtonClaim = nullptr;
    glm::vec4 colorClaimActive{1.0f};
    glm::vec4 colorClaimInactive{1.0f};
    std::function<void(QuestImageCell*)> actionClaim;

    void UpdateView();
    // Claims once: only a finished quest that is not claimed yet pays.
    void OnClaimTapped();
};

// One gift box on the star track.
class QuestGiftRewardConfig : public engine::Behaviour {
public:
    QuestGiftRewardData data;
    engine::Text* imageGift = nullptr;
    unsigned spriteGift = 0;
    unsigned spriteClaimed = 0;
    glm::vec4 colorGift{1.0f};
    glm::vec4 colorClaimed{1.0f};
    engine::Button* button = nullptr;
    static constexpr float kPulseHalf = 0.3f;

    void Update() override;

    bool IsClaimed() const { return data.IsClaimed(); }
    void SetClaimed(bool isClaimed) const { data.SetClaimed(isClaimed); }
    // Not opened today and enough stars.
    bool IsOpenable() const;
    void UpdateView();
    // Pays the box's contents and marks it opened, in one transaction.
    void OnReward();

    bool isPulsing() const { return pulsing_; }

private:
    bool pulsing_ = false;
    float pulseTime_ = 0.0f;
};

class PopupQuest : public engine::Behaviour {
public:
    static constexpr float kProgressDelay = 0.3f;
    static constexpr float kProgressDuration = 0.9f;
    static constexpr float kStarFlight = 0.3f;
    static constexpr float kStarStep = 0.1f;

    QuestDataConfigPool pool;
    std::vector<QuestImageCell*> questImageCells;
    std::vector<QuestGiftRewardConfig*> giftConfigs;
    engine::Image* imageProgress = nullptr;
    engine::Text* textStar = nullptr;
    engine::Text* textEndQuest = nullptr;
    // Flying stars start at a row's fourth child and land here.
    engine::GameObject* goStarTarget = nullptr;
    PopupQuestGiftReward* giftReward = nullptr;
    // Run after a claim or an opened box, so the home screen can redraw its badge.
    std::function<void()> actionNotiChanged;

    PopupQuest();
    ~PopupQuest() override;

    void OnEnable() override;
    void OnDestroy() override;

    void UpdateView();
    void UpdateGiftProgress(bool useAnimation);
    void UpdateGift();
    void UpdateEndQuestText();
    void OnGiftTapped(int giftIndex);
    void OnClaimTapped(QuestImageCell* cell);

    // The stars launched for a claim of that many stars.
    static int FlyingStarCount(int starReward);
    // Time left until the next local midnight as "02h 30m".
    static std::string EndQuestText(const std::tm& localNow);

private:
    void LaunchStars(QuestImageCell* cell);
};

// The quest popup under `canvas`, inactive (activating it shows it), with the pool and gift boxes
// of the quest asset. Null, with a log line, when the asset is missing or broken: the quest
// feature is then hidden.
engine::GameObject* BuildPopupQuest(engine::World& world, engine::GameObject* canvas,
                                    PopupQuestGiftReward* reward);

}  // namespace tessel
