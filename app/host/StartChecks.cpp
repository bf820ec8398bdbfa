/*
 * Answers, as a message or an empty string, whether a run can do what its options ask. RunEnd
 * gives the end that UnmetRequest measures requests against, and the display checks come in a
 * pair, one for before SDL opens a window and one for after. Nothing here prints or exits; that is
 * left to the caller.
 */
#include "app/host/StartChecks.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tiptoe {
namespace {

// Frame ends are sums of 1/60 s steps: allow their rounding.
constexpr double kSlack = 1e-6;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

const char* kNoDisplay =
    "tiptoe: no display is available for a window; run without one with --headless (and "
    "--seconds S, --screenshot S FILE for pictures)";

}  // namespace

double RunEnd(const HostOptions& o, double defaultHeadless) {
    // An explicit length wins in windowed runs too; without one, a windowed run gets -1, meaning
    // no end.
    if (o.seconds) return *o.seconds;
    return o.headless ? defaultHeadless : -1.0;
}

std::string UnmetRequest(const HostOptions& o, const std::vector<ScriptEvent>& script,
                         double runEnd) {
    if (runEnd < 0.0) return {};
    const std::string end = " is after the run's end at " + Seconds(runEnd) +
                            " s; it would never happen (raise --seconds)";
    // Snapshots are searched first, then screenshots, then the script, so the request named is the
    // first in that order, not the earliest in time.
    for (const auto* list : {&o.snapshots, &o.screenshots})
        for (const TimedFile& t : *list)
            if (t.seconds > runEnd + kSlack)
                return "tiptoe: " +
                       std::string(list == &o.snapshots ? "--snapshot" : "--screenshot") + " at " +
                       Seconds(t.seconds) + " s ('" + QuoteForMessage(t.file) + "')" + end;
    for (const ScriptEvent& e : script)
        if (e.seconds > runEnd + kSlack)
            return "tiptoe: input script '" + QuoteForMessage(o.inputScript) + "' line " +
                   std::to_string(e.line) + " at " + Seconds(e.seconds) + " s" + end;
    return {};
}

std::string NoDisplayBeforeStart() {
#if defined(__linux__)
    // One of the three is enough to go on; on other platforms this check finds nothing to report.
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return kNoDisplay;
#endif
    return {};
}

std::string NoDisplayAfterStart(const char* videoDriver) {
    if (!videoDriver) return {};
    const bool invisible =
        std::strcmp(videoDriver, "offscreen") == 0 || std::strcmp(videoDriver, "dummy") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER may hold a comma-separated list, so the driver is searched for inside it:
    // "x11,offscreen" did ask for offscreen.
    if (invisible && !(asked && std::strstr(asked, videoDriver))) return kNoDisplay;
    return {};
}

// SDL returns null while its video part is not running, which the overload above answers with "".
std::string NoDisplayAfterStart() {
    return NoDisplayAfterStart(SDL_GetCurrentVideoDriver());
}

}  // namespace tiptoe
