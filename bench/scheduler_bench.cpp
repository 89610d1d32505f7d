// Cost of the scheduler inside a frame: a frame with many calls waiting and none due must stay
// cheap (the board keeps hint and idle timers for every stack), and draining many due calls
// should cost little per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

namespace {

constexpr int kCalls = 10000;
constexpr int kOwners = 100;  // kCalls / kOwners named calls per owner
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("call" + std::to_string(i));
    return names;
}

// 10,000 named scaled calls far in the future; each iteration is one frame in which none is due.
void BM_FrameWithPendingCallsNoneDue(benchmark::State& state) {
    engine::World world;
    std::vector<int> owners(kOwners);
    auto names = Names(kCalls / kOwners);
    int ran = 0;
    for (int o = 0; o < kOwners; ++o) {
        for (auto& name : names) {
            world.scheduler().Invoke(&owners[o], name, 1.0e6f, [&ran] { ++ran; });
        }
    }
    world.Step(kFrame);
    for (auto _ : state) {
        world.Step(kFrame);
    }
    if (ran != 0 || world.scheduler().PendingCount() != kCalls) state.SkipWithError("a call ran");
    state.counters["pending"] = static_cast<double>(world.scheduler().PendingCount());
}
BENCHMARK(BM_FrameWithPendingCallsNoneDue);

// The same frame with no calls at all, as the baseline cost of a World::Step.
void BM_FrameEmpty(benchmark::State& state) {
    engine::World world;
    for (auto _ : state) world.Step(kFrame);
}
BENCHMARK(BM_FrameEmpty);

// 10,000 named scaled calls whose delays spread evenly over `range(0)` frames, owned by
// `range(1)` owners; each iteration runs the frames until all have run. Reported per call
// (items) and per frame.
void BM_FramesDrainingDueCalls(benchmark::State& state) {
    const int spread = static_cast<int>(state.range(0));
    const int ownerCount = static_cast<int>(state.range(1));
    const int perOwner = kCalls / ownerCount;
    auto names = Names(perOwner);
    std::vector<int> owners(ownerCount);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        int ran = 0;
        for (int i = 0; i < kCalls; ++i) {
            float delay = kFrame * static_cast<float>(i % spread) + kFrame * 0.5f;
            world->scheduler().Invoke(&owners[i % ownerCount], names[i / ownerCount], delay,
                                      [&ran] { ++ran; });
        }
        state.ResumeTiming();
        int f = 0;
        while (ran < kCalls && f < spread + 2) {
            world->Step(kFrame);
            ++f;
        }
        frames += f;
        state.PauseTiming();
        if (ran != kCalls) state.SkipWithError("not every call ran");
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramesDrainingDueCalls)
    ->ArgNames({"frames", "owners"})
    ->Args({1, kOwners})
    ->Args({60, kOwners})
    ->Args({600, kOwners})
    ->Args({60, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
