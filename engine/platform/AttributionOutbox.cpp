/*
 * Keeps a queue of events in an SQLite file, so that what was added survives a restart until it is
 * removed. Open makes or repairs the file and hands the connection to the object, which closes it
 * when destroyed. Add writes a batch in one transaction, together with the device identifier from
 * which once-per-install ids are derived. Oldest reads the head of the queue without taking it
 * out, and Remove deletes it by its seq. Lock waits on the object's connection go through OnBusy,
 * bounded by SetBusyLimit. Failures come back as return values, mostly with a text in `why`.
 */
#include "engine/platform/AttributionOutbox.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PrivateFiles.h"

namespace engine {
namespace {

constexpr const char* kDeviceIdKey = "device_id";
constexpr int kBusySleepMs = 2;

// AUTOINCREMENT never hands out a seq twice, even after its row is deleted, so a Remove with an
// old seq cannot hit a newer event. UNIQUE on event_id is what lets the insert in Add drop
// duplicates.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " event_id TEXT NOT NULL UNIQUE, token TEXT NOT NULL, created_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

/// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves m_s null, which operator bool reports; finalising null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr); }
    ~Statement() { sqlite3_finalize(m_s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    explicit operator bool() const { return m_s != nullptr; }

private:
    sqlite3_stmt* m_s = nullptr;
};

// Copies the text, because SQLite's pointer dies with the next step or finalise. NULL becomes an
// empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? text : "";
}

// 128 bits in the 8-4-4-4-12 form; the caller has set the version and variant bits.
std::string FormatUuid(uint64_t hi, uint64_t lo) {
    // 36 characters and the terminator. A `hi` of 0x0123456789ab4def prints as 01234567-89ab-4def.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return text;
}

// Copies the message at once, since later calls on the connection overwrite it. Returns false so
// that callers can return it directly.
bool Fail(sqlite3* db, std::string& why) {
    why = sqlite3_errmsg(db);
    return false;
}

// Opens and sets up the file; nullptr with `why` on failure, `damaged` when SQLite read it as
// something other than a sound database.
sqlite3* OpenDb(const std::filesystem::path& file, std::string& why, bool& damaged) {
    damaged = false;
    MakeDatabaseFilePrivate(file);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null only when memory ran out.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                                nullptr, &err);
    const int rc2 = rc == SQLITE_OK ? sqlite3_exec(db, kSchema, nullptr, nullptr, &err) : rc;
    if (rc2 != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        // The low byte of an extended code is its primary code, so every variant of SQLITE_CORRUPT
        // matches. It has to be read before the close.
        const int code = sqlite3_extended_errcode(db) & 0xff;
        damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

// Only a damaged file is set aside and replaced, and only once. Other failures, such as a locked
// file, leave the file where it is and return nullptr with `why`.
std::unique_ptr<AttributionOutbox> AttributionOutbox::Open(const std::filesystem::path& file,
                                                           std::string& why) {
    if (!CreatePrivateDirectory(file.parent_path(), why)) {
        why = "cannot create its directory: " + why;
        return nullptr;
    }
    bool damaged = false;
    sqlite3* db = OpenDb(file, why, damaged);
    if (!db && damaged) {
        std::error_code ec;
        const std::filesystem::path aside = file.string() + ".corrupt";
        std::filesystem::rename(file, aside, ec);
        // The log files take the new base name too (x.db-wal becomes x.db.corrupt-wal), so they
        // stay with their database and the new one does not start beside them. One that does not
        // exist only sets `ec`.
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::rename(file.string() + suffix, aside.string() + suffix, ec);
        Log::Line(file.string(), ": the attribution outbox is damaged (", why, "); moved to ",
                  aside.string(), " and a new one started");
        db = OpenDb(file, why, damaged);
    }
    if (!db) return nullptr;
    return std::unique_ptr<AttributionOutbox>(new AttributionOutbox(db));
}

AttributionOutbox::AttributionOutbox(sqlite3* db) : m_db(db) {
    // SQLite keeps `this`, so the object must stay at its address while the connection is open.
    sqlite3_busy_handler(m_db, &AttributionOutbox::OnBusy, this);
}

AttributionOutbox::~AttributionOutbox() {
    sqlite3_close(m_db);
}

// The flag is not copied: it must outlive its use here. Null means waits cannot be cancelled.
void AttributionOutbox::SetBusyLimit(int maxWaitMs, const std::atomic<bool>* cancel) {
    m_busyWaitMs = maxWaitMs;
    m_cancel = cancel;
}

// SQLite passes the number of earlier calls for the same lock; returning 0 gives up, 1 tries
// again. With a limit of 5 ms, attempts 0, 1 and 2 sleep 2 ms each and attempt 3 (6 >= 5) gives
// up. A limit of 0 never waits.
int AttributionOutbox::OnBusy(void* self, int attempts) {
    const auto* outbox = static_cast<const AttributionOutbox*>(self);
    if (outbox->m_cancel && outbox->m_cancel->load()) return 0;
    if (attempts * kBusySleepMs >= outbox->m_busyWaitMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusySleepMs));
    return 1;
}

std::string AttributionOutbox::NewUuid() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    // The masks clear the version digit and the top two variant bits before they are set, here to
    // version 4. The generator is per thread, so no lock is needed.
    const uint64_t hi = (engine() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    const uint64_t lo = (engine() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    return FormatUuid(hi, lo);
}

// The same device and token always give the same id, with no stored state. The bytes are hashed in
// FNV-1a order, xor before multiply, and unsigned overflow wraps modulo 2^128. The result is
// marked version 8, which keeps it apart from the random ids of NewUuid.
std::string AttributionOutbox::DerivedEventId(const std::string& deviceId,
                                              const std::string& token) {
    using U128 = unsigned __int128;
    const U128 prime = (U128(1) << 88) | 0x13b;
    U128 h = (U128(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
    for (const std::string* part : {&deviceId, &token}) {
        for (unsigned char c : *part) h = (h ^ c) * prime;
        h *= prime;  // a 0 byte after each part keeps ("ab", "c") and ("a", "bc") apart
    }
    const uint64_t hi = (uint64_t(h >> 64) & 0xffffffffffff0fffULL) | 0x0000000000008000ULL;
    const uint64_t lo = (uint64_t(h) & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    return FormatUuid(hi, lo);
}

// An identifier not yet stored is a success with an empty `id`; false means the read itself
// failed.
bool AttributionOutbox::ReadDeviceId(std::string& id, std::string& why) {
    Statement s(m_db, "SELECT value FROM meta WHERE key = ?1");
    if (!s) return Fail(m_db, why);
    sqlite3_bind_text(s.get(), 1, kDeviceIdKey, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(m_db, why);
    id = rc == SQLITE_ROW ? ColumnText(s.get(), 0) : "";
    return true;
}

bool AttributionOutbox::Add(const std::vector<NewEvent>& events,
                            const std::string& candidateDeviceId, std::string& deviceId,
                            std::string& why) {
    why.clear();
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // halfway through the batch.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(m_db, why);
    bool ok = true;
    if (!candidateDeviceId.empty()) {
        // The first identifier stored wins: with A in the table and B as candidate, the row stays
        // A, and the read below returns A to the caller and to the derived ids.
        Statement keep(m_db, "INSERT OR IGNORE INTO meta (key, value) VALUES (?1, ?2)");
        ok = bool(keep);
        if (ok) {
            sqlite3_bind_text(keep.get(), 1, kDeviceIdKey, -1, SQLITE_STATIC);
            sqlite3_bind_text(keep.get(), 2, candidateDeviceId.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(keep.get()) == SQLITE_DONE;
        }
    }
    ok = ok && ReadDeviceId(deviceId, why);
    Statement insert(
        m_db, "INSERT OR IGNORE INTO outbox (event_id, token, created_ms) VALUES (?1, ?2, ?3)");
    ok = ok && bool(insert);
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const NewEvent& e = events[i];
        // A once-per-install event waits for an identifier; the caller gives one with it.
        ok = !e.oncePerInstall || !deviceId.empty();
        // One such event without an identifier fails the whole batch, including rows already
        // inserted.
        if (!ok) {
            why = "no device identifier for a once-per-install event";
            break;
        }
        const std::string id = e.oncePerInstall ? DerivedEventId(deviceId, e.token) : e.eventId;
        // TRANSIENT makes SQLite copy the text; `id` ends with this iteration while the statement
        // lives on. An event_id already queued is ignored and still counts as success.
        sqlite3_bind_text(insert.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, e.token.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 3, e.createdMs);
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        // The statement must be reset before it can be bound again, and before COMMIT.
        sqlite3_reset(insert.get());
    }
    ok = ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    if (why.empty()) why = sqlite3_errmsg(m_db);
    // Some errors make SQLite roll back by itself; autocommit is then on again and there is
    // nothing left to undo.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    deviceId.clear();
    return false;
}

// An empty queue returns true with `event` unset. The row stays, so the same event comes back
// until Remove is called with its seq.
bool AttributionOutbox::Oldest(std::optional<Event>& event, std::string& why) {
    event.reset();
    Statement s(m_db, "SELECT seq, event_id, token, created_ms FROM outbox ORDER BY seq LIMIT 1");
    if (!s) return Fail(m_db, why);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return Fail(m_db, why);
    Event e;
    e.seq = sqlite3_column_int64(s.get(), 0);
    e.eventId = ColumnText(s.get(), 1);
    e.token = ColumnText(s.get(), 2);
    e.createdMs = sqlite3_column_int64(s.get(), 3);
    event = std::move(e);
    return true;
}

// Removing a seq that is no longer there succeeds as well, so a repeated call is harmless.
bool AttributionOutbox::Remove(int64_t seq, std::string& why) {
    Statement s(m_db, "DELETE FROM outbox WHERE seq = ?1");
    if (!s) return Fail(m_db, why);
    sqlite3_bind_int64(s.get(), 1, seq);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail(m_db, why);
    return true;
}

// Returns -1 on failure, so that it cannot be taken for an empty queue.
int64_t AttributionOutbox::Count() {
    Statement s(m_db, "SELECT COUNT(*) FROM outbox");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(s.get(), 0);
}

}  // namespace engine
