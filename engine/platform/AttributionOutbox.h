#pragma once
// AttributionOutbox: the attribution client's own SQLite file (attribution.db in the data
// directory). It holds the events not yet accepted by the collector, oldest first, and the
// client's device identifier:
//
//   CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE,
//                        token TEXT NOT NULL, created_ms INTEGER NOT NULL)
//   CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)
//
// WAL journal, synchronous NORMAL: an Add that has returned survives the process being killed.
// One outbox per thread: the game's thread adds, the sender's thread reads and removes, each
// through its own connection to the same file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

class AttributionOutbox {
public:
    struct Event {
        int64_t seq = 0;
        std::string eventId;  ///< random UUID, unique per event, kept across retries
        std::string token;
        int64_t createdMs = 0;  ///< milliseconds since 1970-01-01 UTC
    };

    /// Opens (creating) `file`. A file SQLite reads as damaged is moved aside to
    /// `<file>.corrupt` with one log line and a fresh outbox starts; nullptr after one log line
    /// when no file can be used.
    static std::unique_ptr<AttributionOutbox> Open(const std::filesystem::path& file);
    ~AttributionOutbox();
    AttributionOutbox(const AttributionOutbox&) = delete;
    AttributionOutbox& operator=(const AttributionOutbox&) = delete;

    /// Appends an event with a new id; false after one log line when the write failed.
    bool Add(const std::string& token, int64_t createdMs, std::string* eventId = nullptr);
    std::optional<Event> Oldest();
    void Remove(int64_t seq);
    int64_t Count();
    std::string GetMeta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);

    /// A random (version 4) UUID in its usual 36-character form.
    static std::string NewUuid();

private:
    explicit AttributionOutbox(sqlite3* db, std::filesystem::path file);
    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
};

}  // namespace engine
