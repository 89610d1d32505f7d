// When progress cannot be saved, whether the store never opened or the disk filled during the
// run, the player is told once on the home screen and the driver's "set" answers an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "platform/sqlite_fault_vfs.h"
#include "platform/temp_dir.h"
#include "shell/home_ui.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class UnsavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        HomeUI::saveProblemShowed = false;
    }
    void TearDown() override { HomeUI::saveProblemShowed = false; }

    static GameOptions OptionsIn(const fs::path& dataDir) {
        GameOptions o = testing::InMemoryGameOptions();
        o.memoryStore = false;
        o.dataDir = dataDir;
        return o;
    }
    static Json Send(Driver& driver, const Json& cmd) {
        return Json::parse(driver.Handle(cmd.dump()));
    }
    static Json SetCoins(Driver& driver, int coins) {
        return Send(driver, {{"cmd", "set"}, {"key", "keyCoin"}, {"int", coins}});
    }
    static void ReloadHome(Driver& driver) {
        testing::SendOk(driver, {{"cmd", "scene"}, {"index", SceneIndex::home}});
    }
    // The notice line of the home screen on show.
    static std::string HomeNotice(Driver& driver) {
        testing::SendOk(driver, {{"cmd", "advance"}, {"seconds", 0.1}});
        const Json ui = testing::SendOk(driver, {{"cmd", "ui"}});
        for (const auto& e : ui["elements"]) {
            const std::string path = e.value("path", "");
            if (path.ends_with("/Notice")) return e.value("text", "");
        }
        ADD_FAILURE() << "no notice on the home screen";
        return "";
    }

    TempDir dir_;
};

TEST_F(UnsavedProgressTest, AStoreThatCannotOpenIsToldOnceAndRefusesToAcknowledgeWrites) {
    // A file where the data folder should be.
    const fs::path blocker = dir_.path() / "tessel";
    std::ofstream(blocker) << "x";
    Game game(OptionsIn(blocker));
    Driver driver(game);
    game.Boot(SceneIndex::home);

    const std::string notice = HomeNotice(driver);
    const std::string prefix = "Progress cannot be saved: ";
    ASSERT_EQ(notice.rfind(prefix, 0), 0u) << notice;
    EXPECT_GT(notice.size(), prefix.size());

    Json answer = SetCoins(driver, 40);
    EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
    EXPECT_NE(answer.value("error", "").find("not saved"), std::string::npos) << answer.dump();

    ReloadHome(driver);
    EXPECT_EQ(HomeNotice(driver), "");  // told once
}

TEST_F(UnsavedProgressTest, ADiskThatFillsDuringTheRunIsToldAndSetAnswersAnError) {
    FaultVfs vfs;
    Game game(OptionsIn(dir_.path()));
    Driver driver(game);
    game.Boot(SceneIndex::home);
    EXPECT_EQ(HomeNotice(driver), "");
    EXPECT_TRUE(SetCoins(driver, 10).value("ok", false));

    FaultVfs::diskFull = true;
    Json answer = SetCoins(driver, 20);
    FaultVfs::diskFull = false;
    EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
    EXPECT_NE(answer.value("error", "").find("full"), std::string::npos) << answer.dump();
    EXPECT_EQ(testing::SendOk(driver, {{"cmd", "get"}, {"key", "keyCoin"}})["value"], 10);

    // Space again: writes are saved and acknowledged, and the loss is still told once.
    EXPECT_TRUE(SetCoins(driver, 30).value("ok", false));
    ReloadHome(driver);
    const std::string notice = HomeNotice(driver);
    EXPECT_EQ(notice.rfind("Progress cannot be saved: ", 0), 0u) << notice;
    EXPECT_NE(notice.find("full"), std::string::npos) << notice;
    ReloadHome(driver);
    EXPECT_EQ(HomeNotice(driver), "");
}

}  // namespace
}  // namespace tessel
