/*
 * Runs a ShadowStore over a saved store and looks at both sides after each change: shadowed keys
 * must differ between them, other keys must match. The last test uses a real database file and
 * reopens it to see what was kept.
 */
#include "platform/shadow_store.h"

#include <gtest/gtest.h>

#include "platform/sqlite_store.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

TEST(ShadowStoreTest, ShadowedKeysReadTheSavedValueUntilWrittenAndNeverReachIt) {
    MemoryStore saved;
    saved.SetInt("keyLevel", 12);
    saved.SetInt("keyCoin", 40);
    ShadowStore run(saved, {"keyLevel"});

    EXPECT_EQ(run.GetInt("keyLevel", 1), 12);
    run.SetInt("keyLevel", 3);
    EXPECT_EQ(run.GetInt("keyLevel", 1), 3);
    // Reads back the run's own 3, not the saved 12, so the result is 4 and not 13.
    run.SetInt("keyLevel", run.GetInt("keyLevel", 1) + 1);
    EXPECT_EQ(run.GetInt("keyLevel", 1), 4);
    EXPECT_EQ(saved.GetInt("keyLevel", 1), 12);

    // Everything else is the saved store itself.
    run.SetInt("keyCoin", run.GetInt("keyCoin", 0) + 5);
    run.SetString("keyName", "Ana");
    EXPECT_EQ(saved.GetInt("keyCoin", 0), 45);
    EXPECT_EQ(saved.GetString("keyName", ""), "Ana");
}

TEST(ShadowStoreTest, DeletingOrRetypingAShadowedKeyStaysInTheRun) {
    MemoryStore saved;
    saved.SetInt("keyLevel", 12);
    ShadowStore run(saved, {"keyLevel", "keyMode"});

    EXPECT_TRUE(run.HasKey("keyLevel"));
    run.DeleteKey("keyLevel");
    EXPECT_FALSE(run.HasKey("keyLevel"));
    // The fallback of 1 comes back, not the saved 12.
    EXPECT_EQ(run.GetInt("keyLevel", 1), 1);
    EXPECT_EQ(saved.GetInt("keyLevel", 1), 12);

    run.SetString("keyLevel", "x");
    // The saved store still has an int under this key; finding none shows that the read no longer
    // falls through to it.
    EXPECT_EQ(run.FindInt("keyLevel"), std::nullopt);
    EXPECT_EQ(run.FindString("keyLevel"), "x");
    EXPECT_EQ(saved.FindString("keyLevel"), std::nullopt);

    // A shadowed key the saved store never had is absent until written.
    EXPECT_FALSE(run.HasKey("keyMode"));
    run.SetFloat("keyMode", 0.5f);
    EXPECT_EQ(run.FindFloat("keyMode"), 0.5f);
    EXPECT_FALSE(saved.HasKey("keyMode"));
}

TEST(ShadowStoreTest, TransactionsAndFlushReachTheDatabase) {
    TempDir dir;
    const auto path = dir.path() / "player.db";
    {
        // The inner scope destroys `run` and then the database before the file is opened again, so
        // the checks read what was stored.
        auto db = SqliteStore::Open(path);
        ASSERT_TRUE(db);
        db->SetInt("keyLevel", 9);
        ShadowStore run(*db, {"keyLevel"});
        run.BeginTransaction();
        run.SetInt("keyCoin", 7);
        // Made inside the transaction, yet it goes to memory, so the file keeps 9.
        run.SetInt("keyLevel", 2);
        run.CommitTransaction();
        run.Flush();
    }
    auto reopened = SqliteStore::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("keyCoin", 0), 7);
    EXPECT_EQ(reopened->GetInt("keyLevel", 1), 9);
}

}  // namespace
}  // namespace tessel
