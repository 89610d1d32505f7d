#pragma once
// A frame-rate readout for development: "59 FPS" from the smoothed frame time.
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace tessel {

class FpsScript : public engine::Behaviour {
public:
    engine::Text* fpsText = nullptr;

    void Update() override;
    // "{0:f0} FPS" of 1 / the smoothed frame time.
    static std::string FormatFps(float smoothedFrameTime);

private:
    float smoothed_ = 0.0f;
};

// A small readout in the top-left corner of `canvas`.
FpsScript* CreateFpsReadout(engine::World& world, engine::GameObject* canvas);

}  // namespace tessel
