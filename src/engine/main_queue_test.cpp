/*
 * Checks in which pass an action runs and on which thread, first with a bare queue and then
 * through a World whose steps run the passes.
 */
#include "engine/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Journal;
using testing::kFrame;
using testing::Probe;

TEST(MainThreadQueue, RunPassRunsOnlyWhatWasQueuedBefore) {
    MainThreadQueue q;
    std::vector<int> ran;
    q.Enqueue([&] {
        ran.push_back(1);
        // Queued while the batch is running, so it lands in the emptied queue and waits for the
        // second pass.
        q.Enqueue([&] { ran.push_back(2); });
    });
    EXPECT_EQ(q.Pending(), 1u);
    EXPECT_EQ(q.RunPass(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(q.Pending(), 1u);
    EXPECT_EQ(q.RunPass(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(MainThreadQueue, ActionQueuedDuringAFrameRunsAtTheNextFramesPass) {
    Journal journal;
    World world;
    std::vector<uint64_t> ranAt;
    auto* probe = world.CreateObject("p")->AddComponent<Probe>(&journal, "p");
    // From Start and from Update: both are part of frame 1.
    probe->onStart = [&](Probe&) {
        world.mainQueue().Enqueue([&] { ranAt.push_back(world.time().frameCount); });
    };
    probe->onUpdate = [&](Probe&) {
        // Without this condition, the update of frame 2 would queue a further action.
        if (world.time().frameCount == 1) {
            world.mainQueue().Enqueue([&] { ranAt.push_back(world.time().frameCount); });
        }
    };
    world.Step(kFrame);
    EXPECT_TRUE(ranAt.empty());
    world.Step(kFrame);
    // Both were queued in frame 1 and ran in the pass of frame 2.
    EXPECT_EQ(ranAt, (std::vector<uint64_t>{2, 2}));
}

TEST(MainThreadQueue, ActionFromAnotherThreadRunsOnTheSteppingThread) {
    World world;
    std::atomic<bool> queued{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        world.mainQueue().Enqueue([&] { ranOn = std::this_thread::get_id(); });
        queued = true;
    });
    // After the join the action is surely queued, and only this thread touches ranOn from here on.
    worker.join();
    ASSERT_TRUE(queued);
    EXPECT_EQ(world.mainQueue().Pending(), 1u);
    // A pending action is enough to keep the world from counting as idle.
    EXPECT_FALSE(world.Idle());
    world.Step(kFrame);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(world.mainQueue().Pending(), 0u);
}

TEST(MainThreadQueue, ManyThreadsEnqueueSafely) {
    MainThreadQueue q;
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) q.Enqueue([&] { ++sum; });
        });
    }
    // The threads must finish before the pass, so that all 4 * 250 = 1000 actions are in the
    // queue. A lost one would lower both results.
    for (auto& t : threads) t.join();
    EXPECT_EQ(q.RunPass(), 1000u);
    EXPECT_EQ(sum, 1000);
}

}  // namespace
}  // namespace engine
