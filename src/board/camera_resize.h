#pragma once
// Camera helpers of the gameplay scene: fitting the board camera to screens narrower than 9:16,
// and a stand-in camera for authoring that switches itself off once the scene runs.
#include "engine/object.h"

namespace tessel {

class CameraResize : public engine::Behaviour {
public:
    static constexpr float kReferenceAspect = 0.5625f;  // 9:16

    void Start() override;
    void ResizeCamera(float defaultSize);
    // The fitted size for a screen (pure, for tests).
    static float FittedSize(float defaultSize, int width, int height);
};

class CameraTemp : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace tessel
