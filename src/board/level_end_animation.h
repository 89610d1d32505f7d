#pragma once
// The board's send-off when a level is won: the holder shrinks and turns, then the win popup.
#include "engine/events.h"
#include "engine/object.h"

namespace tessel {

class LevelEndAnimation : public engine::Behaviour {
public:
    engine::GameObject* mapHolder = nullptr;
    engine::GameObject* goPopupWin = nullptr;
    engine::GameObject* goPoolObjects = nullptr;

    static constexpr float kDelay = 1.0f;
    static constexpr float kDuration = 1.0f;
    static constexpr float kScale = 0.75f;

    void Awake() override;
    void OnDestroy() override;

    void OnLevelWin();
    void DestroyPools();

private:
    engine::EventBus::Token levelWinToken_ = 0;
};

}  // namespace tessel
