#pragma once
// The player store on disk: one SQLite database in WAL mode. Every write is its own committed
// transaction, so a process killed right after a write still finds the value on reopen;
// Flush() additionally makes it survive a power cut.
#include <filesystem>
#include <memory>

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
    // when no database can be opened there at all.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);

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

    const std::filesystem::path& file() const { return file_; }

private:
    enum class Kind { Int = 1, Float = 2, Text = 3 };

    SqliteStore(std::filesystem::path file, sqlite3* db,
                std::unique_ptr<detail::SqliteStatements> statements);

    // Steps the select for key; on a row of the wanted kind calls read(stmt) and returns true.
    template <typename Read>
    bool Select(std::string_view key, Kind kind, Read&& read) const;
    template <typename Bind>
    void Upsert(std::string_view key, Kind kind, Bind&& bind);
    void ReportError(const char* what, std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_;
    std::unique_ptr<detail::SqliteStatements> statements_;
};

}  // namespace tessel
