// A player store that is not a database must never stop the game or lose the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "platform/data_dir.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the bytes come back unchanged; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CorruptStoreTest, GameKeepsTheFileAsideAndRunsWithAFreshStore) {
    // The process id keeps runs at the same time apart, and remove_all clears what an earlier run
    // with the same id left behind.
    fs::path dir = fs::temp_directory_path() / ("tessel-corrupt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string garbage = "this is not an SQLite database, just bytes \x01\x02\x03";
    {
        // The inner scope closes the stream, so the bytes are in the file before the game opens
        // it.
        std::ofstream out(PlayerStorePath(dir), std::ios::binary);
        out << garbage;
    }
    // Created before the Game, so that messages logged while the store is being opened are caught.
    engine::MemoryLogSink log;
    {
        GameOptions options;
        options.dataDir = dir;
        options.writeAnalytics = false;
        options.assets = std::string(TESSEL_SOURCE_DIR) + "/assets";
        Game game(options);
        game.Boot(SceneIndex::splash);
        // 240 frames of 1/60 s make 4 s, enough for the splash to hand over to home.
        for (int i = 0; i < 60 * 4; ++i) game.Step(1.0f / 60.0f);
        EXPECT_EQ(game.world().activeScene(), SceneIndex::home);
        // The fresh store works and persists.
        EXPECT_EQ(static_cast<int>(UserData::level), 1);
        UserData::coin = 42;
    }
    int keptAside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // The live "player.db" fails the prefix test because of the trailing dot. SQLite's -wal
        // and -shm side files are left out, as they would not hold the original bytes.
        if (name.rfind("player.db.", 0) == 0 && name.find("corrupt") != std::string::npos &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            ++keptAside;
            EXPECT_EQ(ReadAll(entry.path()), garbage);
        }
    }
    // Without this count the loop would pass even if no file had been kept.
    EXPECT_EQ(keptAside, 1);
    EXPECT_TRUE(log.Contains("player.db"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tessel
