// The game as a desktop window lives it: sent away (minimised or unfocused) it holds its clock
// and its sound and makes the store durable, and comes back where it was; the back key closes the
// top popup, opens the settings in a level and asks before quitting from home.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "data/user_data.h"
#include "platform/audio_output.h"
#include "platform/sqlite_store.h"
#include "platform/temp_dir.h"
#include "services/social_sdk_controller.h"
#include "shell/back_key.h"
#include "support/driven_game.h"
#include "support/lose_level.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

bool Has(const Json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---- away and back --------------------------------------------------------------------------

class AwayTest : public ::testing::Test {
protected:
    static GameOptions Options(const fs::path& dir) {
        GameOptions o = testing::InMemoryGameOptions();
        o.memoryStore = false;  // the real store, to see what reaches its file
        o.dataDir = dir;
        o.seed = 7;
        return o;
    }

    TempDir dir_;
};

TEST_F(AwayTest, AwayHoldsTheScaledClockAndTheSoundAndComesBackWhereItWas) {
    Game game(Options(dir_.path()));
    game.Boot(SceneIndex::home);
    Driver driver(game);
    testing::SendOk(driver, {{"cmd", "start"}, {"level", 1}});
    const engine::Time& t = game.world().time();
    const double scaled = t.time, unscaled = t.unscaledTime;

    EXPECT_TRUE(
        testing::SendOk(driver, {{"cmd", "focus"}, {"focused", false}})["away"].get<bool>());
    EXPECT_TRUE(game.recordedAudio().paused);
    testing::SendOk(driver, {{"cmd", "advance"}, {"seconds", 2.0}});
    EXPECT_DOUBLE_EQ(t.time, scaled) << "the level's clock ran while nobody looked";
    EXPECT_NEAR(t.unscaledTime, unscaled + 2.0, 0.02)
        << "real time goes on, for the timers that need it";
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f) << "the game's own time scale is not the away switch";

    EXPECT_FALSE(
        testing::SendOk(driver, {{"cmd", "focus"}, {"focused", true}})["away"].get<bool>());
    EXPECT_FALSE(game.recordedAudio().paused);
    testing::SendOk(driver, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_NEAR(t.time, scaled + 1.0, 0.02);
}

TEST_F(AwayTest, GoingAwayWritesTheStoreIntoItsFileAtOnce) {
    Game game(Options(dir_.path()));
    game.Boot(SceneIndex::home);
    UserData::coin = 4321;
    // The database file alone, without its write-ahead log: what a power cut would leave.
    auto fileAlone = [&](const char* name) {
        const fs::path copy = dir_.path() / name;
        fs::create_directories(copy);
        fs::copy_file(dir_.path() / "player.db", copy / "player.db");
        auto store = SqliteStore::Open(copy / "player.db");
        EXPECT_TRUE(store);
        return store ? store->FindInt(UserData::coin.key()) : std::nullopt;
    };
    ASSERT_NE(fileAlone("before"), std::optional<int>(4321))
        << "already in the file: nothing to see";
    game.SetAway(true);
    EXPECT_EQ(fileAlone("after"), std::optional<int>(4321));
}

TEST_F(AwayTest, TheSocialScreensTimeScaleAndTheAwayHoldDoNotUndoEachOther) {
    Game game(Options(dir_.path()));
    game.Boot(SceneIndex::splash);
    ASSERT_NE(SocialSdkController::instance, nullptr);
    const engine::Time& t = game.world().time();
    game.Step(0.1f);
    double before = t.time;

    SocialSdkController::instance->OnSdkCoverChanged(false);  // its screen covers the game
    game.SetAway(true);
    SocialSdkController::instance->OnSdkCoverChanged(true);  // and hands it back while away
    game.Step(0.5f);
    EXPECT_DOUBLE_EQ(t.time, before) << "still away";
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);

    SocialSdkController::instance->OnSdkCoverChanged(false);
    game.SetAway(false);  // back while the social screen still covers the game
    game.Step(0.5f);
    EXPECT_DOUBLE_EQ(t.time, before) << "the social screen's pause outlasts the return";
    SocialSdkController::instance->OnSdkCoverChanged(true);
    game.Step(0.5f);
    EXPECT_NEAR(t.time, before + 0.5, 1e-6);
}

// ---- the back key ---------------------------------------------------------------------------

class BackKeyTest : public ::testing::Test {
protected:
    BackKeyTest() : game_(Options()), driver_(game_) { game_.Boot(SceneIndex::home); }

    static GameOptions Options() {
        GameOptions o = testing::InMemoryGameOptions();
        o.seed = 7;
        return o;
    }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    std::string Back() {
        return Send({{"cmd", "key"}, {"key", "back"}})["result"].get<std::string>();
    }
    // The open popups, after their animations; the video-loading holder stays up empty and
    // is left out.
    Json Popups() {
        Send({{"cmd", "settle"}});
        Json open = Json::array();
        const Json state = Send({{"cmd", "state"}});
        for (const Json& name : state["popups"]) {
            if (name != "PopupVideoLoading") open.push_back(name);
        }
        return open;
    }

    Game game_;
    Driver driver_;
};

TEST_F(BackKeyTest, OnHomeItAsksBeforeQuittingAndAgainItStays) {
    EXPECT_EQ(Back(), "askedToQuit");
    EXPECT_TRUE(Has(Popups(), "PopupQuit")) << Popups().dump();
    EXPECT_EQ(Back(), "closedPopup") << "the question is the top popup now";
    EXPECT_FALSE(Has(Popups(), "PopupQuit"));
    EXPECT_EQ(Back(), "askedToQuit");
    EXPECT_TRUE(Has(Popups(), "PopupQuit"));
    Send({{"cmd", "press"}, {"path", "QuitCanvas/PopupQuit/Content/ButtonStay"}});
    EXPECT_FALSE(Has(Popups(), "PopupQuit"));
    EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::home);
}

TEST_F(BackKeyTest, QuitInTheQuestionEndsTheDriversRunAfterItsAnswer) {
    std::istringstream in(
        "{\"cmd\":\"key\",\"key\":\"back\"}\n"
        "{\"cmd\":\"settle\"}\n"
        "{\"cmd\":\"press\",\"path\":\"QuitCanvas/PopupQuit/Content/ButtonQuit\"}\n"
        "{\"cmd\":\"state\"}\n");
    std::ostringstream out;
    EXPECT_EQ(driver_.Run(in, out), 0);
    std::vector<Json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), 3u) << out.str();
    for (const Json& a : answers) EXPECT_TRUE(a["ok"].get<bool>()) << a.dump();
}

TEST_F(BackKeyTest, InALevelItOpensTheSettingsAndClosesThem) {
    Send({{"cmd", "start"}, {"level", 1}});
    Send({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_EQ(Back(), "openedSettings");
    EXPECT_EQ(Popups(), Json::array({"PopupSetting"}));
    EXPECT_EQ(Back(), "closedPopup");
    EXPECT_EQ(Popups(), Json::array());
    EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::gameplay) << "nobody left the level";
}

TEST_F(BackKeyTest, ItClosesOnlyTheTopPopupAndLeavesTheLosePopupToItsChoice) {
    Send({{"cmd", "start"}, {"level", 1}});
    Send({{"cmd", "settle"}});
    ASSERT_NO_FATAL_FAILURE(testing::LoseLevel(driver_));
    Send({{"cmd", "set"}, {"key", "keyCoin"}, {"int", 0}});
    // Reviving for coins without any says there are too few, over the lose popup.
    Send({{"cmd", "press"}, {"path", "Canvas/PopupLose/Content/ButtonReviveCoin"}});
    EXPECT_EQ(Popups(), Json::array({"PopupLose", "PopupCoinNotEnough"}));
    EXPECT_EQ(Back(), "closedPopup");
    EXPECT_EQ(Popups(), Json::array({"PopupLose"}));
    // The lost level waits for revive, retry or leave: no close button, no settings.
    EXPECT_EQ(Back(), "keptPopup");
    EXPECT_EQ(Popups(), Json::array({"PopupLose"}));
}

TEST_F(BackKeyTest, TheSplashIgnoresIt) {
    Send({{"cmd", "scene"}, {"index", SceneIndex::splash}});
    EXPECT_EQ(Back(), "ignored");
    EXPECT_EQ(Popups(), Json::array());
}

TEST_F(BackKeyTest, UnknownKeysAreRefused) {
    const Json answer = Json::parse(driver_.Handle(R"({"cmd":"key","key":"menu"})"));
    EXPECT_FALSE(answer["ok"].get<bool>());
}

}  // namespace
}  // namespace tessel
