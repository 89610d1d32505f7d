#pragma once
// The first-level guide: on level 1, until the player's first drop, a hand moves from the tray
// to the slot the level names (CellsForTutorial) and a line says what clears. It only watches:
// no event, lock, timed call or tween of its own, so the level plays exactly as without it (and
// the driver's settling never waits on it).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace tessel {

class LevelGuide : public engine::Behaviour {
public:
    static constexpr float kCycleSeconds = 2.0f;  // one stroke of the hand, with its pauses
    static constexpr int kGuidedLevel = 1;

    engine::GameObject* goHand = nullptr;
    engine::GameObject* goLine = nullptr;
    glm::vec2 handTipOffset{0.0f};  // from the hand's centre to its fingertip, layout units

    void Start() override;
    void Update() override;
    bool UpdateWanted() const override { return !finished_; }

    // Whether the guide has a level and a player to guide.
    static bool Wanted();
    bool showing() const { return showing_; }
    void Show(bool on);

private:
    void Finish();
    int OccupiedSlots() const;
    bool Endpoints(glm::vec2& from, glm::vec2& to) const;

    bool showing_ = false;
    bool finished_ = false;
    int occupiedAtStart_ = -1;
    double shownAt_ = 0.0;
};

inline constexpr const char* kGuideLayoutAsset = "Layouts/Guide";
const std::vector<std::string>& GuideLayoutElements();
const std::vector<std::string>& GuideLayoutTexts();

// The guide's hand and line under the gameplay canvas, hidden until it starts.
LevelGuide* BuildLevelGuide(engine::World& world, engine::GameObject* canvas);

}  // namespace tessel
