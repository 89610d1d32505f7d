// The map row and its upgrade screen driven as a player does: store values set, the home scene
// loaded, the upgrade button held with a finger on the window and let go.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "economy/map_building_loader.h"
#include "economy/map_building_manager.h"
#include "economy/map_upgrade_controller.h"
#include "economy/upgrade_manager.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/vibration.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
constexpr const char* kButton = "MapCanvas/UpgradeScreen/ButtonUpgrade";
constexpr double kFrame = 1.0 / 60.0;

class MapBuildingFlow : public ::testing::Test {
protected:
    MapBuildingFlow() : game_(testing::InMemoryGameOptions()), driver_(game_) {
        game_.Boot(SceneIndex::home);
    }
    ~MapBuildingFlow() override { engine::WallClock::Reset(); }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    int Get(const char* key) {
        Json v = Send({{"cmd", "get"}, {"key", key}})["value"];
        return v.is_null() ? 0 : v.get<int>();
    }
    // The home scene with `filled` tiles spent and `award` waiting.
    void Home(int filled, int award) {
        Send({{"cmd", "set"}, {"key", "keyFilledHexaCount"}, {"int", filled}});
        Send({{"cmd", "set"}, {"key", "keyRewardedUpgradeHexaCount"}, {"int", award}});
        Send({{"cmd", "scene"}, {"index", SceneIndex::home}});
        Send({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    bool Visible(const std::string& path) {
        engine::GameObject* o = game_.world().FindByPath(path);
        return o && o->activeInHierarchy();
    }
    // Window pixels (y down) of the upgrade button's centre.
    Json ButtonPoint() {
        engine::GameObject* o = game_.world().FindByPath(kButton);
        EXPECT_TRUE(o);
        const glm::vec2 c = o->GetComponent<engine::RectTransform>()->ScreenRect().center();
        return {c.x, game_.world().screen().height - c.y};
    }
    void Finger(const char* action, const Json& at) {
        Send({{"cmd", "pointer"}, {"action", action}, {"x", at[0]}, {"y", at[1]}});
    }
    struct Hold {
        int steps = 0;
        int redraws = 0;
        int minFramesApart = 1000;
        std::vector<int> sizes;
    };
    // Holds the button for up to `seconds`, frame by frame, counting spending steps (each takes
    // from the tiles left) and redraws (each gives the pop vibration); lets go at the end or as
    // soon as the screen is gone.
    Hold HoldButton(double seconds) {
        Hold h;
        Vibration::ResetCounters();
        const Json at = ButtonPoint();
        UpgradeManager* u = UpgradeManager::instance;
        int left = u ? u->rewardedHexa : 0;
        // The press itself runs a frame, which already spends a step.
        Finger("press", at);
        int lastFrame = -1000, frame = 0;
        if (u && u->rewardedHexa < left) {
            ++h.steps;
            h.sizes.push_back(left - u->rewardedHexa);
            lastFrame = -1;
            left = u->rewardedHexa;
        }
        for (; frame < static_cast<int>(seconds * 60) && Visible(kButton); ++frame) {
            Send({{"cmd", "advance"}, {"seconds", kFrame}});
            u = UpgradeManager::instance;
            if (!u) break;
            if (u->rewardedHexa < left) {
                ++h.steps;
                h.sizes.push_back(left - u->rewardedHexa);
                h.minFramesApart = std::min(h.minFramesApart, frame - lastFrame);
                lastFrame = frame;
            }
            left = u->rewardedHexa;
        }
        Finger("release", at);
        h.redraws = Vibration::pops();
        return h;
    }
    MapBuildingManager* Manager() { return MapBuildingManager::instance; }

    Game game_;
    Driver driver_;
};

// The lighthouse's range is 875..1574, room for every award below.
constexpr int kLighthouse = 875;

TEST_F(MapBuildingFlow, AwardsAreSpentAtTheirPaceWithARedrawEveryThirdStep) {
    struct Case {
        int award, step, steps, redraws;
    };
    for (const Case c :
         {Case{150, 2, 75, 25}, Case{5, 2, 3, 1}, Case{250, 5, 50, 16}, Case{400, 8, 50, 16}}) {
        SCOPED_TRACE(c.award);
        Home(kLighthouse, c.award);
        ASSERT_TRUE(Visible(kButton));
        EXPECT_FALSE(Visible("Canvas/ScreenHolder/ScreenHome/ButtonPlay"));
        Hold h = HoldButton(10);
        EXPECT_EQ(h.steps, c.steps);
        EXPECT_EQ(h.redraws, c.redraws);
        // Steps are at least 0.05 s apart: three frames at 60 per second.
        EXPECT_GE(h.minFramesApart, 3);
        // Every step takes a whole step but the last, which takes what was left.
        for (std::size_t i = 0; i + 1 < h.sizes.size(); ++i) EXPECT_EQ(h.sizes[i], c.step);
        // Whole steps: 5 tiles are spent as three steps of two.
        EXPECT_EQ(Get("keyFilledHexaCount"), kLighthouse + c.steps * c.step);
        EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 0);
        EXPECT_FALSE(Visible(kButton));
        EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/ButtonPlay"));
    }
}

TEST_F(MapBuildingFlow, NothingIsStoredBeforeTheAwardRunsOutAndLeavingKeepsIt) {
    Home(kLighthouse, 150);
    const Json at = ButtonPoint();
    Finger("press", at);
    Send({{"cmd", "advance"}, {"seconds", 1.0}});
    ASSERT_GT(UpgradeManager::instance->spawnedCount, 20);
    EXPECT_EQ(Get("keyFilledHexaCount"), kLighthouse);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 150);
    // Letting go stops the spending.
    Finger("release", at);
    const int spent = UpgradeManager::instance->spawnedCount;
    Send({{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(UpgradeManager::instance->spawnedCount, spent);

    // Held again, then the home screen is left mid-hold.
    Finger("press", at);
    Send({{"cmd", "advance"}, {"seconds", 0.5}});
    Send({{"cmd", "scene"}, {"index", SceneIndex::splash}});
    EXPECT_EQ(Get("keyFilledHexaCount"), kLighthouse);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 150);
    Finger("release", at);
    // Back home, the award is all there and the building redraws from the stored total.
    Home(kLighthouse, 150);
    EXPECT_TRUE(Visible(kButton));
    EXPECT_EQ(UpgradeManager::instance->rewardedHexa, 150);
    EXPECT_EQ(Manager()->currentMap->mapUpgradeController->filledHexaUpgrade, kLighthouse);
}

TEST_F(MapBuildingFlow, AnAwardCrossingABuildingsEndFinishesItAndGoesOnAtTheNext) {
    // The cottage ends at 105: 100 + three steps of two complete it, with 14 tiles left.
    Home(100, 20);
    ASSERT_EQ(Manager()->currentMap->index, 0);
    const Json at = ButtonPoint();
    Finger("press", at);
    for (int i = 0; i < 60 && Get("keyFilledHexaCount") == 100; ++i)
        Send({{"cmd", "advance"}, {"seconds", kFrame}});
    // The crossing step is committed at once, and the button hides for the celebration.
    EXPECT_EQ(Get("keyFilledHexaCount"), 106);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 14);
    EXPECT_TRUE(Manager()->currentMap->mapUpgradeController->isDone);
    EXPECT_FALSE(Visible(kButton));
    EXPECT_EQ(UpgradeManager::instance->spawnedCount, 0);
    Finger("release", at);

    // 1.5 s later the row scrolls to the bakery and the rest is to be spent there.
    Send({{"cmd", "advance"}, {"seconds", 1.4}});
    EXPECT_EQ(Manager()->currentMap->index, 0);
    Send({{"cmd", "advance"}, {"seconds", 0.15}});
    EXPECT_EQ(Manager()->currentMap->index, 1);
    EXPECT_EQ(UpgradeManager::instance->rewardedHexa, 14);
    EXPECT_FALSE(Visible(kButton));
    Send({{"cmd", "advance"}, {"seconds", 0.45}});
    EXPECT_TRUE(Visible(kButton));
    EXPECT_FLOAT_EQ(Manager()->gameObject()->localPosition().x, -100.0f);

    Hold h = HoldButton(3);
    EXPECT_EQ(h.steps, 7);
    EXPECT_EQ(Get("keyFilledHexaCount"), 120);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 0);
    EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/ButtonPlay"));
}

TEST_F(MapBuildingFlow, ABuildingFinishedOnTheLastStepCommitsItsTilesOnce) {
    Home(100, 6);
    Hold h = HoldButton(3);
    EXPECT_EQ(h.steps, 3);
    EXPECT_EQ(Get("keyFilledHexaCount"), 106);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 0);
    Send({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_EQ(Get("keyFilledHexaCount"), 106);
    EXPECT_EQ(Manager()->currentMap->index, 1);
    EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/ButtonPlay"));
}

TEST_F(MapBuildingFlow, OnceTheLastBuildingStandsAwardsAreDropped) {
    Home(12945, 300);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 0);
    EXPECT_EQ(Get("keyFilledHexaCount"), 12945);
    EXPECT_EQ(Manager()->currentMap->index, 9);
    EXPECT_FALSE(Visible(kButton));
    EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/ButtonPlay"));
    EXPECT_EQ(Manager()->textMapPercentProgress->text, "100%");
    // One building short of the end, the award is kept for it.
    Home(12940, 300);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 300);
    EXPECT_TRUE(Visible(kButton));
}

TEST_F(MapBuildingFlow, BrowsingShowsTheOtherBuildingsAndChangesNothingStored) {
    Home(0, 0);
    EXPECT_FALSE(Visible("Canvas/ScreenHolder/ScreenHome/MapInfo/ButtonPrevious"));
    EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/MapInfo/ButtonNext"));
    for (int i = 1; i <= 9; ++i) {
        Send({{"cmd", "press"}, {"path", "Canvas/ScreenHolder/ScreenHome/MapInfo/ButtonNext"}});
        EXPECT_EQ(Manager()->currentMap->index, i);
        EXPECT_TRUE(Manager()->currentMap->mapUpgradeController) << i;
        EXPECT_TRUE(Visible("Canvas/ScreenHolder/ScreenHome/MapInfo/ButtonPrevious"));
        Send({{"cmd", "advance"}, {"seconds", 0.35}});
        EXPECT_FLOAT_EQ(Manager()->gameObject()->localPosition().x,
                        -100.0f * static_cast<float>(i));
    }
    EXPECT_FALSE(Visible("Canvas/ScreenHolder/ScreenHome/MapInfo/ButtonNext"));
    EXPECT_EQ(Manager()->textMapName->text, "Cathedral");
    EXPECT_EQ(Manager()->textMapPercentProgress->text, "0%");
    Send({{"cmd", "call"}, {"op", "MapBuildingManager.OnPreviousMap"}});
    EXPECT_EQ(Manager()->currentMap->index, 8);
    EXPECT_EQ(Get("keyFilledHexaCount"), 0);
    EXPECT_EQ(Get("keyRewardedUpgradeHexaCount"), 0);
}

TEST_F(MapBuildingFlow, ProgressReadsFromZeroAndNeverAboveAHundred) {
    struct Case {
        int filled;
        int browseBack;
        const char* text;
        float fill;
    };
    for (const Case c :
         {Case{kLighthouse, 0, "0%", 0.0f}, Case{kLighthouse + 350, 0, "50%", 0.5f},
          Case{kLighthouse + 699, 0, "99%", 699.0f / 700.0f}, Case{kLighthouse, 1, "100%", 1.0f}}) {
        SCOPED_TRACE(c.filled);
        Home(c.filled, 0);
        for (int i = 0; i < c.browseBack; ++i)
            Send({{"cmd", "call"}, {"op", "MapBuildingManager.OnPreviousMap"}});
        EXPECT_EQ(Manager()->textMapPercentProgress->text, c.text);
        EXPECT_FLOAT_EQ(Manager()->imageMapProgress->fillAmount, c.fill);
    }
}

}  // namespace
}  // namespace tessel
