#pragma once
// Frame pacing asked for by the game (target frame rate, vertical sync). The game records what it
// wants here; the window front end reads it each frame and applies changes to its pacer and swap
// interval. Headless runs keep their virtual clock and only record the request.
#include <cstdint>

namespace tessel {

struct FrameRateSettings {
    // Frames per second the loop should not exceed; -1 leaves the platform's default.
    int targetFrameRate = -1;
    // Display refreshes per swap: 0 turns vertical sync off.
    int vSyncCount = 1;
    // Grows with every change, so a front end can apply only what is new.
    uint64_t revision = 0;

    static const FrameRateSettings& Current();
    static void SetTargetFrameRate(int framesPerSecond);
    static void SetVSyncCount(int count);
    // Back to the platform defaults (tests).
    static void Reset();
};

}  // namespace tessel
