/*
 * Reads the rows of an existing preference file into a MemoryPrefStore over a read-only
 * connection. readSnapshot opens the path as it stands and, only if that attempt is Unreadable,
 * once more as an immutable URI. On each connection readWith runs the integrity check before it
 * touches the table, then copies the rows whose kind and stored type agree. They gather in a
 * temporary store that replaces the caller's after a complete read.
 */
#include "engine/prefs/read_snapshot.h"

#include <sqlite3.h>

#include <climits>

namespace ob::prefs {
namespace {

// The kinds the store writes (see sqlite_pref_store.cpp); a row of another shape is skipped, as a read of
// it would treat it as missing.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

// A file: URI for the path; every byte outside the plain set is percent-encoded.
std::string fileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127. A
    // raw "?" or "#" would end the path early: "/a b?" becomes "file:/a%20b%3F?immutable=1".
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri + "?immutable=1";
}

std::string firstText(sqlite3* conn, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(conn, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    // The text belongs to the statement, so it is copied before sqlite3_finalize frees it. An
    // empty result can also mean failure, so callers test rc for SQLITE_ROW.
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(stmt);
    return out;
}

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

SnapshotResult readWith(sqlite3* conn, MemoryPrefStore& into, std::size_t& count, std::string& reason) {
    int rc = SQLITE_OK;
    const std::string check = firstText(conn, "PRAGMA quick_check", rc);
    if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(conn);
        return isDamage(rc) ? SnapshotResult::Damaged : SnapshotResult::Unreadable;
    }
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        return SnapshotResult::Damaged;
    }
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(conn, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = std::string("table prefs is unusable: ") + sqlite3_errmsg(conn);
        return SnapshotResult::Unreadable;
    }
    count = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        const std::string key(keyText ? keyText : "", std::size_t(sqlite3_column_bytes(stmt, 0)));
        const int kind = sqlite3_column_int(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            // A value outside int becomes 0, as in SqlitePrefStore::getInt: 3000000000 is restored
            // as 0, and the row still counts.
            into.restoreInt(key, v >= INT_MIN && v <= INT_MAX ? int(v) : 0);
        } else if (kind == kKindFloat && type == SQLITE_FLOAT) {
            into.restoreFloat(key, float(sqlite3_column_double(stmt, 2)));
        } else if (kind == kKindString && type == SQLITE_TEXT) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
            into.restoreString(key,
                               std::string(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, 2))));
        } else {
            continue;
        }
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(conn);
        return isDamage(rc) ? SnapshotResult::Damaged : SnapshotResult::Unreadable;
    }
    return SnapshotResult::Read;
}

}  // namespace

SnapshotResult readSnapshot(const std::string& path, MemoryPrefStore& into, std::size_t& count,
                            std::string& reason) {
    SnapshotResult result = SnapshotResult::Unreadable;
    // The plain open comes first because it honours the write-ahead log, which may hold the latest
    // sets; immutable mode ignores it. Read and Damaged both end the loop at once.
    for (bool immutable : {false, true}) {
        sqlite3* conn = nullptr;
        const std::string name = immutable ? fileUri(path) : path;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &conn, flags, nullptr);
        if (rc == SQLITE_OK) {
            MemoryPrefStore rows;  // nothing half-read reaches `into`
            result = readWith(conn, rows, count, reason);
            if (result == SnapshotResult::Read) into = std::move(rows);
        } else {
            reason = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
        }
        // A failed open can still leave a handle to release; closing null does nothing.
        sqlite3_close(conn);
        if (result != SnapshotResult::Unreadable) return result;
    }
    return result;
}

}  // namespace ob::prefs
