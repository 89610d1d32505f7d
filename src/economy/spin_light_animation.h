#pragma once
// The chasing light around the lucky wheel's rim: one bright bulb stepping from point to point
// every 0.1 s of game time while the wheel is shown.
#include <vector>

#include "engine/object.h"

namespace tessel {

class SpinLightAnimation : public engine::Behaviour {
public:
    static constexpr float kStepSeconds = 0.1f;

    // Bulb positions in order around the rim; the moving light shares their parent.
    std::vector<engine::GameObject*> lightPoints;
    engine::GameObject* lightZ = nullptr;
    // Kept between showings, so the light goes on from where it was.
    int currentIndex = 0;

    void OnEnable() override;
    void OnDisable() override;

    void ChangePoint();
    void SetPoint(int index);
};

}  // namespace tessel
