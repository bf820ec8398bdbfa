#pragma once
// The browser keeps files only in IndexedDB: the page mounts the data folder there and loads it
// before the game starts; this copies the folder's changes back. One copy runs at a time; a
// request during one runs another right after it, so the last change always lands. A change is
// durable once the copy that began after it has finished (PersistedCount passes it).
#include <cstdint>

namespace engine::web {

/// Starts copying the data folder's changes into IndexedDB (returns at once). Main thread.
void PersistFiles();
/// Copies finished so far; the page and tests read the same number as Module.tiptoeSynced.
int32_t PersistedCount();

}  // namespace engine::web
