#pragma once
// AttributionOutbox: the attribution client's own SQLite file (attribution.db in the data
// directory). It holds the events not yet accepted by the collector, oldest first, and the
// client's device identifier:
//
//   CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE,
//                        token TEXT NOT NULL, created_ms INTEGER NOT NULL)
//   CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)
//
// WAL journal, synchronous NORMAL: events that Add has committed survive the process being
// killed. The file is created owner-only. One thread uses an outbox: the client's sender owns
// it, so no wait on the file ever reaches the game's thread. Nothing here logs but the moving
// aside of a damaged file; failures come back as text for the caller's line.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class AttributionOutbox {
public:
    struct Event {
        int64_t seq = 0;
        std::string eventId;  ///< unique per event, kept across retries
        std::string token;
        int64_t createdMs = 0;  ///< milliseconds since 1970-01-01 UTC
    };
    struct NewEvent {
        std::string token;
        int64_t createdMs = 0;
        std::string eventId;          ///< a fresh id; unused when oncePerInstall
        bool oncePerInstall = false;  ///< its id is DerivedEventId(device identifier, token)
    };

    /// Opens (creating) `file`. A file SQLite reads as damaged is moved aside to
    /// `<file>.corrupt` with one log line and a fresh outbox starts; nullptr with `why` when no
    /// file can be used (busy, a directory in its place, no permission…).
    static std::unique_ptr<AttributionOutbox> Open(const std::filesystem::path& file,
                                                   std::string& why);
    ~AttributionOutbox();
    AttributionOutbox(const AttributionOutbox&) = delete;
    AttributionOutbox& operator=(const AttributionOutbox&) = delete;

    /// How long a statement waits for another connection's lock before it fails: at most
    /// `maxWaitMs`, and no longer once `*cancel` is set (may be nullptr).
    void SetBusyLimit(int maxWaitMs, const std::atomic<bool>* cancel);

    /// The device identifier kept in the file into `id` ("" when none yet); false with `why`.
    bool ReadDeviceId(std::string& id, std::string& why);
    /// In one transaction: keeps `candidateDeviceId` as the device identifier unless the file
    /// holds one already ("" keeps none), puts the identifier kept into `deviceId`, and appends
    /// `events` in order. An event whose id is there already is skipped: a once-per-install event
    /// tracked again. False with `why` and nothing written.
    bool Add(const std::vector<NewEvent>& events, const std::string& candidateDeviceId,
             std::string& deviceId, std::string& why);
    /// The oldest event into `event` (nullopt when empty); false with `why` when unreadable.
    bool Oldest(std::optional<Event>& event, std::string& why);
    bool Remove(int64_t seq, std::string& why);
    /// Events held; -1 when unreadable.
    int64_t Count();

    /// A random (version 4) UUID in its usual 36-character form.
    static std::string NewUuid();
    /// The id of a once-per-install event: a UUID (version 8, name-based) from a 128-bit FNV-1a
    /// hash of the device identifier and the token, the same on every run of one installation.
    static std::string DerivedEventId(const std::string& deviceId, const std::string& token);

private:
    explicit AttributionOutbox(sqlite3* db);
    static int OnBusy(void* self, int attempts);

    sqlite3* m_db = nullptr;
    int m_busyWaitMs = 0;
    const std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace engine
