#include "engine/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/pref_trace.h"
#include "engine/prefs/read_snapshot.h"

namespace ob {
namespace {

// The kind column says which setter wrote the value; a read of another kind yields the default.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

// `value` has no declared type, so SQLite keeps each value exactly as bound (integer, real or text).
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kSelectSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kHasSql = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kPutSql = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)";

// Waits for another connection (a second game instance) before giving up on a lock.
constexpr int kBusyTimeoutMs = 2000;

/// Why an open attempt failed, and whether a fresh file in its place could help.
struct OpenError {
    std::string reason;
    bool damaged = false;  // the file fails its integrity check, or is no database at all
    bool busy = false;     // another connection held a lock: trying again can help
};

// Two first runs at once race to set the journal mode, and SQLite answers one of them "busy" without
// waiting: the open is tried again a few times, a little later each time.
constexpr int kOpenAttempts = 8;
constexpr int kOpenRetryBaseMs = 25;

// The write failed for space (a full disk or a size limit): a checkpoint can free the log's pages.
bool isSpaceFailure(int rc) { return (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR; }

// Binds text without copying; safe because every use resets and clears the bindings before returning.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

/// Resets a kept statement when a call is done with it.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StmtUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

}  // namespace

/// One connection in WAL mode with its prepared statements, kept for the store's lifetime.
struct SqlitePrefStore::Db {
    sqlite3* conn = nullptr;
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* hasStmt = nullptr;
    sqlite3_stmt* putStmt = nullptr;
    // A failing disk logs once per streak: the reads and the writes each until one of them works again
    // (reads that succeed between failing sets do not end the writes' streak).
    bool readsFailing = false;
    bool writesFailing = false;

    ~Db() {
        sqlite3_finalize(selectStmt);
        sqlite3_finalize(hasStmt);
        sqlite3_finalize(putStmt);
        sqlite3_close(conn);
    }

    /// Opens and checks the file; null with `error` set when it cannot be used.
    static std::unique_ptr<Db> open(const std::string& path, OpenError& error);

    bool hasKey(std::string_view key);
    /// Steps the lookup of `key`; true when its row holds `kind` stored as SQLite type `type`. The caller
    /// reads column 1 of selectStmt before the StmtUse goes.
    bool find(std::string_view key, int kind, int type);
    /// Replaces the key's row; `bindValue` binds parameter 3.
    template <class BindValue>
    void put(std::string_view key, int kind, BindValue bindValue);

private:
    // Only a file that is no database or is corrupt counts as damaged: anything else (a lock, a full
    // disk, a folder where the log cannot be made) says nothing against the file's content.
    OpenError fail(int rc, const char* what) const {
        return {std::string(what) + ": " + (conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc)),
                (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB,
                (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED};
    }
    bool setUp(OpenError& error);
    bool checkSchema(OpenError& error);
    void noteResult(int rc, bool& streak, const char* what, std::string_view key);
};

std::unique_ptr<SqlitePrefStore::Db> SqlitePrefStore::Db::open(const std::string& path, OpenError& error) {
    auto db = std::make_unique<Db>();
    // The store is used from the main thread only, so the connection needs no mutex of its own.
    int rc = sqlite3_open_v2(path.c_str(), &db->conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db->fail(rc, "cannot open");
        return nullptr;
    }
    // Until the file has passed its checks, closing must not delete its -wal and -shm: a damaged file is
    // moved aside with them, and its -wal may hold the latest sets.
    int keepWal = 1;
    sqlite3_file_control(db->conn, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
    if (!db->setUp(error)) return nullptr;
    keepWal = 0;
    sqlite3_file_control(db->conn, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
    return db;
}

bool SqlitePrefStore::Db::setUp(OpenError& error) {
    sqlite3_busy_timeout(conn, kBusyTimeoutMs);
    // A write-protected file opens read-only without complaint; every set would then fail.
    if (sqlite3_db_readonly(conn, "main") == 1) {
        error = {"the file is read-only"};
        return false;
    }

    // Opening is lazy: the first statement is where a file that is not a database shows up. The file is
    // tiny, so a full check at start-up costs little and catches damage past the header.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(conn, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        error = fail(rc, "integrity check failed");
        return false;
    }
    if (check != "ok") {
        error = {"integrity check failed: " + check, true};
        return false;
    }

    if (!checkSchema(error)) return false;

    // Only now is anything written (the journal mode): a file that is not ours is left as it was.
    rc = sqlite3_prepare_v2(conn, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        error = fail(rc, "cannot switch to the WAL journal");
        return false;
    }
    if (mode != "wal") log::warning("prefs: WAL journal unavailable, using \"", mode, "\"");

    // WAL with NORMAL sync: a commit is in the log before the set returns, so a killed process keeps it.
    rc = sqlite3_exec(conn, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = fail(rc, "cannot set synchronous mode");
        return false;
    }

    rc = sqlite3_exec(conn, kCreateTableSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = fail(rc, "cannot create table prefs");
        return false;
    }

    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSelectSql, &selectStmt}, {kHasSql, &hasStmt}, {kPutSql, &putStmt}};
    for (auto [sql, out] : statements) {
        rc = sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        if (rc != SQLITE_OK) {
            error = fail(rc, "table prefs is unusable");
            return false;
        }
    }
    return true;
}

// A table named prefs made by something else may lack our columns or key; preparing would not always tell
// (an INSERT OR REPLACE without the primary key would pile up rows). Extra optional columns are fine.
bool SqlitePrefStore::Db::checkSchema(OpenError& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(conn, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = fail(rc, "cannot read the layout of table prefs");
        return false;
    }
    bool keyIsPrimary = false, hasKind = false, hasValue = false, blocking = false;
    int primaryColumns = 0, columns = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++columns;
        const auto* text = sqlite3_column_text(stmt, 1);
        std::string name = text ? reinterpret_cast<const char*>(text) : "";
        bool notNull = sqlite3_column_int(stmt, 3) != 0;
        bool hasDefault = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
        int pk = sqlite3_column_int(stmt, 5);
        if (pk != 0) ++primaryColumns;
        if (name == "key") {
            keyIsPrimary = pk == 1;
        } else if (name == "kind") {
            hasKind = true;
        } else if (name == "value") {
            hasValue = true;
        } else if (notNull && !hasDefault) {
            blocking = true;  // our inserts could never fill it
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = fail(rc, "cannot read the layout of table prefs");
        return false;
    }
    if (columns == 0) return true;  // no table yet: ours is made next
    if (!keyIsPrimary || primaryColumns != 1 || !hasKind || !hasValue || blocking) {
        error = {"table prefs has a layout this game cannot use"};
        return false;
    }
    return true;
}

void SqlitePrefStore::Db::noteResult(int rc, bool& streak, const char* what, std::string_view key) {
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (ok) {
        streak = false;
        return;
    }
    if (streak) return;
    streak = true;
    log::error("prefs: ", what, " \"", key, "\" failed: ", sqlite3_errmsg(conn));
}

bool SqlitePrefStore::Db::hasKey(std::string_view key) {
    StmtUse use(hasStmt);
    bindText(hasStmt, 1, key);
    int rc = sqlite3_step(hasStmt);
    noteResult(rc, readsFailing, "reading", key);
    return rc == SQLITE_ROW;
}

bool SqlitePrefStore::Db::find(std::string_view key, int kind, int type) {
    bindText(selectStmt, 1, key);
    int rc = sqlite3_step(selectStmt);
    noteResult(rc, readsFailing, "reading", key);
    // A value edited by hand into another shape counts as missing, like a wrong-type read.
    return rc == SQLITE_ROW && sqlite3_column_int(selectStmt, 0) == kind &&
           sqlite3_column_type(selectStmt, 1) == type;
}

template <class BindValue>
void SqlitePrefStore::Db::put(std::string_view key, int kind, BindValue bindValue) {
    StmtUse use(putStmt);
    bindText(putStmt, 1, key);
    sqlite3_bind_int(putStmt, 2, kind);
    bindValue(putStmt);
    // Auto-commit: the statement is its own transaction, durable once step returns.
    int rc = sqlite3_step(putStmt);
    if (isSpaceFailure(rc)) {
        // The log only grows until a checkpoint copies it back; truncating it may free enough room.
        sqlite3_reset(putStmt);  // the bindings stay
        sqlite3_exec(conn, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        rc = sqlite3_step(putStmt);
    }
    noteResult(rc, writesFailing, "writing", key);
}

SqlitePrefStore::SqlitePrefStore(std::string path, std::unique_ptr<Db> db)
    : path_(std::move(path)), db_(std::move(db)) {}

SqlitePrefStore::~SqlitePrefStore() = default;

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path) {
    namespace fs = std::filesystem;
    auto inMemory = [&path](const std::string& reason) {
        log::error("prefs: cannot use ", path, " (", reason, "); preferences will not be saved this run");
        return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(path, nullptr));
    };

    // SQLite would quietly make a temporary database for an empty name.
    if (path.empty()) return inMemory("no path given");

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return inMemory("cannot create " + parent.string() + ": " + ec.message());

    OpenError error;
    for (int attempt = 1;; ++attempt) {
        error = {};
        if (auto db = Db::open(path, error))
            return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(path, std::move(db)));
        if (!error.busy || attempt == kOpenAttempts) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryBaseMs * attempt));
    }
    if (!fs::is_regular_file(path, ec)) return inMemory(error.reason);

    if (!error.damaged) {
        // The file may be fine but cannot be written here: keep what it holds for this run, change nothing.
        auto store = std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(path, nullptr));
        std::size_t count = 0;
        std::string why;
        switch (prefs::readSnapshot(path, store->fallback_, count, why)) {
            case prefs::SnapshotResult::Read:
                log::error("prefs: cannot write ", path, " (", error.reason, "); using the ", count,
                           " values it holds, changes will not be saved this run");
                return store;
            case prefs::SnapshotResult::Unreadable:
                return inMemory(error.reason + "; " + why);
            case prefs::SnapshotResult::Damaged:
                error.reason = why;
                break;
        }
    }

    std::string moveError;
    std::string aside = prefs::moveAside(path, moveError);
    if (aside.empty()) return inMemory(error.reason + "; " + moveError);
    log::error("prefs: ", path, " is unusable (", error.reason, "); moved it to ", aside, ", starting empty");

    OpenError retry;
    if (auto db = Db::open(path, retry))
        return std::unique_ptr<SqlitePrefStore>(new SqlitePrefStore(path, std::move(db)));
    return inMemory(retry.reason);
}

bool SqlitePrefStore::hasKey(std::string_view key) {
    if (!db_) return fallback_.hasKey(key);
    return db_->hasKey(key);
}

int SqlitePrefStore::getInt(std::string_view key) {
    if (!db_) return fallback_.getInt(key);
    StmtUse use(db_->selectStmt);
    if (!db_->find(key, kKindInt, SQLITE_INTEGER)) return 0;
    sqlite3_int64 value = sqlite3_column_int64(db_->selectStmt, 1);
    return value >= INT_MIN && value <= INT_MAX ? int(value) : 0;
}

float SqlitePrefStore::getFloat(std::string_view key) {
    if (!db_) return fallback_.getFloat(key);
    StmtUse use(db_->selectStmt);
    if (!db_->find(key, kKindFloat, SQLITE_FLOAT)) return 0.0f;
    return float(sqlite3_column_double(db_->selectStmt, 1));
}

std::string SqlitePrefStore::getString(std::string_view key) {
    if (!db_) return fallback_.getString(key);
    StmtUse use(db_->selectStmt);
    if (!db_->find(key, kKindString, SQLITE_TEXT)) return "";
    const auto* text = static_cast<const char*>(sqlite3_column_blob(db_->selectStmt, 1));
    int size = sqlite3_column_bytes(db_->selectStmt, 1);
    return text ? std::string(text, size_t(size)) : std::string();
}

void SqlitePrefStore::setInt(std::string_view key, int value) {
    if (!db_) return fallback_.setInt(key, value);
    db_->put(key, kKindInt, [value](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 3, value); });
    prefs::traceSetInt(key, value);
}

void SqlitePrefStore::setFloat(std::string_view key, float value) {
    if (!db_) return fallback_.setFloat(key, value);
    // A double holds every float exactly, so the value reads back bit for bit (SQLite turns NaN into NULL).
    db_->put(key, kKindFloat, [value](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 3, double(value)); });
    prefs::traceSetFloat(key, value);
}

void SqlitePrefStore::setString(std::string_view key, std::string_view value) {
    if (!db_) return fallback_.setString(key, value);
    db_->put(key, kKindString, [value](sqlite3_stmt* stmt) { bindText(stmt, 3, value); });
    prefs::traceSetString(key, value);
}

}  // namespace ob
