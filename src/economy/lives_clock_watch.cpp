#include "economy/lives_clock_watch.h"

#include "economy/heart_image.h"
#include "engine/clock.h"
#include "engine/world.h"

namespace tessel {

void LivesClockWatch::OnEnable() {
    Mark();
}

void LivesClockWatch::Mark() {
    wallAt_ = engine::WallClock::NowSeconds();
    gameAt_ = world().time().unscaledTime;
}

bool LivesClockWatch::UpdateWanted() const {
    const double wall = engine::WallClock::NowSeconds() - wallAt_;
    const double game = world().time().unscaledTime - gameAt_;
    return wall - game > kGapSeconds || game >= kMarkSeconds;
}

void LivesClockWatch::Update() {
    const double wall = engine::WallClock::NowSeconds() - wallAt_;
    const double game = world().time().unscaledTime - gameAt_;
    // Only a clock that ran ahead: one held still or set back gives nothing (no free lives).
    if (wall - game > kGapSeconds && heart) heart->SetupHeartTimer();
    Mark();
}

}  // namespace tessel
