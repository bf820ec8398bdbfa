#pragma once
// The host's frame loop as an object: everything a run keeps between frames, one Step per
// frame, and Finish once the run ends. A desktop process calls Step in a loop; a browser calls
// it from its animation frames (the loop may not block there), which is why nothing of a run
// lives on RunHost's stack.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"
#include "app/host/PlatformFile.h"
#include "app/host/autopilot/Autopilot.h"

namespace engine {
class Runtime;
class SdlWindow;
}  // namespace engine

namespace tiptoe {

/// One pending "--snapshot"/"--screenshot" request per entry; each fires once, after the first
/// frame that ends at or past its time.
struct TimedOutputs {
    std::vector<TimedFile> files;
    std::vector<bool> done;
    explicit TimedOutputs(std::vector<TimedFile> f)
        : files(std::move(f)), done(files.size(), false) {}
    template <class Write>
    bool Fire(double now, Write&& write) {
        bool ok = true;
        for (size_t i = 0; i < files.size(); ++i)
            if (!done[i] && now + 1e-9 >= files[i].seconds) {
                done[i] = true;
                ok = write(files[i].file) && ok;
            }
        return ok;
    }
};

class HostLoop {
public:
    /// `seconds`: how long a headless run lasts; a window runs until closed or --seconds.
    HostLoop(HostOptions options, std::optional<PlatformSettings> platform,
             std::unique_ptr<engine::SdlWindow> window, std::unique_ptr<engine::Runtime> runtime,
             std::vector<ScriptEvent> script, double seconds);
    ~HostLoop();

    /// Runs one frame; false once the run is over (time up, window closed, a failed script
    /// line, the autopilot's report with nothing left to write), and then without a frame.
    bool Step();
    /// A frame the host lets pass without a Step (a browser still waiting for a download): the
    /// next Step is an ordinary frame, as after a pause, not the time away.
    void Skip() { resuming = true; }
    /// Reports the outcome, saves the store and closes the sound device; the exit status.
    int Finish();
    /// The window whose frames are shown and so paced, or nullptr (headless runs, screenshots
    /// included, go as fast as they can).
    const engine::SdlWindow* shownWindow() const;
    const HostOptions& options() const { return o; }

private:
    HostOptions o;
    std::optional<PlatformSettings> platform;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Runtime> runtime;
    InputScriptPlayer player;
    TimedOutputs snapshots, screenshots;
    std::optional<Autopilot> autopilot;
    std::optional<double> limit;
    std::chrono::steady_clock::time_point lastFrame;
    int frames = 0;
    double lastStep = 1.0 / 60.0;  ///< seconds of the last frame that ran
    bool resuming = false;         ///< frames were skipped for a pause since the last one ran
    int status = 0;
};

/// Runs `loop` to its end in the build's way: a plain loop on desktop, the browser's animation
/// frames on the web (where it returns at once and the page lives on). The exit status.
int DriveFrames(std::unique_ptr<HostLoop> loop);

}  // namespace tiptoe
