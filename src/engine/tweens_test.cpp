/*
 * Runs the tween helpers against a live world: each test starts a tween, steps whole frames and
 * reads the target back. A frame is a sixtieth of a second, so a 0.5 s tween ends on frame 30.
 * Tests that check a half-way value mostly set a linear ease, which makes that value plain
 * arithmetic, while tests of the end alone leave the ease as it is. One fixture holds a bare
 * object, the other a canvas with a panel, and both are built anew for each test, so no tween
 * carries over.
 */
#include "engine/tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Frames;

// Angle between two rotations in degrees.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle, and rounding can lift it just above 1, where acos
    // gives NaN, so it is capped.
    float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class TweenHelpers : public ::testing::Test {
protected:
    World world;
    GameObject* go = world.CreateObject("thing");
};

// Half-way from (1, 2, 3) to (3, 2, -1) is (2, 2, 1). The second tween starts from where the first
// ended, so y passes 4.5 on its way from 2 to 7 while x and z must hold still.
TEST_F(TweenHelpers, LocalMoveAndMoveY) {
    go->SetLocalPosition({1, 2, 3});
    DOLocalMove(go, {3, 2, -1}, 1.0f).SetEase(Ease::Linear);
    Frames(world, 30);
    ExpectVec(go->localPosition(), {2, 2, 1}, 1e-3f);
    Frames(world, 30);
    ExpectVec(go->localPosition(), {3, 2, -1});

    DOLocalMoveY(go, 7, 0.5f).SetEase(Ease::Linear);
    Frames(world, 15);
    ExpectVec(go->localPosition(), {3, 4.5f, -1}, 1e-3f);
    Frames(world, 15);
    ExpectVec(go->localPosition(), {3, 7, -1});
}

// The target is in world space: (14, 6, 0) less the parent's 10 in x is (4, 6, 0), and dividing by
// its scale of 2 gives the local (2, 3, 0).
TEST_F(TweenHelpers, MoveWorksInWorldSpaceUnderAScaledParent) {
    GameObject* parent = world.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale(2);
    go->SetParent(parent, false);
    DOMove(go, {14, 6, 0}, 0.5f);
    Frames(world, 30);
    ExpectVec(go->position(), {14, 6, 0});
    ExpectVec(go->localPosition(), {2, 3, 0});
}

struct JumpCase {
    int jumps;
    float power;
};

class LocalJump : public TweenHelpers, public ::testing::WithParamInterface<JumpCase> {};

// No ease is set, yet every frame is compared with a straight line in time, so this also holds the
// jump to an even pace by default.
TEST_P(LocalJump, PeaksAtPowerAboveTheLineAtMidHopAndEndsOnTarget) {
    const JumpCase c = GetParam();
    const glm::vec3 from{0, 1, 0}, to{4, 3, 2};
    go->SetLocalPosition(from);
    const int total = 120;  // 2 s
    DOLocalJump(go, to, c.power, c.jumps, 2.0f);
    // Each jump count must divide 120 into an even number of frames, so that peaks and landings
    // fall on whole frames. Three jumps give hops of 40 frames, with peaks at 20, 60 and 100.
    const int hop = total / c.jumps;
    for (int f = 1; f <= total; ++f) {
        world.Step(testing::kFrame);
        // The last frame is left to the exact comparison after the loop.
        if (f == total) break;
        float t = static_cast<float>(f) / total;
        glm::vec3 line = glm::mix(from, to, t);
        float above = go->localPosition().y - line.y;
        ASSERT_GE(above, -1e-4f) << "frame " << f;
        ASSERT_LE(above, c.power + 1e-4f) << "frame " << f;
        if (f % hop == hop / 2) {
            EXPECT_NEAR(above, c.power, 1e-3f) << "mid-hop at frame " << f;
        }
        if (f % hop == 0) {
            EXPECT_NEAR(above, 0, 1e-3f) << "landing at frame " << f;
        }
        EXPECT_NEAR(go->localPosition().x, line.x, 1e-3f);
    }
    EXPECT_EQ(go->localPosition(), to);
}

INSTANTIATE_TEST_SUITE_P(Hops, LocalJump,
                         ::testing::Values(JumpCase{1, 2.0f}, JumpCase{2, 0.5f},
                                           JumpCase{3, 1.0f}));

// Half of 270 degrees is 135 and three quarters is 202.5. The shortest way would be at -45 by the
// first check, so the two modes can't be confused.
TEST_F(TweenHelpers, RotateFastBeyond360PassesThroughEveryAngle) {
    DOLocalRotate(go, {0, 270, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(world, 30);
    EXPECT_LT(AngleBetween(go->localRotation(), EulerToQuat({0, 135, 0})), 0.1f);
    Frames(world, 15);
    EXPECT_LT(AngleBetween(go->localRotation(), EulerToQuat({0, 202.5f, 0})), 0.1f);
    Frames(world, 15);
    EXPECT_LT(AngleBetween(go->localRotation(), EulerToQuat({0, 270, 0})), 0.01f);
}

TEST_F(TweenHelpers, RotateFastTakesTheShortestWay) {
    DOLocalRotate(go, {0, 270, 0}, 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Frames(world, 30);
    // 270 the short way is -90: half-way is -45.
    EXPECT_LT(AngleBetween(go->localRotation(), EulerToQuat({0, -45, 0})), 0.1f);
    // Euler angles read back as positive here, so -45 appears as 315.
    EXPECT_NEAR(go->localEulerAngles().y, 315, 0.1f);
    Frames(world, 30);
    EXPECT_LT(AngleBetween(go->localRotation(), EulerToQuat({0, 270, 0})), 0.01f);
}

// The parent's 90 degree turn must be cancelled out by the tween: the check reads the world
// rotation, not the local one.
TEST_F(TweenHelpers, WorldRotateUnderARotatedParentEndsAtTheWorldRotation) {
    GameObject* parent = world.CreateObject("parent");
    parent->SetLocalEulerAngles({0, 90, 0});
    go->SetParent(parent, false);
    DORotate(go, {0, 0, 30}, 0.5f);
    Frames(world, 30);
    EXPECT_LT(AngleBetween(go->rotation(), EulerToQuat({0, 0, 30})), 0.01f);
}

TEST_F(TweenHelpers, ScaleVectorAndUniform) {
    DOScale(go, 2.0f, 0.5f).SetEase(Ease::Linear);
    Frames(world, 15);
    ExpectVec(go->localScale(), glm::vec3(1.5f), 1e-3f);
    Frames(world, 15);
    ExpectVec(go->localScale(), glm::vec3(2));
    DOScale(go, glm::vec3{1, 3, 0.5f}, 0.5f);
    Frames(world, 30);
    ExpectVec(go->localScale(), {1, 3, 0.5f});
}

TEST_F(TweenHelpers, PunchScaleSwingsAndReturnsToTheStartScale) {
    go->SetLocalScale({1.5f, 1.5f, 1.5f});
    DOPunchScale(go, {0.3f, 0.3f, 0.3f}, 0.5f, 6, 0.5f);
    float maxDev = 0;
    // Steps 29 of the 30 frames, so the swing is measured before the final frame puts the scale
    // back.
    for (int i = 0; i < 29; ++i) {
        world.Step(testing::kFrame);
        maxDev = std::max(maxDev, std::abs(go->localScale().x - 1.5f));
    }
    // The swing has to be visible but may not exceed the punch of 0.3. The end is compared
    // exactly, since any leftover would add up over repeated punches.
    EXPECT_GT(maxDev, 0.1f);
    EXPECT_LE(maxDev, 0.3f + 1e-4f);
    world.Step(testing::kFrame);
    EXPECT_EQ(go->localScale(), glm::vec3(1.5f));
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

class UiTweens : public ::testing::Test {
protected:
    World world;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    GameObject* panel = ui::CreateElement(world, "Panel", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
};

TEST_F(UiTweens, FadeImageAndCanvasGroup) {
    auto* image = panel->AddComponent<Image>();
    auto* group = panel->AddComponent<CanvasGroup>();
    DOFade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
    // Set before the first step, so the group runs from 0.2 to 1 and stands at 0.6 half-way.
    group->alpha = 0.2f;
    DOFade(group, 1.0f, 0.5f).SetEase(Ease::Linear);
    Frames(world, 15);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-3f);
    // The image's 0.5 times the group's 0.6. The group is on the same object as the image and
    // still counts.
    EXPECT_NEAR(image->EffectiveAlpha(), 0.3f, 1e-3f);
    Frames(world, 15);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(image->color.r, 1);  // colour untouched
}

TEST_F(UiTweens, FillAmountAndAnchorPositionX) {
    auto* image = panel->AddComponent<Image>();
    image->fillAmount = 0;
    auto* rt = panel->GetComponent<RectTransform>();
    rt->anchoredPosition = {-50, 40};
    DOFillAmount(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    DOAnchorPosX(rt, 150, 1.0f).SetEase(Ease::Linear);
    Frames(world, 30);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.x, 50, 1e-2f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 40);
    Frames(world, 30);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 150);
}

// The three tweens touch one object but have three separate targets, so killing the image's tween
// leaves the other two to finish. The image keeps alpha 1 because no frame had run before the
// kill.
TEST_F(UiTweens, HelpersTargetTheirComponentOrObject) {
    auto* image = panel->AddComponent<Image>();
    auto* rt = panel->GetComponent<RectTransform>();
    DOFade(image, 0, 1);
    DOAnchorPosY(rt, 10, 1);
    DOScale(panel, 2.0f, 1);
    EXPECT_EQ(world.tweens().ActiveCountFor(image), 1u);
    EXPECT_EQ(world.tweens().ActiveCountFor(rt), 1u);
    EXPECT_EQ(world.tweens().ActiveCountFor(panel), 1u);
    world.tweens().KillTarget(image);
    Frames(world, 60);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 10);
    EXPECT_EQ(panel->localScale(), glm::vec3(2));
}

// The canvas is destroyed, not the panel, so the kill has to reach components of a child. It comes
// after 5 of 30 frames, and the further 60 run well past the planned end to show that a killed
// tween doesn't call OnComplete.
TEST_F(UiTweens, DestroyingTheElementKillsTweensOnItsComponents) {
    auto* image = panel->AddComponent<Image>();
    auto* rt = panel->GetComponent<RectTransform>();
    int completes = 0;
    DOFade(image, 0, 0.5f).OnComplete([&] { ++completes; });
    DOAnchorPosX(rt, 300, 0.5f).OnComplete([&] { ++completes; });
    Frames(world, 5);
    world.Destroy(canvas);
    world.Step(testing::kFrame);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    Frames(world, 60);
    EXPECT_EQ(completes, 0);
}

}  // namespace
}  // namespace engine
