// The desktop family of the host: a plain frame loop and the desktop's services.
#include "app/host/Family.h"
#include "app/host/HostLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/backends/desktop/DesktopSystemServices.h"
#include "engine/backends/desktop/DesktopVibrator.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace tiptoe {

void PrepareFamily() {}

std::unique_ptr<engine::KeyValueStore> OpenStoreFile(const std::filesystem::path& file) {
    return engine::SqliteKeyValueStore::Open(file);
}

void InstallPlayingBackends() {
    engine::SystemServices::SetCurrent(std::make_unique<engine::DesktopSystemServices>());
    engine::Vibrator::SetCurrent(std::make_unique<engine::DesktopVibrator>());
    engine::Audio::SetBackend(std::make_unique<engine::SdlMixerAudio>());
}

int DriveFrames(std::unique_ptr<HostLoop> loop) {
    while (loop->Step()) {
    }
    return loop->Finish();
}

}  // namespace tiptoe
