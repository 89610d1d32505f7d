/*
 * Checks which addresses pass, what gets recorded, and how an accepted address reaches the
 * launcher. The launch tests use a small shell script as the launcher; it leaves a file behind,
 * and the test reads or looks for that file once the process has ended.
 */
#include "platform/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_dir.h"

namespace tessel {
namespace {

// Mode and launcher outlive a test, so both are put back here. The wait comes first and also
// covers a test that stopped at a failed ASSERT before its own wait.
class UrlOpenerTest : public ::testing::Test {
protected:
    void TearDown() override {
        WaitForUrlLaunches();
        SetUrlOpenMode(UrlOpenMode::Record);
        SetUrlLauncher("xdg-open");
    }
};

TEST_F(UrlOpenerTest, OnlyMarketAndHttpsAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The near misses each break one rule: the scheme is case-sensitive, "market:" has nothing
    // after the colon, and a leading dash could be read as an option by the launcher.
    for (const Case& c :
         {Case{"market://details?id=com.tessel.game", true}, Case{"https://example.com/page", true},
          Case{"http://example.com", false}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"MARKET://details", false},
          Case{"market:", false}, Case{"-https://x", false}, Case{"https://a b", false},
          Case{"https://a\nb", false}, Case{"", false}}) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
    }
}

TEST_F(UrlOpenerTest, HeadlessRunRecordsTheRequestAndLaunchesNothing) {
    // The count carries over between tests, so only the difference is compared.
    int before = UrlRequestCount();
    EXPECT_TRUE(OpenUrl("market://details?id=com.tessel.game"));
    EXPECT_EQ(UrlRequestCount(), before + 1);
    EXPECT_EQ(LastUrlRequest().url, "market://details?id=com.tessel.game");
    EXPECT_TRUE(LastUrlRequest().accepted);
    EXPECT_FALSE(LastUrlRequest().launched);

    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(LastUrlRequest().url, "file:///etc/passwd");
    EXPECT_FALSE(LastUrlRequest().accepted);
}

TEST_F(UrlOpenerTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    auto script = dir.path() / "opener.sh";
    auto out = dir.path() / "args.txt";
    auto marker = dir.path() / "injected";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    // The script must be executable, and its stream is closed by the block above, since Linux
    // refuses to run a file still open for writing.
    chmod(script.c_str(), 0700);
    SetUrlLauncher(script.string());
    SetUrlOpenMode(UrlOpenMode::Launch);

    // A shell would run the substitution and split at the semicolon.
    std::string url = "https://example.com/?q=$(touch${IFS}" + marker.string() + ");x=`id`&y=1";
    // ${IFS} stands in for a space, which would get the address refused before any launch.
    ASSERT_TRUE(OpenUrl(url));
    EXPECT_TRUE(LastUrlRequest().launched);
    // The script runs in its own process, so args.txt is complete only after this wait.
    WaitForUrlLaunches();

    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(UrlOpenerTest, RefusedAddressIsNeverLaunched) {
    TempDir dir;
    auto marker = dir.path() / "ran";
    auto script = dir.path() / "opener.sh";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    chmod(script.c_str(), 0700);
    SetUrlLauncher(script.string());
    SetUrlOpenMode(UrlOpenMode::Launch);
    EXPECT_FALSE(OpenUrl("http://example.com"));
    EXPECT_FALSE(LastUrlRequest().launched);
    // Without the wait, a script started by mistake might not have created the marker yet.
    WaitForUrlLaunches();
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tessel
