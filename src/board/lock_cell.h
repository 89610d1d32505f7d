#pragma once
// A chain lock on a slot: it opens by itself once the level's goal count reaches its cost.
#include "engine/events.h"
#include "engine/object.h"

namespace engine {
class ParticleEffect;
class TextMesh;
}  // namespace engine

namespace tessel {

class BottomCell;

class LockCell : public engine::Behaviour {
public:
    static constexpr float kFxLifetime = 2.0f;

    engine::ParticleEffect* brokeFx = nullptr;
    BottomCell* parentCell = nullptr;
    engine::TextMesh* textCost = nullptr;
    int cost = 0;

    void Start() override;
    void OnDestroy() override;

    void CheckStateLock();

private:
    engine::EventBus::Token token_ = 0;
    bool listening_ = false;
};

}  // namespace tessel
