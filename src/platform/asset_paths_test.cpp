/*
 * Builds a small installed prefix, a build tree and a source tree in a temporary folder, then
 * checks which one FindAssetRoot picks. Tests start from the search that Installed returns and
 * change the fields or delete files to knock out candidates, so the next in order has to be used
 * or the error has to explain itself. The last test uses the real default search instead.
 */
#include "platform/asset_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_dir.h"

namespace tessel {
namespace {
namespace fs = std::filesystem;

// A prefix with an installed game, a build tree with its source assets, and a stray folder.
class AssetPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp_.path().empty());
        MakeAssets(installedData());
        MakeAssets(sourceAssets());
        fs::create_directories(root() / "prefix" / "bin");
        fs::create_directories(root() / "build" / "src" / "app");
        fs::create_directories(root() / "empty");
    }
    // Makes just the two files CheckAssetRoot asks for. Their contents don't matter, since it
    // tests only that they exist.
    static void MakeAssets(const fs::path& dir) {
        fs::create_directories(dir / "Levels");
        std::ofstream(dir / "Levels" / "map_1.json") << "{}";
        std::ofstream(dir / "Difficulty.json") << "[]";
    }
    fs::path root() const { return tmp_.path(); }
    fs::path installedData() const { return root() / "prefix" / "share" / "tessel"; }
    fs::path sourceAssets() const { return root() / "src" / "assets"; }

    // The absolute folder is one SetUp never creates, so success has to come from the path
    // relative to bin unless a test changes a field. The executable is just a path; no such file
    // is made.
    AssetSearch Installed() const {
        AssetSearch s;
        s.executable = root() / "prefix" / "bin" / "tessel";
        s.buildDir = root() / "build";
        s.sourceAssets = sourceAssets();
        s.installedFromBin = "../share/tessel";
        s.installedAbsolute = root() / "elsewhere" / "share" / "tessel";
        return s;
    }

    TempDir tmp_;
};

TEST_F(AssetPathsTest, AnInstalledGameFindsTheDataFolderBesideItsBinFolder) {
    const AssetRootResult r = FindAssetRoot(Installed());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.root, installedData().lexically_normal());
}

TEST_F(AssetPathsTest, ABuildTreeExecutableUsesTheSourceAssets) {
    AssetSearch s = Installed();
    // From here the relative path leads to build/src/share/tessel, which doesn't exist, so the
    // search moves on to the source assets.
    s.executable = root() / "build" / "src" / "app" / "tessel";
    EXPECT_EQ(FindAssetRoot(s).root, sourceAssets());

    // A sibling whose name merely starts like the build folder is not inside it.
    fs::create_directories(root() / "build-old");
    s.executable = root() / "build-old" / "tessel";
    // With no absolute folder left, the result depends on the build-tree check alone.
    s.installedAbsolute.clear();
    const AssetRootResult outside = FindAssetRoot(s);
    EXPECT_TRUE(outside.root.empty());
    EXPECT_NE(outside.error.find("--assets"), std::string::npos) << outside.error;
}

TEST_F(AssetPathsTest, AMovedExecutableFallsBackToTheConfiguredPrefix) {
    AssetSearch s = Installed();
    // This is outside the build tree, and the relative path gives share/tessel under the root,
    // which is missing, so the absolute folder is the last one left.
    s.executable = root() / "empty" / "tessel";
    s.installedAbsolute = installedData();
    EXPECT_EQ(FindAssetRoot(s).root, installedData());
}

TEST_F(AssetPathsTest, NamedFoldersComeFirstAndAreNeverPassedOver) {
    AssetSearch s = Installed();
    s.environment = sourceAssets();
    EXPECT_EQ(FindAssetRoot(s).root, sourceAssets());
    s.explicitRoot = installedData();
    EXPECT_EQ(FindAssetRoot(s).root, installedData());

    struct Case {
        fs::path explicitRoot, environment;
        const char* mentions;
    };
    // In the second case the environment names a good folder and the search must still fail,
    // because the explicit one is bad. The installed data stays valid throughout, so falling
    // through to it would show as a non-empty root.
    const Case cases[] = {
        {root() / "missing", {}, "--assets"},
        {root() / "empty", sourceAssets(), "--assets"},
        {{}, root() / "empty", "TESSEL_ASSETS"},
    };
    for (const Case& c : cases) {
        s.explicitRoot = c.explicitRoot;
        s.environment = c.environment;
        const AssetRootResult r = FindAssetRoot(s);
        EXPECT_TRUE(r.root.empty()) << r.root;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST_F(AssetPathsTest, NothingFoundIsAnErrorNamingWhereItLooked) {
    AssetSearch s = Installed();
    fs::remove_all(installedData());
    // Both remaining candidates are now missing folders, and the error has to list the absolute
    // one as well as the closing hint.
    s.executable = root() / "empty" / "tessel";
    const AssetRootResult r = FindAssetRoot(s);
    EXPECT_TRUE(r.root.empty());
    EXPECT_NE(r.error.find((root() / "elsewhere").string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("TESSEL_ASSETS"), std::string::npos) << r.error;
}

TEST_F(AssetPathsTest, AFolderWithoutTheLevelsIsNotTheAssets) {
    EXPECT_EQ(CheckAssetRoot(sourceAssets()), "");
    EXPECT_NE(CheckAssetRoot(root() / "missing").find("no such"), std::string::npos);
    fs::remove(sourceAssets() / "Levels" / "map_1.json");
    EXPECT_NE(CheckAssetRoot(sourceAssets()).find("Levels/map_1.json"), std::string::npos);
    // The level file is still there, so the check gets as far as the second required file and
    // names that one.
    fs::remove(installedData() / "Difficulty.json");
    EXPECT_NE(CheckAssetRoot(installedData()).find("Difficulty.json"), std::string::npos);

    // A broken install is reported as such, not just as nothing found.
    const AssetRootResult r = FindAssetRoot(Installed());
    EXPECT_TRUE(r.root.empty());
    EXPECT_NE(
        r.error.find(installedData().string() + ": not the game's assets folder (Difficulty.json"),
        std::string::npos)
        << r.error;
}

TEST(AssetPathsDefaultTest, TheRunningTestFindsTheSourceAssets) {
    // Test programs live in the build tree, so without a named folder they get the source assets.
    AssetSearch s = DefaultAssetSearch({});
    // A TESSEL_ASSETS set in the tester's shell would otherwise decide the result.
    s.environment.clear();
    const AssetRootResult r = FindAssetRoot(s);
    EXPECT_EQ(r.error, "");
    // Both sides are resolved first, so a different spelling of the same folder or a link on the
    // way doesn't fail the test.
    EXPECT_EQ(fs::weakly_canonical(r.root),
              fs::weakly_canonical(fs::path(TESSEL_SOURCE_DIR) / "assets"));
}

}  // namespace
}  // namespace tessel
