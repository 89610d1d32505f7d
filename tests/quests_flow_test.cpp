// Daily quests and the daily gift driven through the in-process driver: days set with the
// driver's clock, restarts as new games on the same player data, the popups reached by their
// operations, and what the store and the screen show after each step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "economy/popup_daily.h"
#include "economy/popup_quest_gift_reward.h"
#include "engine/clock.h"
#include "engine/operations.h"
#include "engine/world.h"
#include "platform/temp_dir.h"
#include "progression/popup_quest.h"
#include "progression/quest_manager.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

constexpr double kDayOne = 1'800'000'000.0;  // 2027-01-15 around noon
constexpr double kDay = 86400.0;
const char* const kFirstDaySet =
    R"({"listQuestIds":["q5_win_1","q5_hammer_1","q10_win_3","q10_coins_25","q20_coins_50"]})";

// One run of the game on the test's player data.
struct Session {
    explicit Session(const std::filesystem::path& dataDir) : game(Options(dataDir)), driver(game) {
        game.Boot(SceneIndex::home);
        if (ADBridge::instance && ADBridge::instance->maxAds) {
            ADBridge::instance->maxAds->sdk()->Script(true);
        }
    }
    ~Session() {
        // The driver's clock reads this game's world; it must not outlive it.
        engine::WallClock::Reset();
    }
    static GameOptions Options(const std::filesystem::path& dataDir) {
        GameOptions o = testing::InMemoryGameOptions();
        o.memoryStore = false;
        o.dataDir = dataDir;
        o.seed = 11;
        return o;
    }

    Json Send(const Json& cmd) { return testing::SendOk(driver, cmd); }
    Json Call(const std::string& op, Json args = Json::array()) {
        return Send({{"cmd", "call"}, {"op", op}, {"args", args}});
    }
    Json Get(const std::string& key) { return Send({{"cmd", "get"}, {"key", key}})["value"]; }
    int GetInt(const std::string& key) {
        Json v = Get(key);
        return v.is_null() ? 0 : v.get<int>();
    }
    void SetInt(const std::string& key, int value) {
        Send({{"cmd", "set"}, {"key", key}, {"int", value}});
    }
    std::vector<std::string> Log() {
        return Send({{"cmd", "log"}})["lines"].get<std::vector<std::string>>();
    }
    // Visible texts under a path prefix, in tree order.
    std::vector<std::string> Texts(const std::string& prefix, const std::string& suffix) {
        std::vector<std::string> texts;
        const Json ui = Send({{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            const std::string path = e["path"];
            if (path.rfind(prefix, 0) == 0 && path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                e.contains("text")) {
                texts.push_back(e["text"]);
            }
        }
        return texts;
    }

    // The home screen as it is created at `unix`: its first frame runs the day's reset, and
    // the quest and daily-gift popups hang on its canvas.
    void Home(double unix) {
        Send({{"cmd", "clock"}, {"unix", unix}});
        Send({{"cmd", "scene"}, {"index", SceneIndex::home}});
        Send({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    bool Visible(const std::string& path) {
        const Json ui = Send({{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            if (e["path"] == path) return true;
        }
        return false;
    }
    void Press(const std::string& path) {
        Send({{"cmd", "press"}, {"path", path}});
        Send({{"cmd", "advance"}, {"seconds", 0.5}});
    }

    Game game;
    Driver driver;
};

class QuestsFlowTest : public ::testing::Test {
protected:
    std::unique_ptr<Session> Start() { return std::make_unique<Session>(dir.path()); }
    TempDir dir;
};

// What the daily reset owns, as stored.
Json DayState(Session& s) {
    Json state;
    for (const char* key : {"keyQuestDataJson", "keyDateActive", "keyQuestStar"})
        state[key] = s.Get(key);
    for (const char* type :
         {"completeLevel", "useShuffle", "useHammer", "useSwap", "collectCoin", "useSpin"}) {
        state[type] = s.GetInt(std::string(type) + "_keyDataQuestCount");
    }
    for (const char* id : {"q5_win_1", "q10_win_3", "q10_coins_25", "q20_coins_50"}) {
        state[id] = s.GetInt(std::string("keynameDataQuestClaimed_") + id);
    }
    for (int t : {10, 25, 50})
        state["box" + std::to_string(t)] =
            s.GetInt("keynameDataQuestGiftIsClaimed" + std::to_string(t));
    for (int id = 1; id <= 6; ++id)
        state["cell" + std::to_string(id)] =
            s.GetInt("keynameDailyCellClaimed" + std::to_string(id));
    return state;
}

TEST_F(QuestsFlowTest, ADayOfQuestsSurvivesARestartAndTheNextDayStartsAfresh) {
    auto s = Start();
    s->Home(kDayOne);
    ASSERT_EQ(s->Get("keyQuestDataJson"), kFirstDaySet);

    // Three wins and 60 coins: every quest but the hammer one can be claimed.
    s->SetInt("completeLevel_keyDataQuestCount", 3);
    s->SetInt("collectCoin_keyDataQuestCount", 60);
    EXPECT_TRUE(QuestManager::HasQuestNoti(s->game.world()));
    s->Call("PopupQuest.Show");
    s->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    for (int row : {0, 0, 2, 3, 4, 4}) s->Call("PopupQuest.OnClaimTapped", {row});
    EXPECT_EQ(s->GetInt("keyQuestStar"), 45);
    // A row that is not finished pays nothing.
    s->Call("PopupQuest.OnClaimTapped", {1});
    EXPECT_EQ(s->GetInt("keyQuestStar"), 45);
    s->Send({{"cmd", "advance"}, {"seconds", 1.5}});

    const int coins = s->GetInt("keyCoin");
    s->Call("PopupQuest.OnGiftTapped", {0});
    s->Call("PopupQuest.OnGiftTapped", {0});
    EXPECT_EQ(s->GetInt("keyCoin"), coins + 20);
    // The reward display shows the box's one amount.
    s->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(s->Texts("Canvas/PopupQuestGiftReward/Content/Row", "/Text"),
              std::vector<std::string>{"+20"});
    s->Call("PopupQuestGiftReward.OnCloseTapped");
    s->Call("PopupQuest.OnGiftTapped", {1});
    // 50 stars are not reached: the last box stays shut.
    s->Call("PopupQuest.OnGiftTapped", {2});
    EXPECT_EQ(s->GetInt("keynameDataQuestGiftIsClaimed50"), 0);
    EXPECT_FALSE(QuestManager::HasQuestNoti(s->game.world()));

    // A free daily cell pays once however often it is pressed.
    const int before = s->GetInt("keyCoin");
    s->Call("PopupDaily.OnCollectTapped", {0});
    s->Call("PopupDaily.OnCollectTapped", {0});
    EXPECT_EQ(s->GetInt("keyCoin"), before + 25);
    EXPECT_EQ(s->GetInt("keynameDailyCellClaimed1"), 1);
    const Json played = DayState(*s);

    // The game closes and opens again two hours later the same day: everything is kept.
    s.reset();
    s = Start();
    s->Home(kDayOne + 2 * 3600);
    EXPECT_EQ(DayState(*s), played);
    s->Call("PopupDaily.OnCollectTapped", {0});
    EXPECT_EQ(s->GetInt("keyCoin"), before + 25);

    // The next day, and the home screen is opened again without a restart.
    s->Home(kDayOne + kDay);
    const Json next = DayState(*s);
    EXPECT_NE(next["keyDateActive"], played["keyDateActive"]);
    EXPECT_NE(next["keyQuestDataJson"], kFirstDaySet);
    EXPECT_EQ(next["keyQuestStar"], 0);
    for (const char* key : {"completeLevel", "collectCoin", "q5_win_1", "q10_win_3", "q20_coins_50",
                            "box10", "box25", "cell1"}) {
        EXPECT_EQ(next[key], 0) << key;
    }
    std::optional<QuestDataModel> model =
        ParseQuestDataModel(next["keyQuestDataJson"].get<std::string>());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->listQuestIds.size(), 5u);
    // The box opened yesterday opens again once the stars are there.
    s->SetInt("keyQuestStar", 10);
    s->Call("PopupQuest.Show");
    const int today = s->GetInt("keyCoin");
    s->Call("PopupQuest.OnGiftTapped", {0});
    EXPECT_EQ(s->GetInt("keyCoin"), today + 20);
}

TEST_F(QuestsFlowTest, TheHomeButtonsOpenTheDaysPopupsAndTheirBadgesFollowWhatWaits) {
    auto s = Start();
    s->Home(kDayOne);
    const std::string at = "Canvas/ScreenHolder/ScreenHome/";
    // A new day: free daily cells wait, no quest is done yet.
    EXPECT_TRUE(s->Visible(at + "ButtonDailyGift/NotiDailyGift"));
    EXPECT_FALSE(s->Visible(at + "ButtonQuest/NotiQuest"));

    s->Press(at + "ButtonDailyGift");
    EXPECT_TRUE(s->Visible("Canvas/PopupDaily"));
    // The free cells (the video ones would play an ad).
    for (int cell : {0, 2, 4}) s->Call("PopupDaily.OnCollectTapped", {cell});
    s->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    // Every free cell taken: the badge goes while the home screen stays.
    EXPECT_FALSE(s->Visible(at + "ButtonDailyGift/NotiDailyGift"));

    s->SetInt("completeLevel_keyDataQuestCount", 1);
    s->Home(kDayOne + 60);
    EXPECT_TRUE(s->Visible(at + "ButtonQuest/NotiQuest"));
    s->Press(at + "ButtonQuest");
    EXPECT_TRUE(s->Visible("Canvas/PopupQuest"));
    s->Call("PopupQuest.OnClaimTapped", {0});
    s->Send({{"cmd", "advance"}, {"seconds", 2.0}});
    EXPECT_EQ(s->GetInt("keyQuestStar"), 5);
    EXPECT_FALSE(s->Visible(at + "ButtonQuest/NotiQuest"));
}

TEST_F(QuestsFlowTest, AStoredQuestThePoolLacksIsReplacedWithOneLogLine) {
    auto s = Start();
    s->Home(kDayOne);
    s->Send(
        {{"cmd", "set"},
         {"key", "keyQuestDataJson"},
         {"text",
          R"({"listQuestIds":["q5_win_1","retired","q10_win_3","q10_coins_25","q20_coins_50"]})"}});
    s->Log();
    s->Call("PopupQuest.Show");
    s->Send({{"cmd", "advance"}, {"seconds", 0.5}});
    int lines = 0;
    for (const std::string& line : s->Log())
        lines += line.find("\"retired\" is not in the pool") != std::string::npos;
    EXPECT_EQ(lines, 1);
    const std::vector<std::string> descriptions =
        s->Texts("Canvas/PopupQuest/", "/TextDescription");
    ASSERT_EQ(descriptions.size(), 5u);
    for (const std::string& d : descriptions) EXPECT_FALSE(d.empty());
    EXPECT_EQ(s->Get("keyQuestDataJson").get<std::string>().find("retired"), std::string::npos);

    // Opened again, the new set reads back quietly.
    s->Home(kDayOne + 60);
    s->Call("PopupQuest.Show");
    for (const std::string& line : s->Log())
        EXPECT_EQ(line.find("stored set dropped"), std::string::npos) << line;
}

TEST_F(QuestsFlowTest, AVideoCellOfUnlimitedLivesShowsItsTimeInTheRewardDisplay) {
    auto s = Start();
    s->Home(kDayOne);
    s->Call("PopupDaily.Show");
    s->Send({{"cmd", "ads"}, {"fill", true}, {"next", "complete"}});
    s->Call("PopupDaily.OnCollectTapped", {3});  // id 4: 30 minutes of unlimited lives
    s->Send({{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(s->GetInt("keynameDailyCellClaimed4"), 1);
    EXPECT_EQ(s->GetInt("keyHeart"), 5);
    EXPECT_GE(s->GetInt("keyHeartTimeUnlimit"), static_cast<int>(kDayOne) + 1800);
    EXPECT_EQ(s->Texts("Canvas/PopupQuestGiftReward/Content/Row", "/Text"),
              std::vector<std::string>{"+30m "});
}

}  // namespace
}  // namespace tessel
