/*
 * Forwards reads and edits to a SQLite store and adds one step of its own: a save that had
 * something to write is followed by PersistFiles. Callers get it from OpenPersistedStore as a
 * plain KeyValueStore, so the copy hangs on Save and not on single edits.
 */
#include "engine/backends/web/PersistedKeyValueStore.h"

#include "engine/backends/web/BrowserFiles.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace engine::web {
namespace {

class PersistedKeyValueStore final : public KeyValueStore {
public:
    explicit PersistedKeyValueStore(std::unique_ptr<SqliteKeyValueStore> file)
        : m_file(std::move(file)) {}

    int32_t GetInt(std::string_view key, int32_t def) const override {
        return m_file->GetInt(key, def);
    }
    std::string GetString(std::string_view key, std::string_view def) const override {
        return m_file->GetString(key, def);
    }
    bool HasKey(std::string_view key) const override { return m_file->HasKey(key); }
    void SetInt(std::string_view key, int32_t value) override { m_file->SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        m_file->SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { m_file->DeleteKey(key); }

    bool Save() override {
        // Read before the save, which may change the count. With 0 pending changes a successful
        // save still returns true but starts no copy.
        const bool wrote = m_file->PendingCount() > 0;
        if (!m_file->Save()) return false;
        if (wrote && m_file->IsPersistent()) PersistFiles();
        return true;
    }

private:
    std::unique_ptr<SqliteKeyValueStore> m_file;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenPersistedStore(const std::filesystem::path& file) {
    return std::make_unique<PersistedKeyValueStore>(SqliteKeyValueStore::Open(file));
}

}  // namespace engine::web
