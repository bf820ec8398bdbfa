// The desktop family of the host: frames paced to the display, and the desktop's services.
#include <optional>

#include "app/host/Family.h"
#include "app/host/HostLoop.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/backends/desktop/DesktopSystemServices.h"
#include "engine/backends/desktop/DesktopVibrator.h"
#include "engine/platform/Display.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/render/SdlWindow.h"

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
    // A window's frames are paced from the first one, the splash's included: by the display's
    // vsync where it has one, else by sleeping to each frame's deadline.
    std::optional<engine::FramePacer> pacer;
    if (const engine::SdlWindow* shown = loop->shownWindow()) {
        pacer.emplace();
        pacer->SetDisplay(shown->vsync(), shown->refreshRate());
    }
    while (loop->Step())
        if (pacer) pacer->FrameDone(engine::Display::requests().targetFrameRate);
    return loop->Finish();
}

}  // namespace tiptoe
