// The check before play: a stored pass stands only for the very files it passed, and a broken
// asset is refused with the validator's own report whether or not a pass was stored before.
#include "app/asset_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temp_dir.h"

namespace tessel {
namespace {
namespace fs = std::filesystem;

class AssetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp_.path().empty());
        fs::copy(fs::path(TESSEL_SOURCE_DIR) / "assets", assets(), fs::copy_options::recursive);
    }
    fs::path assets() const { return tmp_.path() / "assets"; }
    fs::path pass() const { return tmp_.path() / "data" / "assets-checked"; }
    AssetCheckResult Check(std::string* report = nullptr) {
        std::ostringstream out;
        AssetCheckResult r = CheckAssetsForPlay(assets(), pass(), out);
        if (report) *report = out.str();
        return r;
    }
    TempDir tmp_;
};

TEST_F(AssetCheckTest, APassIsStoredAndStandsForTheSameFiles) {
    const AssetCheckResult first = Check();
    EXPECT_EQ(first.status, 0);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(fs::exists(pass()));
    const AssetCheckResult second = Check();
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.fromCache);
}

// Each change to the folder after a pass: the full check runs again and names what broke.
TEST_F(AssetCheckTest, AnyChangedAddedOrRemovedFileIsCheckedAgain) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& assets);
        const char* named;  // in the report; empty when the change leaves the assets sound
    };
    const Case cases[] = {
        {"a level broken",
         [](const fs::path& a) {
             std::ofstream(a / "Levels" / "map_7.json") << "{\"Thresholds\": 3";
         },
         "map_7.json"},
        {"a level removed", [](const fs::path& a) { fs::remove(a / "Levels" / "map_12.json"); },
         "Levels/map_12.json"},
        {"the difficulty table emptied",
         [](const fs::path& a) { std::ofstream(a / "Difficulty.json") << "{}"; },
         "Difficulty.json"},
        {"a file added", [](const fs::path& a) { std::ofstream(a / "notes.txt") << "hello"; }, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(assets());
        fs::copy(fs::path(TESSEL_SOURCE_DIR) / "assets", assets(), fs::copy_options::recursive);
        ASSERT_EQ(Check().status, 0) << c.what;
        c.change(assets());
        std::string report;
        const AssetCheckResult r = Check(&report);
        EXPECT_FALSE(r.fromCache) << c.what;
        if (*c.named) {
            EXPECT_EQ(r.status, 1) << c.what;
            EXPECT_NE(report.find(c.named), std::string::npos) << c.what << "\n" << report;
            // A failure leaves no pass behind: the next start checks again and refuses again.
            EXPECT_FALSE(fs::exists(pass())) << c.what;
            EXPECT_EQ(Check().status, 1) << c.what;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << "\n" << report;
        }
    }
}

TEST_F(AssetCheckTest, APassForAnotherFolderDoesNotStand) {
    ASSERT_EQ(Check().status, 0);
    const fs::path other = tmp_.path() / "other";
    fs::copy(assets(), other, fs::copy_options::recursive);
    std::ofstream(other / "Levels" / "map_3.json") << "[";
    std::ostringstream out;
    const AssetCheckResult r = CheckAssetsForPlay(other, pass(), out);
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(out.str().find("map_3.json"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tessel
