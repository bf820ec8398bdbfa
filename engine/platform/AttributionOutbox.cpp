/*
 * Keeps attribution events in an SQLite queue, with a small key/value table beside it. Open hands
 * out objects that each own one connection until they are destroyed. Add appends a row, Oldest
 * reads the front row without taking it, and Remove deletes by seq, so a process that dies between
 * Oldest and Remove finds the same event again on its next run. Each operation prepares its own
 * statement and finalises it on return, so no cursor is left open between calls.
 */
#include "engine/platform/AttributionOutbox.h"

#include <sqlite3.h>

#include <cstdio>
#include <random>

#include "engine/core/Log.h"

namespace engine {
namespace {

// While another connection holds a conflicting lock, a call waits up to this long, blocking its
// thread, before it fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// AUTOINCREMENT keeps a seq from being reused after its row is deleted, so a late Remove cannot
// hit a newer event. IF NOT EXISTS lets the script run at every open.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " event_id TEXT NOT NULL UNIQUE, token TEXT NOT NULL, created_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

/// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves m_s null, which operator bool reports; the reason stays on the
    // connection for sqlite3_errmsg.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr); }
    ~Statement() { sqlite3_finalize(m_s); }
    // A copy would finalise the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    explicit operator bool() const { return m_s != nullptr; }

private:
    sqlite3_stmt* m_s = nullptr;
};

// Opens and sets up the file; nullptr with `why` on failure, `damaged` when SQLite read it as
// something other than a sound database.
sqlite3* OpenDb(const std::filesystem::path& file, std::string& why, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed. The text is copied first because it belongs to that handle.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first statements, since switching to WAL and creating tables can already meet
    // another connection's lock.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    char* err = nullptr;
    // SQLite reads the file lazily, so one that is not a database normally passes the open and
    // fails here.
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                                nullptr, &err);
    const int rc2 = rc == SQLITE_OK ? sqlite3_exec(db, kSchema, nullptr, nullptr, &err) : rc;
    if (rc2 != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX, 779, becomes
        // 11, SQLITE_CORRUPT.
        const int code = sqlite3_extended_errcode(db) & 0xff;
        damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<AttributionOutbox> AttributionOutbox::Open(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    bool damaged = false;
    sqlite3* db = OpenDb(file, why, damaged);
    // Other failures, such as a lock or missing permissions, leave the file where it is, so
    // readable events are not put aside.
    if (!db && damaged) {
        const std::filesystem::path aside = file.string() + ".corrupt";
        std::filesystem::rename(file, aside, ec);
        // The -wal file can hold committed changes that are not yet in the main file, so it moves
        // along with it. A companion that does not exist only sets ec.
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::rename(file.string() + suffix, aside.string() + suffix, ec);
        Log::Line(file.string(), ": the attribution outbox is damaged (", why, "); moved to ",
                  aside.string(), " and a new one started");
        // Tried once more only: if the rename did not work, the same damaged file fails again and
        // ends in the branch below.
        db = OpenDb(file, why, damaged);
    }
    if (!db) {
        Log::Line(file.string(), ": cannot open the attribution outbox (", why,
                  "); events are not kept");
        return nullptr;
    }
    return std::unique_ptr<AttributionOutbox>(new AttributionOutbox(db, file));
}

// Takes over the connection, which the destructor closes.
AttributionOutbox::AttributionOutbox(sqlite3* db, std::filesystem::path file)
    : m_db(db), m_file(std::move(file)) {}

// sqlite3_close refuses while statements are open; the methods' statements are locals, so none
// outlives its call.
AttributionOutbox::~AttributionOutbox() {
    sqlite3_close(m_db);
}

std::string AttributionOutbox::NewUuid() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    // Bits 12 to 15 become the version digit 4: low bits 0xabcd turn into 0x4bcd, the third group.
    const uint64_t hi = (engine() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    // The top two bits become binary 10, the variant, so the fourth group starts with 8, 9, a or
    // b.
    const uint64_t lo = (engine() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    // 32 hex digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return text;
}

// The id is written to eventId only once the row is stored; on failure the caller's string stays
// untouched.
bool AttributionOutbox::Add(const std::string& token, int64_t createdMs, std::string* eventId) {
    const std::string id = NewUuid();
    Statement s(m_db, "INSERT INTO outbox (event_id, token, created_ms) VALUES (?1, ?2, ?3)");
    if (s) {
        sqlite3_bind_text(s.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s.get(), 2, token.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s.get(), 3, createdMs);
    }
    if (!s || sqlite3_step(s.get()) != SQLITE_DONE) {
        Log::Line(m_file.string(), ": cannot keep the attribution event '", token, "' (",
                  sqlite3_errmsg(m_db), ")");
        return false;
    }
    if (eventId) *eventId = id;
    return true;
}

// An empty queue and a failed read both give nullopt. The texts are copied into the event before
// the statement goes, because SQLite's column pointers end with it.
std::optional<AttributionOutbox::Event> AttributionOutbox::Oldest() {
    Statement s(m_db, "SELECT seq, event_id, token, created_ms FROM outbox ORDER BY seq LIMIT 1");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    Event e;
    e.seq = sqlite3_column_int64(s.get(), 0);
    e.eventId = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    e.token = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
    e.createdMs = sqlite3_column_int64(s.get(), 3);
    return e;
}

// Deleting a seq that is no longer there also ends in SQLITE_DONE, so a repeated call is harmless
// and silent.
void AttributionOutbox::Remove(int64_t seq) {
    Statement s(m_db, "DELETE FROM outbox WHERE seq = ?1");
    if (!s) return;
    sqlite3_bind_int64(s.get(), 1, seq);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        Log::Line(m_file.string(), ": cannot remove a sent attribution event (",
                  sqlite3_errmsg(m_db), "); it will be sent again");
}

// Returns 0 for a failed read as well as for an empty queue.
int64_t AttributionOutbox::Count() {
    Statement s(m_db, "SELECT COUNT(*) FROM outbox");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(s.get(), 0);
}

// A missing key, a failed read and a stored empty value all come back as an empty string.
std::string AttributionOutbox::GetMeta(const std::string& key) {
    Statement s(m_db, "SELECT value FROM meta WHERE key = ?1");
    if (!s) return {};
    sqlite3_bind_text(s.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return {};
    return reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
}

void AttributionOutbox::SetMeta(const std::string& key, const std::string& value) {
    Statement s(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    if (!s) return;
    sqlite3_bind_text(s.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        Log::Line(m_file.string(), ": cannot keep the device identifier (", sqlite3_errmsg(m_db),
                  ")");
}

}  // namespace engine
