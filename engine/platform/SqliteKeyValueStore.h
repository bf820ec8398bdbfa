#pragma once
// The key-value store in an SQLite file (save.db in the data directory), one table:
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
//                       type TEXT NOT NULL CHECK (type IN ('int','string')), value NOT NULL)
// An integer is stored as an SQLite integer, a string as text. WAL journal, synchronous NORMAL:
// a commit survives the process being killed at any moment (not necessarily a power cut).
//
// All rows are read into memory at Open; Gets never touch the file. Sets are kept pending and
// Save() writes them in one transaction. Tools and tests may read the file with sqlite3.
#include <filesystem>
#include <memory>

#include "engine/platform/KeyValueStore.h"

namespace engine {

class SqliteKeyValueStore : public KeyValueStore {
public:
    /// Opens `file`, creating its directory and the file when missing. Never returns nullptr:
    /// - a file that SQLite reads and finds damaged (not a database, corrupt pages, a failed
    ///   quick check) or whose prefs table has another shape is renamed to
    ///   `<file>.corrupt-YYYYMMDD-HHMMSS` (local time; a clash adds -2, -3…), one log line names
    ///   the file and the reason, and a fresh empty store is started in its place. Closing the
    ///   bad file lets SQLite fold a readable journal into it or drop an unreadable one; any -wal
    ///   or -shm still there moves aside with the file;
    /// - when the file cannot be opened or read for any other reason (too few file descriptors,
    ///   permission denied, a directory in place of the file or of its journal, the file busy in
    ///   another process, read-only, a directory that cannot be created), it is left untouched,
    ///   one log line says so and the store runs in memory: values work, nothing persists,
    ///   IsPersistent() is false.
    /// Rows whose value does not fit their type (written by hand) are skipped with one log line.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file);
    /// A store in memory that starts with the values `file` holds now, for a process that must
    /// not write the file (another instance of the game has it): the file is read without being
    /// changed and is not kept open; values work, nothing persists, IsPersistent() is false. A
    /// missing file gives an empty store; one that cannot be read, one log line and an empty
    /// store.
    static std::unique_ptr<SqliteKeyValueStore> OpenCopy(const std::filesystem::path& file);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t def) const override;
    std::string GetString(std::string_view key, std::string_view def) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    /// Writes the pending changes in one transaction (none pending: no transaction). On failure:
    /// one log line naming the file and SQLite's message, the changes stay pending, false. A store
    /// running in memory has nowhere to write: it drops the pending list and returns true.
    bool Save() override;

    /// False when Open fell back to memory.
    bool IsPersistent() const;
    /// The file given to Open.
    const std::filesystem::path& File() const;
    /// Number of changed keys waiting for Save.
    std::size_t PendingCount() const;

private:
    struct Impl;
    explicit SqliteKeyValueStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;  ///< connection, statements, values and pending changes
};

}  // namespace engine
