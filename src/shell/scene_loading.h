#pragma once
// The splash scene's loading bar: a short pause, the bar fills in 3 s, then home.
#include "engine/object.h"

namespace engine {
class Image;
}

namespace tessel {

class SceneLoading : public engine::Behaviour {
public:
    engine::Image* imageLoading = nullptr;

    void Start() override;
    void StartLoading();
};

// Builds the splash scene (index 0).
void BuildSplashScene(engine::World& world);

}  // namespace tessel
