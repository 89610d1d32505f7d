#pragma once
// A loaded building: its elements, how far the running total has built them, and the reveal of
// each element's meshes as tiles are spent.
#include <functional>
#include <vector>

#include "economy/map_element.h"
#include "engine/object.h"

namespace tessel {

class MapUpgradeController : public engine::Behaviour {
public:
    int sumHexa = 0;
    int startNode = 0;
    bool isDone = false;
    std::vector<MapElement> elements;
    engine::GameObject* currentUpgradeElement = nullptr;
    int filledHexaUpgrade = 0;
    std::function<void(engine::GameObject*)> actionElementDone;
    std::function<void(engine::GameObject*)> actionMapDone;

    void InitMap();
    void Update() override;
    bool UpdateWanted() const override { return swaying_; }
    void SetupView(int count);
    void UpdateView(int count);
    float GetFillAmount() const;
    // The element whose root holds currentUpgradeElement, or null.
    MapElement* CurrentElement();

    static constexpr float kSwayDegrees = 30.0f;
    static constexpr float kSwaySeconds = 10.0f;
    static constexpr float kRevealSeconds = 0.2f;

private:
    // The sway runs for ever, so it is kept here rather than as a tween: a waiting tween would
    // keep the world from ever being at rest.
    bool swaying_ = false;
    double swayStart_ = 0.0;
    void SetStartPoint(engine::MeshRenderer* mesh, float value);
    float StartPoint(const engine::MeshRenderer* mesh) const;
};

}  // namespace tessel
