#pragma once
// The season pass screen: a header with the time left and the keys held, and a recycled list of
// tier rows, each with its free and premium reward and, at the next tier, the claim button. The
// rows' middle segments live in one container behind the list, so they draw as one line.
#include <glm/glm.hpp>

#include <functional>
#include <set>
#include <string>

#include "engine/object.h"

namespace engine {
class Button;
class Image;
class RecyclingList;
class ScrollRect;
class Text;
class World;
}  // namespace engine

namespace tessel {

class UISeasonScene;

class ViewItemSeasonScene : public engine::Behaviour {
public:
    static constexpr const char* keynameDataClaimedPassPremiumReward =
        "keynameDataClaimedPassPremiumReward";

    UISeasonScene* scene = nullptr;
    int level = 0;

    engine::Button* btnLeft = nullptr;
    engine::Button* btnRight = nullptr;
    engine::Button* btnUnlock = nullptr;
    engine::GameObject* leftSide = nullptr;
    engine::GameObject* rightSide = nullptr;
    engine::GameObject* infoObject = nullptr;   // key threshold and claim button
    engine::GameObject* levelObject = nullptr;  // tier label
    engine::GameObject* goClaimed = nullptr;
    engine::GameObject* goClaimedRight = nullptr;
    engine::GameObject* pointLine = nullptr;  // where the middle segment belongs
    engine::Image* imgMid = nullptr;          // the middle segment
    engine::Image* imgBgLeft = nullptr;
    engine::Image* imgBgRight = nullptr;
    engine::Image* imgIconLevel = nullptr;
    engine::Text* iconLeft = nullptr;
    engine::Text* iconRight = nullptr;
    engine::Text* textLeft = nullptr;
    engine::Text* textRight = nullptr;
    engine::Text* textLevel = nullptr;
    engine::Text* textKey = nullptr;

    glm::vec4 activeMid{1.0f}, deactiveMid{1.0f};
    glm::vec4 activeBgLeft{1.0f}, deactiveBgLeft{1.0f};
    glm::vec4 activeBgRight{1.0f}, deactiveBgRight{1.0f};
    glm::vec4 activeIconLevel{1.0f}, deactiveIconLevel{1.0f};
    glm::vec4 colorTextLevelUnlock{1.0f}, colorTextLevelLock{1.0f};

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init(int level, engine::GameObject* linePoint);
    void View();
    void LockButton();
    void InitZero();
    void UnlockPass();
    void OnClickUnlockPremium();
    bool Unlock() const;
    bool UnlockFree() const;
    bool UnlockPremium() const;
    bool IsClaimedPremiumReward() const;
    void SetClaimedPremiumReward(bool isClaimed) const;
    static void ClearDataClaimedPremiumPassReward(int level);
    static std::string PremiumKey(int level);
    // Moves the middle segment onto this row's anchor.
    void PlaceSegment();
};

class UISeasonScene : public engine::Behaviour {
public:
    static constexpr const char* kRowTemplate = "Season/ViewItemSeasonScene";

    engine::ScrollRect* scroll = nullptr;
    engine::RecyclingList* list = nullptr;
    engine::GameObject* linePoint = nullptr;
    engine::Text* textTime = nullptr;
    engine::Text* textFreeHeader = nullptr;
    engine::Text* textPremiumHeader = nullptr;
    engine::Button* btnFreeHeader = nullptr;
    engine::Button* btnPremiumHeader = nullptr;
    engine::GameObject* goFreeHighlight = nullptr;
    engine::GameObject* goPremiumHighlight = nullptr;
    std::set<ViewItemSeasonScene*> viewItemSeasons;
    // Run each time the screen is hidden (the home screen refreshes its season badge).
    std::function<void()> onHidden;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The segments also follow rows that move without a scroll (the screen's entry animation).
    void Update() override { UpdateLine(); }

    int GetItemCount() const;
    void SetCell(engine::GameObject* cell, int index);
    void UpdateView();
    void UpdateTime();
    void UpdateItem();
    void UpdateLine();
    // Scrolls so that tier `index` sits near the top.
    void ScrollToTier(int index);

private:
    bool shownOnce_ = false;
};

// The season screen under `parent` (stretched over it), inactive: show it by activating it. The
// root carries UISeasonData and UISeasonScene.
engine::GameObject* BuildSeasonPass(engine::World& world, engine::GameObject* parent);
void RegisterSeasonTemplates(engine::World& world);
inline constexpr float kSeasonRowHeight = 250.0f;

}  // namespace tessel
