#include "app/host/Host.h"

#include "app/host/HostLoop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <variant>

#include "app/host/CommandLine.h"
#include "app/host/Family.h"
#include "app/host/ForgetData.h"
#include "app/host/InputScript.h"
#include "app/host/PlatformFile.h"
#include "app/host/StartChecks.h"
#include "app/host/WindowPlacementFile.h"
#include "app/host/autopilot/Autopilot.h"
#include "common/ads/AdServices.h"
#include "common/settings/SaveKeys.h"
#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Snapshot.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/UIAutomation.h"
#include "engine/web/HtmlWebView.h"

namespace tiptoe {
namespace {

static_assert(kMinimumWindowWidth == engine::kMinimumWindowWidth &&
                  kMinimumWindowHeight == engine::kMinimumWindowHeight,
              "--window must refuse exactly what the window backend would enlarge");

constexpr double kHeadlessStep = 1.0 / 60.0;
/// Seconds an autopilot run lasts at most without --seconds: the splash, the title and its
/// limit of play, with room to spare.
constexpr double kAutopilotSeconds = 100.0;

/// Seconds since `start` on the real clock.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Seconds a headless run lasts without --seconds: until the last scripted moment, plus one.
double DefaultHeadlessSeconds(const HostOptions& o, const std::vector<ScriptEvent>& script) {
    double last = 0.0;
    for (const auto& s : o.snapshots) last = std::max(last, s.seconds);
    for (const auto& s : o.screenshots) last = std::max(last, s.seconds);
    if (!script.empty()) last = std::max(last, script.back().seconds);
    if (o.autopilot) return std::max(last + 1.0, kAutopilotSeconds);
    return last > 0.0 ? last + 1.0 : 10.0;
}

// Opens save.db for this run, unless another instance uses the same data directory: then this
// one starts from the file's values in memory, saves nothing and says so.
void OpenSaveStore(const std::filesystem::path& dataDir) {
    // Held until the process ends, however it ends (the system drops it then).
    static std::unique_ptr<engine::InstanceLock> s_instanceLock;
    engine::InstanceLock::Outcome outcome = engine::InstanceLock::Outcome::Unavailable;
    std::string why;
    s_instanceLock = engine::InstanceLock::Acquire(dataDir, outcome, why);
    const std::filesystem::path file = dataDir / "save.db";
    if (outcome == engine::InstanceLock::Outcome::HeldElsewhere) {
        engine::Log::Line("tiptoe: another instance is using the data directory '",
                          dataDir.string(),
                          "'; this one keeps its settings in memory and saves nothing");
        engine::KeyValueStore::SetCurrent(engine::SqliteKeyValueStore::OpenCopy(file));
        return;
    }
    if (outcome == engine::InstanceLock::Outcome::Unavailable)
        engine::Log::Line("tiptoe: cannot lock the data directory '", dataDir.string(), "' (", why,
                          "); a second instance would not be noticed");
    engine::KeyValueStore::SetCurrent(OpenStoreFile(file));
}

/// What the command line asks for, read and checked before anything starts.
struct HostRequest {
    HostOptions options;
    std::vector<ScriptEvent> script;
    std::optional<PlatformSettings> platform;
};

/// A run that ends before it starts, with its exit status (0 for --help and --version).
struct EarlyExit {
    int status;
};

/// Prints `line` to standard error and ends the run with `status`.
EarlyExit Refuse(int status, const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return {status};
}

/// Reads a file the command line names, for `what` ("input script", "platform file").
std::optional<std::string> ReadNamedFile(const std::string& path, const char* what,
                                         std::string& error) {
    // A folder, a device or an unreadable file says why.
    std::string text, why;
    if (engine::ReadWholeFile(path, text, why)) return text;
    error = std::string("tiptoe: cannot read ") + what + " '" + path + "' (" + why + ")";
    return std::nullopt;
}

/// Step 1: the command line, the asset root, the input script and the platform file, and every
/// request the run could not meet, all refused before anything starts.
std::variant<HostRequest, EarlyExit> ParseRequest(const std::vector<std::string>& args) {
    std::string error;
    std::optional<HostOptions> parsed = ParseCommandLine(args, error);
    if (!parsed) return Refuse(2, error);
    HostRequest r{std::move(*parsed), {}, std::nullopt};
    const HostOptions& o = r.options;
    if (o.showHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return EarlyExit{0};
    }
    if (o.showVersion) {
        std::printf("tiptoe %s\n", TIPTOE_VERSION);
        return EarlyExit{0};
    }
    if (o.forget)
        return EarlyExit{ForgetData(ResolveDataDir(o), std::cin, std::cout, ::isatty(0) != 0)};
    // Installed, the assets are beside the executable; in a build tree, the source tree's.
    if (const auto root =
            engine::LocateAssetRoot(engine::RunningExecutable(args.empty() ? "" : args[0]), error))
        engine::AssetStore::SetRoot(*root);
    else
        return Refuse(1, error);

    if (!o.inputScript.empty()) {
        const auto text = ReadNamedFile(o.inputScript, "input script", error);
        if (!text) return Refuse(2, error);
        auto events = ParseInputScript(*text, o.inputScript, error);
        if (!events) return Refuse(2, error);
        r.script = std::move(*events);
    }
    if (o.autopilot && !o.inputScript.empty())
        return Refuse(2, "tiptoe: --autopilot plays by itself; drop --input");

    if (!o.platformFile.empty()) {
        if (!o.headless)
            return Refuse(2, "tiptoe: --platform fixes the device of a headless run; add "
                             "--headless");
        const auto text = ReadNamedFile(o.platformFile, "platform file", error);
        if (!text) return Refuse(2, error);
        r.platform = ParsePlatformFile(*text, o.platformFile, error);
        if (!r.platform) return Refuse(2, error);
    }

    if (o.frameStats && o.headless)
        return Refuse(2, "tiptoe: --frame-stats measures a window's frames; drop --headless");

    // A request the run ends before meeting is a mistake on the command line, and a window
    // without a display would run unseen for ever: both are said now, before anything starts.
    if (const std::string unmet =
            UnmetRequest(o, r.script, RunEnd(o, DefaultHeadlessSeconds(o, r.script)));
        !unmet.empty())
        return Refuse(2, unmet);
    if (const std::string none = o.headless ? "" : NoDisplayBeforeStart(); !none.empty())
        return Refuse(1, none);
    return r;
}

/// Step 2: the save store, the device's services (the desktop's when playing, recorded fakes
/// headless, so that headless runs are repeatable), the window, the component types, the
/// runtime, the ad services and the first scene; the run's loop, ready for its first frame.
std::variant<std::unique_ptr<HostLoop>, EarlyExit> InstallBackends(HostRequest r) {
    const HostOptions& o = r.options;
    // A damaged store is moved aside and the game starts on defaults; one that cannot be opened
    // otherwise runs in memory (the store itself says so in the log), and so does the store of
    // a second instance on the same data directory.
    const std::filesystem::path dataDir = ResolveDataDir(o);
    OpenSaveStore(dataDir);
    if (o.stage) engine::KeyValueStore::Current().SetInt(SaveKeys::kStageNo, *o.stage);

    // A window when playing; headless runs draw only when a screenshot is asked for, on SDL's
    // offscreen driver.
    auto window = std::make_unique<engine::SdlWindow>();
    const bool wantsWindow = !o.headless || !o.screenshots.empty();
    if (!o.headless) InstallPlayingBackends();
    if (r.platform) ApplyPlatformSettings(*r.platform);
    engine::PlatformRecord::Clear();  // snapshots list what this run's platform did
    engine::Display::SetScreenSize(720, 1280);
    if (wantsWindow) {
        const int w = o.headless ? 720 : o.windowWidth;
        const int h = o.headless ? 1280 : o.windowHeight;
        if (!window->Create(w, h, o.headless))
            return Refuse(1, std::string("tiptoe: cannot open ") +
                                 (o.headless ? "an offscreen frame for screenshots" : "a window") +
                                 "; see the line above" +
                                 (o.headless ? "" : " (tiptoe --headless runs without one)"));
        if (const std::string none = o.headless ? "" : NoDisplayAfterStart(); !none.empty())
            return Refuse(1, none);
        // Where the player left the window last time, unless the command line asks for a size.
        if (!o.headless && !o.windowGiven)
            if (const auto placement = LoadWindowPlacement(WindowPlacementPath(dataDir)))
                window->Restore(*placement);
        // Pages are fetched and drawn where frames are drawn; other headless runs only record
        // the pages asked for, and touch no network.
        engine::WebView::SetFactory([] { return std::make_unique<engine::HtmlWebView>(); });
    }

    RegisterAllTypes();
    auto runtime = std::make_unique<engine::Runtime>();
    InstallAdServices({!o.headless, dataDir, false, o.showAdKind, o.showAdAt});

    const std::string scene = o.scene.empty() ? kFirstScene : o.scene;
    if (!runtime->LoadSceneNow(scene))
        return Refuse(1, "tiptoe: cannot start scene '" + scene + "'; see the line above");

    const double seconds = o.seconds.value_or(DefaultHeadlessSeconds(o, r.script));
    return std::make_unique<HostLoop>(std::move(r.options), std::move(r.platform),
                                      std::move(window), std::move(runtime), std::move(r.script),
                                      seconds);
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
    PrepareFamily();
    auto request = ParseRequest(args);
    if (auto* exit = std::get_if<EarlyExit>(&request)) return exit->status;
    auto loop = InstallBackends(std::move(std::get<HostRequest>(request)));
    if (auto* exit = std::get_if<EarlyExit>(&loop)) return exit->status;
    // Steps 3 and 4: the frames until the run ends, then its finish (HostLoop::Finish).
    return DriveFrames(std::move(std::get<std::unique_ptr<HostLoop>>(loop)));
}

HostLoop::HostLoop(HostOptions options, std::optional<PlatformSettings> platformSettings,
                   std::unique_ptr<engine::SdlWindow> openWindow,
                   std::unique_ptr<engine::Runtime> started, std::vector<ScriptEvent> script,
                   double seconds)
    : o(std::move(options)),
      platform(std::move(platformSettings)),
      window(std::move(openWindow)),
      runtime(std::move(started)),
      player(std::move(script),
             [](const std::string& name, engine::Vec2& point, std::string& err) {
                 return engine::TapPointForObject(name, point, err);
             }),
      snapshots(o.snapshots),
      screenshots(o.screenshots),
      limit(o.headless ? std::optional<double>(seconds) : o.seconds),
      lastFrame(std::chrono::steady_clock::now()) {
    if (o.autopilot) autopilot.emplace(kAutopilotSeconds - 10.0);
}

HostLoop::~HostLoop() = default;

bool HostLoop::Step() {
    if (limit && runtime->time().unscaledTime + 1e-9 >= *limit) return false;
    engine::Input::BeginFrame();
    if (window->isOpen() && !window->PumpEvents()) return false;  // the player closed the window
    // An unfocused or minimised window runs no frame at all, so neither clock moves: the
    // game's real-time waits wait too.
    if (window->paused()) {
        window->PresentPaused();
        resuming = true;
        return true;
    }
    // Headless frames are a fixed 1/60 s of game time; a window follows the real clock, except
    // that the first frame after a pause is an ordinary frame, not the time away. The step is
    // capped here as the runtime will cap it: scripted input is due by the time the frame
    // really reaches, not by a stall's length.
    double step = kHeadlessStep;
    if (!o.headless) {
        step = resuming ? lastStep
                        : std::min<double>(Since(lastFrame), runtime->time().maximumDeltaTime);
        lastFrame = std::chrono::steady_clock::now();
        lastStep = step;
        resuming = false;
    }
    const double frameEnd = runtime->time().unscaledTime + step;
    // Scripts speak reference pixels; the input is in the render target's pixels.
    const engine::Vec2 screen = engine::Input::screenSize();
    std::string error;
    if (!player.Feed(frameEnd, screen, error)) {
        std::fprintf(stderr, "tiptoe: input script %s\n", error.c_str());
        status = 1;
        return false;
    }
    if (autopilot) autopilot->BeforeFrame(frameEnd);
    if (window->isOpen()) window->BeginFrame();
    runtime->RunFrame(static_cast<float>(step));
    ++frames;
    if (window->isOpen()) window->EndFrame();
    // A fixed clock moves on with the run's own time, so runs stay repeatable.
    if (platform && platform->now)
        if (auto* fixed =
                dynamic_cast<engine::HeadlessSystemServices*>(&engine::SystemServices::Current()))
            fixed->AdvanceNow(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(step)));
    const double now = runtime->time().unscaledTime;
    const auto writeSnapshot = [](const std::string& f) {
        return engine::WriteSnapshot(f, {{"platform", engine::PlatformRecord::All()}});
    };
    if (!snapshots.Fire(now, writeSnapshot)) status = 1;
    if (!screenshots.Fire(now,
                          [&](const std::string& f) { return engine::SaveScreenshot(*window, f); }))
        status = 1;
    if (window->isOpen()) window->Present();
    // The outcome is printed once; the run goes on only for the snapshots still asked for.
    if (autopilot && autopilot->report()) {
        const bool pending = std::find(snapshots.done.begin(), snapshots.done.end(), false) !=
                                 snapshots.done.end() ||
                             std::find(screenshots.done.begin(), screenshots.done.end(), false) !=
                                 screenshots.done.end();
        if (!pending) return false;
    }
    return true;
}

const engine::SdlWindow* HostLoop::shownWindow() const {
    return window->isOpen() && !o.headless ? window.get() : nullptr;
}

int HostLoop::Finish() {
    // A headless run that writes nothing would end in silence: say what it ran.
    const bool askedForNothing = o.snapshots.empty() && o.screenshots.empty() &&
                                 o.inputScript.empty() && !o.autopilot && o.showAdKind.empty();
    if (o.headless && askedForNothing) {
        std::printf("tiptoe: ran %d frames, %.2f s of game time, headless\n", frames,
                    runtime->time().unscaledTime);
        std::fflush(stdout);
    }
    if (autopilot) {
        if (!autopilot->report()) {  // the run's time ran out first
            AutopilotReport late;
            late.reason = "timeout";
            std::printf("%s\n", late.Line().c_str());
            status = status ? status : 1;
        } else {
            std::printf("%s\n", autopilot->report()->Line().c_str());
            if (!autopilot->report()->cleared) status = status ? status : 1;
        }
        std::fflush(stdout);
    }
    engine::KeyValueStore::Current().Save();
    if (window->isOpen() && !o.headless)
        SaveWindowPlacement(WindowPlacementPath(ResolveDataDir(o)), window->placement());
    engine::Audio::SetBackend(nullptr);  // closes the sound device while SDL is still up
    return status;
}

}  // namespace tiptoe
