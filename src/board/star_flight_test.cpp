/*
 * Spawns the star effect on a gameplay scene and checks that it reaches the centre of the goal
 * rectangle and that its particles stop there. The harness is built first because both tests take
 * the spawner from FXSpawner::instance. One test samples the flight midway and just after its end;
 * the other reads the stopped effect as proof of arrival.
 */
#include "board/star_flight.h"

#include <gtest/gtest.h>

#include "board/fx_spawner.h"
#include "board/goal_process.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::RectLevel;

TEST(StarFlightTest, TheScoringStarFliesToTheGoalMarkerAndStopsGlitteringThere) {
    GameplayHarness h(RectLevel(1, 3));
    FXSpawner* fx = FXSpawner::instance;
    ASSERT_NE(fx, nullptr);
    const glm::vec3 from{40.0f, 60.0f, 0.0f};
    engine::GameObject* star = fx->SpawnFX(fx->fxStarTrail, from, 4.0f);
    ASSERT_NE(star, nullptr);
    auto* effect = star->GetComponent<engine::ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->playing);
    const glm::vec2 marker = h.goal()->rectTransformValue->ScreenRect().center();

    h.Advance(StarFlight::kDuration / 2);
    const glm::vec3 halfway = star->position();
    // The InCubic ease has covered about 0.5 cubed, an eighth of the path, by half time, so this
    // margin needs a marker over 8 pixels away.
    EXPECT_GT(glm::length(glm::vec2(halfway) - glm::vec2(from)), 1.0f) << "it has left";
    EXPECT_GT(glm::length(glm::vec2(halfway) - marker), 1.0f) << "but not arrived";
    EXPECT_TRUE(effect->playing);

    h.Advance(StarFlight::kDuration / 2 + 0.05);
    EXPECT_NEAR(star->position().x, marker.x, 0.5f);
    EXPECT_NEAR(star->position().y, marker.y, 0.5f);
    EXPECT_FALSE(effect->playing);
}

TEST(StarFlightTest, TheFlightRunsWhileTheGameIsPaused) {
    // The clear's own timings run on unscaled time; the star must keep pace with them.
    GameplayHarness h(RectLevel(1, 3));
    FXSpawner* fx = FXSpawner::instance;
    engine::GameObject* star = fx->SpawnFX(fx->fxStarTrail, {40.0f, 60.0f, 0.0f}, 4.0f);
    ASSERT_NE(star, nullptr);
    h.world.time().timeScale = 0.0f;
    // At timeScale 0 only an unscaled tween advances, and these frames must together outlast
    // kDuration.
    for (int i = 0; i < 60; ++i) h.world.Step(testing::kFrame);
    EXPECT_FALSE(star->GetComponent<engine::ParticleEffect>()->playing);
}

}  // namespace
}  // namespace tessel
