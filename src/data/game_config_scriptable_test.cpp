/*
 * Runs a table of JSON texts through the parser, then loads the packaged asset and a missing one
 * through a World's assets. The table shows that a bad member keeps its default, 10 or 1, while a
 * valid neighbour is still read.
 */
#include "data/game_config_scriptable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets.h"
#include "engine/world.h"

namespace tessel {
namespace {

// The two integers are the values expected after parsing, which are the defaults wherever the text
// is rejected. errorFragment needs to match only part of the message.
struct ConfigCase {
    const char* text;
    int interTimestep;
    int levelStartShowingInter;
    const char* errorFragment;  // "" when the text is fine
};

TEST(GameConfig, ParsesTheAdTimingRecordAndNamesBadMembers) {
    const ConfigCase cases[] = {
        {R"({"remoteConfig":{"interTimestep":30,"levelStartShowingInter":4}})", 30, 4, ""},
        {R"({"remoteConfig":{"interTimestep":30}})", 30, 1, ""},
        {R"({})", 10, 1, ""},
        {R"({"remoteConfig":{"interTimestep":"30","levelStartShowingInter":2}})", 10, 2,
         "GameConfig.json: remoteConfig.interTimestep"},
        {R"({"remoteConfig":{"interTimestep":1.5}})", 10, 1, "remoteConfig.interTimestep"},
        {R"({"remoteConfig":{"levelStartShowingInter":99999999999}})", 10, 1,
         "remoteConfig.levelStartShowingInter"},
        {R"({"remoteConfig":{"interTimestep":-1,"levelStartShowingInter":3}})", 10, 3,
         "remoteConfig.interTimestep: -1 is outside 0..86400"},
        {R"({"remoteConfig":{"levelStartShowingInter":0}})", 10, 1,
         "remoteConfig.levelStartShowingInter: 0 is outside 1..100000"},
        {R"({"remoteConfig":[1]})", 10, 1, "remoteConfig must be an object"},
        {R"([1,2)", 10, 1, "not a JSON object"},
    };
    for (const auto& c : cases) {
        GameConfigLoadResult r = ParseGameConfig(c.text, "GameConfig.json");
        EXPECT_EQ(r.config.remoteConfig.interTimestep, c.interTimestep) << c.text;
        EXPECT_EQ(r.config.remoteConfig.levelStartShowingInter, c.levelStartShowingInter) << c.text;
        // A non-empty fragment calls for exactly one error; the ASSERT also guards the errors[0]
        // access after it.
        if (*c.errorFragment) {
            ASSERT_EQ(r.errors.size(), 1u) << c.text;
            EXPECT_NE(r.errors[0].find(c.errorFragment), std::string::npos) << r.errors[0];
        } else {
            EXPECT_TRUE(r.ok()) << c.text;
        }
    }
}

TEST(GameConfig, PackagedAssetLoadsItsAuthoredValues) {
    engine::World world;
    // Reads the real asset from the source tree, so changing either authored value means changing
    // this test as well.
    world.assets().SetRoot(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets");
    GameConfigLoadResult r = LoadGameConfig(world.assets());
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.config.remoteConfig.interTimestep, 10);
    // Authored so a new player's first three levels show no interstitial.
    EXPECT_EQ(r.config.remoteConfig.levelStartShowingInter, 4);
}

TEST(GameConfig, MissingAssetIsAnErrorNamingTheFile) {
    engine::World world;
    world.assets().SetRoot("/nonexistent-tessel-assets");
    GameConfigLoadResult r = LoadGameConfig(world.assets());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("GameConfig"), std::string::npos) << r.errors[0];
    // Loading fails before any parsing, and the result still carries the default rather than zero.
    EXPECT_EQ(r.config.remoteConfig.interTimestep, 10);
}

}  // namespace
}  // namespace tessel
