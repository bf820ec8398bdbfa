#pragma once
// The web family's save store: the desktop's SQLite store on a file in the data folder, whose
// Save also copies the folder into IndexedDB (BrowserFiles.h). Save reports the commit; the
// copy that makes it survive a closed tab finishes a moment later, and the page waits for it
// before it lets a reload or a close go (Module.tiptoeSynced).
#include <filesystem>
#include <memory>

#include "engine/platform/KeyValueStore.h"

namespace engine::web {

/// The store in `file` (SqliteKeyValueStore::Open's rules), copied after each save.
std::unique_ptr<KeyValueStore> OpenPersistedStore(const std::filesystem::path& file);

}  // namespace engine::web
