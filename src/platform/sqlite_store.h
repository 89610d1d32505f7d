#pragma once
// The player store on disk: one SQLite database in WAL mode. Every write outside a group is its
// own committed transaction, and a group (BeginTransaction ... CommitTransaction) is one, so a
// process killed right after a write or a group still finds it on reopen; Flush() additionally
// makes it survive a power cut. A write that fails loses its whole group; both are reported
// through Problem() and LostWrites().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessel {
namespace detail {
struct SqliteStatements;
}

class SqliteStore : public KeyValueStore {
public:
    // Creates the parent directories. A file that is not a usable database is renamed aside
    // (never deleted or overwritten) and a fresh store is started. nullptr, with a log line,
    // when no database can be opened there at all; then `whyNot`, if given, receives a short
    // reason fit to show the player.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file,
                                             std::string* whyNot = nullptr);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<float> FindFloat(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    std::optional<std::int64_t> FindInt64(std::string_view key) const override;
    void SetInt64(std::string_view key, std::int64_t value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override;

    // Groups nest by joining the outermost, which alone commits. A failed write inside a group
    // rolls the group back at once and the rest of its writes are dropped, so that a group is
    // never stored in part; reads then see what storage holds.
    void BeginTransaction() override;
    void CommitTransaction() override;

    std::optional<std::string> Problem() const override { return problem_; }
    std::uint64_t LostWrites() const override { return lostWrites_; }

    const std::filesystem::path& file() const { return file_; }
    // Runs after every write that reached the database file: each write outside a group, each
    // group once, at its outermost commit. Lost writes and rolled-back groups do not count.
    void SetCommitListener(std::function<void()> listener) { onCommit_ = std::move(listener); }

private:
    enum class Kind { Int = 1, Float = 2, Text = 3 };

    SqliteStore(std::filesystem::path file, sqlite3* db,
                std::unique_ptr<detail::SqliteStatements> statements);

    // Steps the select for key; on a row of the wanted kind calls read(stmt) and returns true.
    template <typename Read>
    bool Select(std::string_view key, Kind kind, Read&& read) const;
    template <typename Bind>
    void Upsert(std::string_view key, Kind kind, Bind&& bind);
    // Steps a write statement; false when the write was dropped or did not reach storage.
    bool StepWrite(sqlite3_stmt* stmt, const char* what, std::string_view key);
    void WriteLost(const std::string& what);
    void RollBackGroup();
    void ReportError(const char* what, std::string_view key) const;
    void Committed();

    std::filesystem::path file_;
    sqlite3* db_;
    std::unique_ptr<detail::SqliteStatements> statements_;
    int depth_ = 0;
    bool groupLost_ = false;
    bool flushPending_ = false;
    std::optional<std::string> problem_;
    std::uint64_t lostWrites_ = 0;
    std::function<void()> onCommit_;
};

}  // namespace tessel
