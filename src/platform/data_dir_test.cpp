/*
 * Checks how the environment decides the data folder, how missing folders get owner-only access,
 * and the store file's path. The environment and the umask belong to the whole process, so the
 * tests that change them put the earlier values back.
 */
#include "platform/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/temp_dir.h"

namespace tessel {
namespace {

// Keeps both variables as they were before the test, so that values set by a case do not reach
// later tests. TearDown runs even when an assertion in the body has failed.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_xdg_ = Read("XDG_DATA_HOME");
        saved_home_ = Read("HOME");
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", saved_xdg_);
        Restore("HOME", saved_home_);
    }
    // Copies the text at once, because a later setenv may invalidate the pointer from getenv.
    // nullopt means unset, which is not the same as set to nothing.
    static std::optional<std::string> Read(const char* name) {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> saved_xdg_, saved_home_;
};

TEST_F(DataDirTest, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An unset, empty or relative XDG value falls through to HOME, because only a value starting
    // with '/' is accepted.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/tessel"},
        {nullptr, "/home/p", "/home/p/.local/share/tessel"},
        {"", "/home/p", "/home/p/.local/share/tessel"},
        {"relative/dir", "/home/p", "/home/p/.local/share/tessel"},
    };
    for (const Case& c : cases) {
        Restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        Restore("HOME", std::optional<std::string>(c.home));
        EXPECT_EQ(DefaultDataDir(), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(PrivateDirectories, MissingFoldersAreMadeForTheOwnerAloneAndOthersAreLeftAlone) {
    namespace fs = std::filesystem;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::create_directory(dir.path() / "shared");
    fs::permissions(dir.path() / "shared", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
    // A fixed umask makes the result repeatable: 0700 with 022 masked out is still 0700, while a
    // default 0777 would become 0755 and fail below.
    const mode_t saved = umask(022);
    std::error_code ec;
    EXPECT_TRUE(CreatePrivateDirectories(dir.path() / "shared" / "a" / "tessel", ec))
        << ec.message();
    // The second call finds the folder in place and must still succeed.
    EXPECT_TRUE(CreatePrivateDirectories(dir.path() / "shared" / "a" / "tessel", ec))
        << ec.message();
    umask(saved);
    EXPECT_EQ(fs::status(dir.path() / "shared" / "a").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path() / "shared" / "a" / "tessel").permissions(),
              fs::perms::owner_all);
    EXPECT_NE(fs::status(dir.path() / "shared").permissions() & fs::perms::others_read,
              fs::perms::none);

    std::ofstream(dir.path() / "file") << "x";
    // The recursion reaches "file", where mkdir reports EEXIST but no directory is found, so the
    // error becomes ENOTDIR. The next call meets the same case directly.
    EXPECT_FALSE(CreatePrivateDirectories(dir.path() / "file" / "tessel", ec));
    EXPECT_TRUE(ec);
    EXPECT_FALSE(CreatePrivateDirectories(dir.path() / "file", ec));
    EXPECT_TRUE(ec);
}

TEST_F(DataDirTest, StoreFileIsPlayerDbInTheDataDir) {
    EXPECT_EQ(PlayerStorePath("/data/xdg/tessel"),
              std::filesystem::path("/data/xdg/tessel/player.db"));
}

}  // namespace
}  // namespace tessel
