/*
 * Steps a World and checks what its two clocks read afterwards. The unscaled clock sums dt as
 * given; the scaled one sums dt times timeScale, or nothing while a hold is set. Scale and hold
 * are set through world.time() between steps and count from the next Step on.
 */
#include "engine/time.h"

#include <gtest/gtest.h>

#include "engine/world.h"

namespace engine {
namespace {

struct ClockCase {
    float timeScale;
    float dt;
    int frames;
};

class WorldClocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(WorldClocks, StepAdvancesUnscaledByDtAndScaledByDtTimesScale) {
    const ClockCase c = GetParam();
    World world;
    world.time().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) world.Step(c.dt);

    const Time& t = world.time();
    EXPECT_EQ(t.frameCount, static_cast<uint64_t>(c.frames));
    // Widened to double before multiplying: 1.0f / 60 lies slightly above 1/60, so sixty frames
    // make about 1.00000005, and a float product would round that off by more than 1e-9.
    EXPECT_NEAR(t.unscaledTime, static_cast<double>(c.dt) * c.frames, 1e-9);
    EXPECT_NEAR(t.time, static_cast<double>(c.dt * c.timeScale) * c.frames, 1e-9);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.dt);
    EXPECT_FLOAT_EQ(t.deltaTime, c.dt * c.timeScale);
}

INSTANTIATE_TEST_SUITE_P(Scales, WorldClocks,
                         ::testing::Values(ClockCase{1.0f, 1.0f / 60, 60},
                                           ClockCase{0.0f, 1.0f / 60, 30},
                                           ClockCase{0.5f, 1.0f / 30, 12},
                                           ClockCase{2.0f, 0.25f, 3}));

// The scaled clock gains 0.5 * 1, then 0.5 * 0, then 0.25 * 2, which is 1.0. These steps are exact
// in binary, hence the strict comparison.
TEST(WorldClocks, ChangingTheScaleAffectsOnlyLaterFrames) {
    World world;
    world.Step(0.5f);
    world.time().timeScale = 0;
    world.Step(0.5f);
    world.time().timeScale = 2;
    world.Step(0.25f);
    EXPECT_DOUBLE_EQ(world.time().unscaledTime, 1.25);
    EXPECT_DOUBLE_EQ(world.time().time, 1.0);
    EXPECT_EQ(world.time().frameCount, 3u);
}

TEST(WorldClocks, AHoldStopsScaledTimeWithoutTouchingTheGamesTimeScale) {
    World world;
    world.Step(0.5f);
    world.time().SetHold(Time::kHoldAway, true);
    world.time().timeScale = 0.0f;  // another owner pauses the game meanwhile ...
    world.Step(0.5f);
    world.time().timeScale = 1.0f;  // ... and lets it go: the hold still stands
    world.Step(0.5f);
    EXPECT_NEAR(world.time().time, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_NEAR(world.time().unscaledTime, 1.5, 1e-9);
    world.time().SetHold(Time::kHoldAway, true);  // holding twice is one hold
    world.time().SetHold(Time::kHoldAway, false);
    EXPECT_FALSE(world.time().held());
    world.Step(0.5f);
    EXPECT_NEAR(world.time().time, 1.0, 1e-9);
    // The hold is kept apart from timeScale, so releasing it leaves the game's own value as it
    // was.
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace engine
