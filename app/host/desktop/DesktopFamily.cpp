// The desktop family of the host: frames paced to the display, and the desktop's services.
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/host/Family.h"
#include "app/host/FrameMeter.h"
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
    // A frame's work ends with its present, which waits for the rasteriser; the pacer's sleep
    // after it is not work.
    const std::optional<TimedFile> stats = loop->options().frameStats;
    FrameMeter meter;
    const auto nowMs = [] { return static_cast<double>(engine::FramePacer::Now()) / 1e6; };
    if (stats) meter.RecordFrom(nowMs() + stats->seconds * 1000.0);
    for (;;) {
        if (stats) meter.Begin(nowMs());
        if (!loop->Step()) break;
        if (stats) meter.End(nowMs());
        if (pacer) pacer->FrameDone(engine::Display::requests().targetFrameRate);
    }
    int status = loop->Finish();
    if (stats) {
        std::ofstream out(stats->file, std::ios::binary | std::ios::trunc);
        out << meter.Json() << "\n";
        if (!out.flush()) {
            std::fprintf(stderr, "tiptoe: cannot write the frame times to '%s'\n",
                         stats->file.c_str());
            status = status ? status : 1;
        }
    }
    return status;
}

}  // namespace tiptoe
