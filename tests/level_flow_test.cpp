// Level play driven end to end through the in-process driver, the way a script or a player
// reaches the game: a level played to a win and collected both ways, and to a loss with every
// way out (revive by video or coins, try again, leave with and without unlimited lives, leave
// from the in-level settings), with the stored values and analytics each one must leave.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "economy/economy_widgets.h"
#include "economy/heart_image.h"
#include "economy/popup_refill_lives.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/ad_network.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "shell/game_service_controller.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
using Place = std::pair<int, int>;  // row, col

// Drives an in-memory game with JSON commands and checks the stored keys, flags, popups and events
// that follow. A test sets stored values, starts a level, and lets WinLevel or LoseLevel arrange
// the board through the driver; presses on the resulting popup then take the path under test. The
// ad outcome has to be chosen before the press that shows the ad, and old events read away before
// the step whose events are counted. The fixed time stays below 2147483647 even with the 3600
// seconds some tests add, so it fits the int keys.
constexpr double kNow = 1'800'000'000.0;

class LevelFlowTest : public ::testing::Test {
protected:
    // The clock is fixed before Boot, so any wall time read while booting is already kNow. The ad
    // script and the level cap are set after Boot and behind null checks, so the fixture also
    // holds when either instance is absent.
    LevelFlowTest() : game_(Options()), driver_(game_) {
        engine::WallClock::SetFixed(kNow);
        game_.Boot(SceneIndex::home);
        // Scripted ads that fill and play to the end unless a test asks for another outcome.
        if (ADBridge::instance && ADBridge::instance->maxAds)
            ADBridge::instance->maxAds->sdk()->Script(true);
        // These flows check where interstitials show, on level 1; the authored level cap that
        // spares a new player's first levels has its own test (first_minutes_test).
        if (GameServiceController* service = GameServiceController::instance.Get())
            service->gameConfig.remoteConfig.levelStartShowingInter = 1;
    }
    // The fixed time is set through a static call and would otherwise carry over into later tests
    // of the same process.
    ~LevelFlowTest() override { engine::WallClock::Reset(); }

    // Static because the constructor calls it in the initializer of game_, before any member
    // exists.
    static GameOptions Options() { return testing::InMemoryGameOptions(); }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    Json Call(const std::string& op) { return Send({{"cmd", "call"}, {"op", op}}); }
    Json Press(const std::string& path) { return Send({{"cmd", "press"}, {"path", path}}); }
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // carries on.
    void Settle() { ASSERT_TRUE(Send({{"cmd", "settle"}})["settled"].get<bool>()); }
    void Advance(double seconds) { Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    // Ads always fill here; what varies is how the next one ends, "complete" or "close_early".
    void Ads(const std::string& next) { Send({{"cmd", "ads"}, {"fill", true}, {"next", next}}); }
    Json Get(const std::string& key) { return Send({{"cmd", "get"}, {"key", key}})["value"]; }
    // A key that was not stored reads as null and gives def. Where a stored 0 has to be told from
    // a missing key, the tests pass -1; with keyHeart a default of 5 makes a missing key count as
    // five lives.
    int GetInt(const std::string& key, int def) {
        Json v = Get(key);
        return v.is_null() ? def : v.get<int>();
    }
    void SetInt(const std::string& key, int value) {
        Send({{"cmd", "set"}, {"key", key}, {"int", value}});
    }
    Json State() { return Send({{"cmd", "state"}}); }
    // Reading takes the events away: the next call returns only newer ones. Keep the result in a
    // variable when several checks need the same batch, or call it alone to discard what came
    // before.
    Json Events() { return Send({{"cmd", "events"}})["events"]; }
    static std::vector<std::string> Names(const Json& events) {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e["name"].get<std::string>());
        return names;
    }
    static int Count(const Json& events, const std::string& name) {
        auto names = Names(events);
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // The first event of that name, or null.
    static Json Find(const Json& events, const std::string& name) {
        for (const auto& e : events) {
            if (e["name"] == name) return e;
        }
        // Callers test is_null() before reading params, or compare directly: indexing a non-const
        // null Json creates nested nulls, which equal no string, so the check fails instead of
        // crashing.
        return nullptr;
    }
    // Compares the first occurrence of each name. It is false when either is absent, so a passing
    // check also shows that both events happened.
    static bool Before(const Json& events, const std::string& first, const std::string& second) {
        auto names = Names(events);
        auto a = std::find(names.begin(), names.end(), first);
        auto b = std::find(names.begin(), names.end(), second);
        return a != names.end() && b != names.end() && a < b;
    }
    static bool HasPopup(const Json& state, const std::string& name) {
        for (const auto& p : state["popups"]) {
            if (p == name) return true;
        }
        return false;
    }

    // The discarded Events call drops what the start itself reported, so counts in the test begin
    // after the level is up.
    void StartLevel(int level) {
        Send({{"cmd", "start"}, {"level", level}});
        Settle();
        Events();
    }

    // Locked and filled slots are included; callers that need free ones filter them out.
    std::set<Place> Slots(const Json& state) {
        std::set<Place> slots;
        for (const auto& s : state["board"])
            slots.insert({s["row"].get<int>(), s["col"].get<int>()});
        return slots;
    }
    // The board's neighbour rule: same column up and down; for an even column the columns beside
    // at the same row and the row below, for an odd column at the same row and the row above.
    static std::vector<Place> Around(Place p) {
        // The test for odd columns also holds for negative ones. Place (0, 0) has side -1 and
        // touches (0, 1), (-1, 1), (0, -1) and (-1, -1) beside it; place (0, 1) has side 1 and
        // touches (0, 2), (1, 2), (0, 0) and (1, 0). The relation is mutual, which the colouring
        // in LoseLevel relies on. Results may lie off the board.
        auto [row, col] = p;
        const int side = (col & 1) ? row + 1 : row - 1;
        return {{row + 1, col},  {row - 1, col}, {row, col + 1},
                {side, col + 1}, {row, col - 1}, {side, col - 1}};
    }
    int FreeSlots() {
        int free = 0;
        const Json state = State();
        for (const auto& s : state["board"])
            free += (!s["locked"].get<bool>() && s["colors"].empty()) ? 1 : 0;
        return free;
    }

    // Every tray stack becomes one tile of `color`.
    void FillTray(int color) {
        Json stacks = Json::array();
        // The braces push a one-element array, so each stack is a list of one tile. The tray is
        // sent only after the loop, so its size holds still while it is being counted.
        for (std::size_t i = 0; i < State()["tray"].size(); ++i) stacks.push_back({color});
        Send({{"cmd", "setTray"}, {"stacks", stacks}});
    }
    // Clears one run of ten: nine tiles of a colour on a slot and one dropped beside them.
    void ClearTen(int color) {
        Json state = State();
        std::set<Place> slots = Slots(state);
        std::set<Place> taken;
        for (const auto& s : state["board"]) {
            if (!s["colors"].empty() || s["locked"].get<bool>()) taken.insert({s["row"], s["col"]});
        }
        // The set is ordered by row, then column, so the first usable pair is the same on every
        // run with the same board.
        for (Place a : slots) {
            if (taken.count(a)) continue;
            for (Place b : Around(a)) {
                // Around can name places off the board, hence the look-up in slots. The dropped
                // tile needs a slot that is neither locked nor filled.
                if (!slots.count(b) || taken.count(b) || b == a) continue;
                Send({{"cmd", "setStack"},
                      {"row", a.first},
                      {"col", a.second},
                      {"colors", std::vector<int>(9, color)}});
                // The tray is overwritten right before the drop, so stack 0 is sure to be one tile
                // of this colour whatever was dealt.
                FillTray(color);
                Send({{"cmd", "drop"}, {"tray", 0}, {"row", b.first}, {"col", b.second}});
                Settle();
                // One pair per call. Without the return the search would go on with a board
                // picture that the drop has made stale.
                return;
            }
        }
        FAIL() << "no free pair of slots";
    }
    // Runs of ten until the goal is reached; the win popup follows.
    void WinLevel() {
        const int target = State()["goal"]["target"].get<int>();
        // Rounds the target up to whole runs: a target of 45 allows runs 0 to 4, which clear 50.
        // The flag ends the loop sooner if the level is already over.
        for (int run = 0; run * 10 < target && !State()["flags"]["isGameEnd"].get<bool>(); ++run) {
            // Colours cycle through 0 to 7, so two runs in a row never share one.
            ClearTen(run % 8);
        }
        Json state = State();
        ASSERT_TRUE(state["flags"]["isGameEnd"].get<bool>());
        ASSERT_TRUE(HasPopup(state, "PopupWin")) << state["popups"].dump();
    }
    // Fills every slot but one with single tiles no neighbours share, then drops a tile that
    // matches nothing on the last one: the board is full and the level is lost.
    void LoseLevel() {
        Json state = State();
        std::vector<Place> order;
        for (const auto& s : state["board"])
            order.push_back({s["row"].get<int>(), s["col"].get<int>()});
        std::map<Place, int> color;
        // Greedy colouring in board order: each place takes the lowest colour that no neighbour
        // coloured so far has. Used colours {0, 1, 3} give 2. With six neighbours at most, the
        // colour never passes 6.
        for (Place p : order) {
            std::set<int> used;
            for (Place n : Around(p)) {
                // The count check comes first because color[n] alone would insert an entry of
                // colour 0 for a place not yet coloured or off the board.
                if (color.count(n)) used.insert(color[n]);
            }
            int c = 0;
            while (used.count(c)) ++c;
            color[p] = c;
        }
        // Needs a board with at least one slot, since back() on an empty vector is undefined.
        const Place last = order.back();
        for (Place p : order) {
            if (p == last) continue;
            Send(
                {{"cmd", "setStack"}, {"row", p.first}, {"col", p.second}, {"colors", {color[p]}}});
        }
        // The last place's own colour differs from all its neighbours' colours, so the drop fills
        // the board without joining anything.
        FillTray(color[last]);
        Send({{"cmd", "drop"}, {"tray", 0}, {"row", last.first}, {"col", last.second}});
        Settle();
        state = State();
        ASSERT_TRUE(state["flags"]["isGameEnd"].get<bool>());
        ASSERT_TRUE(HasPopup(state, "PopupLose")) << state["popups"].dump();
        // Confirms that no stacks joined: a freed slot here would mean the colouring no longer
        // fits the board's neighbour rule.
        ASSERT_EQ(FreeSlots(), 0);
    }

    // Declared before driver_, which is constructed from it. Members are built in this order and
    // destroyed in reverse, so the driver goes first.
    Game game_;
    Driver driver_;
};

// ---- win ----------------------------------------------------------------------------------------

TEST_F(LevelFlowTest, WinCollectedPaysFiveCoinsAndGoesHome) {
    SetInt("keyCoin", 12);
    SetInt("keyWinStreakAmout", 1);
    StartLevel(1);
    // Read while level 1 is still in play; after the collect the scene is home, and the stored
    // level is 2.
    const int target = State()["goal"]["target"].get<int>();
    WinLevel();
    Json won = Events();
    Json win = Find(won, "level_win");
    ASSERT_FALSE(win.is_null());
    EXPECT_EQ(win["params"]["level_name"], "1");
    Advance(11);  // past the interstitial's time cap
    Ads("complete");
    Press("Canvas/PopupWin/Content/ButtonCollect");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    // The 12 coins set at the start plus 5 for the plain reward.
    EXPECT_EQ(GetInt("keyCoin", 0), 17);
    EXPECT_EQ(GetInt("keyPiggyGold", 0), 5);
    EXPECT_EQ(GetInt("keyScore", 0), 10);
    EXPECT_EQ(GetInt("keySummerPassKey", 0), 1);
    EXPECT_EQ(GetInt("keySpinTicket", 0), 1);
    EXPECT_EQ(GetInt("keyRewardedUpgradeHexaCount", 0), target);
    EXPECT_EQ(GetInt("keyLevel", 1), 2);
    EXPECT_EQ(GetInt("keyWinStreakAmout", 0), 2);
    EXPECT_EQ(GetInt("collectCoin_keyDataQuestCount", 0), 5);
    EXPECT_EQ(GetInt("completeLevel_keyDataQuestCount", 0), 1);
    EXPECT_EQ(GetInt("keyHeart", 5), 5);  // a win costs no life
    Json events = Events();
    EXPECT_EQ(Count(events, "popup_win_home_tapped"), 1);
    Json shown = Find(events, "ads_inter_show");
    ASSERT_FALSE(shown.is_null()) << Names(events).size();
    EXPECT_EQ(shown["params"]["placement"], "popup_win_home_tapped");
    EXPECT_EQ(State()["level"], 2);
}

TEST_F(LevelFlowTest, WinByVideoPaysFifteenAndAClosedVideoLeavesThePlainReward) {
    StartLevel(1);
    WinLevel();
    Events();
    // A video closed early must pay nothing, which the zero coins below check while the scene is
    // still gameplay.
    Ads("close_early");
    Press("Canvas/PopupWin/Content/ButtonX2");
    Advance(1);
    EXPECT_EQ(GetInt("keyCoin", 0), 0);
    EXPECT_EQ(State()["scene"], SceneIndex::gameplay);
    Json events = Events();
    EXPECT_EQ(Count(events, "popup_win_ad_x2_tapped"), 1);
    EXPECT_EQ(Find(events, "reward_attempt").is_null(), false);
    // The video reward is spent; the plain one is still there.
    Press("Canvas/PopupWin/Content/ButtonX2");
    // Events already took the first tap away, so zero means that the second press was not
    // accepted.
    EXPECT_EQ(Count(Events(), "popup_win_ad_x2_tapped"), 0);
    Press("Canvas/PopupWin/Content/ButtonCollect");
    Settle();
    // Five in all: the plain reward once, with nothing from the closed video.
    EXPECT_EQ(GetInt("keyCoin", 0), 5);
    EXPECT_EQ(GetInt("keyLevel", 1), 2);
}

TEST_F(LevelFlowTest, WinByVideoCompletedPaysFifteen) {
    StartLevel(1);
    WinLevel();
    Events();
    Ads("complete");
    Press("Canvas/PopupWin/Content/ButtonX2");
    // Short enough that the coins are still flying for the next press, yet the reward is already
    // stored.
    Advance(0.5);
    EXPECT_EQ(GetInt("keyCoin", 0), 15);
    EXPECT_EQ(GetInt("keyPiggyGold", 0), 15);
    EXPECT_EQ(GetInt("collectCoin_keyDataQuestCount", 0), 15);
    // Collect while the video's coins fly pays nothing more.
    Press("Canvas/PopupWin/Content/ButtonCollect");
    Json events = Events();
    EXPECT_EQ(Count(events, "popup_win_home_tapped"), 0);
    Json done = Find(events, "ads_reward_complete");
    ASSERT_FALSE(done.is_null());
    EXPECT_EQ(done["params"]["placement"], "popup_win_ad_x2");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    // Still 15 and not 20 once everything has settled: the video reward replaces the plain 5 and
    // is not added to it.
    EXPECT_EQ(GetInt("keyCoin", 0), 15);
    EXPECT_EQ(GetInt("keyLevel", 1), 2);
}

// ---- loss: revive -------------------------------------------------------------------------------

TEST_F(LevelFlowTest, ReviveByVideoFreesTheBoardOnlyWhenWatched) {
    StartLevel(1);
    LoseLevel();
    Json lost = Events();
    EXPECT_EQ(Find(lost, "level_lose")["params"]["level_name"], "1");

    // The same button is pressed twice, first with a video closed early and then with one watched,
    // so the outcome has to be chosen anew before the second press.
    Ads("close_early");
    Press("Canvas/PopupLose/Content/ButtonReviveAd");
    Advance(2);
    Json state = State();
    EXPECT_TRUE(state["flags"]["isGameEnd"].get<bool>());
    EXPECT_TRUE(HasPopup(state, "PopupLose"));
    EXPECT_EQ(FreeSlots(), 0);
    Json events = Events();
    EXPECT_EQ(Count(events, "popup_lose_ad_revive_tapped"), 1);
    EXPECT_EQ(Find(events, "reward_attempt").is_null(), false);

    Ads("complete");
    // Read before the revive as the value to compare with, since clearing stacks in ordinary play
    // raises this count.
    const int goal = State()["goal"]["current"].get<int>();
    Press("Canvas/PopupLose/Content/ButtonReviveAd");
    Settle();
    state = State();
    EXPECT_FALSE(state["flags"]["isGameEnd"].get<bool>());
    EXPECT_FALSE(state["flags"]["isLockControl"].get<bool>());
    EXPECT_FALSE(HasPopup(state, "PopupLose"));
    EXPECT_GE(FreeSlots(), 1);
    EXPECT_EQ(state["goal"]["current"], goal);  // struck stacks count for nothing
    EXPECT_EQ(state["tray"].size(), 3u);
    events = Events();
    Json paid = Find(events, "ads_reward_complete");
    ASSERT_FALSE(paid.is_null());
    EXPECT_EQ(paid["params"]["placement"], "popup_lose_ad_revive");
    // The stacks a revive removes must not count towards the hammer quest either.
    EXPECT_EQ(GetInt("useHammer_keyDataQuestCount", 0), 0);
}

TEST_F(LevelFlowTest, ReviveByCoinsNeedsAHundred) {
    // One coin short of the price. The second half sets exactly 100, so both sides of the limit
    // are covered.
    SetInt("keyCoin", 99);
    StartLevel(1);
    LoseLevel();
    Events();
    Press("Canvas/PopupLose/Content/ButtonReviveCoin");
    Advance(0.5);
    Json state = State();
    EXPECT_TRUE(HasPopup(state, "PopupCoinNotEnough"));
    EXPECT_TRUE(state["flags"]["isGameEnd"].get<bool>());
    EXPECT_EQ(GetInt("keyCoin", 0), 99);
    // Comparing the full list shows that the refused press logs this one event and nothing else.
    // The paid revive further down logs popup_lose_coin_revive_tapped.
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"popup_lose_coin_revive_completed"}));
    // From there to the free coins.
    Press("Canvas/PopupCoinNotEnough/Content/ButtonMoreCoin");
    Advance(0.5);
    EXPECT_TRUE(HasPopup(State(), "PopupMoreCoin"));
    Ads("complete");
    Press("Canvas/PopupMoreCoin/Content/ButtonAd");
    Advance(2.5);
    // The 99 coins kept after the refusal plus 50 for the watched video.
    EXPECT_EQ(GetInt("keyCoin", 0), 149);
    Json events = Events();
    EXPECT_TRUE(Before(events, "popup_show_more_coin", "popup_more_coin_ad_tapped"));
    Press("Canvas/PopupMoreCoin/Content/ButtonClose");
    Advance(0.5);
    EXPECT_EQ(Count(Events(), "popup_more_coin_hide_tapped"), 1);

    SetInt("keyCoin", 100);
    Call("UIManager.OnReviveCoinTapped");
    Settle();
    state = State();
    EXPECT_FALSE(state["flags"]["isGameEnd"].get<bool>());
    EXPECT_GE(FreeSlots(), 1);
    // A default of -1 makes sure that a stored 0 is read here and not a missing key.
    EXPECT_EQ(GetInt("keyCoin", -1), 0);
    EXPECT_EQ(Count(Events(), "popup_lose_coin_revive_tapped"), 1);
}

// ---- loss: leaving
// --------------------------------------------------------------------------------

TEST_F(LevelFlowTest, TryAgainTakesALifeEndsTheStreakAndReloadsTheLevel) {
    SetInt("keyWinStreakAmout", 2);
    StartLevel(1);
    LoseLevel();
    // Gets past the interstitial's time cap, as in the win test, so that the ad expected below can
    // show.
    Advance(11);
    Events();
    Ads("complete");
    Press("Canvas/PopupLose/Content/ButtonTryAgain");
    Settle();
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::gameplay);
    EXPECT_EQ(state["level"], 1);
    EXPECT_FALSE(state["flags"]["isGameEnd"].get<bool>());
    // On the lost board no slot was free, so all of them free means that the level was really
    // loaded again.
    EXPECT_EQ(FreeSlots(), static_cast<int>(state["board"].size()));
    EXPECT_EQ(GetInt("keyHeart", 5), 4);
    // Exactly kNow although eleven seconds were advanced: Advance does not move the fixed wall
    // clock.
    EXPECT_EQ(GetInt("keyHeartTimeReduce", 0), static_cast<int>(kNow));
    EXPECT_EQ(GetInt("keyWinStreakAmout", -1), 0);
    Json events = Events();
    Json inter = Find(events, "ads_inter_show");
    ASSERT_FALSE(inter.is_null());
    EXPECT_EQ(inter["params"]["placement"], "popup_refill_home_tapped");
    EXPECT_TRUE(Before(events, "ads_inter_show", "popup_lose_try_again_tapped"));
    EXPECT_TRUE(Before(events, "popup_lose_try_again_tapped", "play_level"));
    // Both come from the single retry, since the events of the first start were read away earlier.
    EXPECT_EQ(Count(events, "play_level"), 2);
    EXPECT_EQ(Find(events, "play_level")["params"]["level_name"], "1");
}

TEST_F(LevelFlowTest, TryAgainWithNoLifeLeftOffersTheRefillInstead) {
    SetInt("keyHeart", 0);
    // The last life was taken a minute ago, too recently for one to have come back; the check
    // below still finds 0.
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow) - 60);
    SetInt("keyCoin", 150);
    StartLevel(1);
    LoseLevel();
    Advance(11);
    Events();
    Ads("complete");
    Press("Canvas/PopupLose/Content/ButtonTryAgain");
    Settle();
    Json state = State();
    EXPECT_TRUE(HasPopup(state, "PopupRefillLives")) << state["popups"].dump();
    EXPECT_TRUE(HasPopup(state, "PopupLose"));
    EXPECT_TRUE(state["flags"]["isGameEnd"].get<bool>());  // not reloaded
    EXPECT_EQ(FreeSlots(), 0);
    EXPECT_EQ(GetInt("keyHeart", 5), 0);
    Json events = Events();
    EXPECT_EQ(Count(events, "popup_lose_try_again_tapped"), 0);
    // With no life to spend, the press neither counts as a retry nor shows an ad.
    EXPECT_EQ(Count(events, "ads_inter_show"), 0);
    // A life bought in the popup makes the next try a real one, at its price.
    Press("Canvas/PopupRefillLives/Content/ButtonCoin");
    Settle();
    ASSERT_EQ(GetInt("keyHeart", 5), 1);
    Press("Canvas/PopupLose/Content/ButtonTryAgain");
    Settle();
    state = State();
    EXPECT_FALSE(state["flags"]["isGameEnd"].get<bool>());
    EXPECT_EQ(FreeSlots(), static_cast<int>(state["board"].size()));
    // The lives went from 0 to 1 by the purchase and back to 0 by the retry.
    EXPECT_EQ(GetInt("keyHeart", 5), 0);
    EXPECT_EQ(Count(Events(), "popup_lose_try_again_tapped"), 1);
}

TEST_F(LevelFlowTest, TryAgainWithUnlimitedLivesKeepsTheLives) {
    // The key holds an end time in seconds, here an hour past the fixed clock, so lives stay
    // unlimited for the whole test.
    SetInt("keyHeartTimeUnlimit", static_cast<int>(kNow) + 3600);
    SetInt("keyHeart", 5);
    StartLevel(1);
    LoseLevel();
    Call("UIManager.PopupLoseTryAgainTapped");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::gameplay);
    EXPECT_EQ(GetInt("keyHeart", 5), 5);
}

TEST_F(LevelFlowTest, LeavingWithoutUnlimitedLivesAsksFirstThenTakesALife) {
    SetInt("keyWinStreakAmout", 3);
    StartLevel(1);
    LoseLevel();
    Advance(11);
    Events();
    Ads("complete");
    Press("Canvas/PopupLose/Content/ButtonLostIt");
    Advance(0.5);
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::gameplay);
    EXPECT_TRUE(HasPopup(state, "PopupYouSure"));
    // Only the tap is logged at this point: no ad has shown while the question is open.
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"popup_lose_home_tapped"}));
    // Changing one's mind keeps everything.
    Press("Canvas/PopupYouSure/Content/ButtonStay");
    Advance(0.5);
    EXPECT_FALSE(HasPopup(State(), "PopupYouSure"));
    EXPECT_EQ(GetInt("keyWinStreakAmout", 0), 3);
    Press("Canvas/PopupLose/Content/ButtonLostIt");
    Advance(0.5);
    Press("Canvas/PopupYouSure/Content/ButtonLeave");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    EXPECT_EQ(GetInt("keyHeart", 5), 4);
    EXPECT_EQ(GetInt("keyWinStreakAmout", -1), 0);
    Json inter = Find(Events(), "ads_inter_show");
    ASSERT_FALSE(inter.is_null());
    // Leaving through PopupYouSure reports this placement even though the popup was opened from
    // PopupLose. The direct way home with unlimited lives reports popup_lose_home_tapped.
    EXPECT_EQ(inter["params"]["placement"], "popup_setting_home_tapped");
}

TEST_F(LevelFlowTest, LeavingWithUnlimitedLivesGoesStraightHome) {
    SetInt("keyHeartTimeUnlimit", static_cast<int>(kNow) + 3600);
    SetInt("keyWinStreakAmout", 2);
    StartLevel(1);
    LoseLevel();
    Advance(11);
    Events();
    Ads("complete");
    Call("UIManager.OnLoseLostItTapped");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    EXPECT_EQ(GetInt("keyHeart", 5), 5);
    EXPECT_EQ(GetInt("keyWinStreakAmout", -1), 0);
    Json events = Events();
    // The tap has to be logged ahead of everything that leaving sets off, the interstitial
    // included.
    EXPECT_EQ(Names(events).front(), "popup_lose_home_tapped");
    Json inter = Find(events, "ads_inter_show");
    ASSERT_FALSE(inter.is_null());
    EXPECT_EQ(inter["params"]["placement"], "popup_lose_home_tapped");
}

TEST_F(LevelFlowTest, LeavingFromTheInLevelSettings) {
    SetInt("keyWinStreakAmout", 2);
    StartLevel(1);
    Press("Canvas/ButtonSetting");
    Advance(0.5);
    // Opening the settings locks the board's controls, so no tile can be dropped behind the popup.
    EXPECT_TRUE(State()["flags"]["isLockControl"].get<bool>());
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"popup_show_settings"}));
    // The switches store and report at once.
    Press("Canvas/PopupSetting/Content/RowSound/ButtonSwitch");
    Press("Canvas/PopupSetting/Content/RowMusic/ButtonSwitch");
    Press("Canvas/PopupSetting/Content/RowVibration/ButtonSwitch");
    // Each default is the opposite of the value expected, so these three checks fail if a switch
    // stores nothing.
    EXPECT_EQ(GetInt("keySound", 1), 0);
    EXPECT_EQ(GetInt("keyMusic", 0), 1);
    EXPECT_EQ(GetInt("keyVibrate", 1), 0);
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"popup_settings_sound_tapped",
                                                         "popup_settings_music_tapped",
                                                         "popup_settings_vib_tapped"}));
    Press("Canvas/PopupSetting/Content/ButtonHome");
    Advance(0.5);
    EXPECT_TRUE(HasPopup(State(), "PopupYouSure"));
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"popup_setting_home_tapped"}));
    Press("Canvas/PopupYouSure/Content/ButtonLeave");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    // Leaving in the middle of a level costs a life and the streak just as leaving after a loss
    // does.
    EXPECT_EQ(GetInt("keyHeart", 5), 4);
    EXPECT_EQ(GetInt("keyWinStreakAmout", -1), 0);
}

TEST_F(LevelFlowTest, LeavingFromTheSettingsWithUnlimitedLivesSkipsTheQuestion) {
    SetInt("keyHeartTimeUnlimit", static_cast<int>(kNow) + 600);
    StartLevel(1);
    // Calls the handler directly, without opening the settings popup, and settles straight at home
    // because no question holds the flow.
    Call("UIManager.OnSettingHomeTapped");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::home);
    EXPECT_EQ(GetInt("keyHeart", 5), 5);
    EXPECT_EQ(Count(Events(), "popup_setting_home_tapped"), 1);
}

// ---- lives at home ------------------------------------------------------------------------------

TEST_F(LevelFlowTest, PlayWithoutLivesOpensTheRefillPopup) {
    SetInt("keyHeart", 0);
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow) - 60);
    engine::World& world = game_.world();
    {
        // The scope closes with the block, so the construction is over before Advance runs the
        // world.
        engine::World::Construction scope(world);
        engine::GameObject* canvas = world.FindObject("Canvas");
        ASSERT_NE(canvas, nullptr);
        // Built before the heart counter, which takes this popup's object as an argument.
        engine::GameObject* refill = BuildRefillLivesPopup(world, canvas, nullptr)->gameObject();
        BuildHeartCounter(world, canvas, {0.0f, 1.0f}, {340.0f, -90.0f}, refill);
    }
    Advance(0.1);
    // Drops whatever building and the first frames reported, so the order check below sees only
    // what the play tap caused.
    Events();
    Call("HomeUI.OnPlayTapped");
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::home);
    EXPECT_TRUE(HasPopup(state, "PopupRefillLives"));
    EXPECT_TRUE(Before(Events(), "home_play_tapped", "popup_show_refill_lives"));
}

}  // namespace
}  // namespace tessel
