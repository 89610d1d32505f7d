/*
 * Checks on which frame, and in what order, the scheduler runs its work. The fixture tests queue
 * callbacks against a real world, step it, then compare what was recorded, often as log entries of
 * the form "name@frame". Frames are 1/60 s unless a test steps the world itself, and the first is
 * number 1, so a delay of 0.1 s lands on frame 6. Work is also queued or cancelled from component
 * updates, callbacks and routine steps, to pin down which frame such a change takes effect in. The
 * last test drives a bare scheduler through Run.
 */
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Frames;
using testing::Journal;
using testing::kFrame;
using testing::Probe;

class SchedulerTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
    // Must stay declared after `world`, since its initializer calls into it.
    Scheduler& s = world.scheduler();
    // Only the addresses serve, as two distinct owner keys; the values are not read.
    int ownerA = 0, ownerB = 0;
    std::vector<std::string> log;

    // The frame number is read when the callback runs, not when it is made, so an entry shows when
    // the work ran.
    Scheduler::Callback Rec(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame())); };
    }
    uint64_t frame() const { return world.time().frameCount; }
};

struct DelayCase {
    float delay;
    uint64_t frame;  // first frame of 1/60 s whose clock reaches the delay
};

class InvokeDelay : public SchedulerTest, public ::testing::WithParamInterface<DelayCase> {};

// A negative delay is clamped to zero, so -1 behaves like 0 and runs on frame 1. In between, the
// delay rounds up to a whole frame: 0.26 s is 15.6 frames, hence frame 16.
TEST_P(InvokeDelay, RunsOnceOnTheFirstFrameThatReachesItsDelay) {
    const DelayCase c = GetParam();
    int runs = 0;
    uint64_t ranAt = 0;
    s.Invoke(&ownerA, "go", c.delay, [&] {
        ++runs;
        ranAt = frame();
    });
    // The 30 frames past the expected one would expose a second run.
    Frames(world, static_cast<int>(c.frame) + 30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranAt, c.frame);
    EXPECT_FALSE(s.IsPending(&ownerA, "go"));
}

INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelay,
                         ::testing::Values(DelayCase{0.0f, 1}, DelayCase{-1.0f, 1},
                                           DelayCase{0.1f, 6}, DelayCase{0.26f, 16},
                                           DelayCase{0.5f, 30}, DelayCase{1.0f, 60}));

// Invoke cancels the pending call of the same name before scheduling the new one. The first call's
// heap entry stays until its due time, then is dropped because its id is no longer among the live
// calls.
TEST_F(SchedulerTest, SameNameReplacesThePendingCall) {
    s.Invoke(&ownerA, "hint", 0.5f, Rec("first"));
    Frames(world, 10);
    s.Invoke(&ownerA, "hint", 0.5f, Rec("second"));
    EXPECT_EQ(s.PendingCount(&ownerA), 1u);
    Frames(world, 60);
    // Measured from the second request: 10 frames + 30.
    EXPECT_EQ(log, (std::vector<std::string>{"second@40"}));
}

// The key joins the owner's address and the name, so "x" of one owner does not replace "x" of the
// other. All three are due at the same time and so run in creation order.
TEST_F(SchedulerTest, NamesBelongToTheirOwner) {
    s.Invoke(&ownerA, "x", 0.1f, Rec("a"));
    s.Invoke(&ownerB, "x", 0.1f, Rec("b"));
    s.Invoke(&ownerA, "y", 0.1f, Rec("a-y"));
    EXPECT_EQ(s.PendingCount(), 3u);
    Frames(world, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"a@6", "b@6", "a-y@6"}));
}

TEST_F(SchedulerTest, CancelRemovesOnlyTheNamedCall) {
    s.Invoke(&ownerA, "keep", 0.1f, Rec("keep"));
    s.Invoke(&ownerA, "drop", 0.1f, Rec("drop"));
    s.Invoke(&ownerB, "drop", 0.1f, Rec("other-owner"));
    EXPECT_TRUE(s.IsPending(&ownerA, "drop"));
    s.Cancel(&ownerA, "drop");
    // Cancelling a name that was not scheduled does nothing.
    s.Cancel(&ownerA, "never-scheduled");
    EXPECT_FALSE(s.IsPending(&ownerA, "drop"));
    EXPECT_TRUE(s.IsPending(&ownerA, "keep"));
    Frames(world, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"keep@6", "other-owner@6"}));
}

// Covers each kind of work an owner can hold: named, repeating and anonymous calls, a continuation
// and a routine. The unowned continuation survives because its null owner does not match.
TEST_F(SchedulerTest, CancelAllRemovesCallsContinuationsAndRoutinesOfThatOwner) {
    int routineA = 0, routineB = 0;
    s.Invoke(&ownerA, "x", 0.1f, Rec("a-named"));
    s.InvokeRepeating(&ownerA, "r", 0, 0.05f, Rec("a-repeat"));
    s.After(0.1f, Rec("a-after"), &ownerA);
    s.NextFrame(Rec("a-next"), &ownerA);
    s.StartRoutine(&ownerA, [&] { return ++routineA < 100; });
    s.Invoke(&ownerB, "x", 0.1f, Rec("b-named"));
    s.NextFrame(Rec("b-next"), &ownerB);
    s.StartRoutine(&ownerB, [&] { return ++routineB < 100; });
    s.NextFrame(Rec("unowned-next"));

    s.CancelAll(&ownerA);
    EXPECT_EQ(s.PendingCount(&ownerA), 0u);
    EXPECT_EQ(s.RoutineCount(), 1u);
    Frames(world, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"b-next@1", "unowned-next@1", "b-named@6"}));
    EXPECT_EQ(routineA, 0);
    EXPECT_EQ(routineB, 10);
}

// Unowned continuations carry a null owner, so without CancelAll's early return a null argument
// would match and drop them. Unowned calls are not entered in the per-owner index at all.
TEST_F(SchedulerTest, CancelAllOfANullOwnerLeavesUnownedWork) {
    s.NextFrame(Rec("unowned"));
    s.After(0, Rec("unowned-after"));
    s.CancelAll(nullptr);
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"unowned@1", "unowned-after@1"}));
}

TEST_F(SchedulerTest, CancelIdAndAfter) {
    auto keep = s.After(0.1f, Rec("keep"));
    auto drop = s.After(0.1f, Rec("drop"));
    EXPECT_TRUE(s.IsPendingId(drop));
    s.CancelId(drop);
    EXPECT_FALSE(s.IsPendingId(drop));
    EXPECT_TRUE(s.IsPendingId(keep));
    Frames(world, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"keep@6"}));
    EXPECT_FALSE(s.IsPendingId(keep));
}

struct RepeatCase {
    float delay, interval;
    int frames;
    std::vector<uint64_t> runFrames;
};

class InvokeRepeating : public SchedulerTest, public ::testing::WithParamInterface<RepeatCase> {};

// A repeating call stays registered between runs, so it is still pending at the end.
TEST_P(InvokeRepeating, FirstAfterDelayThenEveryInterval) {
    const RepeatCase& c = GetParam();
    std::vector<uint64_t> runs;
    s.InvokeRepeating(&ownerA, "tick", c.delay, c.interval, [&] { runs.push_back(frame()); });
    Frames(world, c.frames);
    EXPECT_EQ(runs, c.runFrames);
    EXPECT_TRUE(s.IsPending(&ownerA, "tick"));
}

// Each next turn is counted from the previous due time, not from the frame that ran it. With delay
// 0 and interval 0.5 the first run is on frame 1 but was due at 0, so the second is due at 0.5 s,
// on frame 30 and not 31.
INSTANTIATE_TEST_SUITE_P(Counts, InvokeRepeating,
                         ::testing::Values(RepeatCase{0.5f, 0.25f, 119, {30, 45, 60, 75, 90, 105}},
                                           RepeatCase{0.0f, 0.5f, 61, {1, 30, 60}},
                                           RepeatCase{1.0f, 1.0f, 301, {60, 120, 180, 240, 300}},
                                           RepeatCase{0.1f, 2.0f, 200, {6, 126}}));

TEST_F(SchedulerTest, RepeatingCallDoesNotDriftOverLongRuns) {
    int runs = 0;
    s.InvokeRepeating(&ownerA, "tick", 1.0f, 1.0f, [&] { ++runs; });
    // Runs fall due at 1, 2, ... 599 s. Ending half a second from the nearest due time keeps
    // rounding in the summed clock from changing the count.
    Frames(world, 60 * 600 - 30);  // 599.5 s
    EXPECT_EQ(runs, 599);
}

// The pass calls a copy of a repeating callback, because cancelling destroys the stored one while
// it runs. Afterwards the id is no longer found, so no next turn is queued.
TEST_F(SchedulerTest, RepeatingCallStopsWhenCancelledFromItsOwnCallback) {
    int runs = 0;
    s.InvokeRepeating(&ownerA, "tick", 0, 0.1f, [&] {
        if (++runs == 3) s.Cancel(&ownerA, "tick");
    });
    Frames(world, 120);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(s.PendingCount(), 0u);
}

// At time scale 0 the scaled clock stands still, so the 0.1 s call has made no progress after 121
// frames. The unscaled tick runs at 0.5, 1, 1.5 and 2 s. Once the scale is 1 again the scaled call
// needs its full six frames: 121 + 6 = 127.
TEST_F(SchedulerTest, UnscaledCallsRunWhileScaledOnesWaitAtTimeScaleZero) {
    world.time().timeScale = 0;
    int unscaledTicks = 0;
    s.Invoke(&ownerA, "scaled", 0.1f, Rec("scaled"));
    s.Invoke(&ownerA, "unscaled", 0.1f, Rec("unscaled"), true);
    s.InvokeRepeating(
        &ownerA, "tick", 0.5f, 0.5f, [&] { ++unscaledTicks; }, true);
    s.InvokeRepeating(&ownerB, "tick", 0.5f, 0.5f, Rec("scaled-tick"));
    Frames(world, 121);  // a little over 2 s of real time, no scaled time
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@6"}));
    EXPECT_EQ(unscaledTicks, 4);
    EXPECT_TRUE(s.IsPending(&ownerA, "scaled"));

    world.time().timeScale = 1;
    log.clear();
    Frames(world, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"scaled@127"}));
}

// At a quarter of normal speed, 0.5 s of scaled time takes 2 s of real time, or 120 frames. After
// 90 frames the scaled clock is only at 0.375 s.
TEST_F(SchedulerTest, ScaledCallsFollowTheTimeScale) {
    world.time().timeScale = 0.25f;
    s.Invoke(&ownerA, "slow", 0.5f, Rec("slow"));
    Frames(world, 90);
    EXPECT_TRUE(log.empty());
    Frames(world, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"slow@120"}));
}

TEST_F(SchedulerTest, NextFrameFromOutsideAFrameRunsAtTheComingFrame) {
    s.NextFrame(Rec("next"));
    EXPECT_TRUE(s.HasFrameWork());
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"next@1"}));
    EXPECT_FALSE(s.HasFrameWork());
}

// Opening a frame moves the queue into that frame's batch, so whatever is queued later, from an
// update or from a running continuation, lands in the fresh queue for frame 2. The update comes
// before the scheduler pass, so its entry is first.
TEST_F(SchedulerTest, NextFrameQueuedDuringAFrameWaitsForTheNextFrame) {
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    probe->onUpdate = [&](Probe&) {
        if (frame() == 1) s.NextFrame(Rec("from-update"));
    };
    s.NextFrame([&] { s.NextFrame(Rec("from-continuation")); });
    Frames(world, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"from-update@2", "from-continuation@2"}));
}

// Calls created during a pass get ids at or past the boundary taken at its start and are put back
// for the next frame, on either clock.
TEST_F(SchedulerTest, ZeroDelayCallScheduledFromARunningCallRunsNextFrame) {
    s.Invoke(&ownerA, "first", 0, [&] {
        log.push_back("first@" + std::to_string(frame()));
        s.Invoke(&ownerA, "second", 0, Rec("second"));
        s.After(0, Rec("after"), nullptr, true);
    });
    Frames(world, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"first@1", "second@2", "after@2"}));
}

// Without the id boundary this would loop for ever inside the first frame, as each new call is due
// at once.
TEST_F(SchedulerTest, CallReschedulingItselfRunsOncePerFrame) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        s.Invoke(&ownerA, "loop", 0, again);
    };
    s.Invoke(&ownerA, "loop", 0, again);
    Frames(world, 5);
    EXPECT_EQ(runs, 5);
}

// The frame's clocks are set before the updates run. Counting from the previous frame's clock
// would make the call due one frame early, on frame 89.
TEST_F(SchedulerTest, DelayOfACallMadeDuringAFrameCountsFromThatFrame) {
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    probe->onUpdate = [&](Probe& p) {
        if (frame() == 60) p.Invoke("half", 0.5f, Rec("half"));
    };
    Frames(world, 120);
    // Asked for at t = 1.0 (frame 60), due at t = 1.5 (frame 90).
    EXPECT_EQ(log, (std::vector<std::string>{"half@90"}));
}

// A single 0.25 s step makes all six calls due together, so the two clocks' heaps must be merged.
// At 0.1 s the creation order is s-early, u-early, b-early; at 0.2 s, u-late was created before
// s-late.
TEST_F(SchedulerTest, CallsDueInOneFrameRunByDueTimeThenCreationOrder) {
    s.Invoke(&ownerA, "u-late", 0.2f, Rec("u-late"), true);
    s.Invoke(&ownerA, "s-early", 0.1f, Rec("s-early"));
    s.Invoke(&ownerA, "s-late", 0.2f, Rec("s-late"));
    s.Invoke(&ownerA, "u-early", 0.1f, Rec("u-early"), true);
    s.After(0.15f, Rec("mid"));
    s.Invoke(&ownerB, "s-early", 0.1f, Rec("b-early"));
    world.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"s-early@1", "u-early@1", "b-early@1", "mid@1",
                                             "u-late@1", "s-late@1"}));
}

TEST_F(SchedulerTest, RoutineStartsAtTheNextFrameAndStopsWhenStepReturnsFalse) {
    std::vector<uint64_t> steps;
    s.StartRoutine(&ownerA, [&] {
        steps.push_back(frame());
        return steps.size() < 3;
    });
    EXPECT_EQ(s.RoutineCount(), 1u);
    EXPECT_TRUE(steps.empty());
    Frames(world, 6);
    EXPECT_EQ(steps, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(s.RoutineCount(), 0u);
}

// A routine is marked fresh until the next frame opens, and fresh ones are skipped. This matters
// most for the second routine: the timed call starts it on frame 3, just before the routines of
// that same pass are stepped, yet it begins on frame 4. Its entries are offset by 100 to tell them
// apart.
TEST_F(SchedulerTest, RoutineStartedDuringAFrameBeginsAtTheFollowingFrame) {
    std::vector<uint64_t> steps;
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    probe->onUpdate = [&](Probe&) {
        if (frame() == 2) {
            s.StartRoutine(&ownerA, [&] {
                steps.push_back(frame());
                return true;
            });
        }
    };
    s.Invoke(&ownerA, "later", 0.05f, [&] {  // frame 3, inside the scheduler pass
        s.StartRoutine(&ownerB, [&] {
            steps.push_back(100 + frame());
            return true;
        });
    });
    Frames(world, 5);
    EXPECT_EQ(steps, (std::vector<uint64_t>{3, 4, 104, 5, 105}));
}

// The pass walks a list of ids taken beforehand, so erasing "first" shifts the vector without
// making the walk miss "third". Stopping "first" again on the second frame is harmless.
TEST_F(SchedulerTest, StoppingARoutineFromAnotherDoesNotSkipTheRest) {
    std::vector<std::string> steps;
    Scheduler::Id first = s.StartRoutine(&ownerA, [&] {
        steps.push_back("first");
        return true;
    });
    s.StartRoutine(&ownerA, [&] {
        steps.push_back("second");
        s.StopRoutine(first);
        return true;
    });
    s.StartRoutine(&ownerB, [&] {
        steps.push_back("third");
        return true;
    });
    Frames(world, 2);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
    EXPECT_EQ(s.RoutineCount(), 2u);
}

// The step runs from a copy, since CancelAll erases the routine that holds it. Returning true does
// not bring the routine back.
TEST_F(SchedulerTest, RoutineCancellingItsOwnerFromInsideStops) {
    int a = 0, b = 0;
    s.StartRoutine(&ownerA, [&] {
        ++a;
        s.CancelAll(&ownerA);
        return true;
    });
    s.StartRoutine(&ownerB, [&] { return ++b < 100; });
    Frames(world, 3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

// Two cancellations hit a batch that is already fixed for this frame: the update cancels owner A
// before the batch runs, and a continuation cancels owner B while it runs. The entries are
// blanked, not erased, so the loop's indexes stay valid, and blank ones are skipped.
TEST_F(SchedulerTest, CancelAllDuringAFrameAlsoDropsThatFramesContinuations) {
    s.NextFrame(Rec("a-next"), &ownerA);
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    probe->onUpdate = [&](Probe&) { s.CancelAll(&ownerA); };
    s.NextFrame([&] { s.CancelAll(&ownerB); });
    s.NextFrame(Rec("b-next"), &ownerB);
    world.Step(kFrame);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, OneShotCountLeavesRepeatingCallsOut) {
    s.Invoke(&ownerA, "once", 0.1f, Rec("once"));
    s.After(0.2f, Rec("after"));
    s.InvokeRepeating(&ownerA, "clock", 1, 1, Rec("clock"));
    EXPECT_EQ(s.PendingOneShotCount(), 2u);
    EXPECT_EQ(s.PendingCount(), 3u);
    // Twelve frames are 0.2 s: both one-shot calls have run, and the clock, first due at 1 s,
    // remains.
    Frames(world, 12);
    EXPECT_EQ(s.PendingOneShotCount(), 0u);
    EXPECT_EQ(s.PendingCount(), 1u);
}

TEST_F(SchedulerTest, NextDueReportsTheEarliestLiveCallPerClock) {
    EXPECT_TRUE(std::isinf(s.NextDue(false)));
    s.Invoke(&ownerA, "a", 2.0f, Rec("a"));
    s.Invoke(&ownerA, "b", 1.0f, Rec("b"));
    s.Invoke(&ownerA, "u", 0.5f, Rec("u"), true);
    EXPECT_DOUBLE_EQ(s.NextDue(false), 1.0);
    EXPECT_DOUBLE_EQ(s.NextDue(true), 0.5);
    // The answer moves to 2.0 at once, because live calls are scanned and the cancelled call's
    // leftover heap entry is not consulted.
    s.Cancel(&ownerA, "b");
    EXPECT_DOUBLE_EQ(s.NextDue(false), 2.0);
}

TEST_F(SchedulerTest, BehaviourInvokeHelpersUseTheComponentAsOwner) {
    auto* p = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    p->Invoke("one", 0.1f, Rec("one"));
    p->InvokeRepeating("rep", 0.1f, 0.1f, Rec("rep"));
    EXPECT_TRUE(p->IsInvoking("one"));
    EXPECT_EQ(s.PendingCount(p), 2u);
    p->CancelInvoke("one");
    EXPECT_FALSE(p->IsInvoking("one"));
    Frames(world, 6);
    // With no name, this drops all the component's calls. The repeating one ran on frame 6 and
    // would next be due at 0.2 s, within the 30 frames that follow.
    p->CancelInvoke();
    Frames(world, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"rep@6"}));
}

// With no BeginFrame call, Run opens the frame itself, so work queued beforehand counts as queued
// before that frame and runs in the first pass. The clocks start at 0, which makes the 1 s call
// due exactly at the second pass; a due time equal to the clock counts as reached.
TEST(SchedulerAlone, RunIsOneFramePass) {
    Scheduler s;
    int owner = 0;
    std::vector<std::string> log;
    s.NextFrame([&] { log.push_back("next"); });
    s.Invoke(&owner, "t", 1.0f, [&] { log.push_back("t"); });
    s.StartRoutine(&owner, [&] {
        log.push_back("routine");
        return false;
    });
    s.Run(0.5, 0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "routine"}));
    s.Run(1.0, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "routine", "t"}));
}

}  // namespace
}  // namespace engine
