// The simulator: skipping idle frames leaves the game exactly as stepping every frame does, the
// rest rules hold over whole games, the strategic bot beats the random one, the worker processes
// give the same results as one process, and the reports read back.
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/audio_output.h"

namespace tessel::sim {
namespace {

// Plays `drops` random drops on `level` and returns the state after the start and after each
// settled drop.
std::vector<std::string> Trace(int level, uint64_t seed, int drops, bool skipIdle, uint64_t* steps,
                               uint64_t* skipped) {
    // Holds one entry more than the drops made: index 0 is the state after the start, and index i
    // the state after drop i.
    std::vector<std::string> states;
    SimWorld game({{}, skipIdle});
    std::string error;
    EXPECT_TRUE(game.Start(level, seed, &error)) << error;
    states.push_back(game.StateText());
    RandomBot bot;
    // The bot draws from its own generator, seeded from the game's seed, so two traces with the
    // same arguments to choose from make the same choices as long as the boards agree.
    engine::Random choices(seed + 1);
    rules::BoardState board;
    for (int i = 0; i < drops && !game.ended(); ++i) {
        // The bot sees this copy, so it is refreshed before each choice. A negative tray in the
        // answer means it found no drop, and the trace ends early.
        game.Snapshot(board);
        const Drop d = bot.Choose({&board, game.TrayModel()}, choices);
        if (d.tray < 0) break;
        EXPECT_TRUE(game.Drop(d.tray, d.slot));
        // The board must come to rest before its state is recorded; otherwise the two ways of
        // stepping could be compared in the middle of a move.
        EXPECT_TRUE(game.Settle(300));
        states.push_back(game.StateText());
    }
    *steps = game.steps();
    *skipped = game.skippedFrames();
    return states;
}

// Plays the same game twice, with and without skipping, and compares the full state text after
// each drop. Two levels with different seeds are used.
TEST(SimWorldTest, SkippingIdleFramesChangesNothing) {
    for (auto [level, seed] : {std::pair{4, 21ull}, std::pair{23, 5ull}}) {
        uint64_t plainSteps = 0, plainSkipped = 0, fastSteps = 0, fastSkipped = 0;
        auto plain = Trace(level, seed, 14, false, &plainSteps, &plainSkipped);
        auto fast = Trace(level, seed, 14, true, &fastSteps, &fastSkipped);
        ASSERT_EQ(plain.size(), fast.size());
        // Up to 14 drops give at most 15 states. Asking for more than 10 keeps a game that ends
        // almost at once from passing with little compared.
        ASSERT_GT(plain.size(), 10u);
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(plain[i], fast[i]) << "level " << level << " after drop " << i;
        // Plain stepping must skip nothing and the other run must skip something, or the
        // comparison would show nothing about skipping.
        EXPECT_EQ(plainSkipped, 0u);
        EXPECT_GT(fastSkipped, 0u);
        // Every skipped frame is one frame fewer to step; the clocks (in the states) still agree.
        EXPECT_EQ(plainSteps, fastSteps + fastSkipped);
    }
}

// Makes one accepted drop and one refused drop, and watches the tray size to see whether the stack
// really left it.
TEST(SimWorldTest, DropsGoThroughThePointerOnlyOntoFreeSlots) {
    SimWorld game({});
    std::string error;
    ASSERT_TRUE(game.Start(2, 3, &error)) << error;
    rules::BoardState board;
    game.Snapshot(board);
    // Stays -1 if no slot is free, which the assertion after the loop catches before the value is
    // used as an index.
    int free = -1;
    for (int i = 0; i < board.size() && free < 0; ++i) {
        if (board.slots[i].IsFree()) free = i;
    }
    ASSERT_GE(free, 0);
    ASSERT_TRUE(game.Drop(0, free));
    EXPECT_EQ(game.traySize(), 2);
    // The board is read again only after it has settled, since the first drop may have set off
    // further moves.
    ASSERT_TRUE(game.Settle(60));
    game.Snapshot(board);
    // The slot now holds a stack (or gave its tiles away and is free again); either way a second
    // stack dropped onto an occupied slot goes back to the tray.
    int occupied = -1;
    for (int i = 0; i < board.size() && occupied < 0; ++i) {
        if (board.slots[i].hasStack) occupied = i;
    }
    ASSERT_GE(occupied, 0);
    // Taken right before the refused drop, so the check after settling shows that the stack came
    // back and nothing else changed the count.
    const int before = game.traySize();
    EXPECT_FALSE(game.Drop(0, occupied));
    ASSERT_TRUE(game.Settle(60));
    EXPECT_EQ(game.traySize(), before);
    EXPECT_TRUE(game.CheckRestInvariants().empty());
}

// Plays three levels with both bots, six whole games, with the invariant checks on. Any recorded
// violation fails the test and names its level, seed and drop for replay.
TEST(SimGameTest, RestRulesHoldOverWholeGames) {
    int games = 0, won = 0, lost = 0, agreed = 0, checked = 0;
    for (int level : {1, 9, 27}) {
        for (const char* bot : {"greedy", "random"}) {
            GameSpec spec;
            spec.level = level;
            spec.seed = GameSeed(99, level, 0);
            spec.bot = bot;
            spec.checkInvariants = true;
            GameResult r = PlayGame(spec);
            ASSERT_EQ(r.error, "") << "level " << level;
            for (const Violation& v : r.violations)
                ADD_FAILURE() << "level " << v.level << " seed " << v.seed << " drop " << v.drop
                              << ": " << v.what;
            // Running into the drop limit or getting stuck counts as a failure here, even though
            // no error is set.
            EXPECT_TRUE(r.outcome == Outcome::Won || r.outcome == Outcome::BoardFull)
                << ToString(r.outcome);
            EXPECT_GT(r.drops, 0);
            // A win must end exactly on the target, not beyond it.
            if (r.outcome == Outcome::Won) {
                EXPECT_EQ(r.cleared, r.target);
            }
            ++games;
            won += r.outcome == Outcome::Won;
            lost += r.outcome == Outcome::BoardFull;
            // Summed over all six games, because the model is held to an overall share above 90%:
            // with 100 drops checked, at least 91 must agree. Comparing products avoids a
            // division, and no checked drops at all fails too.
            agreed += r.modelAgreed;
            checked += r.modelChecked;
        }
    }
    EXPECT_EQ(games, won + lost);
    // The model plays most drops exactly as the live board does.
    EXPECT_GT(agreed * 10, checked * 9);
}

// A board and records of its own, since the authored content is re-tuned from time to time: four
// rows of five slots, up to seven colours, a goal of 150 tiles.
MapDataLevelConfigSO TestLevel() {
    MapDataLevelConfigSO level;
    level.Goals = {{EnumMapTypeOfGoal::AnyColor, 150}};
    level.Thresholds = {{40, 2, 4, 0, EnumConfigDiffTypeOfMap::Hard},
                        {100000, 3, 6, 0, EnumConfigDiffTypeOfMap::Hard}};
    // Five columns, from -2 to 2 around the centre, times four rows give the 20 cells.
    for (int col = -2; col <= 2; ++col) {
        for (int row = 0; row < 4; ++row) {
            MapDataBottomCellConfig c;
            c.Row = row;
            c.Col = col;
            level.LevelData.Cells.push_back(c);
        }
    }
    return level;
}

// All three difficulties get the same figures, so the test does not depend on which one the game
// picks. The leading numbers of each list add up to 100.
std::vector<DifficultSpawnPercentConfig> TestRecords() {
    std::vector<DifficultSpawnPercentConfig> records;
    for (auto type : {EnumConfigDiffTypeOfMap::Easy, EnumConfigDiffTypeOfMap::Medium,
                      EnumConfigDiffTypeOfMap::Hard}) {
        DifficultSpawnPercentConfig r;
        r.difficultyType = type;
        r.percentMatchHexaColorOnMap = 45;
        r.percentNowMatchHexaColorOnMapInNeed = 40;
        r.percentSameColorTypeInColumn = {{20, 1}, {40, 2}, {40, -1}};
        r.percentAmountHexaInColumn = {{25, 4, 5}, {45, 5, 7}, {30, 6, 8}};
        records.push_back(r);
    }
    return records;
}

// Plays eight seeded games per bot on the fixed board above. Greedy must win at least 8 * 3 / 4 =
// 6 of them and at least 3 more than random, so with 6 greedy wins random may have at most 3.
TEST(SimGameTest, GreedyBeatsRandom) {
    constexpr int kGames = 8;
    int greedy = 0, random = 0;
    for (int g = 0; g < kGames; ++g) {
        GameSpec spec;
        spec.game = g;
        // Both bots get the same seed and the same preset; only the bot name changes between the
        // two calls, so the difference in wins comes from their choices.
        spec.seed = GameSeed(2024, 1, g);
        spec.preset.level = TestLevel();
        spec.preset.difficulty = TestRecords();
        spec.bot = "greedy";
        GameResult a = PlayGame(spec);
        ASSERT_EQ(a.error, "");
        greedy += a.outcome == Outcome::Won;
        spec.bot = "random";
        GameResult b = PlayGame(spec);
        ASSERT_EQ(b.error, "");
        random += b.outcome == Outcome::Won;
    }
    EXPECT_GE(greedy, kGames * 3 / 4);
    EXPECT_GE(greedy, random + 3);
}

// The same seeded games played through the real game (pointer, timed engine, scenes) and on the
// rules core alone: after every drop the boards, trays, goals and ends must be the same. Levels
// with ad slots, chain locks and gifts are among them, and both bots play.
TEST(FastGameTest, PlaysTheSameGamesAsTheRealGame) {
    // Eight levels with two bots make 16 games, each played both ways.
    int drops = 0, games = 0, wins = 0, losses = 0;
    for (int level : {1, 7, 12, 19, 27, 33, 46, 58}) {
        for (const char* bot : {"greedy", "random"}) {
            GameSpec spec;
            spec.level = level;
            spec.seed = GameSeed(77, level, 0);
            spec.bot = bot;
            // Each run fills its own list with one record per drop, which allows comparing the
            // course of a game and not just its end.
            std::vector<DropRecord> real, fast;
            GameResult a = PlayGame(spec, &real);
            // The only change to the spec between the two runs.
            spec.fast = true;
            GameResult b = PlayGame(spec, &fast);
            ASSERT_EQ(a.error, "");
            ASSERT_EQ(b.error, "");
            // The shared part is compared first, so a difference is reported at the first drop
            // where it shows. Comparing the lengths first would say only that the games diverged
            // somewhere. The lengths are checked after the loop.
            const std::size_t n = std::min(real.size(), fast.size());
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(real[i], fast[i])
                    << "level " << level << " bot " << bot << " drop " << i + 1
                    << "\nreal: " << real[i].board << " | " << real[i].tray_
                    << "\nfast: " << fast[i].board << " | " << fast[i].tray_;
            }
            EXPECT_EQ(real.size(), fast.size()) << "level " << level << " bot " << bot;
            // One side is made a std::string so that the names are compared as text.
            EXPECT_EQ(ToString(a.outcome), std::string(ToString(b.outcome)));
            EXPECT_EQ(a.cleared, b.cleared);
            drops += static_cast<int>(n);
            ++games;
            wins += a.outcome == Outcome::Won;
            losses += a.outcome == Outcome::BoardFull;
        }
    }
    // Both endings occur among the games compared.
    EXPECT_GT(wins, 0);
    // Without a win and a loss among them, one kind of ending would go uncompared. The 300 drops
    // asked for below come to about 19 per game.
    EXPECT_GT(losses, 0);
    EXPECT_GT(drops, 300);
}

// Runs the whole simulator twice, six games each time, and changes only the fast option. An exit
// code of 0 also shows that no game failed.
TEST(FastGameTest, RunsReportLikeTheRealGame) {
    SimOptions o;
    o.levels = {2, 14};
    o.games = 3;
    o.seed = 5;
    o.bot = "greedy";
    std::ostringstream outReal, outFast, err;
    SimReport real, fast;
    ASSERT_EQ(RunSim(o, outReal, err, &real), 0) << err.str();
    o.fast = true;
    ASSERT_EQ(RunSim(o, outFast, err, &fast), 0) << err.str();
    ASSERT_EQ(real.games.size(), fast.games.size());
    for (std::size_t i = 0; i < real.games.size(); ++i) {
        EXPECT_EQ(ToString(real.games[i].outcome), std::string(ToString(fast.games[i].outcome)));
        EXPECT_EQ(real.games[i].drops, fast.games[i].drops);
        EXPECT_EQ(real.games[i].cleared, fast.games[i].cleared);
    }
    // The header line of the table must tell the reader which way the games were played.
    EXPECT_NE(outFast.str().find("rules core only"), std::string::npos);
}

// Two levels with two games each make 4 games. With 3 jobs the second run goes through RunWorkers,
// and at least one worker has to play a second game.
TEST(SimRunTest, WorkerProcessesGiveTheSameResults) {
    SimOptions o;
    o.levels = {2, 3};
    o.games = 2;
    o.seed = 8;
    o.bot = "random";
    std::ostringstream out1, out4, err;
    SimReport one, four;
    ASSERT_EQ(RunSim(o, out1, err, &one), 0) << err.str();
    o.jobs = 3;
    ASSERT_EQ(RunSim(o, out4, err, &four), 0) << err.str();
    ASSERT_EQ(one.games.size(), 4u);
    ASSERT_EQ(four.games.size(), 4u);
    // Comparing the JSON text covers all transmitted fields, violations included, and comparing
    // index by index also checks that the results are in spec order.
    for (std::size_t i = 0; i < one.games.size(); ++i)
        EXPECT_EQ(ResultToJson(one.games[i]), ResultToJson(four.games[i]));
    EXPECT_NE(out1.str().find("level slots"), std::string::npos);
}

TEST(SimRunTest, LevelLists) {
    // An empty list marks the long range, for which only the size and both ends are checked.
    struct Case {
        const char* text;
        std::vector<int> levels;
    };
    const Case good[] = {
        {"1-60", {}}, {"7", {7}}, {"1,5,9-12", {1, 5, 9, 10, 11, 12}}, {"3,1-3", {3, 1, 2}}};
    for (const Case& c : good) {
        std::vector<int> levels;
        std::string error;
        ASSERT_TRUE(ParseLevels(c.text, levels, &error)) << c.text << ": " << error;
        if (c.levels.empty()) {
            EXPECT_EQ(levels.size(), 60u);
            EXPECT_EQ(levels.front(), 1);
            EXPECT_EQ(levels.back(), 60);
        } else {
            EXPECT_EQ(levels, c.levels) << c.text;
        }
    }
    // The refused forms are an empty part ("" and "1,,2"), a level below 1, a reversed range, a
    // text that is no number, and a range without its end or its start.
    for (const char* bad : {"", "0", "5-2", "a", "1,,2", "1-", "-3"}) {
        std::vector<int> levels;
        std::string error;
        EXPECT_FALSE(ParseLevels(bad, levels, &error)) << bad;
        // The message must name the option, so the user can tell which argument was wrong.
        EXPECT_NE(error.find("--levels"), std::string::npos);
    }
}

// Builds three wins and two losses, sends each through the worker format and back, and summarises
// the copies that were read back.
TEST(SimRunTest, ResultsReadBackAndSummarise) {
    std::vector<GameResult> games;
    for (int i = 0; i < 5; ++i) {
        GameResult r;
        r.level = 4;
        r.game = i;
        r.seed = 1000 + static_cast<uint64_t>(i);
        r.outcome = i < 3 ? Outcome::Won : Outcome::BoardFull;
        r.drops = 10 + i;
        r.cleared = i < 3 ? 40 : 20;
        r.target = 40;
        r.time = 30.5 + i;
        r.tilesOnBoard = i < 3 ? 12 : 45 + i;
        // Quotes inside the text check that JSON escaping survives the round trip.
        if (i == 4) r.violations.push_back({4, r.seed, 7, "a \"quoted\" rule"});
        GameResult back;
        ASSERT_TRUE(ResultFromJson(ResultToJson(r), back));
        EXPECT_EQ(ResultToJson(back), ResultToJson(r));
        games.push_back(back);
    }
    GameResult broken;
    // Valid JSON with most keys missing must be refused just like text that is not JSON.
    EXPECT_FALSE(ResultFromJson("{\"level\":1}", broken));
    EXPECT_FALSE(ResultFromJson("not json", broken));

    auto levels = Summarise(games);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].games, 5);
    EXPECT_EQ(levels[0].wins, 3);
    EXPECT_EQ(levels[0].boardFull, 2);
    // Drops of 10 to 14 average 12, and the two losses with 48 and 49 tiles average 48.5; the
    // tiles of the wins must not enter the second mean.
    EXPECT_DOUBLE_EQ(levels[0].meanDrops, 12.0);
    EXPECT_DOUBLE_EQ(levels[0].meanTilesAtLoss, 48.5);
    // Both losses fall into the bin at index 4, so five bins exist and the last one holds 2.
    ASSERT_EQ(levels[0].tilesAtLossHistogram.size(), 5u);
    EXPECT_EQ(levels[0].tilesAtLossHistogram[4], 2);
}

}  // namespace
}  // namespace tessel::sim
