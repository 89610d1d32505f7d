// The ad rules as a script sees them through the driver: the interstitial's time cap counted
// from launch, the no-ads switch, and a rewarded video that never becomes ready.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

class AdsFlowTest : public ::testing::Test {
protected:
    AdsFlowTest() : game_(Options()), driver_(game_) {
        engine::WallClock::SetFixed(1'800'000'000.0);
        game_.Boot(SceneIndex::home);
        Send({{"cmd", "ads"}, {"fill", true}, {"next", "complete"}});
    }
    ~AdsFlowTest() override { engine::WallClock::Reset(); }

    static GameOptions Options() { return testing::InMemoryGameOptions(); }
    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        const Json answer = Send({{"cmd", "events"}});
        for (const auto& e : answer["events"]) names.push_back(e["name"]);
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    double Time() { return Send({{"cmd", "state"}})["time"].get<double>(); }
    // Leaving a level through the in-level settings asks for a time-capped interstitial; the
    // level is one the authored level cap lets interstitials show in.
    std::vector<std::string> LeaveLevelAt(double seconds, int level = 4) {
        Send({{"cmd", "start"}, {"level", level}});
        Send({{"cmd", "advance"}, {"seconds", seconds - Time()}});
        EventNames();
        Send({{"cmd", "call"}, {"op", "UIManager.OnSettingSureHomeTapped"}});
        Send({{"cmd", "advance"}, {"seconds", 0.5}});
        return EventNames();
    }
    std::string LoadingTitle() {
        const Json ui = Send({{"cmd", "ui"}});
        for (const auto& e : ui["elements"]) {
            if (e["path"] == "AdCanvas/PopupVideoLoading/LoadingPanel/Content/TxtTitle")
                return e["text"];
        }
        return "";  // the panel is hidden
    }

    Game game_;
    Driver driver_;
};

TEST_F(AdsFlowTest, InterstitialFiveSecondsAfterLaunchIsSkippedAndItsContinuationRunsAtOnce) {
    auto names = LeaveLevelAt(5.0);
    EXPECT_FALSE(Has(names, "inter_attempt"));
    EXPECT_FALSE(Has(names, "ads_inter_show"));
    // The leave went on without an ad: the home scene is back.
    EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::home);
}

TEST_F(AdsFlowTest, InterstitialTwelveSecondsAfterLaunchIsShown) {
    auto names = LeaveLevelAt(12.0);
    EXPECT_TRUE(Has(names, "inter_attempt"));
    EXPECT_TRUE(Has(names, "ads_inter_show"));
    Send({{"cmd", "settle"}});
    EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::home);
}

TEST_F(AdsFlowTest, NoAdsFlagSkipsInterstitialsButNotRewardedVideos) {
    Send({{"cmd", "call"}, {"op", "ADBridge.OnRemoveAds"}});
    EXPECT_EQ(Send({{"cmd", "get"}, {"key", "keyNoAd"}})["value"], 1);
    auto names = LeaveLevelAt(30.0);
    EXPECT_FALSE(Has(names, "inter_attempt"));
    EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::home);

    // A rewarded video still plays and pays: a life for a video in the refill popup.
    Send({{"cmd", "set"}, {"key", "keyHeart"}, {"int", 3}});
    Send({{"cmd", "start"}, {"level", 1}});
    Send({{"cmd", "call"}, {"op", "HeartImage.OnAddTapped"}});
    Send({{"cmd", "advance"}, {"seconds", 0.5}});
    Send({{"cmd", "call"}, {"op", "PopupRefillLives.OnAdTapped"}});
    Send({{"cmd", "advance"}, {"seconds", 1}});
    names = EventNames();
    EXPECT_TRUE(Has(names, "reward_attempt"));
    EXPECT_TRUE(Has(names, "ads_reward_complete"));
    EXPECT_EQ(Send({{"cmd", "get"}, {"key", "keyHeart"}})["value"], 4);
}

TEST_F(AdsFlowTest, RewardedVideoThatNeverLoadsShowsLoadingThenNotReadyThenHides) {
    Send({{"cmd", "set"}, {"key", "keyHeart"}, {"int", 3}});
    Send({{"cmd", "start"}, {"level", 1}});
    Send({{"cmd", "ads"}, {"fill", false}, {"next", "complete"}});
    Send({{"cmd", "call"}, {"op", "HeartImage.OnAddTapped"}});
    Send({{"cmd", "advance"}, {"seconds", 0.5}});
    Send({{"cmd", "call"}, {"op", "PopupRefillLives.OnAdTapped"}});
    EXPECT_EQ(LoadingTitle(), "Loading...");
    Send({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_EQ(LoadingTitle(), "Loading...");
    Send({{"cmd", "advance"}, {"seconds", 0.6}});  // past 3 s
    EXPECT_EQ(LoadingTitle(), "Reward is not ready\nTry again");
    Send({{"cmd", "advance"}, {"seconds", 1.6}});  // past 4.5 s
    EXPECT_EQ(LoadingTitle(), "");
    // Nothing was paid.
    EXPECT_EQ(Send({{"cmd", "get"}, {"key", "keyHeart"}})["value"], 3);
    EXPECT_FALSE(Has(EventNames(), "ads_reward_complete"));
}

}  // namespace
}  // namespace tessel
