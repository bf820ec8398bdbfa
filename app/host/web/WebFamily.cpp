// The web family of the host: the browser's animation frames drive the loop, the data folder
// lives in IndexedDB, and the services are the browser's. The page (web/shell) mounts the data
// folder, loads it and tells whether another tab holds it (InstanceLock) before the program
// starts.
#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/host/Family.h"
#include "app/host/FrameMeter.h"
#include "app/host/HostLoop.h"
#include "engine/assets/Snapshot.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/backends/web/BrowserFiles.h"
#include "engine/backends/web/BrowserSystemServices.h"
#include "engine/backends/web/BrowserVibrator.h"
#include "engine/backends/web/PersistedKeyValueStore.h"
#include "engine/core/Input.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/ui/UIAutomation.h"

namespace tiptoe {
namespace {

/// Seconds between copies of the data folder besides the store's own: the attribution outbox
/// writes from its sender thread, which cannot start a copy itself.
constexpr double kPersistEverySeconds = 10.0;

/// Whether the fonts, which the page fetches once the program is in, are in its files yet.
bool FontsIn() {
    static bool in = false;
    if (!in) in = EM_ASM_INT({ return Module.tiptoeFontsIn ? 1 : 0; }) != 0;
    return in;
}

/// The page's frame meter (tiptoe_frame_stats), from the first frame on.
FrameMeter& Meter() {
    static FrameMeter meter;
    return meter;
}
/// Set by tiptoe_frame_meter_restart: each frame's work then includes its drawing.
bool finishFrames = false;

/// Waits until the browser has run the frame's drawing commands: a one-pixel read must wait for
/// them, where glFinish is only a flush in browsers.
void WaitForTheDrawing() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void Frame(void* arg) {
    auto* loop = static_cast<HostLoop*>(arg);
    static double lastPersist = emscripten_get_now();
    static bool drawn = false;
    // The splash's first frame draws no text; from the next one on, anything may ask for a
    // font, so the game holds still on that frame until the fonts are in.
    if (drawn && !FontsIn()) {
        loop->Skip();
        return;
    }
    static int frames = 0;
    // The drawing commands of a frame only queue for the browser's GPU process, which runs them
    // after the step returns; unless asked to wait for them, the work is the step's alone.
    Meter().Begin(emscripten_get_now());
    const bool more = loop->Step();
    if (more && finishFrames) WaitForTheDrawing();
    Meter().End(emscripten_get_now());
    if (++frames % 60 == 0) EM_ASM({ Module.tiptoeFrameMs = $0; }, Meter().recentWorkMs());
    if (!drawn) {
        // Milliseconds from navigation to the first frame on screen, for the page's budget.
        drawn = true;
        EM_ASM({ Module.tiptoeFirstFrameMs = performance.now(); });
    }
    if (!more) {
        emscripten_cancel_main_loop();
        loop->Finish();
        engine::web::PersistFiles();
        delete loop;
        return;
    }
    if (emscripten_get_now() - lastPersist > kPersistEverySeconds * 1000.0) {
        lastPersist = emscripten_get_now();
        engine::web::PersistFiles();
    }
}

}  // namespace

void PrepareFamily() {
    // The bundled data, and ICU's cut-down copy of CLDR, sit in the program's own file system,
    // whatever the page's address.
    setenv("TIPTOE_ASSETS", "/assets", 0);
    setenv("ICU_DATA", "/icu", 0);
}

std::unique_ptr<engine::KeyValueStore> OpenStoreFile(const std::filesystem::path& file) {
    return engine::web::OpenPersistedStore(file);
}

void InstallPlayingBackends() {
    engine::SystemServices::SetCurrent(std::make_unique<engine::web::BrowserSystemServices>());
    engine::Vibrator::SetCurrent(std::make_unique<engine::web::BrowserVibrator>());
    engine::Audio::SetBackend(std::make_unique<engine::SdlMixerAudio>());
}

int DriveFrames(std::unique_ptr<HostLoop> loop) {
    // The browser calls Frame once per animation frame; main returns into the page at once
    // (simulate_infinite_loop), so the loop lives on the heap until its run ends.
    emscripten_set_main_loop_arg(&Frame, loop.release(), 0, 1);
    return 0;
}

}  // namespace tiptoe

// Automation for a page's driver (the browser test), the web's --snapshot and "tap @Name":
// called between frames from the page, main thread only.
extern "C" {

/// Writes the scene tree, as --snapshot does, to `path` in the program's file system.
EMSCRIPTEN_KEEPALIVE int tiptoe_snapshot(const char* path) {
    return engine::WriteSnapshot(path, {{"platform", engine::PlatformRecord::All()}}) ? 1 : 0;
}

/// Where a tap on the shown UI object `name` lands, as "X Y A": fractions of the game's picture
/// (origin top-left) and the picture's aspect (width / height), which the window letterboxes;
/// or "error: ..." when it is not shown or is covered.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_tap_point(const char* name) {
    static std::string answer;
    engine::Vec2 point;
    std::string error;
    if (!engine::TapPointForObject(name, point, error)) {
        answer = "error: " + error;
        return answer.c_str();
    }
    char text[64];
    const engine::Vec2 picture = engine::Input::screenSize();
    std::snprintf(text, sizeof text, "%.5f %.5f %.5f", point.x / picture.x,
                  1.0 - point.y / picture.y, picture.x / picture.y);
    answer = text;
    return answer.c_str();
}

/// The frame meter's record since the page started or since the last restart, as one line of
/// JSON (see FrameMeter::Json); it outlives the run, so a finished run can still be read.
EMSCRIPTEN_KEEPALIVE const char* tiptoe_frame_stats() {
    static std::string answer;
    answer = tiptoe::Meter().Json();
    return answer.c_str();
}

/// Starts the frame meter's record afresh from the next frame. With `finish` nonzero every
/// frame from then on waits for its drawing, so that its work counts the rasteriser too (it
/// no longer overlaps the next frame's step, as it would in play).
EMSCRIPTEN_KEEPALIVE void tiptoe_frame_meter_restart(int finish) {
    tiptoe::finishFrames = finish != 0;
    tiptoe::Meter().RecordFrom(emscripten_get_now());
}

}  // extern "C"
