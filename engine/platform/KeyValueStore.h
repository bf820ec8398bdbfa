#pragma once
// The persistent key-value store: 32-bit integers and strings under string keys, with an explicit
// flush. Sets are visible to every Get at once; Save() makes all of them durable together.
//
// Backends: MemoryKeyValueStore (tests, fallback) and SqliteKeyValueStore (save.db on desktop and
// in headless runs with a data directory). Game code reaches the process-wide store through
// KeyValueStore::Current(), like a static preferences API.
//
// Main thread only: no backend locks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // --- Reading -------------------------------------------------------------------------------

    /// The integer under `key`, or `def` when the key is absent or holds a string.
    virtual int32_t GetInt(std::string_view key, int32_t def) const = 0;
    /// The string under `key`, or `def` when the key is absent or holds an integer.
    virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
    /// True when the key holds a value of either type, saved or not.
    virtual bool HasKey(std::string_view key) const = 0;

    // --- Writing: visible at once, durable after Save() -----------------------------------------

    /// Stores an integer, replacing any value of either type.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    /// Stores a string (any bytes, embedded NULs included), replacing any value of either type.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// Removes the key; a missing key is no error.
    virtual void DeleteKey(std::string_view key) = 0;

    /// Makes every change since the last successful Save durable, all or none (one transaction).
    /// On failure it writes one log line, keeps the changes pending for the next Save and returns
    /// false; the values stay readable either way. Nothing pending: returns true, writes nothing.
    virtual bool Save() = 0;

    // --- The process-wide store -----------------------------------------------------------------

    /// The store game code uses. Until SetCurrent is called it is an empty in-memory store. The
    /// reference is valid until the next SetCurrent: do not keep it across one.
    static KeyValueStore& Current();
    /// Replaces the process-wide store (the host does this at start-up, tests per test). The old
    /// store is destroyed without an implicit Save. nullptr installs a fresh in-memory store.
    static void SetCurrent(std::unique_ptr<KeyValueStore> store);
};

}  // namespace engine
