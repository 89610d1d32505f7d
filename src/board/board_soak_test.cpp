// Every level played to its end by random legal drops through the pointer path, with the rules
// that must hold whenever the board rests checked after every drop; and the same game twice.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;

constexpr int kLevels = MapGenerator::maxCountOfMapFile;
// A cap against endless games: a level still open after this many drops is reported as a failure.
constexpr int kMaxDrops = 400;

// Writes the game out as one line of text, for failure messages and for comparing two runs drop by
// drop. Time and frame count are part of it, so runs that reach the same board at different
// moments still differ.
std::string BoardState(const GameplayHarness& h) {
    std::string s =
        fmt::format("t={:.4f} f={} goal={}/{} end={} lose={} win={}|", h.world.time().time,
                    h.world.time().frameCount, h.goal()->currentHexa, h.goal()->goalTargetHexa,
                    h.ui()->isGameEnd, h.CountSound(kSoundLose), h.CountSound(kSoundWin));
    // A locked, empty slot at row 2, column -1 reads "(2,-1L:)"; a free-standing stack of 0, 1, 1
    // adds "011", bottom first and one character per tile.
    for (const BottomCell* c : h.mc()->bottomCells) {
        s += fmt::format("({},{}{}{}{}{}:", c->row, c->col, c->isLocked ? "L" : "",
                         c->isSorting ? "S" : "", c->isAnimationSorting ? "A" : "",
                         c->isCompleteSorting ? "C" : "");
        if (c->hexaCellColumn) {
            for (int v : c->hexaCellColumn->listCellColors) s += static_cast<char>('0' + v);
        }
        s += ")";
    }
    s += "|tray:";
    for (const HexaCellColumn* col : h.spawner()->listCols) {
        for (int v : col->listCellColors) s += static_cast<char>('0' + v);
        s += ",";
    }
    return s;
}

// An empty `failure` means the level played through with every check passed. An early return
// leaves `won`, `lost` and `frames` at their defaults, so read `failure` first. `states` fills
// only when asked for.
struct Outcome {
    bool won = false;
    bool lost = false;
    int drops = 0;
    uint64_t frames = 0;
    std::string failure;
    std::vector<std::string> states;
};

// Plays `level` with the game's random source seeded by `seed` and the drops chosen by a
// separate source seeded by `choiceSeed`, so the choices never disturb the game's own draws.
Outcome PlayLevel(int level, uint64_t seed, uint64_t choiceSeed, bool keepStates) {
    Outcome out;
    GameplayHarness::Options options;
    options.playerLevel = level;
    options.seed = seed;
    options.difficulty.clear();  // the authored records
    GameplayHarness h(std::nullopt, options);
    if (!h.generator()->levelStarted) {
        out.failure = "level did not start: " + h.generator()->levelError;
        return out;
    }
    engine::Random choices(choiceSeed);
    // Returns true when the rules hold; otherwise it fills `out.failure` with the moment, the
    // broken rule and the whole board. It is meant for a board at rest, so each call follows a
    // successful Settle.
    auto check = [&](const char* when) {
        std::string broken = h.CheckRestInvariants();
        // A full board is legal once the game has ended, as after a loss. While play goes on, at
        // least one unlocked slot must have no stack, or a stack without tiles.
        if (broken.empty() && !h.ui()->isGameEnd) {
            const bool room = std::any_of(
                h.mc()->bottomCells.begin(), h.mc()->bottomCells.end(), [](const BottomCell* c) {
                    return !c->isLocked &&
                           (!c->hexaCellColumn || c->hexaCellColumn->listHexaCells.empty());
                });
            if (!room) broken = "the board rests full but the level goes on";
        }
        if (!broken.empty())
            out.failure = fmt::format("level {} after {} drops ({}): {}\n{}", level, out.drops,
                                      when, broken, BoardState(h));
        return broken.empty();
    };
    if (!h.Settle()) {
        out.failure = "the level start does not settle";
        return out;
    }
    if (!check("start")) return out;
    if (h.spawner()->listCols.size() != 3) {
        out.failure = "the first refill did not fill the tray";
        return out;
    }
    while (!h.ui()->isGameEnd && out.drops < kMaxDrops) {
        // Gathered anew for each drop, since sorting, clears and opened locks change which slots
        // are free. With the game still open, having no slot or no tray stack would leave the loop
        // without a move, so that counts as a failure.
        std::vector<BottomCell*> free = h.FreeSlots();
        const auto& tray = h.spawner()->listCols;
        if (free.empty() || tray.empty()) {
            out.failure = fmt::format("level {}: nothing to drop at rest ({} free, {} in the tray)",
                                      level, free.size(), tray.size());
            return out;
        }
        // The tray is drawn before the slot, both from `choices`. Swapping the two draws, or
        // adding one, changes every game played from a given seed.
        const int trayIndex = choices.Range(0, static_cast<int>(tray.size()));
        BottomCell* slot =
            free[static_cast<std::size_t>(choices.Range(0, static_cast<int>(free.size())))];
        // Kept from before the drop: a changed turn afterwards shows that the tray was refilled.
        // Only then must it hold three stacks, as between refills it runs down.
        const int turn = h.spawner()->spawnedTurn;
        if (!h.Drop(trayIndex, slot)) {
            out.failure =
                fmt::format("level {} drop {}: tray {} onto ({},{}) was not set down\n{}", level,
                            out.drops, trayIndex, slot->row, slot->col, BoardState(h));
            return out;
        }
        // Counted once the stack is set down, so the messages below include this drop while the
        // one above gives the number already completed.
        ++out.drops;
        if (h.spawner()->spawnedTurn != turn && h.spawner()->listCols.size() != 3) {
            out.failure = fmt::format("level {} drop {}: the refill left {} stacks in the tray",
                                      level, out.drops, h.spawner()->listCols.size());
            return out;
        }
        if (!h.Settle()) {
            out.failure =
                fmt::format("level {} drop {}: the board does not come to rest", level, out.drops);
            return out;
        }
        if (!check("settled")) return out;
        // Taken after settling, so entry i is the board at rest after drop i + 1.
        if (keepStates) out.states.push_back(BoardState(h));
    }
    out.frames = h.world.time().frameCount;
    // The result is read from the sounds played, which are counted apart from the end flag. That
    // lets the checks below catch a game that reports both results, or that stops at the cap with
    // neither.
    out.won = h.CountSound(kSoundWin) > 0;
    out.lost = h.CountSound(kSoundLose) > 0;
    if (!h.ui()->isGameEnd)
        out.failure = fmt::format("level {} still going after {} drops", level, out.drops);
    if (out.won && out.lost) out.failure = fmt::format("level {} both won and lost", level);
    // The count has to equal the target exactly; a win that overshoots it fails here too.
    if (out.won && h.goal()->currentHexa != h.goal()->goalTargetHexa)
        out.failure = "won below the target";
    return out;
}

// Ten levels per case, so the cases can run side by side.
constexpr int kLevelsPerCase = 10;

// The parameter is the number of a block of levels, counted from 0.
class BoardSoakTest : public ::testing::TestWithParam<int> {};

TEST_P(BoardSoakTest, LevelsPlayToTheirEndWithTheRulesHolding) {
    // Levels count from 1: block 0 plays 1 to 10, block 3 plays 31 to 40.
    const int first = GetParam() * kLevelsPerCase + 1;
    int ended = 0, wins = 0, drops = 0;
    uint64_t frames = 0;
    for (int level = first; level < first + kLevelsPerCase; ++level) {
        // Both seeds follow from the level alone, so a failing level can be replayed by itself:
        // level 7 uses 1007 for the game and 84 for the choices.
        Outcome o = PlayLevel(level, 1000 + static_cast<uint64_t>(level),
                              77 + static_cast<uint64_t>(level), false);
        // Ends the case at the first broken level; the rest of its block is not played.
        ASSERT_EQ(o.failure, "") << "level " << level;
        ended += o.won || o.lost;
        wins += o.won;
        drops += o.drops;
        frames += o.frames;
    }
    EXPECT_EQ(ended, kLevelsPerCase);
    // These totals go into the test report for information and are not compared with anything.
    RecordProperty("wins", wins);
    RecordProperty("drops", drops);
    RecordProperty("frames", static_cast<int>(frames));
}

// Range leaves out its upper end: 50 levels would give blocks 0 to 4.
INSTANTIATE_TEST_SUITE_P(AllLevels, BoardSoakTest, ::testing::Range(0, kLevels / kLevelsPerCase));

TEST(BoardDeterminismTest, SameSeedAndDropsGiveTheSameGame) {
    for (int level : {3, 27}) {
        // Each call builds its own harness, so a difference between the two runs also reveals
        // state left over from the first.
        Outcome a = PlayLevel(level, 4242, 99, true);
        Outcome b = PlayLevel(level, 4242, 99, true);
        ASSERT_EQ(a.failure, "");
        ASSERT_EQ(b.failure, "");
        // The sizes must agree before the loop indexes both lists; the loop then names the first
        // drop where the games part.
        ASSERT_EQ(a.states.size(), b.states.size()) << level;
        for (std::size_t i = 0; i < a.states.size(); ++i)
            ASSERT_EQ(a.states[i], b.states[i]) << "level " << level << " drop " << i;
        // A different seed is a different game.
        Outcome c = PlayLevel(level, 4243, 99, true);
        // Only the game's seed differs here, the choice seed being 99 again, so the difference has
        // to come from the game's own draws.
        EXPECT_NE(a.states, c.states);
    }
}

}  // namespace
}  // namespace tessel
