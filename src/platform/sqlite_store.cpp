#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/data_dir.h"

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
        // Closing would checkpoint the log into the main file and delete it: the files stay
        // as they were found, whether they are kept aside or tried again later.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// Opens the store the ordinary way, write-ahead log included: only that view tells a sound
// store from a damaged one, since a main file caught mid-checkpoint makes sense only together
// with its log. The checks come before anything is written, so a file judged unreadable is
// kept aside exactly as it was found.
Attempt OpenChecked(const fs::path& file) {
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

    auto failure = [&](int code) { attempt.Fail(IsUnreadableFile(code), sqlite3_errmsg(db)); };
    std::string text;
    rc = FirstText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) {
        failure(rc);
        return attempt;
    }
    if (text != "ok") {
        attempt.Fail(true, "integrity check: " + text);
        return attempt;
    }
    rc = FirstText(db, "SELECT type FROM sqlite_schema WHERE lower(name) = 'kv'", text);
    if (rc != SQLITE_OK) {
        failure(rc);
        return attempt;
    }
    if (!text.empty() && text != "table") {
        attempt.Fail(true, "\"kv\" is a " + text);
        return attempt;
    }
    // A table "kv" of another shape belongs to some other program.
    if (!text.empty()) {
        for (const char* sql : {kSelect, kUpsert, kDelete}) {
            sqlite3_stmt* stmt = nullptr;
            rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            sqlite3_finalize(stmt);
            if (rc == SQLITE_OK) continue;
            if (rc == SQLITE_ERROR || IsUnreadableFile(rc)) {
                attempt.Fail(true, std::string("foreign table: ") + sqlite3_errmsg(db));
                return attempt;
            }
            failure(rc);
            return attempt;
        }
    }

    auto exec = [&](const char* sql) {
        char* error = nullptr;
        int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (code == SQLITE_OK) return true;
        std::string why = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        attempt.Fail(IsUnreadableFile(code), std::move(why));
        return false;
    };

#if defined(__EMSCRIPTEN__)
    // The browser keeps the folder as whole-file snapshots taken between frames, when no
    // transaction is open: a rollback journal leaves the database file complete at every such
    // moment, where a WAL would need the database and its log from the same instant.
    if (!exec("PRAGMA journal_mode=DELETE")) return attempt;
#else
    if (!exec("PRAGMA journal_mode=WAL")) return attempt;
#endif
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

// SQLite creates a database with the mode it finds for new files and gives its side files the
// mode of the database: a database made here for the owner alone keeps them all so. Files of
// older runs lose the access they had for others.
void MakeFileOwnerOnly(const fs::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return;
    MakeOwnerOnly(file);
    for (const char* suffix : kSideSuffixes) {
        fs::path side(file.native() + suffix);
        if (fs::exists(side, ec)) MakeOwnerOnly(side);
    }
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

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, std::string* whyNot) {
    auto fail = [&](std::string line, std::string reason) {
        engine::Debug::LogError(line);
        if (whyNot) *whyNot = std::move(reason);
        return nullptr;
    };
    std::error_code ec;
    if (file.has_parent_path()) {
        CreatePrivateDirectories(file.parent_path(), ec);
        if (ec) {
            return fail(fmt::format("Player store {}: cannot create its directory: {}",
                                    file.native(), ec.message()),
                        "cannot create the data folder: " + ec.message());
        }
    }

    std::string moveError;
    auto keepAside = [&](const std::string& reason) {
        fs::path aside = AsideName(file);
        if (!MoveAside(file, aside, moveError)) {
            engine::Debug::LogError(fmt::format(
                "Player store {} is not a usable database ({}) and could not be moved aside to "
                "{}: {}",
                file.native(), reason, aside.native(), moveError));
            if (whyNot)
                *whyNot = "the save file is damaged and cannot be moved aside: " + moveError;
            return false;
        }
        engine::Debug::LogError(fmt::format(
            "Player store {} is not a usable database ({}); kept it aside as {} and started a "
            "fresh store",
            file.native(), reason, aside.native()));
        return true;
    };

    MakeFileOwnerOnly(file);
    Attempt attempt = OpenChecked(file);
    if (!attempt.db && attempt.unreadable) {
        if (!keepAside(attempt.reason)) return nullptr;
        MakeFileOwnerOnly(file);
        attempt = OpenChecked(file);
    }
    if (!attempt.db) {
        return fail(
            fmt::format("Player store {} cannot be opened: {}", file.native(), attempt.reason),
            attempt.reason);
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

void SqliteStore::Committed() {
    if (!onCommit_) return;
    // A listener is the platform's business; a failure in it must not undo the player's write.
    try {
        onCommit_();
    } catch (const std::exception& e) {
        engine::Debug::LogError(
            fmt::format("Player store {}: commit listener failed: {}", file_.native(), e.what()));
    }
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
    StepWrite(stmt, "writing", key);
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
    StepWrite(stmt, "deleting", key);
}

bool SqliteStore::StepWrite(sqlite3_stmt* stmt, const char* what, std::string_view key) {
    // The group is lost already, and was reported when it was.
    if (depth_ > 0 && groupLost_) return false;
    if (sqlite3_step(stmt) == SQLITE_DONE) {
        if (depth_ == 0) Committed();
        return true;
    }
    std::string why = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    engine::Debug::LogError(
        fmt::format("Player store {}: {} \"{}\" failed: {}", file_.native(), what, key, why));
    problem_ = why;
    if (depth_ == 0) {
        ++lostWrites_;
        return false;
    }
    // SQLite may have rolled the transaction back already; if it has not, the group's earlier
    // writes must not be committed without this one. Either way the rest of the group would
    // otherwise be committed one by one, outside any transaction.
    groupLost_ = true;
    RollBackGroup();
    return false;
}

void SqliteStore::RollBackGroup() {
    if (sqlite3_get_autocommit(db_)) return;
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        engine::Debug::LogError(fmt::format("Player store {}: rolling back failed: {}",
                                            file_.native(), sqlite3_errmsg(db_)));
    }
}

void SqliteStore::BeginTransaction() {
    if (depth_++ > 0) return;
    groupLost_ = false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    // Written one by one instead, the group could be stored in part.
    problem_ = sqlite3_errmsg(db_);
    groupLost_ = true;
    engine::Debug::LogError(fmt::format("Player store {}: cannot start a group of writes: {}",
                                        file_.native(), *problem_));
    RollBackGroup();
}

void SqliteStore::CommitTransaction() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    if (groupLost_) {
        groupLost_ = false;
        ++lostWrites_;
    } else if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        Committed();
    } else {
        problem_ = sqlite3_errmsg(db_);
        ++lostWrites_;
        engine::Debug::LogError(fmt::format("Player store {}: saving a group of writes failed: {}",
                                            file_.native(), *problem_));
        // A commit that failed (a busy one in particular) can leave the transaction open.
        RollBackGroup();
    }
    if (flushPending_) {
        flushPending_ = false;
        Flush();
    }
}

void SqliteStore::Flush() {
    // A checkpoint cannot take what is not committed yet: flush when the group closes.
    if (depth_ > 0) {
        flushPending_ = true;
        return;
    }
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        engine::Debug::LogError(
            fmt::format("Player store {}: flush failed: {}", file_.native(), sqlite3_errmsg(db_)));
    }
}

}  // namespace tessel
