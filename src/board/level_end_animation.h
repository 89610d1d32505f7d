#pragma once
// The board's send-off when a level is won: confetti, the holder shrinks and turns, then the
// win popup.
#include "engine/events.h"
#include "engine/object.h"
#include "engine/render_components.h"

namespace tessel {

class LevelEndAnimation : public engine::Behaviour {
public:
    engine::GameObject* mapHolder = nullptr;
    engine::GameObject* goPopupWin = nullptr;
    engine::GameObject* goPoolObjects = nullptr;
    engine::ParticleEffect* fxConfetti = nullptr;  // optional, thrown at once

    static constexpr float kDelay = 1.0f;
    static constexpr float kDuration = 1.0f;
    static constexpr float kScale = 0.75f;

    void Awake() override;
    void OnDestroy() override;

    void OnLevelWin();
    void DestroyPools();

private:
    void CentrePivot();

    engine::EventBus::Token levelWinToken_ = 0;
};

}  // namespace tessel
