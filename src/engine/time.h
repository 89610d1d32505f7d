#pragma once
#include <cstdint>

namespace engine {

// The two clocks of a frame. Scaled time follows timeScale (0 pauses it); unscaled time always
// advances with the frame.
struct Time {
    double time = 0;          // scaled seconds since the world started
    double unscaledTime = 0;  // real seconds since the world started
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;

    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        unscaledTime += dt;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace engine
