#pragma once
// A gift on a slot: it loses a step each time a neighbouring stack is cleared for the goal and
// opens when no step is left, paying a small reward for some kinds.
#include <vector>

#include "board/board_timing.h"
#include "board/level_data.h"
#include "engine/object.h"

namespace engine {
class ParticleEffect;
}

namespace tessel {

class BottomCell;

class GiftHexa : public engine::Behaviour {
public:
    static constexpr float kVisualDelay = timing::kGiftView;
    static constexpr float kFxLifetime = 2.0f;
    static constexpr int kIceCoins = 10;

    EnumStateOfBottomCell cellType = EnumStateOfBottomCell::Open;
    engine::ParticleEffect* brokeFx = nullptr;
    std::vector<engine::GameObject*> listStepVisual;
    std::vector<engine::ParticleEffect*> listStepFx;
    int currentStep = 3;
    BottomCell* parentCell = nullptr;

    void OnDestroy() override;

    void ReductStep();
    void CheckVisualStep();

private:
    void Release(engine::ParticleEffect* fx);
};

}  // namespace tessel
