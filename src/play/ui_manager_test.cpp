/*
 * Plays the gameplay screen's controller through a harness with a real board, tray and recorded
 * events, sounds and saves. The tests follow a level in order: titles, win, loss, level-start
 * events, payout and revive. Timed steps are checked by advancing the clock to just before or
 * after each delay. The choice of revive strikes is random, so it is called directly under twenty
 * fixed seeds and judged by what must hold for every seed. The last tests check that each action
 * is saved as one group and how the coin revive button looks.
 */
#include "play/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/board_setup.h"
#include "economy/coin_image.h"
#include "engine/operations.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "platform/group_recording_store.h"
#include "support/board_test_fixture.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using Colors = std::vector<int>;

// Returns the first event with the name, or null. The pointer leads into the recorder's own list,
// so read it before more events are logged or taken.
const AnalyticsEventData* FindEvent(const GameplayHarness& h, const std::string& name) {
    for (const auto& e : h.analytics.events()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(UIManagerTest, UpdateViewWritesTheLevelTitlesAndGoal) {
    GameplayHarness h(RectLevel(1, 2));
    h.ui()->UpdateView(37, 260);
    EXPECT_EQ(h.ui()->textLevelMain->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textLevelWin->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textLevelStartGoal->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textStartGoalHexa->text, "260");
}

TEST(UIManagerTest, WinEndsTheLevelLocksTheBoardAndReports) {
    GameplayHarness::Options options;
    options.playerLevel = 9;
    GameplayHarness h(RectLevel(1, 2), options);
    int wins = 0;
    h.world.events().Listen("levelWin", [&wins] { ++wins; });
    // OnWin does not clear this flag itself, which is why it is checked only after a frame has
    // run.
    h.ui()->isUsingHammer = true;
    h.ui()->OnWin();
    EXPECT_TRUE(h.ui()->isGameEnd);
    EXPECT_TRUE(h.mc()->isLockControl);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(h.CountSound(kSoundWin), 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::completeLevel), 1);
    const AnalyticsEventData* e = FindEvent(h, "level_win");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->params.size(), 1u);
    EXPECT_EQ(e->params[0].name, "level_name");
    // The level is an integer in the code but must arrive as text.
    EXPECT_EQ(AnalyticsValueTypeName(e->params[0].value), std::string("text"));
    EXPECT_EQ(AnalyticsValueText(e->params[0].value), "9");
    h.Frames(1);
    EXPECT_FALSE(h.ui()->isUsingHammer);  // the board's send-off disarms it
}

TEST(UIManagerTest, LossShowsThePopupAndDisarmsBoosters) {
    GameplayHarness h(RectLevel(1, 2));
    PlaceStack(h.Cell(0, 0), {3});
    // Swap mode frees the placed stack; that it is locked again at the end shows that the loss
    // told the board to leave the mode, beyond clearing the flag.
    h.mc()->DoSwap(true);
    ASSERT_FALSE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    // Both flags are forced on, a state the booster operations avoid, so that one loss has to
    // disarm each of them.
    h.ui()->isUsingHammer = true;
    h.ui()->isUsingSwap = true;
    h.ui()->OnLose();
    EXPECT_TRUE(h.ui()->isGameEnd);
    EXPECT_TRUE(h.ui()->goPopupLose->activeSelf());
    EXPECT_TRUE(h.mc()->isLockControl);
    EXPECT_FALSE(h.ui()->isUsingHammer);
    EXPECT_FALSE(h.ui()->isUsingSwap);
    EXPECT_TRUE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    EXPECT_EQ(h.CountSound(kSoundLose), 1);
    const AnalyticsEventData* e = FindEvent(h, "level_lose");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->params.size(), 1u);
    EXPECT_EQ(AnalyticsValueTypeName(e->params[0].value), std::string("text"));
    EXPECT_EQ(AnalyticsValueText(e->params[0].value), "1");
}

TEST(UIManagerTest, ResetSwapUIFixesStacksButKeepsTheMode) {
    GameplayHarness h(RectLevel(1, 2));
    PlaceStack(h.Cell(0, 0), {3});
    h.ui()->isUsingSwap = true;
    // The mode is entered on flag and board separately, since ResetSwapUI is expected to undo only
    // the board's half.
    h.mc()->DoSwap(true);
    h.ui()->ResetSwapUI();
    EXPECT_TRUE(h.ui()->isUsingSwap);
    EXPECT_TRUE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    h.ui()->CancelSwap();
    EXPECT_FALSE(h.ui()->isUsingSwap);
    h.ui()->isUsingHammer = true;
    h.ui()->CancelHammer();
    EXPECT_FALSE(h.ui()->isUsingHammer);
}

// ---- level start ------------------------------------------------------------------------------

std::vector<std::string> Names(const std::vector<AnalyticsEventData>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

TEST(UIManagerTest, CampaignLevelsAreReportedOnTheirFirstStartOnly) {
    MemoryAnalyticsBackend attribution;
    // The backend is installed globally but lives on this stack frame, so it has to be removed
    // again before the test returns.
    InstallSdkBackend(SdkChannel::Attribution, &attribution);
    struct Case {
        int level;
        int storedBefore;
        bool reported;
    };
    // Each row is level, stored milestone, reported. Level 7 after 7 is a repeat, 5 after 7 is an
    // older milestone, 8 and 1 are not on the list, and 30 after 25 is the last entry of the list.
    const Case cases[] = {{7, 0, true},  {7, 7, false}, {5, 7, false}, {8, 7, false},
                          {10, 7, true}, {2, 0, true},  {1, 0, false}, {30, 25, true}};
    for (const Case& c : cases) {
        GameplayHarness::Options options;
        options.playerLevel = c.level;
        // The start is held back so that the stored milestone can be set first; the frame below
        // then runs it.
        options.startLevel = false;
        GameplayHarness h(RectLevel(1, 2), options);
        UserData::lastLevelEventLoggedCampaign = c.storedBefore;
        h.Frames(1);
        std::vector<std::string> expected = {"play_level", "play_level"};
        const std::string campaign = "play_level_" + std::to_string(c.level);
        if (c.reported) expected.push_back(campaign);
        auto events = h.analytics.events();
        // This event is not among those the controller logs by name, so it is dropped before the
        // lists are compared.
        events.erase(
            std::remove_if(events.begin(), events.end(),
                           [](const AnalyticsEventData& e) { return e.name == "mkt_play_level"; }),
            events.end());
        EXPECT_EQ(Names(events), expected) << c.level;
        ASSERT_GE(events.size(), 2u);
        ASSERT_EQ(events[0].params.size(), 1u);
        EXPECT_EQ(events[0].params[0].name, "level_name");
        EXPECT_EQ(AnalyticsValueTypeName(events[0].params[0].value), std::string("text"));
        EXPECT_EQ(AnalyticsValueText(events[0].params[0].value), std::to_string(c.level));
        EXPECT_TRUE(events[1].params.empty());
        EXPECT_EQ(UserData::lastLevelEventLoggedCampaign, c.reported ? c.level : c.storedBefore)
            << c.level;
        auto sdk = attribution.Take();
        // The attribution channel receives the milestone alone, not the ordinary level events.
        EXPECT_EQ(Names(sdk),
                  c.reported ? std::vector<std::string>{campaign} : std::vector<std::string>{})
            << c.level;
        EXPECT_TRUE(h.ui()->goStartGoalPanel->activeSelf());
    }
    InstallSdkBackend(SdkChannel::Attribution, nullptr);
}

// ---- win --------------------------------------------------------------------------------------

TEST(UIManagerTest, CollectingTheWinPaysEveryRewardOnce) {
    GameplayHarness::Options options;
    options.playerLevel = 4;
    // The goal of 230 comes back below as the hexa count credited by the payout.
    GameplayHarness h(RectLevel(1, 2, 230), options);
    UserData::coin = 20;
    UserData::winStreakAmount = 1;
    // Puts 20 on the display, so that the later checks can tell the saved amount from the shown
    // one.
    if (CoinImage::instance) CoinImage::instance->Refresh();
    h.ui()->OnWin();
    h.Advance(2.5);
    ASSERT_TRUE(h.world.FindObject("PopupWin")->activeSelf());
    // No ad layer here: the interstitial is skipped and the reward follows at once.
    h.ui()->OnWinHomeTapped();
    EXPECT_TRUE(h.ui()->goFXCoin->activeSelf());
    EXPECT_EQ(UserData::coin, 25);
    EXPECT_EQ(UserData::piggyGold, 5);
    EXPECT_EQ(UserData::score, 10);
    EXPECT_EQ(UserData::passKey, 1);
    EXPECT_EQ(UserData::spinTicket, 1);
    EXPECT_EQ(UserData::rewardedUpgradeHexaCount, 230);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::collectCoin), 5);
    EXPECT_EQ(UserData::level, 5);
    EXPECT_EQ(GameSession::level, 5);
    EXPECT_EQ(UserData::winStreakAmount, 2);
    EXPECT_EQ(h.CountSound(kSoundNextLevel), 1);
    // A second collect, or the video reward while the coins fly, pays nothing more.
    h.ui()->OnWinHomeTapped();
    // The plain collect's coin effect is still showing, and that blocks this button as well:
    // neither a payout nor an event follows.
    h.ui()->OnWinX2Tapped();
    EXPECT_EQ(UserData::coin, 25);
    EXPECT_EQ(h.CountEvents("popup_win_home_tapped"), 1);
    EXPECT_EQ(h.CountEvents("popup_win_ad_x2_tapped"), 0);
    // 25 coins are saved already, but the display waits for the count-up at 1.6 s.
    EXPECT_EQ(CoinImage::instance->textCoin->text, "20");
    h.Advance(1.6);
    EXPECT_EQ(h.CountSound(kSoundCoinCount), 1);
    h.Advance(0.5);
    EXPECT_EQ(CoinImage::instance->textCoin->text, "25");
    // 3.1 s have now passed since the tap, just beyond the 3 s after which the effect is destroyed
    // and the home scene is loaded.
    h.Advance(1.0);
    EXPECT_EQ(h.ui()->goFXCoin, nullptr);  // shown once, gone after 3 s
    // The harness may have no home scene to load; the logged complaint then proves the attempt
    // just as well.
    EXPECT_TRUE(h.world.sceneLoadPending() || h.log.Contains("no scene with index 1"));
}

// ---- revive -----------------------------------------------------------------------------------

TEST(UIManagerTest, ReviveByCoinsNeedsAHundred) {
    // One coin short and the exact price, the two sides of the comparison.
    for (int coins : {99, 100}) {
        // Two open slots, the rest ad-locked: a full board strikes both.
        GameplayHarness h(LevelWith({{0, 0},
                                     {1, 0},
                                     {0, 1, EnumStateOfBottomCell::RV},
                                     {1, 1, EnumStateOfBottomCell::RV}}));
        h.Advance(2.5);
        PlaceStack(h.Cell(0, 0), {1, 1});
        PlaceStack(h.Cell(1, 0), {2});
        UserData::coin = coins;
        // Both open slots hold a stack and the locked ones do not help, so the check finds the
        // level lost.
        h.mc()->ExecuteCheckLose();
        ASSERT_TRUE(h.ui()->isGameEnd);
        h.Advance(0.5);
        // The counter shows whether a new tray was dealt: it must stay put when coins are short
        // and rise by one on a revive.
        const int turn = h.spawner()->spawnedTurn;
        h.analytics.Take();
        ASSERT_EQ(engine::Operations::Call("UIManager.OnReviveCoinTapped", {}), "");
        if (coins < 100) {
            EXPECT_EQ(UserData::coin, 99);
            EXPECT_TRUE(h.ui()->goPopupCoinNotEnough->activeSelf());
            EXPECT_TRUE(h.ui()->goPopupLose->activeSelf());
            EXPECT_TRUE(h.ui()->isGameEnd);
            EXPECT_EQ(h.spawner()->spawnedTurn, turn);
            EXPECT_EQ(Names(h.analytics.Take()),
                      (std::vector<std::string>{"popup_lose_coin_revive_completed"}));
            continue;
        }
        // The price is taken at the tap, before the popup has gone or the board is free.
        EXPECT_EQ(UserData::coin, 0);
        EXPECT_EQ(CoinImage::instance->textCoin->text, "0");
        EXPECT_EQ(h.spawner()->spawnedTurn, turn + 1);
        EXPECT_EQ(Names(h.analytics.Take()),
                  (std::vector<std::string>{"popup_lose_coin_revive_tapped"}));
        // A tray that wants no colour of the board: the two open slots are struck.
        ASSERT_TRUE(SetTrayStacks({{6}, {6, 5}, {7}}));
        // The tray is read when the delayed strike runs, so the stacks set after the tap still
        // decide it. This step ends 0.4 s after the tap; the next one goes one frame past 0.6 s.
        h.Advance(0.4);
        EXPECT_FALSE(h.ui()->goPopupLose->activeSelf());
        EXPECT_TRUE(h.ui()->isGameEnd);  // until 0.6 s
        h.Advance(0.2 + kFrame);
        EXPECT_FALSE(h.ui()->isGameEnd);
        EXPECT_FALSE(h.mc()->isLockControl);
        h.Advance(2.0);
        EXPECT_TRUE(h.Cell(0, 0)->IsFree());
        EXPECT_TRUE(h.Cell(1, 0)->IsFree());
        // Tiles removed by a revive count neither toward the goal nor, below, toward the hammer
        // quest, though both strikes sound like a hammer.
        EXPECT_EQ(h.goal()->currentHexa, 0);
        EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useHammer), 0);
        EXPECT_EQ(h.CountSound(kSoundHammer), 2);
    }
}

// A line of three slots in one column, (0,0)-(0,1)-(0,2).
std::vector<BottomCell*> Line(GameplayHarness& h, Colors top) {
    // Every stack has colour 7 underneath and the given colour on top, so a search that looked
    // below the top would match 7 everywhere.
    std::vector<BottomCell*> cells;
    for (int row = 0; row < 3; ++row) {
        cells.push_back(h.Cell(row, 0));
        PlaceStack(cells.back(), {7, top[static_cast<std::size_t>(row)]});
    }
    return cells;
}

TEST(UIManagerTest, ReviveStrikesTheNeighbourOfTheFirstWantedStack) {
    GameplayHarness h(LevelWith({{0, 0}, {1, 0}, {2, 0}}));
    // Both ends are wanted; their only stacked neighbour is the middle: struck once, and the
    // second strike finds nothing else around the first candidate.
    std::vector<BottomCell*> line = Line(h, {4, 6, 5});
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Global().Seed(seed);
        // Colour 7 is wanted but buried in all three stacks, so only the ends, with 4 and 5 on
        // top, are candidates.
        EXPECT_EQ(UIManager::ChooseReviveStrikes(h.mc()->bottomCells, {4, 5, 7}),
                  std::vector<BottomCell*>{line[1]})
            << seed;
    }
}

TEST(UIManagerTest, ReviveWithOneWantedStackStrikesItsNeighbourThenAnotherSlot) {
    GameplayHarness h(LevelWith({{0, 0}, {1, 0}}));
    PlaceStack(h.Cell(0, 0), {3});
    PlaceStack(h.Cell(1, 0), {6});
    BottomCell* wanted = h.Cell(0, 0);
    BottomCell* neighbour = h.Cell(1, 0);
    std::set<std::size_t> sizes;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Global().Seed(seed);
        // The repeated 3 must not matter: wanted colours are only searched for a match, so the
        // slot is still listed once.
        auto struck = UIManager::ChooseReviveStrikes(h.mc()->bottomCells, {3, 3, 7});
        ASSERT_FALSE(struck.empty());
        EXPECT_EQ(struck[0], neighbour) << seed;
        // From the second place of the shuffled board on: the wanted stack, or nothing.
        if (struck.size() == 2) {
            EXPECT_EQ(struck[1], wanted) << seed;
        }
        sizes.insert(struck.size());
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));  // the shuffle decides
}

TEST(UIManagerTest, ReviveWithoutWantedStacksStrikesTwoShuffledSlots) {
    GameplayHarness h(LevelWith({{0, 0}, {1, 0}, {2, 0}}));
    std::vector<BottomCell*> line = Line(h, {4, 6, 5});
    std::set<BottomCell*> firsts;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Global().Seed(seed);
        // None of the tops 4, 6 and 5 is wanted, which leads to the plain random draw.
        auto struck = UIManager::ChooseReviveStrikes(h.mc()->bottomCells, {0, 2, 3});
        ASSERT_EQ(struck.size(), 2u) << seed;
        EXPECT_NE(struck[0], struck[1]);
        firsts.insert(struck[0]);
    }
    // Over the seeds each of the three slots has been struck first at least once, so the draw is
    // not tied to board order.
    EXPECT_EQ(firsts.size(), line.size());
}

// Each of these is one player action whose values must reach the store together.
TEST(UIManagerTest, EachPlayerActionIsWrittenAsOneGroup) {
    using Writes = std::vector<GroupRecordingStore::Write>;
    // The lower bound keeps an empty recording from passing. The set must hold group 1 alone: a
    // write from a second group would add another number.
    auto oneGroup = [](const Writes& writes, std::size_t atLeast) {
        EXPECT_GE(writes.size(), atLeast);
        EXPECT_EQ(GroupRecordingStore::GroupsOf(writes), std::set<int>{1});
    };
    {
        SCOPED_TRACE("win payout");
        GameplayHarness h(RectLevel(1, 2, 230));
        h.ui()->OnWin();
        h.Advance(2.5);
        // Created only after the win, so that what OnWin saves is not mixed into the payout's
        // group.
        GroupRecordingStore recorder;
        h.ui()->OnWinHomeTapped();
        // Coins, piggy gold, score, pass keys, hexa count, the coin quest, level, spin tickets and
        // the streak make nine values.
        oneGroup(recorder.Take(), 9);
    }
    {
        SCOPED_TRACE("revive for coins");
        GameplayHarness h(LevelWith({{0, 0}, {1, 0}}));
        h.Advance(2.5);
        PlaceStack(h.Cell(0, 0), {1, 1});
        PlaceStack(h.Cell(1, 0), {2});
        UserData::coin = 130;
        h.mc()->ExecuteCheckLose();
        ASSERT_TRUE(h.ui()->isGameEnd);
        // Starts after the loss has been detected, so only the tap's own writes are recorded; 130
        // coins less the price leave 30.
        GroupRecordingStore recorder;
        h.ui()->OnReviveCoinTapped();
        oneGroup(recorder.Take(), 1);
        EXPECT_EQ(UserData::coin, 30);
    }
    {
        SCOPED_TRACE("try again");
        GameplayHarness h(RectLevel(1, 2));
        UserData::winStreakAmount = 2;
        GroupRecordingStore recorder;
        h.ui()->PopupLoseTryAgainTapped();
        oneGroup(recorder.Take(), 3);
        EXPECT_EQ(UserData::heart, 4);
    }
}

// The lose popup's coin revive looks unavailable while coins are short, yet stays tappable: the
// tap still opens the coins-not-enough popup, as the rules say. With enough coins it is orange.
TEST(UIManagerTest, ReviveByCoinsLooksDisabledWhenCoinsAreShortButStillAnswersTheTap) {
    GameplayHarness h(RectLevel(1, 2));
    engine::GameObject* button = h.world.FindByPath("Canvas/PopupLose/Content/ButtonReviveCoin");
    ASSERT_NE(button, nullptr);
    auto* face = button->GetComponent<engine::Image>();
    auto* tap = button->GetComponent<engine::Button>();
    ASSERT_NE(face, nullptr);
    ASSERT_NE(tap, nullptr);

    UserData::coin = UIManager::kRevivePrice - 1;
    h.ui()->OnLose();
    h.Frames(2);
    EXPECT_EQ(face->color, ui_style::kButtonDisabled);
    EXPECT_TRUE(tap->IsInteractable());
    // Clicks the real button instead of calling the method, which also proves that the button is
    // wired to the revive.
    tap->Click();
    h.Frames(1);
    EXPECT_TRUE(h.ui()->goPopupCoinNotEnough->activeSelf());
    EXPECT_EQ(UserData::coin, UIManager::kRevivePrice - 1);

    // Coins bought meanwhile (the popup stays open over the board) light it up again.
    UserData::coin = UIManager::kRevivePrice;
    // The popup is not reopened, so the button has to follow the coin count by itself within a
    // frame.
    h.Frames(1);
    EXPECT_EQ(face->color, ui_style::kButtonOrange);
    EXPECT_TRUE(tap->IsInteractable());
}

}  // namespace
}  // namespace tessel
