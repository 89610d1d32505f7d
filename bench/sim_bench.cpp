// Cost of the balancing simulator on one core: drops per second through the real game (frames,
// tweens, timed calls, the pointer path), the same drops on the board model alone (the rules
// without frames), their ratio, and the time to load and build the largest level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "engine/assets.h"
#include "engine/world.h"
#include "sim.h"

namespace {

using namespace tessel::sim;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 30;  // a large board in the middle of the game

std::string Assets() {
    if (const char* env = std::getenv("TESSEL_ASSETS"); env && *env) return env;
    return std::string(TESSEL_SOURCE_DIR) + "/assets";
}

// One drop as the bot saw it: the board before, the tray stack and the slot.
struct Move {
    BoardModel before;
    ModelStack stack;
    int slot = 0;
};

struct Played {
    int drops = 0;
    double seconds = 0;  // wall clock of the drops and their settling, the level start excluded
};

// Plays one game of `level`; with `moves` given, records every drop for the rules-only replay.
Played PlayOne(int level, uint64_t seed, Bot& bot, std::vector<Move>* moves, BoardShape* shape) {
    Played p;
    SimWorld game({Assets(), true});
    std::string error;
    if (!game.Start(level, seed, &error)) return p;
    if (shape) *shape = game.shape();
    engine::Random choices(seed + 1);
    BoardModel board;
    const auto start = Clock::now();
    while (!game.ended() && p.drops < 3000) {
        game.Snapshot(board);
        std::vector<ModelStack> tray = game.TrayModel();
        const Drop d = bot.Choose({&board, tray}, choices);
        if (d.tray < 0) break;
        if (moves) moves->push_back({board, tray[static_cast<std::size_t>(d.tray)], d.slot});
        if (!game.Drop(d.tray, d.slot)) break;
        ++p.drops;
        if (!game.Settle(300)) break;
    }
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return p;
}

// Whole games with the random bot (its choice costs next to nothing): drops per second of the
// simulator itself.
void BM_SimDrops(benchmark::State& state) {
    RandomBot bot;
    uint64_t seed = 1;
    long long drops = 0;
    for (auto _ : state) {
        Played p = PlayOne(static_cast<int>(state.range(0)), seed++, bot, nullptr, nullptr);
        state.SetIterationTime(p.seconds);
        drops += p.drops;
    }
    state.counters["drops/s"] =
        benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
    state.counters["drops/game"] =
        benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimDrops)
    ->Arg(1)
    ->Arg(kLevel)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same with the strategic bot, whose one-drop lookahead runs the board model for every
// legal drop.
void BM_SimDropsGreedy(benchmark::State& state) {
    GreedyBot bot;
    uint64_t seed = 1;
    long long drops = 0;
    for (auto _ : state) {
        Played p = PlayOne(kLevel, seed++, bot, nullptr, nullptr);
        state.SetIterationTime(p.seconds);
        drops += p.drops;
    }
    state.counters["drops/s"] =
        benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimDropsGreedy)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rules alone: the drops of recorded games replayed on the board model (scores, rankings,
// run jumps, clears, goal and loss check), no frames, no tweens, no timers.
void BM_RulesOnlyDrops(benchmark::State& state) {
    RandomBot bot;
    BoardShape shape;
    std::vector<Move> moves;
    for (uint64_t seed = 1; seed <= 8; ++seed) PlayOne(kLevel, seed, bot, &moves, &shape);
    for (Move& m : moves) m.before.shape = &shape;
    if (moves.empty()) {
        state.SkipWithError("no drops recorded");
        return;
    }
    BoardModel scratch;
    std::size_t i = 0;
    int steps = 0;
    for (auto _ : state) {
        const Move& m = moves[i];
        scratch = m.before;
        DropOutcome o = scratch.Drop(m.slot, m.stack, m.before.LatestStartTime() + 1.0f);
        steps += o.steps;
        benchmark::DoNotOptimize(o);
        if (++i == moves.size()) i = 0;
    }
    state.counters["drops/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["jumps/drop"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RulesOnlyDrops);

// Both on the same drops, and the ratio: how much the frame loop costs beyond the rules.
void BM_SimOverRulesRatio(benchmark::State& state) {
    RandomBot bot;
    uint64_t seed = 100;
    double simSeconds = 0, rulesSeconds = 0;
    long long drops = 0;
    for (auto _ : state) {
        BoardShape shape;
        std::vector<Move> moves;
        Played p = PlayOne(kLevel, seed++, bot, &moves, &shape);
        BoardModel scratch;
        // Repeated so that the short replay is timed well.
        constexpr int kRepeats = 50;
        const auto start = Clock::now();
        for (int r = 0; r < kRepeats; ++r) {
            for (Move& m : moves) {
                m.before.shape = &shape;
                scratch = m.before;
                benchmark::DoNotOptimize(
                    scratch.Drop(m.slot, m.stack, m.before.LatestStartTime() + 1.0f));
            }
        }
        rulesSeconds += std::chrono::duration<double>(Clock::now() - start).count() / kRepeats;
        simSeconds += p.seconds;
        drops += p.drops;
        state.SetIterationTime(p.seconds);
    }
    if (drops == 0) return;
    state.counters["sim_us/drop"] = 1e6 * simSeconds / static_cast<double>(drops);
    state.counters["rules_us/drop"] = 1e6 * rulesSeconds / static_cast<double>(drops);
    state.counters["ratio"] = simSeconds / rulesSeconds;
}
BENCHMARK(BM_SimOverRulesRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

// The level with the most slots: its file read and checked, and the whole start of a game on it
// (a fresh world booted as the app boots, the gameplay scene loaded, the board built, the tray
// filled and come to rest).
int LargestLevel() {
    engine::World world;
    engine::Assets& assets = world.assets();
    assets.SetRoot(Assets());
    int best = 1;
    std::size_t most = 0;
    for (int n = 1; n <= 60; ++n) {
        tessel::LevelLoadResult r = tessel::LoadLevelAsset(assets, n);
        if (r.level && r.level->LevelData.Cells.size() > most) {
            most = r.level->LevelData.Cells.size();
            best = n;
        }
    }
    return best;
}

void BM_LoadLargestLevelFile(benchmark::State& state) {
    const int level = LargestLevel();
    engine::World world;
    engine::Assets& assets = world.assets();
    assets.SetRoot(Assets());
    for (auto _ : state) {
        tessel::LevelLoadResult r = tessel::LoadLevelAsset(assets, level);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_LoadLargestLevelFile)->Unit(benchmark::kMicrosecond);

void BM_StartLargestLevel(benchmark::State& state) {
    const int level = LargestLevel();
    uint64_t seed = 1;
    for (auto _ : state) {
        SimWorld game({Assets(), true});
        std::string error;
        if (!game.Start(level, seed++, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(game.traySize());
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_StartLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
