#include "app/host/HostLoop.h"

#include <optional>

#include "engine/platform/Display.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/SdlWindow.h"

namespace tiptoe {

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
