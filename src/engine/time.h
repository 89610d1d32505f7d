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
    // Reasons, one bit each, to hold scaled time still besides timeScale. timeScale belongs to
    // the game; a hold (the app sent to the background) leaves it as the game set it, so the two
    // never undo each other.
    uint32_t holds = 0;
    static constexpr uint32_t kHoldAway = 1u << 0;

    void SetHold(uint32_t reason, bool on) { holds = on ? (holds | reason) : (holds & ~reason); }
    bool held() const { return holds != 0; }

    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = held() ? 0.0f : dt * timeScale;
        unscaledTime += dt;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace engine
