#include "platform/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int CountErrors(const engine::MemoryLogSink& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.level == engine::LogLevel::Error;
    return n;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    void TearDown() override { engine::WallClock::Reset(); }
    fs::path File() const { return dir_.path() / "player.db"; }

    TempDir dir_;
};

TEST_F(SqliteStoreTest, CreatesMissingParentDirectories) {
    fs::path file = dir_.path() / "a" / "b" / "player.db";
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("keyLevel", 3);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(SqliteStoreTest, ValuesAndTheirTypesSurviveReopening) {
    {
        auto store = SqliteStore::Open(File());
        ASSERT_NE(store, nullptr);
        store->SetInt("keyCoin", 250);
        store->SetFloat("keyVolume", 0.75f);
        store->SetString("keyDateActive", "2027-01-29");
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
        store->SetInt64("keyHeartTimeUnlimit", 4'102'444'800);  // 2100-01-01
        store->SetInt("keyHeartTimeReduce", 1'800'000'000);
    }
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->FindInt("keyCoin"), 250);
    EXPECT_EQ(store->FindFloat("keyVolume"), 0.75f);
    EXPECT_EQ(store->FindString("keyDateActive"), "2027-01-29");
    EXPECT_EQ(store->FindString("keyCoin"), std::nullopt);
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_EQ(store->FindInt64("keyHeartTimeUnlimit"), 4'102'444'800);
    EXPECT_EQ(store->FindInt64("keyHeartTimeReduce"), 1'800'000'000);
}

TEST_F(SqliteStoreTest, FlushPutsEverythingIntoTheMainFile) {
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    store->SetInt("keyCoin", 99);
    store->SetString("keyRankListName", "Bees");
    store->Flush();

    // A copy of the main file alone, without its write-ahead log, must already hold the values.
    fs::path copy = dir_.path() / "copy.db";
    fs::copy_file(File(), copy);
    auto reopened = SqliteStore::Open(copy);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->FindInt("keyCoin"), 99);
    EXPECT_EQ(reopened->FindString("keyRankListName"), "Bees");
}

TEST_F(SqliteStoreTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    WriteBytes(File(), "");
    engine::MemoryLogSink log;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    store->SetInt("keyLevel", 2);
    EXPECT_EQ(store->FindInt("keyLevel"), 2);
    EXPECT_EQ(CountErrors(log), 0);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("player.db", 0), 0u) << entry.path();
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
}

TEST_F(SqliteStoreTest, GarbageFileIsKeptAsideWithItsBytesAndAFreshStoreStarts) {
    engine::WallClock::SetFixed(1800000000.5);
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    const std::string strayWal = "not a write-ahead log";
    WriteBytes(File(), garbage);
    WriteBytes(dir_.path() / "player.db-wal", strayWal);
    // A file already holding the first aside name must not be touched.
    const fs::path taken = dir_.path() / "player.db.corrupt-1800000000";
    WriteBytes(taken, "older keepsake");

    engine::MemoryLogSink log;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);

    const fs::path aside = dir_.path() / "player.db.corrupt-1800000000-1";
    EXPECT_TRUE(ReadBytes(aside) == garbage);
    EXPECT_EQ(ReadBytes(fs::path(aside.native() + "-wal")), strayWal);
    EXPECT_EQ(ReadBytes(taken), "older keepsake");

    ASSERT_EQ(CountErrors(log), 1);
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find(File().native()), std::string::npos) << line;
    EXPECT_NE(line.find(aside.native()), std::string::npos) << line;

    EXPECT_FALSE(store->HasKey("keyCoin"));
    store->SetInt("keyCoin", 5);
    store.reset();
    auto reopened = SqliteStore::Open(File());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->FindInt("keyCoin"), 5);
    EXPECT_EQ(CountErrors(log), 1);
}

TEST_F(SqliteStoreTest, DamagedDatabaseIsKeptAside) {
    {
        auto store = SqliteStore::Open(File());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 300; ++i) {
            store->SetString(fmt::format("k{}", i), std::string(900, 'v'));
        }
    }
    std::string bytes = ReadBytes(File());
    ASSERT_GT(bytes.size(), 4u * 4096u);
    // Keep the header page, wreck the b-tree pages behind it.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(File(), bytes);

    engine::WallClock::SetFixed(1700000000);
    engine::MemoryLogSink log;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(ReadBytes(dir_.path() / "player.db.corrupt-1700000000") == bytes);
    EXPECT_EQ(CountErrors(log), 1);
    EXPECT_FALSE(store->HasKey("k0"));
}

TEST_F(SqliteStoreTest, ForeignDatabaseIsKeptAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string original = ReadBytes(File());

    engine::WallClock::SetFixed(1700000000);
    engine::MemoryLogSink log;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(ReadBytes(dir_.path() / "player.db.corrupt-1700000000") == original);
    EXPECT_EQ(CountErrors(log), 1);
    store->SetInt("keyCoin", 1);
    EXPECT_EQ(store->FindInt("keyCoin"), 1);
}

TEST_F(SqliteStoreTest, UnusableLocationGivesNullAndALogLine) {
    // A regular file where the directory should be: nothing can be created beneath it.
    WriteBytes(dir_.path() / "blocker", "x");
    engine::MemoryLogSink log;
    EXPECT_EQ(SqliteStore::Open(dir_.path() / "blocker" / "player.db"), nullptr);
    EXPECT_EQ(CountErrors(log), 1);
    EXPECT_TRUE(log.Contains((dir_.path() / "blocker" / "player.db").native()));
    EXPECT_EQ(ReadBytes(dir_.path() / "blocker"), "x");
}

TEST_F(SqliteStoreTest, UnwritableDirectoryGivesNull) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through directory permissions";
    fs::path locked = dir_.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    engine::MemoryLogSink log;
    EXPECT_EQ(SqliteStore::Open(locked / "player.db"), nullptr);
    EXPECT_EQ(CountErrors(log), 1);
    fs::permissions(locked, fs::perms::owner_all);
}

// The child writes, reports through the pipe, and is killed without any chance to close or
// flush; every committed write must be there when the parent reopens the file.
TEST_F(SqliteStoreTest, CommittedWritesSurviveSigkill) {
    constexpr int kCount = 150;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto store = SqliteStore::Open(File());
        if (!store) _exit(2);
        for (int i = 0; i < kCount; ++i) {
            store->SetInt(fmt::format("int{}", i), i * 7 - 300);
            store->SetFloat(fmt::format("float{}", i), static_cast<float>(i) / 8.0f);
            store->SetString(fmt::format("text{}", i), fmt::format("value {}", i));
        }
        const char marker = 'w';
        if (write(fds[1], &marker, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(fds[1]);
    char marker = 0;
    ssize_t got = read(fds[0], &marker, 1);
    close(fds[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "child exited early with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    engine::MemoryLogSink log;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(store->FindInt(fmt::format("int{}", i)), i * 7 - 300) << i;
        EXPECT_EQ(store->FindFloat(fmt::format("float{}", i)), static_cast<float>(i) / 8.0f) << i;
        EXPECT_EQ(store->FindString(fmt::format("text{}", i)), fmt::format("value {}", i)) << i;
    }
    EXPECT_EQ(CountErrors(log), 0);
}

}  // namespace
}  // namespace tessel
