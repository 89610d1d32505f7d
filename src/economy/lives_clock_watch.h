#pragma once
// Keeps the lives counter true to the wall clock when the two part ways: while the game is
// suspended (a phone locks, the window sleeps) no frame runs, so the counter's once-a-second
// count falls behind. When the wall clock has run ahead of the game's own clock, the counter
// catches up from the stored refill start, as it does when a scene opens.
#include "engine/object.h"

namespace tessel {

class HeartImage;

class LivesClockWatch : public engine::Behaviour {
public:
    // Ahead by more than this (seconds) counts as a gap, not as frame jitter.
    static constexpr double kGapSeconds = 2.0;

    HeartImage* heart = nullptr;

    void OnEnable() override;
    void Update() override;

private:
    void Mark();
    double wallAt_ = 0.0;
    double gameAt_ = 0.0;
};

}  // namespace tessel
