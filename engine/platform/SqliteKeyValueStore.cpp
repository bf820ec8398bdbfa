/*
 * Keeps string and int settings in a SQLite file while answering every read from memory. Open
 * loads all rows into `values`; from then on setters change `values` at once and note the key in
 * `pending`, and Save writes the pending keys in one transaction. A damaged file is renamed and
 * replaced by an empty store, while other failures leave the file alone and the store runs in
 * memory. In that mode `db` is null, so reads and writes work as before but nothing reaches the
 * disk. OpenCopy gives the same in-memory mode, filled from an existing file.
 */
#include "engine/platform/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/PrivateFiles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The one table of save.db, exactly as tools expect it.
constexpr const char* kCreatePrefs =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
    "('int','string')), value NOT NULL)";
// Type and value are replaced together, so a key that changes from int to string cannot keep its
// old type beside the new value.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

// Another instance of the game may hold the write lock for a moment; waiting longer than this
// would stall the main thread, so the operation fails (and Save keeps its changes pending).
constexpr int kBusyTimeoutMs = 500;

// The v2 close accepts a connection that still has open statements, but then the file stays open
// until the last of them is finalized. Whoever needs the file released must drop the statements
// first.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Why a file could not be used. Only a file that SQLite has read and found damaged is the
// file's fault and may be moved aside; every other failure (too few file descriptors, no
// permission, a busy or read-only file, a full disk, a directory where a journal should be)
// leaves a possibly good store where it is.
struct Failure {
    std::string reason;
    bool moveAside = true;
};

// Extended result codes keep the primary code in their low byte, hence the mask:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsFileFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Must be called right after the failing call, since the next SQLite call on the connection may
// replace the message. `db` is null when SQLite could not even allocate a connection; the text
// then comes from the code alone.
Failure FailureOf(sqlite3* db, int rc, std::string_view what) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {std::string(what) + " (" + message + ")", IsFileFault(rc)};
}

// The text is fetched before its size, because fetching may convert the value and the size must be
// that of the converted text. Using the size keeps embedded zero bytes; a NULL column gives an
// empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

bool Prepare(sqlite3* db, const char* sql, Statement& out, Failure& failure,
             std::string_view what) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // On failure SQLite leaves `raw` null, so `out` ends up empty and any statement it held before
    // is finalized.
    out.reset(raw);
    if (rc != SQLITE_OK) {
        failure = FailureOf(db, rc, what);
        return false;
    }
    return true;
}

// Runs a statement that returns at most one interesting row and gives its first column as text.
bool QueryText(sqlite3* db, const char* sql, std::string& result, Failure& failure,
               std::string_view what) {
    Statement statement;
    if (!Prepare(db, sql, statement, failure, what)) return false;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        result = ColumnText(statement.get(), 0);
        return true;
    }
    // No row counts as success with an empty result; TryOpen relies on this to tell a missing
    // prefs table from a failed query.
    if (rc == SQLITE_DONE) {
        result.clear();
        return true;
    }
    failure = FailureOf(db, rc, what);
    return false;
}

bool Exec(sqlite3* db, const char* sql, Failure& failure, std::string_view what) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        failure = FailureOf(db, rc, what);
        return false;
    }
    return true;
}

// Folds ASCII letters only and ignores the locale, which is enough for SQL identifiers and
// keywords.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Columns as PRAGMA table_info reports them for kCreatePrefs.
struct ColumnShape {
    std::string name;
    std::string type;
    bool notNull = false;
    int primaryKey = 0;
};

// Returns false both when the table cannot be read and when it differs; `failure` tells the two
// apart, and only a real mismatch or a damaged file allows moving it aside. Names, types, NOT
// NULL, key position and column order are compared, the CHECK clause is not.
bool HasPrefsShape(sqlite3* db, Failure& failure) {
    Statement statement;
    if (!Prepare(db, "PRAGMA table_info(prefs)", statement, failure,
                 "its prefs table cannot be read"))
        return false;
    std::vector<ColumnShape> found;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // The result columns of table_info are 1 name, 2 declared type, 3 NOT NULL flag and 5
        // position in the primary key, counted from 1, with 0 for a column outside it.
        found.push_back({ColumnText(statement.get(), 1), ColumnText(statement.get(), 2),
                         sqlite3_column_int(statement.get(), 3) != 0,
                         sqlite3_column_int(statement.get(), 5)});
    }
    if (rc != SQLITE_DONE) {
        failure = FailureOf(db, rc, "its prefs table cannot be read");
        return false;
    }
    static const ColumnShape kExpected[] = {
        {"key", "TEXT", true, 1}, {"type", "TEXT", true, 0}, {"value", "", true, 0}};
    // The count is compared first, which also keeps the loop from indexing past kExpected: a
    // fourth column makes `same` false before any comparison.
    bool same = found.size() == std::size(kExpected);
    for (std::size_t i = 0; same && i < found.size(); ++i) {
        same = EqualsNoCase(found[i].name, kExpected[i].name) &&
               EqualsNoCase(found[i].type, kExpected[i].type) &&
               found[i].notNull == kExpected[i].notNull &&
               found[i].primaryKey == kExpected[i].primaryKey;
    }
    if (same) return true;
    std::string columns;
    for (const ColumnShape& column : found) {
        if (!columns.empty()) columns += ", ";
        columns += column.name;
        if (!column.type.empty()) columns += " " + column.type;
        if (column.notNull) columns += " NOT NULL";
        if (column.primaryKey) columns += " PRIMARY KEY";
    }
    failure = {"its prefs table has the wrong shape (columns: " + columns +
                   "; expected: key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)",
               true};
    return false;
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Stays as the result if the local time cannot be determined, so the name built from it is
    // still valid.
    char text[32] = "00000000-000000";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Looks at the link itself, so a dangling symbolic link counts as existing and its name is not
// reused. A path that cannot be examined counts as absent.
bool Exists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Renames the store and its journal files to `<file>.corrupt-<stamp>[-n]` (keeping -wal and -shm
// suffixes, so the set stays openable with sqlite3). A journal that would be left behind is
// deleted: SQLite would replay it into the fresh store.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + LocalTimestamp();
    aside = base;
    // Looks for a free name, also checking "-wal" so that a journal left from an earlier set is
    // not overwritten. If both the plain name and "-2" are taken, the result ends in "-3".
    for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    // The main file goes first: if it cannot be renamed, the journals have not been touched and
    // the set is still whole.
    fs::rename(file, aside, ec);
    if (ec) {
        error = "cannot rename it: " + ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path journal = file.string() + suffix;
        if (!Exists(journal)) continue;
        fs::rename(journal, aside.string() + suffix, ec);
        if (!ec) continue;
        std::error_code removeError;
        fs::remove(journal, removeError);
        if (removeError) {
            error = "cannot move or delete '" + journal.string() + "': " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

struct SqliteKeyValueStore::Impl {
    using Value = std::variant<int32_t, std::string>;

    fs::path file;               ///< as given to Open
    MemoryKeyValueStore values;  ///< every key, saved or pending: the answer to every Get
    /// Keys changed since the last successful Save: the new value, or nullopt for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending;

    Db db;  ///< null when running in memory; declared before the statements, closed after them
    Statement upsert;
    Statement remove;
    Statement begin;
    Statement commit;
    Statement rollback;

    // The map holds one entry per key, so setting a key to 1 and then 2 before a Save leaves a
    // single write of 2. The lookup takes the string_view directly and builds a std::string only
    // for a new key.
    void SetPending(std::string_view key, std::optional<Value> value) {
        const auto it = pending.find(key);
        if (it != pending.end()) {
            it->second = std::move(value);
        } else {
            pending.emplace(std::string(key), std::move(value));
        }
    }

    bool TryOpen(Failure& failure);
    bool LoadRows(Failure& failure);
    bool Step(sqlite3_stmt* statement);
};

// Opens, checks and prepares the file. On failure nothing is kept open, so the file may be moved.
bool SqliteKeyValueStore::Impl::TryOpen(Failure& failure) {
    MakeDatabaseFilePrivate(file);
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands out a connection
    // even when opening fails, and that one has to be closed too.
    Db opened(raw);
    if (rc != SQLITE_OK) {
        failure = FailureOf(opened.get(), rc, "cannot be opened");
        return false;
    }
    sqlite3* handle = opened.get();
    // Gives more exact codes from here on; IsFileFault reduces them to the primary code again.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // SQLite may fall back to a read-only connection and still report success. Such a store would
    // load but could not be saved, so it is refused here, and the file stays in place.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        failure = {"is read-only", false};
        return false;
    }

    // A garbage file only shows itself at the first read, which is this check.
    std::string check;
    if (!QueryText(handle, "PRAGMA quick_check", check, failure, "cannot be read")) return false;
    // quick_check answers "ok" or lists problems one per row; QueryText takes the first row, which
    // is enough for the log.
    if (check != "ok") {
        failure = {"fails its integrity check (" + check + ")", true};
        return false;
    }
    std::string mode;
    if (!QueryText(handle, "PRAGMA journal_mode=WAL", mode, failure, "cannot set its journal mode"))
        return false;
    if (!EqualsNoCase(mode, "wal")) {
        // Still atomic with a rollback journal, only slower: worth a line, not a lost store.
        Log::Line("save store '", file.string(),
                  "': the file system does not allow a WAL journal; ", "using journal mode '", mode,
                  "'");
    }
    // With a WAL journal this skips the sync at each commit: a power cut can lose the latest saves
    // but does not damage the database.
    if (!Exec(handle, "PRAGMA synchronous=NORMAL", failure, "cannot set its synchronous mode"))
        return false;

    std::string kind;
    // SQLite treats table names as case-insensitive, so "Prefs" would clash with the CREATE below
    // and has to be found too. Views and indexes are listed in the same place, which is why the
    // type is checked.
    if (!QueryText(handle, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE",
                   kind, failure, "cannot read its schema"))
        return false;
    if (kind.empty()) {
        if (!Exec(handle, kCreatePrefs, failure, "cannot create its prefs table")) return false;
    } else if (kind != "table") {
        failure = {"its prefs is a " + kind + ", not a table", true};
        return false;
    } else if (!HasPrefsShape(handle, failure)) {
        return false;
    }

    // LoadRows reads through `db`, so ownership moves before it is called; `handle` still points
    // to the same connection.
    db = std::move(opened);
    if (!LoadRows(failure) ||
        !Prepare(handle, kUpsert, upsert, failure, "cannot prepare a write") ||
        !Prepare(handle, kDelete, remove, failure, "cannot prepare a delete") ||
        !Prepare(handle, "BEGIN IMMEDIATE", begin, failure, "cannot prepare a transaction") ||
        !Prepare(handle, "COMMIT", commit, failure, "cannot prepare a transaction") ||
        !Prepare(handle, "ROLLBACK", rollback, failure, "cannot prepare a transaction")) {
        // Statements go before the connection so that the file is really closed and MoveAside can
        // rename it. `values` is emptied because LoadRows may have stopped halfway, and Open calls
        // TryOpen on this same object again.
        upsert.reset();
        remove.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        db.reset();
        values = MemoryKeyValueStore();
        return false;
    }
    return true;
}

// Copies the rows into `values` without touching `pending`, as they are already on disk. May leave
// part of them behind on failure; the callers then empty `values`.
bool SqliteKeyValueStore::Impl::LoadRows(Failure& failure) {
    Statement select;
    if (!Prepare(db.get(), "SELECT key, type, value FROM prefs", select, failure, "cannot be read"))
        return false;
    std::size_t skipped = 0;
    std::string firstSkipped;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        const std::string key = ColumnText(row, 0);
        const std::string type = ColumnText(row, 1);
        // The stored type is asked for before the number is read, because SQLite does not define
        // it after a conversion.
        const int valueType = sqlite3_column_type(row, 2);
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        // Both the label and the stored type must agree, and an int must fit 32 bits: 3000000000
        // is above 2147483647, so that row is skipped, not cut down. A skipped row stays in the
        // file until a Save writes or deletes its key.
        if (type == "int" && valueType == SQLITE_INTEGER &&
            number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            values.SetInt(key, static_cast<int32_t>(number));
        } else if (type == "string" && valueType == SQLITE_TEXT) {
            values.SetString(key, ColumnText(row, 2));
        } else {
            if (skipped++ == 0) firstSkipped = key;
        }
    }
    if (rc != SQLITE_DONE) {
        failure = FailureOf(db.get(), rc, "cannot be read");
        return false;
    }
    if (skipped > 0) {
        Log::Line("save store '", file.string(), "': ignored ", skipped,
                  " row(s) whose value does not match its type (first: key '", firstSkipped,
                  "'); those keys read as their defaults");
    }
    return true;
}

// Runs a statement once and makes it ready for reuse, also after a failure. Clearing the bindings
// matters because Save binds text with SQLITE_STATIC: the statement holds bare pointers into
// `pending`, which would dangle once the map is cleared.
bool SqliteKeyValueStore::Impl::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Does not save: changes still pending at this point are lost. Defined here because destroying
// m_impl needs the complete Impl.
SqliteKeyValueStore::~SqliteKeyValueStore() = default;

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    const std::string name = file.string();
    // Ends Open on every path that gives up on the file. It moves `impl` away, so it may run once
    // and its result must be returned directly.
    auto inMemory = [&](std::string_view why) {
        Log::Line("save store '", name, "': ", why,
                  "; running in memory on defaults, nothing will ", "be saved");
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
    };
    if (file.empty()) return inMemory("no file given");

    std::string why;
    if (!CreatePrivateDirectory(file.parent_path(), why))
        return inMemory("cannot create its directory (" + why + ")");

    Failure failure;
    if (impl->TryOpen(failure))
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
    // The file may be good and only out of reach for now, so the store runs without it and leaves
    // it for a later start.
    if (!failure.moveAside) return inMemory(failure.reason + ", left untouched");

    fs::path aside;
    std::string moveError;
    if (!MoveAside(file, aside, moveError))
        return inMemory(failure.reason + ", and it " + moveError);
    Log::Line("save store '", name, "': ", failure.reason, "; moved aside to '", aside.string(),
              "', starting with an empty store");

    // One second attempt, now that the damaged file is out of the way. If this fails as well, the
    // store stays in memory and the renamed file is kept.
    Failure fresh;
    if (impl->TryOpen(fresh))
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
    return inMemory("a fresh store cannot be created either: it " + fresh.reason);
}

// Reads the file through a read-only connection and closes it again, so IsPersistent is false and
// Save writes nothing. A missing file gives an empty store without a log line.
std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenCopy(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    if (Exists(file)) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        impl->db.reset(raw);
        Failure failure;
        if (rc != SQLITE_OK) failure = FailureOf(raw, rc, "cannot be opened");
        if (rc == SQLITE_OK) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        if (rc != SQLITE_OK || !impl->LoadRows(failure)) {
            Log::Line("save store '", file.string(), "': ", failure.reason,
                      "; starting on defaults in memory");
            // LoadRows may have stored some rows before it failed; a half-filled store would mix
            // saved values with defaults.
            impl->values = MemoryKeyValueStore();
        }
        impl->db.reset();
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t def) const {
    return m_impl->values.GetInt(key, def);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view def) const {
    return m_impl->values.GetString(key, def);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return m_impl->values.HasKey(key);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    m_impl->values.SetInt(key, value);
    m_impl->SetPending(key, Impl::Value(value));
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    m_impl->values.SetString(key, value);
    m_impl->SetPending(key, Impl::Value(std::string(value)));
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    m_impl->values.DeleteKey(key);
    // The deletion is recorded even for a key that was never saved; the DELETE then matches no
    // row, which SQLite counts as success.
    m_impl->SetPending(key, std::nullopt);
}

// All or nothing: `pending` is cleared only after the commit. If the second of three keys fails,
// the transaction is rolled back and all three are tried again at the next Save.
bool SqliteKeyValueStore::Save() {
    Impl& s = *m_impl;
    if (s.pending.empty()) return true;
    // Without a database the change list has no use; the values themselves stay readable.
    if (!s.db) {
        s.pending.clear();
        return true;
    }
    sqlite3* db = s.db.get();
    // BEGIN IMMEDIATE takes the write lock at once, so another writer makes the save fail here,
    // after the busy timeout, and not halfway through the keys.
    bool ok = s.Step(s.begin.get());
    for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            // SQLITE_STATIC makes SQLite use the key without copying it, which holds because
            // `pending` does not change until the statement has run.
            sqlite3_bind_text(s.remove.get(), 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            ok = s.Step(s.remove.get());
            continue;
        }
        sqlite3_stmt* upsert = s.upsert.get();
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int32_t* number = std::get_if<int32_t>(&*it->second)) {
            sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, *number);
        } else {
            const std::string& text = std::get<std::string>(*it->second);
            sqlite3_bind_text(upsert, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        ok = s.Step(upsert);
    }
    if (ok) ok = s.Step(s.commit.get());
    if (ok) {
        s.pending.clear();
        return true;
    }
    // The message must be read before the rollback replaces it.
    const std::string message = sqlite3_errmsg(db);
    // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite has already rolled
    // back by itself, there is nothing to undo.
    if (!sqlite3_get_autocommit(db)) s.Step(s.rollback.get());
    Log::Line("save store '", s.file.string(), "': saving ", s.pending.size(),
              " changed key(s) failed (", message, "); they stay pending for the next save");
    return false;
}

bool SqliteKeyValueStore::IsPersistent() const {
    return m_impl->db != nullptr;
}
const fs::path& SqliteKeyValueStore::File() const {
    return m_impl->file;
}
// Counts distinct keys changed since the last successful Save, deletions included, and not the
// number of calls.
std::size_t SqliteKeyValueStore::PendingCount() const {
    return m_impl->pending.size();
}

}  // namespace engine
