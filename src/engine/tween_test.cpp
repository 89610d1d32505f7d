/*
 * Drives tweens through a World frame by frame and checks when they start, move, finish and die.
 * The fixture's FloatTo animates the member `value` linearly, and Rec builds callbacks that log a
 * name with the current frame number, so an order of events can be compared as one list of
 * strings. Sixty frames make one second, so an expected frame number is the time in seconds times
 * 60. The curve tests call Evaluate directly and need no world.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/test_support.h"
#include "engine/tweens.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Frames;
using testing::Journal;
using testing::kFrame;
using testing::Probe;

class TweenTest : public ::testing::Test {
protected:
    Journal journal;
    World world;
    float value = 0;
    std::vector<std::string> log;

    // Replaces the default ease with Linear, so expected values are plain fractions of the way.
    // Tweens made here in one test write the same `value`; a test that has to tell them apart
    // gives the others their own variable through DOFloat.
    Tween& FloatTo(float to, float duration, const void* target = nullptr) {
        return DOFloat(
                   world, [this] { return value; }, [this](float v) { value = v; }, to, duration,
                   target)
            .SetEase(Ease::Linear);
    }
    uint64_t frame() const { return world.time().frameCount; }
    // The name is copied into the callback, but the frame number is read when the callback runs,
    // so the log shows when the event happened.
    Tween::Callback Rec(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame())); };
    }
};

TEST_F(TweenTest, CompletesOnTheFirstFrameThatReachesDelayPlusDuration) {
    FloatTo(1, 0.5f).SetDelay(0.25f).OnStart(Rec("start")).OnComplete(Rec("complete"));
    Frames(world, 60);
    // 0.25 s is 15 frames, 0.75 s is 45 frames.
    EXPECT_EQ(log, (std::vector<std::string>{"start@15", "complete@45"}));
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweenTest, ProgressFollowsTimeAfterTheDelay) {
    FloatTo(1, 0.5f).SetDelay(0.25f);
    Frames(world, 14);
    EXPECT_FLOAT_EQ(value, 0);  // still waiting
    Frames(world, 16);          // 0.5 s in: 0.25 s past the delay
    EXPECT_NEAR(value, 0.5f, 1e-4);
    EXPECT_EQ(world.tweens().ActiveCount(), 1u);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEndsNotAtCreation) {
    value = 10;
    FloatTo(20, 1.0f).SetDelay(0.5f);
    Frames(world, 10);
    value = 16;         // changed while the tween waits
    Frames(world, 50);  // 1.0 s: half-way through
    // Half-way from the 16 found at the end of the delay is 16 + 4 * 0.5 = 18. A start value taken
    // at creation would give 15.
    EXPECT_NEAR(value, 18, 1e-3);
    Frames(world, 30);
    EXPECT_FLOAT_EQ(value, 20);
}

TEST_F(TweenTest, OnStartFiresOnceAfterTheDelay) {
    int starts = 0;
    FloatTo(1, 0.2f).SetDelay(0.1f).SetLoops(3).OnStart([&] { ++starts; });
    // Five frames are 0.083 s, short of the 0.1 s delay. The next sixty cover all three cycles of
    // 0.2 s, so a callback run per cycle would count 3.
    Frames(world, 5);
    EXPECT_EQ(starts, 0);
    Frames(world, 60);
    EXPECT_EQ(starts, 1);
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesTheCurve) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << "t=" << c.t;
}

// OutBack is InBack turned round, 1 - InBack(1 - t), so the expected values pair up: -0.0641366 at
// 0.25 goes with 1.0641366 at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Points, EaseValues,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::Linear, 0.5f, 0.5f},
        EaseCase{Ease::InBack, 0.25f, -0.0641366f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::OutBack, 0.75f, 1.0641366f},
        EaseCase{Ease::OutCubic, 0.25f, 0.578125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
        EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InCubic, 0.5f, 0.125f}));

// The ends matter because Tween::Finish applies the curve at 1, or at 0 for an even yoyo: a curve
// that missed them would leave the final value off. A new ease has to be added to this list by
// hand.
TEST(Eases, EveryEaseRunsFromZeroToOne) {
    for (Ease e : {Ease::Linear, Ease::InBack, Ease::OutBack, Ease::OutCubic, Ease::InQuad,
                   Ease::OutQuad, Ease::InOutQuad, Ease::InCubic}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << static_cast<int>(e);
    }
}

// The dip and the overshoot both reach about 0.1, near t = 0.42 and t = 0.58, so the bounds of
// 0.05 leave plenty of room for the coarse sampling.
TEST(Eases, OutBackOvershootsAndInBackDipsBeforeTheEnd) {
    float maxOut = 0, minIn = 0;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        maxOut = std::max(maxOut, Evaluate(Ease::OutBack, t));
        minIn = std::min(minIn, Evaluate(Ease::InBack, t));
    }
    EXPECT_GT(maxOut, 1.05f);
    EXPECT_LT(minIn, -0.05f);
}

// Calls DOFloat directly, since FloatTo would set Linear. Half-way, OutQuad gives -0.5 * (0.5 - 2)
// = 0.75 where Linear gives 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    DOFloat(
        world, [this] { return value; }, [this](float v) { value = v; }, 1, 1.0f);
    Frames(world, 30);
    EXPECT_NEAR(value, 0.75f, 1e-3);
}

TEST_F(TweenTest, YoyoGoesThereAndBack) {
    int completes = 0;
    FloatTo(1, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Frames(world, 30);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    Frames(world, 45);  // 1.25 s: on the way back
    // This reading shows the direction: a quarter into the second cycle a yoyo stands at 0.75, a
    // restart at 0.25. The readings of 0.5 on either side fit both.
    EXPECT_NEAR(value, 0.75f, 1e-3);
    Frames(world, 15);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    Frames(world, 40);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 0);  // an even number of yoyo cycles ends at the start
}

TEST_F(TweenTest, RestartLoopsEndAtTheEnd) {
    int completes = 0;
    FloatTo(1, 0.5f).SetLoops(3).OnComplete([&] { ++completes; });
    Frames(world, 45);  // 0.75 s: half-way through the second cycle
    EXPECT_NEAR(value, 0.5f, 1e-3);
    // Frame 89 is one short of the 1.5 s that three cycles take, so this catches both an early
    // finish and an OnComplete run at the end of each cycle.
    Frames(world, 44);
    EXPECT_EQ(completes, 0);
    Frames(world, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value, 1);
}

struct EndlessCase {
    LoopType type;
    int frames;
    float expected;
};

// TweenTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EndlessLoops : public TweenTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessLoops, NeverComplete) {
    const EndlessCase c = GetParam();
    bool completed = false;
    FloatTo(1, 1.0f).SetLoops(-1, c.type).OnComplete([&] { completed = true; });
    Frames(world, c.frames);
    EXPECT_NEAR(value, c.expected, 1e-3);
    EXPECT_FALSE(completed);
    EXPECT_EQ(world.tweens().ActiveCount(), 1u);
}

// Whole seconds give the cycle and the rest the progress: 195 frames are 3.25 s, and cycle 3 is
// odd, so the yoyo stands at 1 - 0.25 = 0.75. The cases past 6000 frames check that the summed
// time does not drift beyond the tolerance after a hundred cycles.
INSTANTIATE_TEST_SUITE_P(Types, EndlessLoops,
                         ::testing::Values(EndlessCase{LoopType::Restart, 135, 0.25f},
                                           EndlessCase{LoopType::Yoyo, 195, 0.75f},
                                           EndlessCase{LoopType::Yoyo, 6075, 0.75f},
                                           EndlessCase{LoopType::Restart, 6015, 0.25f}));

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    float scaled = 0;
    FloatTo(1, 0.5f).SetUpdate(true).OnComplete(Rec("unscaled"));
    DOFloat(
        world, [&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f)
        .OnComplete(Rec("scaled"));
    // The scaled tween gets deltas of zero for 60 frames and then needs its full 30, which makes
    // frame 90.
    world.time().timeScale = 0;
    Frames(world, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@30"}));
    EXPECT_FLOAT_EQ(scaled, 0);
    world.time().timeScale = 1;
    Frames(world, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@30", "scaled@90"}));
}

TEST_F(TweenTest, OnCompleteOfTweensEndingInOneFrameRunsInCreationOrder) {
    FloatTo(1, 0.5f).OnComplete(Rec("a"));
    FloatTo(1, 0.49f).OnComplete(Rec("b"));  // shorter, but created later
    FloatTo(1, 0.1f).SetDelay(0.4f).OnComplete(Rec("c"));
    FloatTo(1, 0.2f).OnComplete(Rec("early"));
    Frames(world, 40);
    // 0.49 s is 29.4 frames, so b first passes its end in frame 30, together with a and c. Within
    // that frame the order is that of the manager's list, not of the exact end times.
    EXPECT_EQ(log, (std::vector<std::string>{"early@12", "a@30", "b@30", "c@30"}));
}

TEST_F(TweenTest, KillTargetStopsWithoutOnComplete) {
    int mine = 0, other = 0;
    float otherValue = 0;
    FloatTo(1, 1.0f, &mine).OnComplete(Rec("mine"));
    FloatTo(1, 1.0f, &mine).SetDelay(2).OnComplete(Rec("mine-later"));
    DOFloat(
        world, [&] { return otherValue; }, [&](float v) { otherValue = v; }, 1, 1.0f, &other)
        .OnComplete(Rec("other"));
    Frames(world, 30);
    float at = value;
    EXPECT_EQ(world.tweens().ActiveCountFor(&mine), 2u);
    // The second tween is still in its delay and is counted and killed as well. It would have
    // ended at 3 s, frame 180, inside the 230 frames run here, so its absence from the log is
    // proof of the kill.
    EXPECT_EQ(world.tweens().KillTarget(&mine), 2);
    EXPECT_EQ(world.tweens().ActiveCountFor(&mine), 0u);
    Frames(world, 200);
    EXPECT_FLOAT_EQ(value, at);
    EXPECT_EQ(log, (std::vector<std::string>{"other@60"}));
}

TEST_F(TweenTest, KillTargetsStopsTheListedTargetsOnly) {
    int a = 0, b = 0, c = 0, d = 0;
    float bValue = 0, cValue = 0;
    FloatTo(1, 1.0f, &a).OnComplete(Rec("a"));
    FloatTo(1, 1.0f, &a).SetDelay(2).OnComplete(Rec("a-later"));
    DOFloat(
        world, [&] { return bValue; }, [&](float v) { bValue = v; }, 1, 1.0f, &b)
        .OnComplete(Rec("b"));
    DOFloat(
        world, [&] { return cValue; }, [&](float v) { cValue = v; }, 1, 1.0f, &c)
        .OnComplete(Rec("c"));
    Frames(world, 30);
    const float aAt = value, cAt = cValue;
    // Unsorted, with a repeat and a target that has no tween.
    std::vector<const void*> targets{&c, &d, &a, &c};
    world.tweens().KillTargets(targets);
    EXPECT_EQ(world.tweens().ActiveCountFor(&a), 0u);
    EXPECT_EQ(world.tweens().ActiveCountFor(&c), 0u);
    EXPECT_EQ(world.tweens().ActiveCountFor(&b), 1u);
    Frames(world, 200);
    EXPECT_FLOAT_EQ(value, aAt);
    EXPECT_FLOAT_EQ(cValue, cAt);
    EXPECT_FLOAT_EQ(bValue, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b@60"}));

    // A long list (a whole scene's objects) finds its targets as well.
    std::vector<int> many(100);
    int kept = 0;
    std::vector<const void*> lots;
    for (int& m : many) {
        FloatTo(1, 1.0f, &m);
        lots.push_back(&m);
    }
    FloatTo(1, 1.0f, &kept);
    std::reverse(lots.begin(), lots.end());
    // A hundred targets are past the limit of 16, so this call takes the sort and binary search,
    // while the four targets above took the plain search. The list is handed over reversed so that
    // it does not arrive in address order.
    world.tweens().KillTargets(lots);
    for (const int& m : many) EXPECT_EQ(world.tweens().ActiveCountFor(&m), 0u);
    EXPECT_EQ(world.tweens().ActiveCountFor(&kept), 1u);
}

TEST_F(TweenTest, KillTargetWithCompleteJumpsToTheEnd) {
    int mine = 0;
    value = 3;
    FloatTo(8, 1.0f, &mine).OnComplete(Rec("running"));
    Frames(world, 10);
    float waitingValue = 100;
    DOFloat(
        world, [&] { return waitingValue; }, [&](float v) { waitingValue = v; }, 50, 1.0f, &mine)
        .SetDelay(5)
        .OnComplete(Rec("waiting"));
    // Both callbacks run inside this call, in creation order, and so log frame 10. The waiting
    // tween captures its start first and then jumps to 50, although its 5 s delay has hardly
    // begun.
    EXPECT_EQ(world.tweens().KillTarget(&mine, true), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"running@10", "waiting@10"}));
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_FLOAT_EQ(waitingValue, 50);
    Frames(world, 10);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, KillOnATweenAndFind) {
    Tween& t = FloatTo(1, 1.0f).OnComplete(Rec("never"));
    uint64_t id = t.id();
    EXPECT_EQ(world.tweens().Find(id), &t);
    Frames(world, 6);
    EXPECT_TRUE(t.IsPlaying());
    t.Kill();
    // Read before the next frame: the dead tween is freed in the following Update, and t must not
    // be used after that. Find by id stays valid to ask.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(world.tweens().Find(id), nullptr);
    Frames(world, 100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

// Covers two ways to create a tween in mid-frame: from a component's update, and from an
// OnComplete that runs inside TweenManager::Update. Both must stand at 0 after frame 1, at half
// after frame 2 and at 1 after frame 3.
TEST_F(TweenTest, TweenCreatedDuringAFrameStartsNextFrame) {
    float fromUpdate = 0, fromComplete = 0;
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    probe->onUpdate = [&](Probe&) {
        // Without this check each frame would add another tween on the same variable.
        if (frame() == 1) {
            DOFloat(
                world, [&] { return fromUpdate; }, [&](float v) { fromUpdate = v; }, 1, 2 * kFrame)
                .SetEase(Ease::Linear);
        }
    };
    FloatTo(1, kFrame).OnComplete([&] {
        DOFloat(
            world, [&] { return fromComplete; }, [&](float v) { fromComplete = v; }, 1, 2 * kFrame)
            .SetEase(Ease::Linear);
    });
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(fromUpdate, 0);
    EXPECT_FLOAT_EQ(fromComplete, 0);
    world.Step(kFrame);
    EXPECT_NEAR(fromUpdate, 0.5f, 1e-4);
    EXPECT_NEAR(fromComplete, 0.5f, 1e-4);
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(fromUpdate, 1);
    EXPECT_FLOAT_EQ(fromComplete, 1);
}

TEST_F(TweenTest, KilledFromItsOwnOnStartNeverApplies) {
    Tween* self = nullptr;
    value = 5;
    // The callback captures the variable `self` by reference, and it is assigned long before the
    // delay ends in frame 6. Advance looks at dead_ again after OnStart; otherwise it would apply
    // once and move value off 5.
    self = &FloatTo(9, 1.0f).SetDelay(0.1f).OnStart([&] { self->Kill(); }).OnComplete(Rec("never"));
    Frames(world, 30);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, DelayTweenRunsItsCallbackOnTheRightClock) {
    DODelay(world, 0.5f, Rec("scaled"));
    DODelay(world, 0.5f, Rec("unscaled"), true);
    world.time().timeScale = 0;
    Frames(world, 40);
    world.time().timeScale = 1;
    Frames(world, 40);
    // The scaled delay stands still for 40 frames and then takes its 30, which makes frame 70.
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@30", "scaled@70"}));
}

TEST_F(TweenTest, KillAllStopsEverything) {
    FloatTo(1, 1.0f).OnComplete(Rec("a"));
    DODelay(world, 0.1f, Rec("b"));
    world.tweens().KillAll();
    // Killed tweens stop counting at once, before any Update has removed them from the list.
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    Frames(world, 100);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
