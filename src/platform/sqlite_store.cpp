#include "platform/sqlite_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/log.h"

namespace tessel {

struct detail::SqliteStatements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~SqliteStatements() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
    }
};

namespace {

namespace fs = std::filesystem;

// The kind column keeps the type a key was written with; SQLite's own value types cannot,
// because it turns a NaN float into NULL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, value FROM kv WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";

// The side files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// A bound string_view may have a null data pointer, which SQLite would store as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

bool IsUnreadableFile(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Verdict {
    enum { Usable, Unreadable, Failed } outcome = Usable;
    std::string reason;
};

// "file:" URI for a path, so that '?', '#' and '%' in directory names stay part of the path.
std::string FileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (unsigned char ch : file.native()) {
        if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            uri.push_back(static_cast<char>(ch));
        } else {
            uri += fmt::format("%{:02X}", ch);
        }
    }
    return uri + query;
}

// Runs one statement and returns its first column of its first row ("" for no row).
int FirstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Looks at an existing file without changing a byte of it or of its side files: a read-write
// connection would switch the header to WAL and, on closing, delete a -wal it cannot use.
Verdict Probe(const fs::path& file) {
    Verdict verdict;
    std::error_code ec;
    if (!fs::exists(file, ec) || fs::file_size(file, ec) == 0 || ec) return verdict;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(FileUri(file, "?immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    auto finish = [&](decltype(Verdict::outcome) outcome, std::string reason) {
        verdict.outcome = outcome;
        verdict.reason = std::move(reason);
        sqlite3_close_v2(db);
        return verdict;
    };
    if (rc != SQLITE_OK) {
        return finish(Verdict::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    auto failure = [&](int code) {
        return finish(IsUnreadableFile(code) ? Verdict::Unreadable : Verdict::Failed,
                      sqlite3_errmsg(db));
    };

    std::string text;
    rc = FirstText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return failure(rc);
    if (text != "ok") return finish(Verdict::Unreadable, "integrity check: " + text);

    rc = FirstText(db, "SELECT type FROM sqlite_schema WHERE lower(name) = 'kv'", text);
    if (rc != SQLITE_OK) return failure(rc);
    if (text.empty()) return finish(Verdict::Usable, "");
    if (text != "table") return finish(Verdict::Unreadable, "\"kv\" is a " + text);
    // A table "kv" of another shape belongs to some other program.
    for (const char* sql : {kSelect, kUpsert, kDelete}) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) {
            return finish(Verdict::Unreadable, std::string("foreign table: ") + sqlite3_errmsg(db));
        }
    }
    return finish(Verdict::Usable, "");
}

struct Attempt {
    sqlite3* db = nullptr;
    std::unique_ptr<detail::SqliteStatements> statements;
    // Set when the file itself is the problem; any other failure (permissions, locks, disk)
    // leaves the file where it is.
    bool unreadable = false;
    std::string reason;

    void Fail(bool fileIsBad, std::string why) {
        unreadable = fileIsBad;
        reason = std::move(why);
        statements.reset();
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

Attempt OpenReadWrite(const fs::path& file) {
    Attempt attempt;
    int rc =
        sqlite3_open_v2(file.c_str(), &attempt.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc);
        attempt.Fail(IsUnreadableFile(rc), std::move(why));
        return attempt;
    }
    sqlite3* db = attempt.db;
    sqlite3_busy_timeout(db, 2000);

    auto exec = [&](const char* sql) {
        char* error = nullptr;
        int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (code == SQLITE_OK) return true;
        std::string why = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        attempt.Fail(IsUnreadableFile(code), std::move(why));
        return false;
    };

    if (!exec("PRAGMA journal_mode=WAL")) return attempt;
    if (sqlite3_db_readonly(db, "main") == 1) {
        attempt.Fail(false, "the file is read-only");
        return attempt;
    }
    // In WAL mode NORMAL keeps every commit safe from a process crash without an fsync per
    // write; Flush() checkpoints for safety against power loss.
    if (!exec("PRAGMA synchronous=NORMAL")) return attempt;
    if (!exec(kSchema)) return attempt;

    attempt.statements = std::make_unique<detail::SqliteStatements>();
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        if (code == SQLITE_OK) return true;
        attempt.Fail(IsUnreadableFile(code), sqlite3_errmsg(db));
        return false;
    };
    if (!prepare(kSelect, &attempt.statements->select) ||
        !prepare(kUpsert, &attempt.statements->upsert) ||
        !prepare(kDelete, &attempt.statements->remove)) {
        return attempt;
    }
    return attempt;
}

bool AnyExists(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(base, ec) || ec) return true;
    for (const char* suffix : kSideSuffixes) {
        if (fs::exists(fs::path(base.native() + suffix), ec) || ec) return true;
    }
    return false;
}

// "<file>.corrupt-<unix time>", then "-1", "-2"... until nothing of that name exists.
fs::path AsideName(const fs::path& file) {
    auto now = static_cast<long long>(std::floor(engine::WallClock::NowSeconds()));
    std::string stem = fmt::format("{}.corrupt-{}", file.native(), now);
    fs::path candidate(stem);
    for (int n = 1; AnyExists(candidate); ++n) candidate = fs::path(fmt::format("{}-{}", stem, n));
    return candidate;
}

// Moves the database and its side files aside; false if any of them could not be moved.
bool MoveAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : kSideSuffixes) {
        fs::path side(file.native() + suffix);
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, fs::path(aside.native() + suffix), ec);
        if (ec) {
            error = fmt::format("{}: {}", side.native(), ec.message());
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            engine::Debug::LogError(fmt::format("Player store {}: cannot create its directory: {}",
                                                file.native(), ec.message()));
            return nullptr;
        }
    }

    auto keepAside = [&](const std::string& reason) {
        fs::path aside = AsideName(file);
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            engine::Debug::LogError(fmt::format(
                "Player store {} is not a usable database ({}) and could not be moved aside to "
                "{}: {}",
                file.native(), reason, aside.native(), moveError));
            return false;
        }
        engine::Debug::LogError(fmt::format(
            "Player store {} is not a usable database ({}); kept it aside as {} and started a "
            "fresh store",
            file.native(), reason, aside.native()));
        return true;
    };

    Verdict verdict = Probe(file);
    if (verdict.outcome == Verdict::Failed) {
        engine::Debug::LogError(
            fmt::format("Player store {} cannot be opened: {}", file.native(), verdict.reason));
        return nullptr;
    }
    bool movedAside = false;
    if (verdict.outcome == Verdict::Unreadable) {
        if (!keepAside(verdict.reason)) return nullptr;
        movedAside = true;
    }
    Attempt attempt = OpenReadWrite(file);
    // Damage the probe could not see (say, in the write-ahead log) shows up only now.
    if (!attempt.db && attempt.unreadable && !movedAside) {
        if (!keepAside(attempt.reason)) return nullptr;
        attempt = OpenReadWrite(file);
    }
    if (!attempt.db) {
        engine::Debug::LogError(
            fmt::format("Player store {} cannot be opened: {}", file.native(), attempt.reason));
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(
        new SqliteStore(file, attempt.db, std::move(attempt.statements)));
}

SqliteStore::SqliteStore(fs::path file, sqlite3* db,
                         std::unique_ptr<detail::SqliteStatements> statements)
    : file_(std::move(file)), db_(db), statements_(std::move(statements)) {}

SqliteStore::~SqliteStore() {
    statements_.reset();
    sqlite3_close_v2(db_);
}

void SqliteStore::ReportError(const char* what, std::string_view key) const {
    engine::Debug::LogError(fmt::format("Player store {}: {} \"{}\" failed: {}", file_.native(),
                                        what, key, sqlite3_errmsg(db_)));
}

template <typename Read>
bool SqliteStore::Select(std::string_view key, Kind kind, Read&& read) const {
    sqlite3_stmt* stmt = statements_->select;
    ResetOnExit reset{stmt};
    BindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        ReportError("reading", key);
        return false;
    }
    if (sqlite3_column_int(stmt, 0) != static_cast<int>(kind)) return false;
    read(stmt);
    return true;
}

template <typename Bind>
void SqliteStore::Upsert(std::string_view key, Kind kind, Bind&& bind) {
    sqlite3_stmt* stmt = statements_->upsert;
    ResetOnExit reset{stmt};
    BindText(stmt, 1, key);
    sqlite3_bind_int(stmt, 2, static_cast<int>(kind));
    bind(stmt);
    if (sqlite3_step(stmt) != SQLITE_DONE) ReportError("writing", key);
}

std::optional<int> SqliteStore::FindInt(std::string_view key) const {
    std::optional<std::int64_t> value = FindInt64(key);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<std::int64_t> SqliteStore::FindInt64(std::string_view key) const {
    std::int64_t value = 0;
    if (!Select(key, Kind::Int, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 1); })) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> SqliteStore::FindFloat(std::string_view key) const {
    float value = 0;
    bool found = Select(key, Kind::Float, [&](sqlite3_stmt* s) {
        value = sqlite3_column_type(s, 1) == SQLITE_NULL
                    ? std::numeric_limits<float>::quiet_NaN()
                    : static_cast<float>(sqlite3_column_double(s, 1));
    });
    if (!found) return std::nullopt;
    return value;
}

std::optional<std::string> SqliteStore::FindString(std::string_view key) const {
    std::optional<std::string> value;
    Select(key, Kind::Text, [&](sqlite3_stmt* s) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 1));
        int size = sqlite3_column_bytes(s, 1);
        value.emplace(text ? text : "", text ? static_cast<std::size_t>(size) : 0);
    });
    return value;
}

void SqliteStore::SetInt(std::string_view key, int value) {
    Upsert(key, Kind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SqliteStore::SetInt64(std::string_view key, std::int64_t value) {
    Upsert(key, Kind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    Upsert(key, Kind::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Upsert(key, Kind::Text, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

bool SqliteStore::HasKey(std::string_view key) const {
    sqlite3_stmt* stmt = statements_->select;
    ResetOnExit reset{stmt};
    BindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportError("looking up", key);
    return rc == SQLITE_ROW;
}

void SqliteStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* stmt = statements_->remove;
    ResetOnExit reset{stmt};
    BindText(stmt, 1, key);
    if (sqlite3_step(stmt) != SQLITE_DONE) ReportError("deleting", key);
}

void SqliteStore::Flush() {
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        engine::Debug::LogError(
            fmt::format("Player store {}: flush failed: {}", file_.native(), sqlite3_errmsg(db_)));
    }
}

}  // namespace tessel
