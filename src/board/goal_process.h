#pragma once
// The goal counter of the gameplay screen: tiles cleared so far against the level's target,
// with the marker that travels along the goal bar.
#include "engine/object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace tessel {

class GoalProcess : public engine::Behaviour {
public:
    engine::RectTransform* rectTransformValue = nullptr;
    engine::Text* textCount = nullptr;
    engine::Text* textWinHexa = nullptr;
    engine::Text* textLoseHexa = nullptr;
    int currentHexa = 0;
    int goalTargetHexa = 100;
    static constexpr float xBound = 118.0f;

    void IncreaseHexa(int amount);
    void RefreshView();
    void UpdateWinLoseHexaText();
    // Where the marker rests for a count (from -xBound to +xBound).
    static float MarkerPosition(int current, int target);
};

}  // namespace tessel
