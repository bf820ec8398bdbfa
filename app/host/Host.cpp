#include "app/host/Host.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"
#include "engine/assets/Snapshot.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace tiptoe {
namespace {

constexpr double kHeadlessStep = 1.0 / 60.0;

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

/// Seconds a headless run lasts without --seconds: until the last scripted moment, plus one.
double DefaultHeadlessSeconds(const HostOptions& o, const std::vector<ScriptEvent>& script) {
    double last = 0.0;
    for (const auto& s : o.snapshots) last = std::max(last, s.seconds);
    for (const auto& s : o.screenshots) last = std::max(last, s.seconds);
    if (!script.empty()) last = std::max(last, script.back().seconds);
    return last > 0.0 ? last + 1.0 : 10.0;
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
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

    std::vector<ScriptEvent> script;
    if (!o.inputScript.empty()) {
        std::string text;
        if (!ReadFile(o.inputScript, text)) {
            std::fprintf(stderr, "tiptoe: cannot read input script '%s'\n", o.inputScript.c_str());
            return 2;
        }
        auto events = ParseInputScript(text, o.inputScript, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        script = std::move(*events);
    }

    // The save store: a store that cannot be opened is moved aside and the game starts on
    // defaults (the store itself says so in the log).
    const std::filesystem::path dataDir = ResolveDataDir(o);
    engine::KeyValueStore::SetCurrent(engine::SqliteKeyValueStore::Open(dataDir / "save.db"));

    RegisterAllTypes();
    engine::Runtime runtime;
    engine::Display::SetScreenSize(720, 1280);

    const std::string scene = o.scene.empty() ? kFirstScene : o.scene;
    if (!runtime.LoadSceneNow(scene)) {
        std::fprintf(stderr, "tiptoe: cannot start scene '%s'; see the line above\n",
                     scene.c_str());
        return 1;
    }

    const double seconds = o.seconds.value_or(DefaultHeadlessSeconds(o, script));
    InputScriptPlayer player(std::move(script), nullptr);
    std::vector<bool> snapshotDone(o.snapshots.size(), false);
    int status = 0;
    while (runtime.time().unscaledTime + 1e-9 < seconds) {
        engine::Input::BeginFrame();
        const double frameEnd = runtime.time().unscaledTime + kHeadlessStep;
        const engine::Vec2 screen(engine::Display::width(), engine::Display::height());
        if (!player.Feed(frameEnd, screen, error)) {
            std::fprintf(stderr, "tiptoe: input script %s\n", error.c_str());
            status = 1;
            break;
        }
        runtime.RunFrame(static_cast<float>(kHeadlessStep));
        for (size_t i = 0; i < o.snapshots.size(); ++i)
            if (!snapshotDone[i] && runtime.time().unscaledTime + 1e-9 >= o.snapshots[i].seconds) {
                snapshotDone[i] = true;
                if (!engine::WriteSnapshot(o.snapshots[i].file)) status = 1;
            }
    }
    engine::KeyValueStore::Current().Save();
    return status;
}

}  // namespace tiptoe
