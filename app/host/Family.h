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
/// The save store in `file`: the SQLite file itself on desktop; in the browser the same file,
/// persisted in IndexedDB, or memory when another tab of the game holds it.
std::unique_ptr<engine::KeyValueStore> OpenSaveStore(const std::filesystem::path& file);
/// The system services, vibrator and sound device of a played (not headless) run.
void InstallPlayingBackends();

}  // namespace tiptoe
