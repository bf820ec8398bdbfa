#include "app/host/CommandLine.h"

#include <cstdlib>
#include <filesystem>

namespace tiptoe {
namespace {

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0.0 && out < 1e9;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    if (x == 0 || x + 1 >= text.size()) return false;
    const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    char* end = nullptr;
    const long lw = std::strtol(ws.c_str(), &end, 10);
    if (*end) return false;
    const long lh = std::strtol(hs.c_str(), &end, 10);
    if (*end) return false;
    if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

std::string HelpText() {
    return "usage: tiptoe [options]\n"
           "  (no options)               play in a portrait window\n"
           "  --headless                 run without a window at 60 frames per second of game "
           "time\n"
           "  --seconds S                stop after S seconds\n"
           "  --data-dir DIR             where save.db lives (default: $XDG_DATA_HOME/tiptoe)\n"
           "  --scene NAME               start in another scene description (galleries, test "
           "scenes)\n"
           "  --input FILE               scripted input, one event a line\n"
           "  --platform FILE            fix a headless run's clock, zone, culture, installer "
           "and vibrator (JSON)\n"
           "  --snapshot S FILE          write the scene tree as JSON at S seconds (repeatable)\n"
           "  --screenshot S FILE        write a PNG of the frame at S seconds (repeatable)\n"
           "  --window WxH               window size (default 450x800)\n"
           "  --show-ad KIND S           request an interstitial or rewarded ad at S seconds\n"
           "  --autopilot                play the stage by itself and print the outcome as one "
           "line\n"
           "  --stage N                  play catalogue row N (stores N as the stage number)\n"
           "  --forget                   delete the game's files in the data directory after a y\n"
           "                             read from standard input (printf 'y\\n' | tiptoe --forget)\n"
           "  --help | --version\n"
           "environment: TIPTOE_ASSETS=DIR takes the assets from DIR instead of the installed "
           "ones\n";
}

std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    HostOptions o;
    auto need = [&](size_t i, size_t count) {
        if (i + count < args.size()) return true;
        error = "tiptoe: option " + args[i] + " needs " +
                (count == 1 ? std::string("a value") : std::to_string(count) + " values") +
                "; see tiptoe --help";
        return false;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--seconds") {
            if (!need(i, 1)) return std::nullopt;
            double s = 0;
            if (!ParseSeconds(args[++i], s)) {
                error = "tiptoe: --seconds expects a non-negative number of seconds, got '" +
                        args[i] + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--data-dir" || a == "--scene" || a == "--input" || a == "--platform") {
            if (!need(i, 1)) return std::nullopt;
            const std::string& v = args[++i];
            if (v.empty()) {
                error = "tiptoe: " + a + " expects a non-empty value";
                return std::nullopt;
            }
            (a == "--data-dir" ? o.dataDir
             : a == "--scene"  ? o.scene
             : a == "--input"  ? o.inputScript
                               : o.platformFile) = v;
        } else if (a == "--snapshot" || a == "--screenshot") {
            if (!need(i, 2)) return std::nullopt;
            TimedFile t;
            if (!ParseSeconds(args[i + 1], t.seconds)) {
                error =
                    "tiptoe: " + a + " expects SECONDS FILE, got '" + args[i + 1] + "' as seconds";
                return std::nullopt;
            }
            t.file = args[i + 2];
            i += 2;
            (a == "--snapshot" ? o.snapshots : o.screenshots).push_back(std::move(t));
        } else if (a == "--show-ad") {
            if (!need(i, 2)) return std::nullopt;
            if ((args[i + 1] != "interstitial" && args[i + 1] != "rewarded") ||
                !ParseSeconds(args[i + 2], o.showAdAt)) {
                error = "tiptoe: --show-ad expects interstitial|rewarded SECONDS, got '" +
                        args[i + 1] + " " + args[i + 2] + "'";
                return std::nullopt;
            }
            o.showAdKind = args[i + 1];
            i += 2;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--forget") {
            o.forget = true;
        } else if (a == "--stage") {
            if (!need(i, 1)) return std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 2147483647L) {
                error = "tiptoe: --stage expects a stage number from 0, got '" + v + "'";
                return std::nullopt;
            }
            o.stage = static_cast<int32_t>(n);
        } else if (a == "--window") {
            if (!need(i, 1)) return std::nullopt;
            if (!ParseSize(args[++i], o.windowWidth, o.windowHeight)) {
                error = "tiptoe: --window expects WIDTHxHEIGHT between 64 and 16384, got '" +
                        args[i] + "'";
                return std::nullopt;
            }
        } else {
            error = "tiptoe: unknown option '" + a + "'; see tiptoe --help";
            return std::nullopt;
        }
    }
    return o;
}

std::string ResolveDataDir(const HostOptions& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "tiptoe").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "tiptoe").string();
    return "tiptoe-data";
}

}  // namespace tiptoe
