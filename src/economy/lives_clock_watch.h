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
    // The longest a mark stands while frames pass unstepped.
    static constexpr double kMarkSeconds = 1.0;

    HeartImage* heart = nullptr;

    void OnEnable() override;
    void Update() override;
    // Wanted when a gap shows, and once a second besides, so that the clocks are never compared
    // over a longer span (where frame jitter could add up) than they were marked in.
    bool UpdateWanted() const override;

private:
    void Mark();
    double wallAt_ = 0.0;
    double gameAt_ = 0.0;
};

}  // namespace tessel
