// The cost of one saved-value write and read through UserData and SqliteStore, against the
// same upsert and select issued directly on prepared SQLite statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "data/user_data.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"
#include "platform/temp_dir.h"

namespace {

using tessel::UserData;

// The store is declared after the temporary directory, so it is destroyed first. If opening fails,
// the return comes before any store is installed, so there is nothing to undo.
void BM_UserDataIntWriteRead_Sqlite(benchmark::State& state) {
    tessel::TempDir dir;
    auto store = tessel::SqliteStore::Open(dir.path() / "player.db");
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    tessel::InstallStore(store.get());
    int i = 0;
    for (auto _ : state) {
        // The value rises by one each pass (1, 2, 3, ...), so no write repeats the value already
        // stored.
        UserData::coin = ++i;
        int coin = UserData::coin;
        benchmark::DoNotOptimize(coin);
    }
    // Uninstalled while the store still exists: the `unique_ptr` here owns it and destroys it on
    // return.
    tessel::InstallStore(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserDataIntWriteRead_Sqlite);

// The same table, pragmas and statements as SqliteStore, without any of its layers.
void BM_RawSqliteUpsertSelect(benchmark::State& state) {
    tessel::TempDir dir;
    sqlite3* db = nullptr;
    std::string file = (dir.path() / "raw.db").string();
    // `||` runs the setup SQL only on a database that opened. The close below serves both
    // failures, as SQLite can return a handle even when opening fails.
    if (sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                     " WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    // Both statements are prepared once, outside the timed loop. The first pass inserts the row;
    // later ones hit the key conflict and update it, so the table stays at one row.
    sqlite3_prepare_v3(db,
                       "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
                       "UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    sqlite3_prepare_v3(db, "SELECT kind, value FROM kv WHERE key = ?1", -1,
                       SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    static constexpr char kKey[] = "keyCoin";
    int i = 0;
    for (auto _ : state) {
        // The length leaves out the terminating zero: 8 - 1 = 7 bytes. `SQLITE_STATIC` makes
        // SQLite keep the pointer without copying, which the static array allows.
        sqlite3_bind_text(upsert, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 1);
        sqlite3_bind_int(upsert, 3, ++i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
        // A statement that has been stepped must be reset before it can be bound again.
        sqlite3_reset(upsert);
        sqlite3_bind_text(select, 1, kKey, sizeof kKey - 1, SQLITE_STATIC);
        int coin = 0;
        if (sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == 1) {
            coin = sqlite3_column_int(select, 1);
        }
        // The select stops on its row, not at the end, so this reset also closes its read
        // transaction before the next upsert.
        sqlite3_reset(select);
        benchmark::DoNotOptimize(coin);
    }
    // Finalized before the close, since `sqlite3_close` refuses a connection with live statements.
    sqlite3_finalize(upsert);
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSqliteUpsertSelect);

// For scale: the same property against the in-memory store.
void BM_UserDataIntWriteRead_Memory(benchmark::State& state) {
    tessel::MemoryStore store;
    tessel::InstallStore(&store);
    int i = 0;
    for (auto _ : state) {
        UserData::coin = ++i;
        int coin = UserData::coin;
        benchmark::DoNotOptimize(coin);
    }
    tessel::InstallStore(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserDataIntWriteRead_Memory);

}  // namespace
