// Cost of the balancing simulator on one core: drops per second through the real game (frames,
// tweens, timed calls, the pointer path), the same games on the rules core alone (`sim --fast`:
// each drop resolved to rest, the tray drawn by the spawner's draw), the rules-only limit (the
// recorded drops replayed on the core, no tray, no bot), and the ratios of both speeds to that
// limit; plus the time to load and build the largest level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "board/board_rules.h"
#include "board/level_data.h"
#include "engine/assets.h"
#include "engine/world.h"
#include "sim/fast_game.h"
#include "sim/sim.h"

namespace {

using namespace tessel::sim;
namespace rules = tessel::rules;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 30;  // a large board in the middle of the game

std::string Assets() {
    if (const char* env = std::getenv("TESSEL_ASSETS"); env && *env) return env;
    return std::string(TESSEL_SOURCE_DIR) + "/assets";
}

// One drop as the bot saw it: the board before, the tray stack and the slot.
struct Move {
    rules::BoardState before;
    rules::Stack stack;
    int slot = 0;
};

struct Played {
    int drops = 0;
    double seconds = 0;  // wall clock of the drops and their settling, the level start excluded
};

// Plays one game of `level` either way; with `moves` given, records every drop for the
// rules-only replay.
template <class Game>
Played PlayOne(Game& game, int level, uint64_t seed, Bot& bot, std::vector<Move>* moves) {
    Played p;
    std::string error;
    if (!game.Start(level, seed, &error)) return p;
    engine::Random choices(seed + 1);
    rules::BoardState board;
    BotView view;
    const auto start = Clock::now();
    while (!game.ended() && p.drops < 3000) {
        // As the simulator's own loop looks: the fast game's board as it stands, the live one
        // copied out.
        if constexpr (std::is_same_v<Game, FastGame>) {
            view.board = &game.board();
        } else {
            game.Snapshot(board);
            view.board = &board;
        }
        game.TrayModel(view.tray);
        const Drop d = bot.Choose(view, choices);
        if (d.tray < 0) break;
        if (moves)
            moves->push_back({*view.board, view.tray[static_cast<std::size_t>(d.tray)], d.slot});
        if (!game.Drop(d.tray, d.slot)) break;
        ++p.drops;
        if (!game.Settle(300)) break;
    }
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return p;
}

Played PlayReal(int level, uint64_t seed, Bot& bot, std::vector<Move>* moves = nullptr) {
    SimWorld game({Assets(), true});
    return PlayOne(game, level, seed, bot, moves);
}

Played PlayFast(int level, uint64_t seed, Bot& bot) {
    FastGame game({Assets()});
    return PlayOne(game, level, seed, bot, nullptr);
}

void CountDrops(benchmark::State& state, long long drops) {
    state.counters["drops/s"] =
        benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
    state.counters["drops/game"] =
        benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kAvgIterations);
}

// One whole game a run, played by `play(seed)`; counts the drops.
template <typename Play>
void TimeGames(benchmark::State& state, Play&& play) {
    uint64_t seed = 1;
    long long drops = 0;
    for (auto _ : state) {
        Played p = play(seed++);
        state.SetIterationTime(p.seconds);
        drops += p.drops;
    }
    CountDrops(state, drops);
}

// Whole games with the random bot (its choice costs next to nothing) through the real game:
// drops per second of `tessel sim`.
void BM_SimDrops(benchmark::State& state) {
    RandomBot bot;
    const int level = static_cast<int>(state.range(0));
    TimeGames(state, [&](uint64_t seed) { return PlayReal(level, seed, bot); });
}
BENCHMARK(BM_SimDrops)
    ->Arg(1)
    ->Arg(kLevel)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same games on the rules core alone: drops per second of `tessel sim --fast`.
void BM_SimFastDrops(benchmark::State& state) {
    RandomBot bot;
    const int level = static_cast<int>(state.range(0));
    TimeGames(state, [&](uint64_t seed) { return PlayFast(level, seed, bot); });
}
BENCHMARK(BM_SimFastDrops)
    ->Arg(1)
    ->Arg(kLevel)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Both speeds with the strategic bot, whose one-drop lookahead plays every legal drop out.
void BM_SimDropsGreedy(benchmark::State& state) {
    GreedyBot bot;
    const bool fast = state.range(0) != 0;
    TimeGames(state, [&](uint64_t seed) {
        return fast ? PlayFast(kLevel, seed, bot) : PlayReal(kLevel, seed, bot);
    });
    state.SetLabel(fast ? "fast" : "real game");
}
BENCHMARK(BM_SimDropsGreedy)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<Move> RecordedMoves(uint64_t firstSeed, int games) {
    RandomBot bot;
    std::vector<Move> moves;
    for (uint64_t seed = firstSeed; seed < firstSeed + static_cast<uint64_t>(games); ++seed)
        PlayReal(kLevel, seed, bot, &moves);
    return moves;
}

// The rules alone: the drops of recorded games replayed on the core (scores, rankings, run
// jumps, clears, goal and loss check), no tray, no bot, no frames.
void BM_RulesOnlyDrops(benchmark::State& state) {
    std::vector<Move> moves = RecordedMoves(1, 8);
    if (moves.empty()) {
        state.SkipWithError("no drops recorded");
        return;
    }
    rules::BoardState scratch;
    std::size_t i = 0;
    int steps = 0;
    for (auto _ : state) {
        const Move& m = moves[i];
        scratch = m.before;
        rules::DropOutcome o =
            rules::ResolveDrop(scratch, m.slot, m.stack, rules::LatestStartTime(m.before) + 1.0f);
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

// The same seeded games three ways: through the real game, on the core with its tray and bot
// (fast), and their drops replayed on the core alone (the limit). The ratios say how far each
// speed is from the rules-only limit.
void BM_SpeedsOverRulesRatio(benchmark::State& state) {
    RandomBot bot;
    uint64_t seed = 100;
    double realSeconds = 0, fastSeconds = 0, rulesSeconds = 0;
    long long drops = 0;
    for (auto _ : state) {
        std::vector<Move> moves;
        Played real = PlayReal(kLevel, seed, bot, &moves);
        // Repeated so that the short runs are timed well.
        constexpr int kRepeats = 50;
        auto start = Clock::now();
        for (int r = 0; r < kRepeats; ++r) PlayFast(kLevel, seed, bot);
        const double fastOnce =
            std::chrono::duration<double>(Clock::now() - start).count() / kRepeats;
        rules::BoardState scratch;
        start = Clock::now();
        for (int r = 0; r < kRepeats; ++r) {
            for (const Move& m : moves) {
                scratch = m.before;
                benchmark::DoNotOptimize(rules::ResolveDrop(
                    scratch, m.slot, m.stack, rules::LatestStartTime(m.before) + 1.0f));
            }
        }
        rulesSeconds += std::chrono::duration<double>(Clock::now() - start).count() / kRepeats;
        fastSeconds += fastOnce;
        realSeconds += real.seconds;
        drops += real.drops;
        ++seed;
        state.SetIterationTime(real.seconds);
    }
    if (drops == 0 || rulesSeconds <= 0) return;
    const double n = static_cast<double>(drops);
    state.counters["real_drops/s"] = n / realSeconds;
    state.counters["fast_drops/s"] = n / fastSeconds;
    state.counters["rules_drops/s"] = n / rulesSeconds;
    state.counters["real_us/drop"] = 1e6 * realSeconds / n;
    state.counters["fast_us/drop"] = 1e6 * fastSeconds / n;
    state.counters["rules_us/drop"] = 1e6 * rulesSeconds / n;
    state.counters["real/rules"] = realSeconds / rulesSeconds;
    state.counters["fast/rules"] = fastSeconds / rulesSeconds;
}
BENCHMARK(BM_SpeedsOverRulesRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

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
