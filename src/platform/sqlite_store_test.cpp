#include "platform/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/sqlite_fault_vfs.h"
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

// What a second connection, as another process would, sees committed under a key.
std::optional<std::string> Committed(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM kv WHERE key = ?1", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            value = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Whether another connection can write now, i.e. this one holds no transaction open.
bool OthersCanWrite(const fs::path& file) {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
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

TEST_F(SqliteStoreTest, TheStoreAndTheFoldersItMakesAreTheOwnersAlone) {
    const mode_t saved = umask(022);
    const fs::path file = dir_.path() / "share" / "tessel" / "player.db";
    {
        auto store = SqliteStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("keyCoin", 3);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path p(file.native() + suffix);
            ASSERT_TRUE(fs::exists(p)) << p;
            EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write)
                << p;
        }
    }
    umask(saved);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_.path() / "share").permissions(), fs::perms::owner_all);

    // A store an older build left readable to all is taken back when opened.
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(store->FindInt("keyCoin"), 3);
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

// How a forked child ended: whether it told the parent it had done its work, and its status.
struct ChildEnd {
    bool told = false;
    int status = 0;
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

// Runs `work` in a forked child, which then tells the parent through a pipe and runs `then`
// (expected to end in SIGKILL) or, without one, waits for the parent to kill it. The child
// never returns, so nothing it opened is closed or flushed on the way out.
ChildEnd RunInChildUntilKilled(const std::function<void()>& work,
                               const std::function<void()>& then = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(fds[0]);
        work();
        const char marker = 'w';
        if (write(fds[1], &marker, 1) != 1) _exit(3);
        if (then) {
            then();
            _exit(4);
        }
        for (;;) pause();
    }
    close(fds[1]);
    char marker = 0;
    ChildEnd end;
    end.told = read(fds[0], &marker, 1) == 1;
    close(fds[0]);
    if (!then) kill(child, SIGKILL);
    if (waitpid(child, &end.status, 0) != child) end.status = 0;
    return end;
}

// The child writes, reports through the pipe, and is killed without any chance to close or
// flush; every committed write must be there when the parent reopens the file.
TEST_F(SqliteStoreTest, CommittedWritesSurviveSigkill) {
    constexpr int kCount = 150;
    std::unique_ptr<SqliteStore> childStore;  // the child's, never closed
    const ChildEnd end = RunInChildUntilKilled([&] {
        childStore = SqliteStore::Open(File());
        if (!childStore) _exit(2);
        for (int i = 0; i < kCount; ++i) {
            childStore->SetInt(fmt::format("int{}", i), i * 7 - 300);
            childStore->SetFloat(fmt::format("float{}", i), static_cast<float>(i) / 8.0f);
            childStore->SetString(fmt::format("text{}", i), fmt::format("value {}", i));
        }
    });
    ASSERT_TRUE(end.told) << "child exited early with status " << end.status;
    ASSERT_TRUE(end.killed()) << "status " << end.status;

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

TEST_F(SqliteStoreTest, NestedGroupsCommitOnceWhenTheOutermostCloses) {
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    InstallStore(store.get());
    {
        StoreTransaction outer;
        store->SetInt("keyCoin", 15);
        {
            StoreTransaction inner;
            store->SetInt("keyLevel", 4);
        }
        // The inner scope joined the outer one: nothing is committed yet, though this
        // connection reads its own writes.
        EXPECT_EQ(Committed(File(), "keyLevel"), std::nullopt);
        EXPECT_EQ(Committed(File(), "keyCoin"), std::nullopt);
        EXPECT_EQ(store->FindInt("keyLevel"), 4);
        store->SetInt("keyScore", 10);
    }
    InstallStore(nullptr);
    EXPECT_EQ(Committed(File(), "keyCoin"), "15");
    EXPECT_EQ(Committed(File(), "keyLevel"), "4");
    EXPECT_EQ(Committed(File(), "keyScore"), "10");
    EXPECT_TRUE(OthersCanWrite(File()));
    // An unmatched close changes nothing and writes go on committing one by one.
    store->CommitTransaction();
    store->SetInt("keyHeart", 3);
    EXPECT_EQ(Committed(File(), "keyHeart"), "3");
    EXPECT_EQ(store->LostWrites(), 0u);
    EXPECT_EQ(store->Problem(), std::nullopt);
}

TEST_F(SqliteStoreTest, FlushInsideAGroupTakesTheGroupIntoTheMainFile) {
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    store->BeginTransaction();
    store->SetString("SeasonMasterData", "{\"day\":3}");
    store->Flush();
    store->CommitTransaction();

    fs::path copy = dir_.path() / "copy.db";
    fs::copy_file(File(), copy);
    auto reopened = SqliteStore::Open(copy);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->FindString("SeasonMasterData"), "{\"day\":3}");
}

// A process killed inside a group leaves none of it; one killed right after leaves all of it.
TEST_F(SqliteStoreTest, AGroupSurvivesAKillWholeOrNotAtAll) {
    for (bool closeGroup : {false, true}) {
        SCOPED_TRACE(closeGroup ? "killed after the group" : "killed inside the group");
        fs::remove(File());
        std::unique_ptr<SqliteStore> childStore;
        const ChildEnd end = RunInChildUntilKilled([&] {
            childStore = SqliteStore::Open(File());
            if (!childStore) _exit(2);
            childStore->SetInt("keyCoin", 5);
            childStore->BeginTransaction();
            childStore->SetInt("keyCoin", 10);
            childStore->SetInt("keyLevel", 2);
            childStore->BeginTransaction();
            childStore->SetInt("keySpinTicket", 1);
            childStore->CommitTransaction();
            if (closeGroup) childStore->CommitTransaction();
        });
        ASSERT_TRUE(end.told) << "child exited early with status " << end.status;
        ASSERT_TRUE(end.killed()) << "status " << end.status;

        auto store = SqliteStore::Open(File());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->FindInt("keyCoin"), closeGroup ? 10 : 5);
        EXPECT_EQ(store->FindInt("keyLevel"), closeGroup ? std::optional(2) : std::nullopt);
        EXPECT_EQ(store->FindInt("keySpinTicket"), closeGroup ? std::optional(1) : std::nullopt);
    }
}

// A full disk at some point of a group: nothing of the group is stored, the loss is reported,
// and the connection is free for the writes that follow.
TEST_F(SqliteStoreTest, AWriteThatFailsLosesItsWholeGroupAndIsReported) {
    enum class FailAt { Commit, Write, Alone };
    for (FailAt at : {FailAt::Commit, FailAt::Write, FailAt::Alone}) {
        SCOPED_TRACE(static_cast<int>(at));
        TempDir dir;
        const fs::path file = dir.path() / "player.db";
        FaultVfs vfs;
        auto store = SqliteStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("keyCoin", 5);
        engine::MemoryLogSink log;

        if (at == FailAt::Alone) {
            FaultVfs::diskFull = true;
            store->SetInt("keyCoin", 10);
            FaultVfs::diskFull = false;
        } else {
            store->BeginTransaction();
            store->SetInt("keyCoin", 10);
            if (at == FailAt::Write) {
                // Larger than the page cache: the write itself has to reach the disk.
                FaultVfs::diskFull = true;
                store->SetString("keyBig", std::string(6 * 1024 * 1024, 'x'));
                FaultVfs::diskFull = false;
                // Would be committed on its own if the group went on without a transaction.
                store->SetInt("keyLevel", 2);
                EXPECT_EQ(store->FindInt("keyCoin"), 5);
            } else {
                store->SetInt("keyLevel", 2);
                FaultVfs::diskFull = true;
            }
            store->CommitTransaction();
            FaultVfs::diskFull = false;
        }

        EXPECT_EQ(store->LostWrites(), 1u);
        ASSERT_TRUE(store->Problem().has_value());
        EXPECT_NE(store->Problem()->find("full"), std::string::npos) << *store->Problem();
        EXPECT_GE(CountErrors(log), 1);
        EXPECT_TRUE(OthersCanWrite(file));

        store->SetInt("keyHeart", 4);
        EXPECT_EQ(store->LostWrites(), 1u);
        store.reset();
        auto reopened = SqliteStore::Open(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->FindInt("keyCoin"), 5);
        EXPECT_FALSE(reopened->HasKey("keyLevel"));
        EXPECT_FALSE(reopened->HasKey("keyBig"));
        EXPECT_EQ(reopened->FindInt("keyHeart"), 4);
    }
}

// The browser build copies the folder to persistent storage after each commit, so the listener
// must fire exactly when something new is in the file, and only then.
TEST_F(SqliteStoreTest, TheCommitListenerHearsEachCommittedWriteAndGroupOnce) {
    FaultVfs vfs;
    auto store = SqliteStore::Open(File());
    ASSERT_NE(store, nullptr);
    int commits = 0;
    std::optional<int> seenOnDisk;
    store->SetCommitListener([&] {
        ++commits;
        // What another reader finds at this moment: the write is already in the file.
        auto v = Committed(File(), "keyCoin");
        seenOnDisk = v ? std::optional<int>(std::stoi(*v)) : std::nullopt;
    });

    store->SetInt("keyCoin", 1);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(seenOnDisk, 1);

    store->BeginTransaction();
    store->SetInt("keyCoin", 2);
    store->BeginTransaction();
    store->SetInt("keyLevel", 3);
    store->CommitTransaction();
    store->DeleteKey("keyHeart");
    EXPECT_EQ(commits, 1) << "nothing is committed before the outermost group closes";
    store->CommitTransaction();
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(seenOnDisk, 2);

    // Lost writes, alone or in a group, are not commits.
    FaultVfs::diskFull = true;
    store->SetInt("keyCoin", 4);
    FaultVfs::diskFull = false;
    store->BeginTransaction();
    store->SetInt("keyCoin", 5);
    FaultVfs::diskFull = true;
    store->CommitTransaction();
    FaultVfs::diskFull = false;
    EXPECT_EQ(store->LostWrites(), 2u);
    EXPECT_EQ(commits, 2);

    // A listener that throws leaves the write saved and the store working.
    store->SetCommitListener([] { throw std::runtime_error("sync failed"); });
    engine::MemoryLogSink log;
    store->SetInt("keyCoin", 6);
    EXPECT_EQ(store->FindInt("keyCoin"), 6);
    EXPECT_EQ(store->LostWrites(), 2u);
    EXPECT_EQ(CountErrors(log), 1);
}

TEST_F(SqliteStoreTest, AStoreThatCannotOpenSaysWhy) {
    fs::create_directory(File());  // a folder where the file should be
    std::string why;
    EXPECT_EQ(SqliteStore::Open(File(), &why), nullptr);
    EXPECT_FALSE(why.empty());

    WriteBytes(dir_.path() / "blocker", "x");
    why.clear();
    EXPECT_EQ(SqliteStore::Open(dir_.path() / "blocker" / "player.db", &why), nullptr);
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
}

// Kills the child (or gives it a full disk, then kills it) at a chosen write of a checkpoint
// into the main file, which then holds a mix of old and new pages; only the write-ahead log
// makes sense of it. Each round changes the tree's shape (new keys everywhere, deletions,
// growth) so that the main file alone would read as malformed.
TEST_F(SqliteStoreTest, StoreInterruptedMidCheckpointOpensWithEveryValue) {
    constexpr int kBaseKeys = 700;
    constexpr int kRounds = 12;
    std::map<std::string, std::string> model;
    auto value = [](int round, int i) {
        return fmt::format("{}:{}:", round, i) +
               std::string(1500 + (i * 37 + round * 11) % 900, 'a' + (i + round) % 26);
    };
    // Keys spread over the whole tree, so every round splits and rewrites pages throughout.
    auto keyFor = [](int i) {
        return fmt::format("k{:08x}", static_cast<unsigned>(i) * 2654435761u);
    };
    {
        auto store = SqliteStore::Open(File());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kBaseKeys; ++i) {
            model[keyFor(i)] = value(0, i);
            store->SetString(keyFor(i), model[keyFor(i)]);
        }
    }
    ASSERT_GT(fs::file_size(File()), 1536u * 1024);

    int nextKey = kBaseKeys;
    for (int round = 1; round <= kRounds; ++round) {
        // What the child commits this round, all before its checkpoint starts.
        std::vector<std::pair<std::string, std::optional<std::string>>> writes;
        for (int n = 0; n < 40; ++n, ++nextKey)
            writes.emplace_back(keyFor(nextKey), value(round, nextKey));
        for (int n = 0; n < 80; ++n) {
            int i = (round * 131 + n * 7) % nextKey;
            writes.emplace_back(keyFor(i),
                                n % 4 == 0 ? std::nullopt : std::optional(value(round, i)));
        }
        const bool fullDisk = round % 3 == 0;
        const long stopAt = 1 + (round * 23) % 90;

        std::optional<FaultVfs> vfs;  // the child's
        std::unique_ptr<SqliteStore> childStore;
        const ChildEnd end = RunInChildUntilKilled(
            [&] {
                vfs.emplace();
                childStore = SqliteStore::Open(File());
                if (!childStore) _exit(2);
                for (const auto& [key, text] : writes) {
                    if (text) {
                        childStore->SetString(key, *text);
                    } else {
                        childStore->DeleteKey(key);
                    }
                }
            },
            [&] {
                FaultVfs::mainWrites = 0;
                if (fullDisk) {
                    FaultVfs::fullFromMainWrite = stopAt;
                    childStore->Flush();
                    kill(getpid(), SIGKILL);
                }
                FaultVfs::killBeforeMainWrite = stopAt;
                childStore->Flush();  // returning: the checkpoint ended before the chosen write
            });
        ASSERT_TRUE(end.told) << "round " << round << ": child stopped early, status "
                              << end.status;
        ASSERT_TRUE(end.killed()) << "round " << round << ": status " << end.status;
        for (const auto& [key, text] : writes) {
            if (text) {
                model[key] = *text;
            } else {
                model.erase(key);
            }
        }

        engine::MemoryLogSink log;
        auto store = SqliteStore::Open(File());
        ASSERT_NE(store, nullptr) << "round " << round;
        EXPECT_EQ(CountErrors(log), 0) << "round " << round << ": " << log.lines().front().text;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << "round " << round << " kept " << entry.path() << " aside";
        }
        int wrong = 0;
        for (const auto& [key, text] : model) wrong += store->FindString(key) != text;
        ASSERT_EQ(wrong, 0) << "round " << round;
    }
}

}  // namespace
}  // namespace tessel
