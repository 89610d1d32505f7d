// The leaderboard and the season pass in the whole game, reached through the driver as a script
// would: opening them, the finger on their lists, a won period's prize and a claimed tier.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
using testing::SendOk;

class ProgressionFlow : public ::testing::Test {
protected:
    ProgressionFlow() : game_(testing::InMemoryGameOptions()), driver_(game_) {
        game_.Boot(SceneIndex::home);
    }
    ~ProgressionFlow() override { engine::WallClock::Reset(); }

    // The leaderboard's tab, slid into view from the home screen's tab bar.
    void ShowRank() {
        SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.2}});
        SendOk(driver_, {{"cmd", "press"}, {"path", "Canvas/TabBar/TabRank"}});
        SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.5}});
    }
    Json Element(const std::string& path) {
        Json ui = SendOk(driver_, {{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            if (e.value("path", "") == path) return e;
        }
        return Json();
    }

    Game game_;
    Driver driver_;
};

TEST_F(ProgressionFlow, ALeaderboardPeriodRunsOutAndPaysTheRankHeld) {
    SendOk(driver_, {{"cmd", "clock"}, {"unix", 1'800'000'000}});
    SendOk(driver_, {{"cmd", "set"}, {"key", "keyScore"}, {"int", 2440}});  // above every rival
    ShowRank();
    const Json time = Element("Canvas/ScreenHolder/ScreenRank/PopupRank/TimePanel/TextEndTime");
    ASSERT_FALSE(time.is_null());
    EXPECT_EQ(time["text"], "06d 23h 59m");  // the clock runs on with the game
    EXPECT_EQ(
        Element("Canvas/ScreenHolder/ScreenRank/PopupRank/Podium/CellTop1/TextPlayerName")["text"],
        "You");
    SendOk(driver_, {{"cmd", "press"}, {"path", "Canvas/TabBar/TabHome"}});
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.5}});

    // A week and a minute later the first opening pays rank 1's 1000 coins and 3 hammers.
    const Json held = SendOk(driver_, {{"cmd", "get"}, {"key", "keyCoin"}})["value"];
    const int coins = held.is_null() ? 0 : held.get<int>();
    SendOk(driver_, {{"cmd", "clock"}, {"unix", 1'800'000'000 + 604800 + 60}});
    SendOk(driver_, {{"cmd", "press"}, {"path", "Canvas/TabBar/TabRank"}});
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.3}});
    EXPECT_EQ(Element("Canvas/ScreenHolder/ScreenRank/PopupRank/TimePanel/TextEndTime")["text"],
              "<color=red>00d 00h 00m</color>");
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(SendOk(driver_, {{"cmd", "get"}, {"key", "keyCoin"}})["value"], coins + 1000);
    EXPECT_EQ(SendOk(driver_, {{"cmd", "get"}, {"key", "keyScore"}})["value"], 0);
    // The prize is shown in the reward display; the next period starts when it is closed.
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.5}});
    SendOk(
        driver_,
        {{"cmd", "call"}, {"op", "PopupQuestGiftReward.OnCloseTapped"}, {"args", Json::array()}});
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(Element("Canvas/ScreenHolder/ScreenRank/PopupRank/TimePanel/TextEndTime")["text"],
              "06d 23h 59m");
}

TEST_F(ProgressionFlow, TheSeasonPassClaimsATierWithTheFinger) {
    SendOk(driver_, {{"cmd", "clock"}, {"unix", 1'800'000'000}});
    SendOk(driver_, {{"cmd", "set"}, {"key", "keySummerPassKey"}, {"int", 5}});
    SendOk(driver_,
           {{"cmd", "press"}, {"path", "Canvas/ScreenHolder/ScreenHome/ButtonSeasonPass"}});
    SendOk(driver_, {{"cmd", "advance"}, {"seconds", 0.5}});
    const std::string claim = "Canvas/PopupSeasonPass/Content/ScrollTiers/Content/1/Info/BtnUnlock";
    ASSERT_FALSE(Element(claim).is_null());
    SendOk(driver_, {{"cmd", "press"}, {"path", claim}});
    EXPECT_EQ(
        SendOk(driver_, {{"cmd", "get"}, {"key", "keyLastLevelClaimedBattlePassGift"}})["value"],
        4);
    Json events = SendOk(driver_, {{"cmd", "events"}})["events"];
    bool claimed = false;
    for (const Json& e : events) claimed |= e["name"] == "summer_pass_unlock_reward";
    EXPECT_TRUE(claimed);
    // Tier 2 waits for 8 keys.
    EXPECT_FALSE(Element(
        "Canvas/PopupSeasonPass/Content/ScrollTiers/Content/2/Info/BtnUnlock")["interactable"]);
}

}  // namespace
}  // namespace tessel
