/*
 * These tests refill the tray in a complete gameplay harness and read the results off the spawner:
 * stack places, colours, tile counts, band limits and logged events. Building the harness already
 * makes one refill, so the counters start from a full tray and not from zero. Difficulty records
 * with a single choice of size and colour count, together with fixed random seeds, make each
 * outcome repeatable. The board is shaped by placing stacks on slots and then refilling, or by
 * running the scan alone when only its lists matter.
 */
#include "board/next_cell_spawner.h"

#include <gtest/gtest.h>

#include <set>

#include "supply/tile_palette.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::Record;
using testing::RectLevel;
using Colors = std::vector<int>;

// One record per class, all alike: fixed sizes and colour counts make the draws observable.
std::vector<DifficultSpawnPercentConfig> Fixed(int colors, int minTiles, int maxTiles,
                                               int matchOnMap = 50, int inNeed = 50) {
    // Each list holds one entry of weight 100, so the draw has no alternative. With a record for
    // all three classes alike, the class a band asks for does not affect the result.
    std::vector<DifficultSpawnPercentConfig> out;
    for (auto type : {EnumConfigDiffTypeOfMap::Easy, EnumConfigDiffTypeOfMap::Medium,
                      EnumConfigDiffTypeOfMap::Hard}) {
        out.push_back(
            Record(type, {{100, colors}}, {{100, minTiles, maxTiles}}, matchOnMap, inNeed));
    }
    return out;
}

std::unique_ptr<GameplayHarness> Harness(MapDataLevelConfigSO level,
                                         std::vector<DifficultSpawnPercentConfig> records,
                                         int playerLevel = 1, uint64_t seed = 7) {
    // The player level matters for the logged event text and for the levels above 60, and the seed
    // fixes the draws.
    GameplayHarness::Options options;
    options.difficulty = std::move(records);
    options.playerLevel = playerLevel;
    options.seed = seed;
    return std::make_unique<GameplayHarness>(std::move(level), options);
}

// Gathers the distinct colours over the whole tray. A colour's position or number of tiles is
// lost, which suits tests that only ask whether it was offered.
std::set<int> TrayColours(const NextCellSpawner* spawner) {
    std::set<int> all;
    for (const HexaCellColumn* c : spawner->listCols)
        all.insert(c->listCellColors.begin(), c->listCellColors.end());
    return all;
}

TEST(NextCellSpawnerTest, RefillPlacesThreeStacksLeftToRightPoppingInWithSound) {
    auto h = Harness(RectLevel(1, 2), Fixed(1, 2, 2), 1, 3);
    // The first refill happened while the harness was built, and its sounds must not be counted
    // with this one's.
    h->audio.played.clear();
    const double refill = h->Now();
    h->spawner()->RespawnNextColumns();
    ASSERT_EQ(h->spawner()->listCols.size(), 3u);
    // Three stacks spaced 2.8 apart around the middle: (0 - 1) x 2.8, (1 - 1) x 2.8 and (2 - 1) x
    // 2.8.
    const float xs[] = {-2.8f, 0.0f, 2.8f};
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* o = h->spawner()->listCols[i]->gameObject();
        EXPECT_EQ(o->parent(), h->spawner()->gameObject());
        EXPECT_NEAR(o->localPosition().x, xs[i], 1e-5f);
        EXPECT_NEAR(o->localScale().x, 0.00001f, 1e-7f);
    }
    h->Advance(1.0);
    const auto pops = h->SoundTimes(kSoundNewStack);
    ASSERT_EQ(pops.size(), 3u);
    const double delays[] = {0.1, 0.3, 0.5};
    // A tween can only start on a frame, so a sound may come up to about one frame away from its
    // delay.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(pops[i] - refill, delays[i], kFrame * 1.01);
    for (const HexaCellColumn* c : h->spawner()->listCols)
        EXPECT_NEAR(c->gameObject()->localScale().x, 1.0f, 1e-5f);
}

TEST(NextCellSpawnerTest, RefillThrowsAwayTheTrayButKeepsCountingItsTiles) {
    auto h = Harness(RectLevel(1, 2), Fixed(1, 3, 3), 1, 3);
    const int turns = h->spawner()->spawnedTurn;
    const int spawned = h->spawner()->spawnedHexaAmount;
    // The harness's own refill made 3 stacks of 3 tiles.
    EXPECT_EQ(spawned, 9);
    std::vector<engine::GameObject*> old;
    // The objects are noted beforehand because the refill empties listCols.
    for (auto* c : h->spawner()->listCols) old.push_back(c->gameObject());
    h->spawner()->RespawnNextColumns();
    for (auto* o : old) EXPECT_TRUE(o->destroyed());
    EXPECT_EQ(h->spawner()->spawnedTurn, turns + 1);
    // 9 thrown away and 9 new: the count is of tiles ever spawned, not of tiles now in the tray.
    EXPECT_EQ(h->spawner()->spawnedHexaAmount, 18);
}

// Tries both sides of the limit: a stack of 15 leaves its colour available, a stack of 16
// withholds it. The rest of the setup and the seed are the same, so the height alone accounts for
// the difference.
TEST(NextCellSpawnerTest, TallStackWithholdsItsTopColourFromSixteenTiles) {
    for (int height : {15, 16}) {
        SCOPED_TRACE(height);
        auto h = Harness(RectLevel(2, 3), Fixed(1, 2, 2, 100), 1, 11);
        PlaceStack(h->Cell(0, 0), Colors(static_cast<std::size_t>(height), 5));
        bool fiveOffered = false;
        for (int refill = 0; refill < 6; ++refill) {
            h->spawner()->RespawnNextColumns();
            fiveOffered = fiveOffered || TrayColours(h->spawner()).count(5) > 0;
            // The count must be exactly 1 after each refill, which also shows that the scan
            // rebuilds the exclusion list and does not add to it.
            EXPECT_EQ(std::count(h->spawner()->listColorsExclude.begin(),
                                 h->spawner()->listColorsExclude.end(), 5),
                      height >= 16 ? 1 : 0);
        }
        // Colours are drawn from the board (weight 100), where 5 is nearly every entry.
        EXPECT_EQ(fiveOffered, height < 16);
    }
}

TEST(NextCellSpawnerTest, EveryColourWithheldFallsBackToOneRunOfASeedColour) {
    auto h = Harness(RectLevel(2, 3), Fixed(2, 3, 3, 100), 1, 5);
    // Columns -1, 0 and 1 of row 0 get 16 tiles of colours 0, 1 and 2. Each is tall enough to be
    // withheld, and the scan's seed is below 3 too, so no colour on the board is left to draw.
    for (int c = 0; c < 3; ++c) PlaceStack(h->Cell(0, c - 1), Colors(16, c));
    for (int refill = 0; refill < 5; ++refill) {
        h->spawner()->RespawnNextColumns();
        for (const HexaCellColumn* col : h->spawner()->listCols) {
            const std::set<int> distinct(col->listCellColors.begin(), col->listCellColors.end());
            // The record asks for two colours, yet the fallback gives one. The size of 3 tiles is
            // still respected.
            ASSERT_EQ(distinct.size(), 1u) << ::testing::PrintToString(col->listCellColors);
            EXPECT_LT(*distinct.begin(), 3);
            EXPECT_EQ(col->listCellColors.size(), 3u);
        }
    }
}

// The limit lies between 4 and 3 free slots. With 4 free a stack keeps the record's 2 tiles, and
// with 3 or fewer it gets 2 + 3 = 5, a completely full board included.
TEST(NextCellSpawnerTest, CrowdedBoardGetsThreeMoreTiles) {
    struct Case {
        int freeSlots;
        std::size_t tiles;
    };
    const Case cases[] = {{6, 2}, {4, 2}, {3, 5}, {1, 5}, {0, 5}};
    for (const Case& c : cases) {
        auto h = Harness(RectLevel(1, 2), Fixed(1, 2, 2), 1, 9);  // 6 slots
        // Fills the first slots of the list until the wanted number is left. With 4 free slots
        // wanted, 2 are filled.
        int toFill = 6 - c.freeSlots;
        for (BottomCell* cell : h->mc()->bottomCells) {
            if (toFill-- <= 0) break;
            // Columns -1 to 1 give colours 1 to 3, one tile each, so no stack comes near the
            // height that withholds a colour.
            PlaceStack(cell, {static_cast<int>(cell->col + 2)});
        }
        h->spawner()->RespawnNextColumns();
        EXPECT_EQ(h->spawner()->currentEmptySlot, c.freeSlots);
        for (const HexaCellColumn* col : h->spawner()->listCols)
            EXPECT_EQ(col->listCellColors.size(), c.tiles) << c.freeSlots;
    }
}

TEST(NextCellSpawnerTest, LockedEmptySlotIsNotRoom) {
    auto h = Harness(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}, {1, 1}}),
                     Fixed(1, 2, 2), 1, 9);
    h->spawner()->LoadListColors();
    // Four slots, all without a stack, but the one that is locked does not count.
    EXPECT_EQ(h->spawner()->currentEmptySlot, 3);
}

TEST(NextCellSpawnerTest, BoardScanListsColoursNeedsAndExclusions) {
    auto h = Harness(RectLevel(1, 2), Fixed(1, 2, 2), 1, 9);
    // (col -1,row 0) [1 2], (col 0,row 0) 16 x 4 beside free slots, everything else free but
    // (col 1, row 1) [6] whose neighbours are all occupied or missing? Not needed: all stacks
    // here touch a free slot.
    PlaceStack(h->Cell(0, -1), {1, 2});
    PlaceStack(h->Cell(0, 0), Colors(16, 4));
    // Runs the scan without a refill, so no draw can add to the lists before they are checked.
    h->spawner()->LoadListColors();
    const auto& onMap = h->spawner()->listColorsOnMap;
    // The seed comes first, then each tile of each stack: 1 + 2 + 16 = 19 entries. Colours repeat
    // once per tile, which makes a common colour more likely to be drawn.
    ASSERT_EQ(onMap.size(), 1u + 2u + 16u);
    EXPECT_LT(onMap[0], 3);  // the seed
    EXPECT_EQ(Colors(onMap.begin() + 1, onMap.begin() + 3), (Colors{1, 2}));
    const auto& need = h->spawner()->listColorsInNeed;
    ASSERT_EQ(need.size(), 3u);
    EXPECT_LT(need[0], 3);
    // A stack asks for its top colour, the last in its list: 2 from [1 2], and 4 from the tall
    // stack.
    EXPECT_EQ(Colors(need.begin() + 1, need.end()), (Colors{2, 4}));
    // Colour 4 is withheld although it is also listed as needed. The scan leaves it in both lists.
    EXPECT_EQ(h->spawner()->listColorsExclude, (Colors{4}));
    EXPECT_EQ(h->spawner()->currentEmptySlot, 4);
}

TEST(NextCellSpawnerTest, TopColourOnlyNeededBesideRoom) {
    // A stack whose every neighbour is occupied or locked does not ask for its colour.
    auto h = Harness(LevelWith({{0, 0}, {1, 0}, {0, 1, EnumStateOfBottomCell::RV}}), Fixed(1, 2, 2),
                     1, 9);
    // The two stacks take both open slots, which leaves the locked slot as the only empty one. It
    // is no room for a neighbour, so neither 3 nor 5 is asked for.
    PlaceStack(h->Cell(0, 0), {3});
    PlaceStack(h->Cell(1, 0), {5});
    h->spawner()->LoadListColors();
    EXPECT_EQ(h->spawner()->listColorsInNeed.size(), 1u);  // the seed only
}

TEST(NextCellSpawnerTest, SplitColoursKeepsRepetitionsAndListsTheAbsent) {
    engine::Random::Global().Seed(4);
    auto [present, absent] = NextCellSpawner::SplitColors({2, 2, 2, 5}, 4);
    // The lists come back shuffled, so they are sorted before being compared.
    std::sort(present.begin(), present.end());
    // Colour 5 lies above the highest index of 4 but stays, because the present list is the source
    // itself. Only the absent list is limited to 0 to 4.
    EXPECT_EQ(present, (Colors{2, 2, 2, 5}));
    std::sort(absent.begin(), absent.end());
    EXPECT_EQ(absent, (Colors{0, 1, 3, 4}));
    for (int i = 0; i < 20; ++i) {
        // Nothing is missing from 0 to 2, so the absent list gets one random colour instead of
        // being empty. Callers may therefore take its first entry unchecked.
        auto [p, a] = NextCellSpawner::SplitColors({0, 1, 2}, 2);
        ASSERT_EQ(a.size(), 1u);  // every colour present: one drawn colour
        EXPECT_GE(a[0], 0);
        EXPECT_LE(a[0], 2);
    }
}

// The draw keeps only the first colour of each of SplitColors' lists; taking them without the
// full shuffles must give the same two colours and leave the random source at the same point,
// for lists long and short, with every colour present or some missing, and past 64 colours.
TEST(NextCellSpawnerTest, SplitColoursFrontsDrawAsTheFullShuffle) {
    // The inputs come from a generator of their own, so reseeding the global one inside the loop
    // does not disturb them.
    engine::Random lists(11);
    for (int trial = 0; trial < 300; ++trial) {
        // Every tenth trial goes up to index 70, past 64 colours. The others stay small, where a
        // source holding every colour is likely.
        const int maxIndex = trial % 10 == 9 ? 70 : lists.Range(0, 8);
        Colors source(static_cast<std::size_t>(lists.Range(0, trial % 3 == 0 ? 300 : 12)));
        for (int& c : source) c = lists.Range(0, maxIndex + 1);
        const uint64_t seed = 1000 + static_cast<uint64_t>(trial);
        engine::Random::Global().Seed(seed);
        auto [present, absent] = NextCellSpawner::SplitColors(source, maxIndex);
        const auto full = engine::Random::Global().GetState();
        engine::Random::Global().Seed(seed);
        auto [front, missing] = NextCellSpawner::SplitColorsFront(source, maxIndex);
        // An equal state means both ways used up the same random draws, so whatever is drawn
        // afterwards also agrees.
        EXPECT_EQ(engine::Random::Global().GetState(), full) << "trial " << trial;
        // An empty source has no present colour, and the short form then reports 0.
        EXPECT_EQ(front, present.empty() ? 0 : present.front()) << "trial " << trial;
        EXPECT_EQ(missing, absent.front()) << "trial " << trial;
    }
}

TEST(NextCellSpawnerTest, StacksAreOneColourRuns) {
    auto h = Harness(RectLevel(2, 3), Fixed(3, 4, 8, 30), 1, 21);
    for (int refill = 0; refill < 30; ++refill) {
        h->spawner()->RespawnNextColumns();
        for (const HexaCellColumn* col : h->spawner()->listCols) {
            std::set<int> seen;
            for (std::size_t i = 0; i < col->listCellColors.size(); ++i) {
                const int c = col->listCellColors[i];
                // Within a run the colour repeats and is skipped. The insert below then fails only
                // when a colour returns after another one: [1 1 2 2] passes, [1 2 1] does not.
                if (i > 0 && c == col->listCellColors[i - 1]) continue;
                EXPECT_TRUE(seen.insert(c).second) << ::testing::PrintToString(col->listCellColors);
            }
            // The record asks for three colours, and a stack may end with fewer but not with more.
            EXPECT_LE(seen.size(), 3u);
        }
    }
}

TEST(NextCellSpawnerTest, TilesShowTheRefreshedLookWithoutRemoteConfig) {
    auto h = Harness(RectLevel(1, 2), Fixed(1, 2, 2), 1, 3);
    const auto faces = FaceSprites(TileVisualSet2());
    for (const HexaCellColumn* col : h->spawner()->listCols) {
        for (const HexaCell* tile : col->listHexaCells) {
            // Both faces must match the entry for the tile's own colour, so a face set from
            // another colour's sprite would show here.
            EXPECT_EQ(tile->spriteRendererTop->sprite,
                      faces[static_cast<std::size_t>(tile->colorIndex)]);
            EXPECT_EQ(tile->spriteRendererBottom->sprite,
                      faces[static_cast<std::size_t>(tile->colorIndex)]);
            EXPECT_EQ(tile->meshRenderer->activeMaterial(),
                      h->spawner()->colorMaterials[static_cast<std::size_t>(tile->colorIndex)]);
        }
    }
    // Shows that the second set was really taken over as the current one, and not merely that
    // tiles agree with whatever is current.
    EXPECT_EQ(h->spawner()->colorMaterials, h->spawner()->colorMaterialsVer2);
}

// ---- difficulty bands ---------------------------------------------------------------------------

MapDataLevelConfigSO Banded() {
    MapDataLevelConfigSO level = RectLevel(2, 3);
    // Each band gives the tile count it ends at, the colours allowed in a stack, the highest
    // colour index and, last, the difficulty. The first and third are both Easy, so the tests tell
    // them apart by their count and limits.
    level.Thresholds = {{10, 3, 5, 0, EnumConfigDiffTypeOfMap::Easy},
                        {30, 3, 5, 0, EnumConfigDiffTypeOfMap::Medium},
                        {60, 4, 6, 0, EnumConfigDiffTypeOfMap::Easy}};
    return level;
}

// Returns the "level_count" texts in the order they were logged, and checks on the way that each
// event carries that one parameter.
std::vector<std::string> MarketEvents(const GameplayHarness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.analytics.events()) {
        if (e.name != "mkt_play_level") continue;
        EXPECT_EQ(e.params.size(), 1u);
        EXPECT_EQ(e.params[0].name, "mkt_level");
        out.push_back(AnalyticsValueText(e.params[0].value));
    }
    return out;
}

TEST(NextCellSpawnerBandTest, BandEventOncePerBandAndFirstBandWidened) {
    auto records = Fixed(1, 4, 4);
    auto h = Harness(Banded(), records, 12, 2);
    // First refill: 0 spawned, first band.
    EXPECT_EQ(MarketEvents(*h), (std::vector<std::string>{"12_10"}));
    EXPECT_EQ(h->spawner()->selectedDiffCount, 10);
    EXPECT_EQ(h->spawner()->maxColorTypes, 4);    // min(4, 5 + 1)
    EXPECT_EQ(h->spawner()->maxTypesInStack, 3);  // min(3, 3 + 1)
    EXPECT_EQ(h->spawner()->currentDiffValueConfig->difficultyType, EnumConfigDiffTypeOfMap::Easy);
    // Three stacks of 4 tiles add 12 per refill, so successive refills see 0, 12, 24, 36, 48, 60
    // and 72 tiles. The bands end at 10, 30 and 60, which puts the changes at 12 and 36.
    ASSERT_EQ(h->spawner()->spawnedHexaAmount, 12);
    h->spawner()->RespawnNextColumns();  // 12 spawned: second band
    EXPECT_EQ(MarketEvents(*h), (std::vector<std::string>{"12_10", "12_30"}));
    EXPECT_EQ(h->spawner()->maxColorTypes, 5);
    EXPECT_EQ(h->spawner()->maxTypesInStack, 3);
    EXPECT_EQ(h->spawner()->currentDiffValueConfig->difficultyType,
              EnumConfigDiffTypeOfMap::Medium);
    h->spawner()->RespawnNextColumns();  // 24: still the second band, nothing logged
    EXPECT_EQ(MarketEvents(*h).size(), 2u);
    h->spawner()->RespawnNextColumns();  // 36: third band
    EXPECT_EQ(MarketEvents(*h).back(), "12_60");
    EXPECT_EQ(h->spawner()->maxColorTypes, 6);
    EXPECT_EQ(h->spawner()->maxTypesInStack, 4);
    h->spawner()->RespawnNextColumns();  // 48
    h->spawner()->RespawnNextColumns();  // 60: past every band, the last settings stay
    h->spawner()->RespawnNextColumns();  // 72
    EXPECT_EQ(MarketEvents(*h).size(), 3u);
    // A count of 60 is no longer below the last band's 60, so no band is chosen and the earlier
    // limits remain.
    EXPECT_EQ(h->spawner()->selectedDiffCount, 60);
    EXPECT_EQ(h->spawner()->maxColorTypes, 6);
    EXPECT_EQ(h->CountEvents("mkt_play_level"), 3);
}

TEST(NextCellSpawnerBandTest, FirstBandWideningExample) {
    MapDataLevelConfigSO level = RectLevel(2, 3);
    // The first refill makes 3 x 2 = 6 tiles, so the second one is already in the next band. The
    // 42 refills together stay far below 1000, so that band lasts to the end.
    level.Thresholds = {{6, 3, 5, 0, EnumConfigDiffTypeOfMap::Easy},
                        {1000, 3, 5, 0, EnumConfigDiffTypeOfMap::Easy}};
    // Colour count -1 takes the colours-per-stack limit; colours never from the board.
    std::vector<DifficultSpawnPercentConfig> records;
    for (auto type : {EnumConfigDiffTypeOfMap::Easy, EnumConfigDiffTypeOfMap::Medium,
                      EnumConfigDiffTypeOfMap::Hard}) {
        records.push_back(Record(type, {{100, -1}}, {{100, 2, 2}}, 0));
    }
    auto h = Harness(level, records, 1, 8);
    // The first band limits itself to min(4, 5 + 1) = 4 although its numbers are the same as the
    // second band's.
    EXPECT_EQ(h->spawner()->maxColorTypes, 4);
    EXPECT_EQ(h->spawner()->maxTypesInStack, 3);
    std::set<int> firstBand = TrayColours(h->spawner());
    for (int c : firstBand) EXPECT_LE(c, 4);
    h->spawner()->RespawnNextColumns();  // later band: same numbers taken as they are
    EXPECT_EQ(h->spawner()->maxColorTypes, 5);
    EXPECT_EQ(h->spawner()->maxTypesInStack, 3);
    std::set<int> seen;
    for (int refill = 0; refill < 40; ++refill) {
        h->spawner()->RespawnNextColumns();
        for (int c : TrayColours(h->spawner())) seen.insert(c);
    }
    // The largest colour seen is exactly 5: the limit itself can be drawn, and nothing above it
    // is.
    EXPECT_EQ(*seen.rbegin(), 5);
}

TEST(NextCellSpawnerBandTest, LevelsAboveSixtyUseTheHardRecord) {
    // 60 is the last level that follows the band's own difficulty, which is Easy here. From 61 on
    // the Hard record replaces it, while the logged event still names the band's count of 10.
    for (int playerLevel : {60, 61, 125}) {
        SCOPED_TRACE(playerLevel);
        auto h = Harness(Banded(), testing::FixtureDifficulty(), playerLevel, 2);
        const auto expected =
            playerLevel > 60 ? EnumConfigDiffTypeOfMap::Hard : EnumConfigDiffTypeOfMap::Easy;
        EXPECT_EQ(h->spawner()->currentDiffValueConfig->difficultyType, expected);
        EXPECT_EQ(MarketEvents(*h).front(), std::to_string(playerLevel) + "_10");
    }
}

TEST(NextCellSpawnerBandTest, TopRunRecolouringAboveThreeColoursPerStack) {
    MapDataLevelConfigSO level = RectLevel(2, 3);
    // The first band ends after one tile, so the test's own refill, with 9 tiles already spawned,
    // falls into the second. Its limit of 4 colours per stack is what turns the recolouring on.
    level.Thresholds = {{1, 1, 3, 0, EnumConfigDiffTypeOfMap::Easy},
                        {1000, 4, 5, 0, EnumConfigDiffTypeOfMap::Easy}};
    auto h = Harness(level, Fixed(1, 3, 3), 1, 8);
    const std::size_t needBefore = h->spawner()->listColorsInNeed.size();
    EXPECT_EQ(needBefore, 1u);  // first band: no recolouring, the seed only
    h->spawner()->RespawnNextColumns();
    ASSERT_EQ(h->spawner()->maxTypesInStack, 4);
    // One recolour colour per new stack joins the needed colours, after the scan's seed.
    EXPECT_EQ(h->spawner()->listColorsInNeed.size(), 1u + 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const HexaCellColumn* col = h->spawner()->listCols[i];
        // The last entry is the top tile. Entry 0 of the needed colours is the seed, so stack i
        // matches entry 1 + i, in the order the stacks were drawn.
        EXPECT_EQ(col->listCellColors.back(), h->spawner()->listColorsInNeed[1 + i]);
    }
}

}  // namespace
}  // namespace tessel
