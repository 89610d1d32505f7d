// The map row on its own: broken content leaves the home screen without a building and changes
// nothing stored, commits are one transaction each, and an element reveals and completes as the
// running total passes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/user_data.h"
#include "economy/map_building_data.h"
#include "economy/map_building_loader.h"
#include "economy/map_building_manager.h"
#include "economy/map_buildings_scene.h"
#include "economy/map_upgrade_controller.h"
#include "economy/upgrade_manager.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records which writes happened outside a transaction and how many transactions closed.
class WatchingStore : public MemoryStore {
public:
    // Keys are filed by whether a transaction is open at the moment of the write, and repeats are
    // kept, so the two lists give both the order and the number of integer writes.
    void SetInt(std::string_view key, int value) override {
        (depth_ > 0 ? inside : outside).push_back(std::string(key));
        MemoryStore::SetInt(key, value);
    }
    void BeginTransaction() override { ++depth_; }
    void CommitTransaction() override {
        // Only the close of the outermost transaction counts, so a nested begin and commit pair
        // adds nothing.
        if (--depth_ == 0) ++commits;
    }
    std::vector<std::string> inside, outside;
    int commits = 0;

private:
    int depth_ = 0;
};

// Builds the row over a temporary copy of the shipped map files, so a test can break one without
// touching the real assets. Build has to run before UpgradeShown, Button and ButtonCentre, which
// use what it creates.
class MapRow : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStore(&store_);
        const fs::path shipped = fs::path(TESSEL_SOURCE_DIR) / "assets";
        fs::copy_file(shipped / "MapLoaders.json", dir_.path() / "MapLoaders.json");
        fs::copy(shipped / "Maps", dir_.path() / "Maps", fs::copy_options::recursive);
        world_.assets().SetRoot(dir_.path());
        // Tests press the upgrade button through pushed pointer events, so the routing has to be
        // installed too.
        engine::ui::InstallPointerRouting(world_);
    }
    // store_ belongs to the fixture, so it is uninstalled before the fixture is destroyed and the
    // pointer would dangle.
    void TearDown() override { InstallStore(nullptr); }

    void Edit(const std::string& file, const std::function<void(json&)>& change) {
        std::ifstream in(dir_.path() / file);
        json j = json::parse(in);
        // The input is closed before the same file is opened for writing; the temporary output
        // stream below is flushed and closed at the end of its statement.
        in.close();
        change(j);
        std::ofstream(dir_.path() / file) << j.dump(1);
    }
    void Build(int filled, int award) {
        // The qualified calls go round the recording override, so seeding the totals does not show
        // up in inside or outside.
        store_.MemoryStore::SetInt("keyFilledHexaCount", filled);
        store_.MemoryStore::SetInt("keyRewardedUpgradeHexaCount", award);
        engine::World::Construction scope(world_);
        home_ = engine::ui::CreateCanvas(world_, "Canvas");
        // BuildMapBuildings looks for a child with exactly this name and switches it off.
        engine::GameObject* back = world_.CreateObject("Background", home_);
        back->AddComponent<engine::RectTransform>()->Stretch();
        back->AddComponent<engine::Image>();
        manager_ = BuildMapBuildings(world_, home_);
    }
    bool UpgradeShown() const { return manager_->upgradeScreenShown(); }
    engine::GameObject* Button() {
        return world_.FindByPath("MapCanvas/UpgradeScreen/ButtonUpgrade");
    }
    glm::vec2 ButtonCentre() {
        return Button()->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    WatchingStore store_;
    TempDir dir_;
    engine::World world_;
    engine::MemoryLogSink log_;
    engine::GameObject* home_ = nullptr;
    MapBuildingManager* manager_ = nullptr;
};

TEST_F(MapRow, ABrokenBuildingLeavesTheHomeScreenWithoutItAndTheAwardUntouched) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        const char* logged;
    };
    // The cases are a wrong type, prices that no longer add up to the listed cost (105 + 5 = 110),
    // and a start that does not meet the end of the building before it (90 against 105).
    const std::vector<Case> cases = {
        {"Maps/Cottage.json", [](json& j) { j["elements"][0]["hexaPrice"] = "lots"; },
         "Maps/Cottage.json: elements[0].hexaPrice: expected an integer"},
        {"Maps/Cottage.json",
         [](json& j) {
             j["elements"][2]["hexaPrice"] = j["elements"][2]["hexaPrice"].get<int>() + 5;
         },
         "Maps/Cottage.json: the elements cost 110 but the building is listed at 105"},
        {"MapLoaders.json", [](json& j) { j["mapBuildingLoaders"][1]["startNode"] = 90; },
         "MapLoaders.json: mapBuildingLoaders[1].startNode: must be 105, where the building before "
         "it ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        const fs::path backup = dir_.path() / "backup.json";
        fs::copy_file(dir_.path() / c.file, backup, fs::copy_options::overwrite_existing);
        Edit(c.file, c.change);
        // The log and the write lists outlive a case, so they are emptied for the checks below to
        // see this build alone.
        log_.Clear();
        store_.inside.clear();
        store_.outside.clear();
        // The waiting award of 100 matters: with a readable building an award brings up the
        // upgrade screen, so its absence below comes from the broken file.
        Build(0, 100);
        engine::testing::Frames(world_, 3);
        EXPECT_TRUE(log_.Contains(c.logged));
        // A broken table costs the whole row, while a broken building file is logged against that
        // building by name.
        EXPECT_TRUE(log_.Contains(std::string(c.file) == "MapLoaders.json"
                                      ? "Map buildings are not shown"
                                      : "Map building \"Cottage\" is not shown"));
        EXPECT_FALSE(UpgradeShown());
        EXPECT_TRUE(home_->activeSelf());
        EXPECT_EQ(manager_->goMapInfo->activeSelf(), false);
        EXPECT_TRUE(store_.inside.empty());
        EXPECT_TRUE(store_.outside.empty());
        EXPECT_EQ(store_.GetInt("keyRewardedUpgradeHexaCount", -1), 100);
        EXPECT_EQ(store_.GetInt("keyFilledHexaCount", -1), 0);
        fs::copy_file(backup, dir_.path() / c.file, fs::copy_options::overwrite_existing);
        // The next case builds in the same world, so the objects of this one go first. The roots
        // are copied so that the loop does not walk a list that is changing under it.
        const std::vector<engine::GameObject*> roots = world_.roots();
        for (engine::GameObject* r : roots) world_.DestroyImmediate(r);
    }
}

TEST_F(MapRow, TheHomeBackgroundGivesWayAndTheUpgradeScreenReplacesTheHomeInterface) {
    Build(0, 40);
    engine::testing::Frames(world_, 2);
    EXPECT_FALSE(home_->Find("Background")->activeSelf());
    EXPECT_TRUE(UpgradeShown());
    EXPECT_FALSE(home_->activeSelf());
    EXPECT_EQ(manager_->textMapNameUpgradeScreen->text, "COTTAGE");
}

// The building sways from -30 to 30 degrees and back every 20 s, and an idle row leaves the
// world at rest (nothing timed waits on it).
TEST_F(MapRow, TheBuildingSwaysBackAndForthWithoutKeepingTheWorldBusy) {
    // With no award waiting, the home screen stays up and no upgrade disturbs the sway.
    Build(50, 0);
    engine::testing::Frames(world_, 2);
    engine::GameObject* building = manager_->currentMap->mapUpgradeController->gameObject();
    // Folds angles above 180 to negative ones, so that 330 compares as -30.
    auto yaw = [building] {
        float y = building->localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    };
    // The sway covers 6 degrees a second, so two frames in it is still within 0.5 of -30. Each
    // further 300 frames are 5 s, or 30 degrees.
    EXPECT_NEAR(yaw(), -30.0f, 0.5f);
    engine::testing::Frames(world_, 300);
    EXPECT_NEAR(yaw(), 0.0f, 0.5f);
    engine::testing::Frames(world_, 300);
    EXPECT_NEAR(yaw(), 30.0f, 0.5f);
    engine::testing::Frames(world_, 300);
    EXPECT_NEAR(yaw(), 0.0f, 0.5f);
    EXPECT_TRUE(world_.Idle());
}

TEST_F(MapRow, EachCommitIsOneTransaction) {
    // 100 + three steps of two finish the cottage (105) with 14 left, spent at the bakery.
    Build(100, 20);
    engine::testing::Frames(world_, 2);
    ASSERT_TRUE(UpgradeShown());
    // Holds the button for 60 frames per second asked for; the extra frame at the end lets the
    // release be handled.
    auto hold = [this](float seconds) {
        world_.input().Push({engine::PointerEvent::Type::Down, ButtonCentre()});
        engine::testing::Frames(world_, static_cast<int>(seconds * 60));
        world_.input().Push({engine::PointerEvent::Type::Up, ButtonCentre()});
        engine::testing::Frames(world_, 1);
    };
    // The total goes from 100 to 106, past the end of the cottage, yet both keys are written once
    // and in a single transaction.
    hold(0.5f);
    EXPECT_EQ(store_.commits, 1);
    EXPECT_EQ(store_.inside,
              (std::vector<std::string>{"keyFilledHexaCount", "keyRewardedUpgradeHexaCount"}));
    EXPECT_TRUE(store_.outside.empty());
    // 2.5 s pass before the button is expected back for the next building.
    engine::testing::Frames(world_, 150);
    EXPECT_TRUE(Button()->activeInHierarchy());
    // The remaining 14 take the total from 106 to 120 and use up the award, which is why the home
    // interface returns.
    hold(1.0f);
    EXPECT_EQ(store_.commits, 2);
    EXPECT_EQ(store_.inside.size(), 4u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(store_.outside.empty()) << store_.outside.front();
    EXPECT_EQ(store_.GetInt("keyFilledHexaCount", 0), 120);
    EXPECT_FALSE(UpgradeShown());
    EXPECT_TRUE(home_->activeSelf());
}

// The prices add up to 60, and the heights run from 10 to 14, 20 to 24 and 30 to 34, so a height
// read back shows which element it came from.
MapBuildingData ThreeElements() {
    MapBuildingData data;
    for (int price : {10, 20, 30}) {
        MapElementData e;
        e.hexaPrice = price;
        e.minPoint = static_cast<float>(price);
        e.maxPoint = static_cast<float>(price) + 4.0f;
        e.meshes = {MapPart{"box"}, MapPart{"roof"}};
        e.decorations = {MapPart{"dome"}};
        data.elements.push_back(e);
    }
    return data;
}

// At 105 a quarter of the price is paid, giving 2 + 0.25 * 4 = 3. Totals past 120 stay at 6, while
// 90 gives a fraction of -0.5 and so a height of 0, below minPoint.
TEST(MapReveal, TheRevealRunsFromMinToMaxAndStopsAtMax) {
    MapElement e;
    e.hexaNodeStart = 100;
    e.hexaPrice = 20;
    e.minPoint = 2.0f;
    e.maxPoint = 6.0f;
    struct Case {
        int count;
        float value;
    };
    for (const Case c : {Case{100, 2.0f}, Case{105, 3.0f}, Case{110, 4.0f}, Case{120, 6.0f},
                         Case{500, 6.0f}, Case{90, 0.0f}}) {
        EXPECT_FLOAT_EQ(RevealValue(e, c.count), c.value) << c.count;
    }
}

TEST(MapReveal, ElementsAreDrawnFromTheirStartAndReportTheirCompletionOnce) {
    MemoryStore store;
    InstallStore(&store);
    engine::World world;
    engine::GameObject* root = BuildMapObjects(world, ThreeElements(), nullptr);
    auto* c = root->child(0)->GetComponent<MapUpgradeController>();
    ASSERT_NE(c, nullptr);
    // The start has to be set before SetupView adds the prices to it: the elements then begin at
    // 50, 60 and 80, and the building ends at 110.
    c->startNode = 50;
    c->SetupView(65);
    EXPECT_EQ(c->sumHexa, 60);
    EXPECT_EQ(c->elements[1].hexaNodeStart, 60);
    // Reads the second mesh, to show that the height goes to more than the first one.
    auto startPoint = [](const MapElement& e) {
        return e.meshRenderers[1]->material->GetFloat("_StartPoint");
    };
    EXPECT_TRUE(c->elements[0].meshRenderers[0]->enabled());
    // At 65 the first element is complete (10 + 4), the second is 5 of 20 in (20 + 0.25 * 4 = 21),
    // and the third has not begun.
    EXPECT_FLOAT_EQ(startPoint(c->elements[0]), 14.0f);
    EXPECT_TRUE(c->elements[1].meshRenderers[0]->enabled());
    EXPECT_FLOAT_EQ(startPoint(c->elements[1]), 21.0f);
    EXPECT_FALSE(c->elements[2].meshRenderers[0]->enabled());
    EXPECT_TRUE(c->elements[1].decorations[0]->activeSelf());
    EXPECT_FALSE(c->elements[2].decorations[0]->activeSelf());
    EXPECT_EQ(c->currentUpgradeElement, c->elements[1].meshRenderers[0]->gameObject());
    // 15 of the 60 are paid: (65 - 50) / 60.
    EXPECT_FLOAT_EQ(c->GetFillAmount(), 0.25f);

    std::vector<engine::GameObject*> elementsDone;
    int mapsDone = 0;
    c->actionElementDone = [&](engine::GameObject* at) { elementsDone.push_back(at); };
    c->actionMapDone = [&](engine::GameObject*) { ++mapsDone; };
    // 79 is one short of the third element's start. 80 begins it, and that is what reports the
    // second one as complete.
    c->UpdateView(79);
    EXPECT_TRUE(elementsDone.empty());
    c->UpdateView(80);
    ASSERT_EQ(elementsDone.size(), 1u);
    EXPECT_EQ(elementsDone[0], c->elements[1].meshRenderers[0]->gameObject());
    EXPECT_TRUE(c->elements[2].meshRenderers[0]->enabled());
    EXPECT_TRUE(c->elements[2].decorations[0]->activeSelf());
    // The reveal eases to its new height over 0.2 s.
    engine::testing::Frames(world, 15);
    // 15 frames are 0.25 s, enough for the reveal to end. The third element has only just begun,
    // so it stands at its minPoint.
    EXPECT_FLOAT_EQ(startPoint(c->elements[1]), 24.0f);
    EXPECT_FLOAT_EQ(startPoint(c->elements[2]), 30.0f);
    // 110 completes the building and 118 must not report it again. The last element adds no report
    // of its own, because no element begins after it.
    c->UpdateView(110);
    c->UpdateView(118);
    EXPECT_EQ(mapsDone, 1);
    EXPECT_TRUE(c->isDone);
    EXPECT_EQ(elementsDone.size(), 1u);
    InstallStore(nullptr);
}

}  // namespace
}  // namespace tessel
