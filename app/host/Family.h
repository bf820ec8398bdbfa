#pragma once
// What differs between the build families in the host: where the bundled data is, which store
// and services a played run gets, and who drives the frames. Desktop: app/host/desktop;
// web (the browser): app/host/web. The build compiles one of them.
#include <filesystem>
#include <memory>

namespace engine {
class KeyValueStore;
}

namespace tiptoe {

/// Runs before the command line is read.
void PrepareFamily();
/// The save store in `file` for an instance that holds the data directory: the SQLite file
/// itself on desktop; in the browser the same file, copied into IndexedDB after each save.
std::unique_ptr<engine::KeyValueStore> OpenStoreFile(const std::filesystem::path& file);
/// The system services, vibrator and sound device of a played (not headless) run.
void InstallPlayingBackends();

}  // namespace tiptoe
