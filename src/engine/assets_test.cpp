/*
 * Checks name resolution, the loaders and the whole-file reader against real files in a temporary
 * folder, and the default root against the environment. The fixture builds a small asset tree
 * before each test, points its World at it and deletes it afterwards. The last test stands outside
 * the fixture, because it needs worlds whose root was not set by hand.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
protected:
    fs::path root;
    World world;

    void SetUp() override {
        // The process id and test name keep the folders of tests run in parallel apart.
        root = fs::temp_directory_path() /
               ("tessel_assets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An output stream creates a file but not its folder, so Levels must exist before the
        // writes.
        fs::create_directories(root / "Levels");
        Write("Levels/map_1.json", R"({"rows": 5, "cols": [1, 2, 3]})");
        Write("Levels/broken.json", R"({"rows": 5,)");
        Write("notes.txt", "plain text");
        world.assets().SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
};

TEST_F(AssetsTest, ResolveAddsJsonOnlyWithoutAnExtension) {
    EXPECT_EQ(world.assets().Resolve("Levels/map_1"), root / "Levels/map_1.json");
    EXPECT_EQ(world.assets().Resolve("notes.txt"), root / "notes.txt");
    EXPECT_TRUE(world.assets().Exists("Levels/map_1"));
    EXPECT_TRUE(world.assets().Exists("notes.txt"));
    EXPECT_FALSE(world.assets().Exists("Levels/map_2"));
    EXPECT_FALSE(world.assets().Exists("Levels"));  // a folder is not an asset
}

TEST_F(AssetsTest, LoadsTextAndJson) {
    std::string text, error;
    ASSERT_TRUE(world.assets().LoadText("notes.txt", text, error)) << error;
    EXPECT_EQ(text, "plain text");
    nlohmann::json j;
    ASSERT_TRUE(world.assets().LoadJson("Levels/map_1", j, error)) << error;
    EXPECT_EQ(j["rows"], 5);
    EXPECT_EQ(j["cols"].size(), 3u);
}

TEST_F(AssetsTest, ErrorsNameTheFile) {
    std::string text, error;
    EXPECT_FALSE(world.assets().LoadText("Levels/map_9", text, error));
    EXPECT_NE(error.find("map_9.json"), std::string::npos) << error;
    nlohmann::json j;
    // Cleared so that the checks below can't pass on the message from the failed load above.
    error.clear();
    EXPECT_FALSE(world.assets().LoadJson("Levels/broken", j, error));
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    // The search is case-sensitive, so the .json ending can't satisfy it; the parse message has
    // JSON in capitals, while the one for an unreadable file does not.
    EXPECT_NE(error.find("JSON"), std::string::npos) << error;
}

// Every file reader of the game goes through this one: a folder, a missing file or an empty one
// must not pass for content or leave a half-read text behind.
TEST_F(AssetsTest, WholeFileReadsEveryByteAndRefusesWhatIsNotAFile) {
    Write("empty.txt", "");
    {
        std::ofstream out(root / "binary.bin", std::ios::binary);
        // The length is given because the second byte is zero, where a plain C string would end.
        out.write("a\0b\r\nc", 6);
    }
    struct Case {
        const char* name;
        bool ok;
        std::string text;
    };
    const Case cases[] = {
        {"notes.txt", true, "plain text"}, {"binary.bin", true, std::string("a\0b\r\nc", 6)},
        {"empty.txt", true, ""},           {"Levels", false, "before"},
        {"missing.txt", false, "before"},
    };
    for (const Case& c : cases) {
        // A refused read must leave this marker in place, while the empty file must replace it
        // with an empty string.
        std::string text = "before";
        EXPECT_EQ(ReadWholeFile(root / c.name, text), c.ok) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(AssetsTest, AsyncLoadCompletesOverTheNextFrame) {
    auto ok = world.assets().LoadTextAsync("notes.txt");
    auto missing = world.assets().LoadTextAsync("missing.txt");
    // Nothing is loaded until the world steps, and one step serves both requests.
    EXPECT_FALSE(ok->isDone);
    world.Step(testing::kFrame);
    EXPECT_TRUE(ok->isDone);
    EXPECT_TRUE(ok->ok);
    EXPECT_EQ(ok->text, "plain text");
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->ok);
    EXPECT_NE(missing->error.find("missing.txt"), std::string::npos);
}

TEST(AssetsRoot, ComesFromTheEnvironment) {
    const char* old = std::getenv("TESSEL_ASSETS");
    // Copied, because changing the environment can invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    ::setenv("TESSEL_ASSETS", "/somewhere/assets", 1);
    {
        // The root is read in the constructor, so each change of the variable needs a new World.
        World world;
        EXPECT_EQ(world.assets().root(), fs::path("/somewhere/assets"));
    }
    ::unsetenv("TESSEL_ASSETS");
    {
        World world;
        EXPECT_EQ(world.assets().root(), fs::path("assets"));
    }
    if (old) ::setenv("TESSEL_ASSETS", saved.c_str(), 1);
}

}  // namespace
}  // namespace engine
