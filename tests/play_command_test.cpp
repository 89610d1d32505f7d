// The tessel executable as a player or a packager starts it: from any folder, with or without a
// display, with good and bad options, and what it says on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sqlite_store.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {
namespace fs = std::filesystem;

// Filled by Tessel from the shell's exit status and the two captured streams. A run that reaches
// the time limit keeps -1, which equals none of the codes the tests expect, so a hang never passes
// for an ordinary error exit.
struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as an empty one.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture for each test, so the data folder and saved level start fresh
// every time. Several Tessel calls inside one test share them.
class PlayCommandTest : public ::testing::Test {
protected:
    // The working folder must exist before Tessel changes into it. The data folder is deliberately
    // not made here: SaveLevel may be the first to touch it, so opening the store has to create
    // it.
    void SetUp() override {
        ASSERT_FALSE(tmp_.path().empty());
        fs::create_directories(cwd());
        fs::create_directories(tmp_.path() / "empty");
    }
    fs::path cwd() const { return tmp_.path() / "elsewhere"; }
    fs::path data() const { return tmp_.path() / "data"; }
    fs::path empty() const { return tmp_.path() / "empty"; }

    // Runs `env ENV tessel ARGS` (unsetting options first in ENV) in a folder that holds no assets,
    // with nothing pointing at them unless ENV does. A bounded time turns a game that never stops
    // into a failure.
    Outcome Tessel(const std::string& args, const std::string& env = "SDL_VIDEODRIVER=offscreen",
                   const std::string& input = "") {
        const fs::path out = tmp_.path() / "out.txt", err = tmp_.path() / "err.txt";
        // The env text sits right after the first -u so that it may begin with further -u options,
        // which env accepts only before assignments. A TESSEL_ASSETS set there comes after the
        // unsetting and wins. Input is used as printf's format, so a backslash and n become a
        // newline and a percent sign would start a conversion. Single quotes surround the paths
        // and the input, so neither may contain one. In a pipe the shell reports the last
        // command's status, which here is the game's.
        std::string command =
            "cd '" + cwd().string() + "' && " + (input.empty() ? "" : "printf '" + input + "' | ") +
            "env -u TESSEL_ASSETS " + env + " SDL_AUDIODRIVER=dummy timeout 120 '" + TESSEL_BINARY +
            "' " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        Outcome r;
        r.out = Slurp(out);
        r.err = Slurp(err);
        // The timeout command exits with 124 when it had to stop the program, so that code is kept
        // out of status.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 124) r.status = WEXITSTATUS(status);
        return r;
    }

    // Gives 1 when no level was ever stored and -1 when the store cannot be opened, so a test
    // expecting 1 also notices an unreadable store.
    int SavedLevel() {
        auto store = SqliteStore::Open(data() / "player.db");
        return store ? store->GetInt("keyLevel", 1) : -1;
    }
    // The next reader is another process, so the value is flushed to disk before returning.
    void SaveLevel(int level) {
        auto store = SqliteStore::Open(data() / "player.db");
        ASSERT_TRUE(store);
        store->SetInt("keyLevel", level);
        store->Flush();
    }
    // Ends in a space so that the command name can follow directly.
    std::string DataDir() const { return "--data-dir '" + data().string() + "' "; }

    TempDir tmp_;
};

// Neither an option nor the environment names the assets and the working folder has none, so exit
// code 0 means the program located them unaided.
TEST_F(PlayCommandTest, StartedFromAnotherFolderItFindsItsOwnAssets) {
    const Outcome r = Tessel("validate");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("60 levels"), std::string::npos) << r.out;
}

TEST_F(PlayCommandTest, AMissingAssetsFolderIsAnErrorForEveryCommand) {
    const std::string dir = empty().string();
    struct Case {
        std::string env, args;
    };
    // The first case names the wrong folder by option, the others by environment variable, across
    // validate, play, drive and sim.
    const Case cases[] = {
        {"", "--assets '" + dir + "' validate"},
        {"TESSEL_ASSETS='" + dir + "'", "validate"},
        {"TESSEL_ASSETS='" + dir + "'",
         DataDir() + "play --level 1 --frames 5 --screenshot shot.png"},
        {"TESSEL_ASSETS='" + dir + "'", "drive --memory"},
        {"TESSEL_ASSETS='" + dir + "'", "sim --levels 1 --games 1"},
    };
    for (const Case& c : cases) {
        // The state request gives drive something to answer; the empty standard output checked
        // below then shows that it stopped before answering.
        const Outcome r =
            Tessel(c.args, "SDL_VIDEODRIVER=offscreen " + c.env, "{\"cmd\":\"state\"}\\n");
        EXPECT_EQ(r.status, 1) << c.env << " " << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(dir + ": not the game's assets folder"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_FALSE(fs::exists(cwd() / "shot.png"));
}

TEST_F(PlayCommandTest, ABrokenLevelFileStopsThePlayCommandWithTheValidatorsReport) {
    const fs::path assets = tmp_.path() / "assets";
    fs::copy(fs::path(TESSEL_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    // The closing brace is missing, so the JSON cannot be parsed. The temporary stream is closed
    // at the end of this statement, before the program starts.
    std::ofstream(assets / "Levels" / "map_7.json") << "{\"Thresholds\": 3";
    // Level 7 is not asked for, yet its broken file must stop the run.
    const Outcome r = Tessel("--assets '" + assets.string() + "' " + DataDir() +
                             "play --frames 5 --screenshot shot.png");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("map_7.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(cwd() / "shot.png"));
}

TEST_F(PlayCommandTest, ErrorsReachStandardErrorWithoutVerboseAndDebugLinesOnlyWithIt) {
    // A data folder that cannot be made: the store reports it and the run goes on in memory.
    std::ofstream(tmp_.path() / "file") << "x";
    // The parent of "sub" is a regular file, so creating the folder fails whatever the user's
    // permissions are.
    const std::string args = "--data-dir '" + (tmp_.path() / "file" / "sub").string() + "' ";
    const std::string input = "{\"cmd\":\"start\",\"level\":1}\\n{\"cmd\":\"quit\"}\\n";
    const Outcome quiet = Tessel(args + "drive", "SDL_VIDEODRIVER=offscreen", input);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_NE(quiet.err.find("[error] Player store"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("[info]"), std::string::npos) << quiet.err;
    // Standard output stays the driver's own.
    EXPECT_EQ(quiet.out.find("[error]"), std::string::npos) << quiet.out;

    const Outcome verbose =
        Tessel("--verbose " + args + "drive", "SDL_VIDEODRIVER=offscreen", input);
    EXPECT_NE(verbose.err.find("[error] Player store"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("[info] eventname: "), std::string::npos) << verbose.err;
}

TEST_F(PlayCommandTest, LevelsOutsideTheReachableRangeAreRefused) {
    // 0 and 61 are the nearest values outside the range on either side. Refused options exit with
    // 2, unlike the 1 of a missing or broken assets folder.
    for (const char* level : {"0", "-3", "61", "999"}) {
        const Outcome r =
            Tessel(DataDir() + "play --frames 5 --screenshot shot.png --level " + level);
        EXPECT_EQ(r.status, 2) << level << "\n" << r.err;
        EXPECT_NE(r.err.find("--level must be from 1 to 60"), std::string::npos) << r.err;
        EXPECT_EQ(SavedLevel(), 1) << level;
    }
    EXPECT_FALSE(fs::exists(cwd() / "shot.png"));
    // With no --level there is no level to save, so this must not succeed.
    EXPECT_NE(Tessel(DataDir() + "play --save-level").status, 0);
}

#ifdef TESSEL_WITH_WINDOW
TEST_F(PlayCommandTest, WithoutADisplayThePlayCommandSaysSoAndStops) {
    // Passing an env text replaces the default one, so the offscreen driver is gone as well as
    // both display variables.
    const Outcome r =
        Tessel(DataDir() + "play", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 1) << "still running when stopped, or: " << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // A picture needs no display: the offscreen driver serves it as before.
    const Outcome shot = Tessel(DataDir() + "play --frames 5 --screenshot shot.png");
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_TRUE(fs::exists(cwd() / "shot.png"));
}

TEST_F(PlayCommandTest, ALevelIsPlayedWithoutMovingTheSavedLevelUnlessAsked) {
    // 75 lies beyond the 60 authored levels, so the saved level and not the authored count sets
    // the upper limit below.
    SaveLevel(75);
    const std::string shot = "play --frames 5 --screenshot shot.png ";
    Outcome r = Tessel(DataDir() + shot + "--level 3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SavedLevel(), 75);

    // Past the authored levels the limit is the level the player has reached.
    r = Tessel(DataDir() + shot + "--level 75");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Tessel(DataDir() + shot + "--level 76");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("from 1 to 75"), std::string::npos) << r.err;
    EXPECT_EQ(SavedLevel(), 75);

    // Kept last because it overwrites the stored 75 that the checks above depend on.
    r = Tessel(DataDir() + shot + "--level 3 --save-level");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SavedLevel(), 3);
}
#endif

}  // namespace
}  // namespace tessel
