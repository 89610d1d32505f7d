#pragma once
// The win streak on the board: a power-up drawn with one of three looks by the streak, which
// opens the free-booster popup, and shrinks away once the level's allowance is spent or the
// level is won. The spawner places it at level start while a streak runs.
#include <glm/glm.hpp>

#include <map>
#include <string>

#include "engine/events.h"
#include "engine/object.h"
#include "engine/render_components.h"

namespace tessel {

// The power-up's skeletal look: which skin it is drawn with.
class SkeletonAnimation : public engine::Behaviour {
public:
    std::string initialSkinName = "skin1";
    // How each skin is drawn.
    engine::SpriteRenderer* renderer = nullptr;
    std::map<std::string, glm::vec4> skinColors;
    void SetSkin(const std::string& skin);
};

class WinStreakPower : public engine::Behaviour {
public:
    static constexpr float kShrinkDuration = 0.3f;

    SkeletonAnimation* skeletonAnimation = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnMouseDown() override;

    void UpdateView();
    bool HasNoBooster() const;
    void CheckAmount();
    void OnWin();
    void Hide();
    void OnTapped();

    // "skin1" for a streak up to 1, "skin2" for 2, "skin3" for 3 or more.
    static std::string SkinFor(int streak);

private:
    void Shrink();
    void StopListening();
    engine::EventBus::Token winToken_ = 0;
    engine::EventBus::Token hammerToken_ = 0;
    engine::EventBus::Token swapToken_ = 0;
    engine::EventBus::Token shuffleToken_ = 0;
    bool listening_ = false;
};

// Places the power-up 0.1 s after the board is built, when the streak is at least 1 and some of
// the level's allowance is left.
class WinStreakPowerSpawner : public engine::Behaviour {
public:
    static constexpr float kCheckDelay = 0.1f;

    std::string powerTemplate = "Gameplay/WinStreakPower";
    glm::vec3 position{0.0f};
    WinStreakPower* spawned = nullptr;

    void Start() override;
    void CheckWinStreak();
};

}  // namespace tessel
