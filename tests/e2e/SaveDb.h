#pragma once
// Reading and seeding a run's save.db from outside, as a tool with sqlite3 would.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// One stored key: an integer (`{"StageNo", 1}`) or a string (`{"AdId", std::string("…")}`).
struct StoredValue {
    StoredValue(std::string k, long long value) : key(std::move(k)), integer(value) {}
    StoredValue(std::string k, std::string value)
        : key(std::move(k)), isInt(false), text(std::move(value)) {}

    std::string key;
    bool isInt = true;
    long long integer = 0;
    std::string text;
};

/// Creates `dir`/save.db with the game's table holding `values`. False if SQLite refuses.
inline bool SeedStore(const std::filesystem::path& dir, const std::vector<StoredValue>& values) {
    sqlite3* db = nullptr;
    if (sqlite3_open((dir / "save.db").c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
                           "CHECK (type IN ('int','string')), value NOT NULL)",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const StoredValue& v : values) {
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?, ?, ?)", -1, &st, nullptr) ==
                       SQLITE_OK;
        if (!st) break;
        sqlite3_bind_text(st, 1, v.key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, v.isInt ? "int" : "string", -1, SQLITE_STATIC);
        if (v.isInt)
            sqlite3_bind_int64(st, 3, v.integer);
        else
            sqlite3_bind_text(st, 3, v.text.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

/// The value stored under `key` as text (integers in decimal), or nullopt when absent.
inline std::optional<std::string> StoredText(const std::filesystem::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

}  // namespace e2e
