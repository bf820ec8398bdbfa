#include "app/host/Host.h"

#include "app/host/Family.h"
#include "app/host/HostLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"
#include "common/ads/AdServices.h"
#include "common/settings/SaveKeys.h"
#include "app/host/PlatformFile.h"
#include "app/host/StartChecks.h"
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
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/UIAutomation.h"
#include "engine/web/HtmlWebView.h"
#include "app/host/autopilot/Autopilot.h"

namespace tiptoe {
namespace {

constexpr double kHeadlessStep = 1.0 / 60.0;
/// Seconds an autopilot run lasts at most without --seconds: the splash, the title and its
/// limit of play, with room to spare.
constexpr double kAutopilotSeconds = 100.0;

/// Seconds since `start` on the real clock.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Reads a whole file; a folder, a device or an unreadable file is false with `why` set.
bool ReadFile(const std::string& path, std::string& text, std::string* why = nullptr) {
    std::string reason;
    const bool ok = engine::ReadWholeFile(path, text, reason);
    if (why) *why = reason;
    return ok;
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

}  // namespace

int RunHost(const std::vector<std::string>& args) {
    PrepareFamily();
    std::string error;
    const std::optional<HostOptions> parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const HostOptions& o = *parsed;
    if (o.showHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (o.showVersion) {
        std::printf("tiptoe %s\n", TIPTOE_VERSION);
        return 0;
    }
    // Installed, the assets are beside the executable; in a build tree, the source tree's.
    if (const auto root =
            engine::LocateAssetRoot(engine::RunningExecutable(args.empty() ? "" : args[0]), error))
        engine::AssetStore::SetRoot(*root);
    else {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::vector<ScriptEvent> script;
    if (!o.inputScript.empty()) {
        std::string text;
        std::string why;
        if (!ReadFile(o.inputScript, text, &why)) {
            std::fprintf(stderr, "tiptoe: cannot read input script '%s' (%s)\n",
                         o.inputScript.c_str(), why.c_str());
            return 2;
        }
        auto events = ParseInputScript(text, o.inputScript, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script = std::move(*events);
    }

    if (o.autopilot && !o.inputScript.empty()) {
        std::fprintf(stderr, "tiptoe: --autopilot plays by itself; drop --input\n");
        return 2;
    }

    std::optional<PlatformSettings> platform;
    if (!o.platformFile.empty()) {
        if (!o.headless) {
            std::fprintf(stderr, "tiptoe: --platform fixes the device of a headless run; add "
                                 "--headless\n");
            return 2;
        }
        std::string text, why;
        if (!ReadFile(o.platformFile, text, &why)) {
            std::fprintf(stderr, "tiptoe: cannot read platform file '%s' (%s)\n",
                         o.platformFile.c_str(), why.c_str());
            return 2;
        }
        platform = ParsePlatformFile(text, o.platformFile, error);
        if (!platform) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    // A request the run ends before meeting is a mistake on the command line, and a window
    // without a display would run unseen for ever: both are said now, before anything starts.
    if (const std::string unmet =
            UnmetRequest(o, script, RunEnd(o, DefaultHeadlessSeconds(o, script)));
        !unmet.empty()) {
        std::fprintf(stderr, "%s\n", unmet.c_str());
        return 2;
    }
    if (const std::string none = o.headless ? "" : NoDisplayBeforeStart(); !none.empty()) {
        std::fprintf(stderr, "%s\n", none.c_str());
        return 1;
    }

    // The save store: a damaged store is moved aside and the game starts on defaults; one that
    // cannot be opened otherwise runs in memory (the store itself says so in the log).
    const std::filesystem::path dataDir = ResolveDataDir(o);
    engine::KeyValueStore::SetCurrent(OpenSaveStore(dataDir / "save.db"));
    if (o.stage) engine::KeyValueStore::Current().SetInt(SaveKeys::kStageNo, *o.stage);

    // Backends: a window when playing; headless runs draw only when a screenshot is asked for,
    // on SDL's offscreen driver. Clock, clipboard, rumble and sound are the desktop's when playing
    // and recorded fakes headless, so that headless runs are repeatable.
    auto window = std::make_unique<engine::SdlWindow>();
    const bool wantsWindow = !o.headless || !o.screenshots.empty();
    if (!o.headless) InstallPlayingBackends();
    if (platform) ApplyPlatformSettings(*platform);
    engine::PlatformRecord::Clear();  // snapshots list what this run's platform did
    engine::Display::SetScreenSize(720, 1280);
    if (wantsWindow) {
        const int w = o.headless ? 720 : o.windowWidth;
        const int h = o.headless ? 1280 : o.windowHeight;
        if (!window->Create(w, h, o.headless)) {
            std::fprintf(stderr, "tiptoe: cannot open %s; see the line above%s\n",
                         o.headless ? "an offscreen frame for screenshots" : "a window",
                         o.headless ? "" : " (tiptoe --headless runs without one)");
            return 1;
        }
        if (const std::string none = o.headless ? "" : NoDisplayAfterStart(); !none.empty()) {
            std::fprintf(stderr, "%s\n", none.c_str());
            return 1;
        }
        // Pages are fetched and drawn where frames are drawn; other headless runs only record
        // the pages asked for, and touch no network.
        engine::WebView::SetFactory([] { return std::make_unique<engine::HtmlWebView>(); });
    }

    RegisterAllTypes();
    auto runtime = std::make_unique<engine::Runtime>();
    InstallAdServices({!o.headless, dataDir, false, o.showAdKind, o.showAdAt});

    const std::string scene = o.scene.empty() ? kFirstScene : o.scene;
    if (!runtime->LoadSceneNow(scene)) {
        std::fprintf(stderr, "tiptoe: cannot start scene '%s'; see the line above\n",
                     scene.c_str());
        return 1;
    }

    const double seconds = o.seconds.value_or(DefaultHeadlessSeconds(o, script));
    auto loop = std::make_unique<HostLoop>(o, std::move(platform), std::move(window),
                                           std::move(runtime), std::move(script), seconds);
    return DriveFrames(std::move(loop));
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
    // Headless frames are a fixed 1/60 s of game time; a window follows the real clock (the
    // runtime caps a long stall, so a minimised window does not fast-forward the game).
    double step = kHeadlessStep;
    if (!o.headless) {
        step = Since(lastFrame);
        lastFrame = std::chrono::steady_clock::now();
    }
    const double frameEnd = runtime->time().unscaledTime + step;
    const engine::Vec2 screen(engine::Display::width(), engine::Display::height());
    std::string error;
    if (!player.Feed(frameEnd, screen, error)) {
        std::fprintf(stderr, "tiptoe: input script %s\n", error.c_str());
        status = 1;
        return false;
    }
    if (autopilot) autopilot->BeforeFrame(frameEnd);
    if (window->isOpen()) window->BeginFrame();
    runtime->RunFrame(static_cast<float>(step));
    if (window->isOpen()) window->EndFrame();
    // A fixed clock moves on with the run's own time, so runs stay repeatable.
    if (platform && platform->now)
        if (auto* fixed = dynamic_cast<engine::HeadlessSystemServices*>(
                &engine::SystemServices::Current()))
            fixed->AdvanceNow(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(step)));
    const double now = runtime->time().unscaledTime;
    const auto writeSnapshot = [](const std::string& f) {
        return engine::WriteSnapshot(f, {{"platform", engine::PlatformRecord::All()}});
    };
    if (!snapshots.Fire(now, writeSnapshot)) status = 1;
    if (!screenshots.Fire(
            now, [&](const std::string& f) { return engine::SaveScreenshot(*window, f); }))
        status = 1;
    if (window->isOpen()) window->Present();
    // The outcome is printed once; the run goes on only for the snapshots still asked for.
    if (autopilot && autopilot->report()) {
        const bool pending =
            std::find(snapshots.done.begin(), snapshots.done.end(), false) !=
                snapshots.done.end() ||
            std::find(screenshots.done.begin(), screenshots.done.end(), false) !=
                screenshots.done.end();
        if (!pending) return false;
    }
    return true;
}

int HostLoop::Finish() {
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
    engine::Audio::SetBackend(nullptr);  // closes the sound device while SDL is still up
    return status;
}

}  // namespace tiptoe
