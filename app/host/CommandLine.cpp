/*
 * Turns the program's arguments into a HostOptions value, and builds the help text and the manual
 * page from the same option table. The parser finds each argument's row, takes as many following
 * arguments as the row's value text calls for, and passes them to the row's apply function, which
 * checks and stores them. The first refusal ends the parse with a message and no options, so a
 * partly filled HostOptions never reaches the caller. Once parsed, the options can be given to
 * ResolveDataDir, which falls back to environment variables when no directory was named.
 */
#include "app/host/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tiptoe {
namespace {

// Accepts a number only if strtod consumes the whole text: "1.5" passes, "1.5s" stops at the "s"
// and is refused. `out` is written even on failure, so callers must go by the result.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, since strtod leaves `end` on the terminator there too.
    // NaN fails both comparisons and infinity fails the upper bound.
    return !text.empty() && end && *end == '\0' && out >= 0.0 && out < 1e9;
}

// Splits at the first "x", so "450x800" gives 450 and 800, while "1x2x3" leaves "2x3" as the
// height and is refused. `w` and `h` change only on success.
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
    // Checked while still long, before the narrowing to int; a number too big for long is
    // saturated by strtol and fails here as well. The --window row applies its own, stricter
    // minimum afterwards.
    if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// --- The options -------------------------------------------------------------------------------
// One row per option: the parser, --help and the manual page are all read from here.

/// Sets a non-empty text value.
bool Text(std::string HostOptions::*field, const std::string& name, HostOptions& o,
          const std::vector<std::string>& v, std::string& error) {
    // An empty string in HostOptions can mean "not given", as it does for dataDir in
    // ResolveDataDir, so an empty value is refused rather than stored.
    if (v[0].empty()) {
        error = "tiptoe: " + name + " expects a non-empty value";
        return false;
    }
    o.*field = v[0];
    return true;
}

/// Reads "S FILE".
bool ParseTimedFile(const std::string& name, const std::vector<std::string>& v, TimedFile& t,
                    std::string& error) {
    // Both v[0] and v[1] exist because the rows using this declare "S FILE", which ValueCount
    // reads as two values.
    if (!ParseSeconds(v[0], t.seconds)) {
        error = "tiptoe: " + name + " expects SECONDS FILE, got '" + v[0] + "' as seconds";
        return false;
    }
    t.file = v[1];
    return true;
}

// Appends instead of replacing, so repeated options pile up in command-line order, not sorted by
// time. A refused entry leaves the list as it was.
bool Timed(std::vector<TimedFile> HostOptions::*list, const std::string& name, HostOptions& o,
           const std::vector<std::string>& v, std::string& error) {
    TimedFile t;
    if (!ParseTimedFile(name, v, t, error)) return false;
    (o.*list).push_back(std::move(t));
    return true;
}

// A row holds the name, the value text, the help, whether it may repeat, and the apply function.
// The value text is more than display: its spaces decide how many arguments the parser takes, so
// rewording it can change parsing. Row order is also the order in the help and the manual page.
const std::vector<OptionRow> kOptions = {
    {"--headless", "", "run without a window at 60 frames per second of game time", false,
     [](HostOptions& o, const auto&, std::string&) { return o.headless = true; }},
    {"--seconds", "S", "stop after S seconds", false,
     [](HostOptions& o, const auto& v, std::string& error) {
         double s = 0;
         if (!ParseSeconds(v[0], s)) {
             error = "tiptoe: --seconds expects a non-negative number of seconds, got '" + v[0] +
                     "'";
             return false;
         }
         o.seconds = s;
         return true;
     }},
    {"--data-dir", "DIR", "where save.db lives (default: $XDG_DATA_HOME/tiptoe)", false,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Text(&HostOptions::dataDir, "--data-dir", o, v, e);
     }},
    {"--scene", "NAME", "start in another scene description (galleries, test scenes)", false,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Text(&HostOptions::scene, "--scene", o, v, e);
     }},
    {"--input", "FILE", "scripted input, one event a line", false,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Text(&HostOptions::inputScript, "--input", o, v, e);
     }},
    {"--platform", "FILE",
     "fix a headless run's clock, zone, culture, installer and vibrator (JSON)", false,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Text(&HostOptions::platformFile, "--platform", o, v, e);
     }},
    {"--snapshot", "S FILE", "write the scene tree as JSON at S seconds (repeatable)", true,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Timed(&HostOptions::snapshots, "--snapshot", o, v, e);
     }},
    {"--screenshot", "S FILE", "write a PNG of the frame at S seconds (repeatable)", true,
     [](HostOptions& o, const auto& v, std::string& e) {
         return Timed(&HostOptions::screenshots, "--screenshot", o, v, e);
     }},
    {"--frame-stats", "S FILE",
     "write the window's frame times (work, intervals) from S seconds on as JSON at the end",
     false,
     [](HostOptions& o, const auto& v, std::string& error) {
         TimedFile t;
         if (!ParseTimedFile("--frame-stats", v, t, error)) return false;
         o.frameStats = std::move(t);
         return true;
     }},
    {"--window", "WxH", "window size, at least 270x480 (default: as left last time, else 450x800)",
     false,
     [](HostOptions& o, const auto& v, std::string& error) {
         // ParseSize has already stored the size when the minimum is tested, so "100x800" is
         // written and then refused; the parser discards the whole HostOptions in that case.
         // windowGiven is set only for a size that passed.
         if (ParseSize(v[0], o.windowWidth, o.windowHeight) &&
             o.windowWidth >= kMinimumWindowWidth &&
             o.windowHeight >= kMinimumWindowHeight)
             return o.windowGiven = true;
         error = "tiptoe: --window expects WIDTHxHEIGHT from " +
                 std::to_string(kMinimumWindowWidth) + "x" +
                 std::to_string(kMinimumWindowHeight) + " to 16384x16384, got '" + v[0] +
                 "'";
         return false;
     }},
    {"--show-ad", "KIND S", "request an interstitial or rewarded ad at S seconds", false,
     [](HostOptions& o, const auto& v, std::string& error) {
         if ((v[0] != "interstitial" && v[0] != "rewarded") || !ParseSeconds(v[1], o.showAdAt)) {
             error = "tiptoe: --show-ad expects interstitial|rewarded SECONDS, got '" + v[0] + " " +
                     v[1] + "'";
             return false;
         }
         o.showAdKind = v[0];
         return true;
     }},
    {"--autopilot", "", "play the stage by itself and print the outcome as one line", false,
     [](HostOptions& o, const auto&, std::string&) { return o.autopilot = true; }},
    {"--stage", "N", "play catalogue row N (stores N as the stage number)", false,
     [](HostOptions& o, const auto& v, std::string& error) {
         char* end = nullptr;
         const long n = std::strtol(v[0].c_str(), &end, 10);
         // The empty text is tested separately because strtol returns 0 for it with `end` on the
         // terminator, which would pass as stage 0. The upper bound is the largest int32_t, so the
         // cast below keeps the value.
         if (v[0].empty() || *end || n < 0 || n > 2147483647L) {
             error = "tiptoe: --stage expects a stage number from 0, got '" + v[0] + "'";
             return false;
         }
         o.stage = static_cast<int32_t>(n);
         return true;
     }},
    {"--forget", "",
     "delete the game's files in the data directory after a yes on standard input "
     "(printf 'y\\n' | tiptoe --forget without a terminal)",
     false, [](HostOptions& o, const auto&, std::string&) { return o.forget = true; }},
    {"--help", "", "show this text and exit (also -h)", false,
     [](HostOptions& o, const auto&, std::string&) { return o.showHelp = true; }},
    {"--version", "", "show the version and exit", false,
     [](HostOptions& o, const auto&, std::string&) { return o.showVersion = true; }},
};

constexpr const char* kEnvironment =
    "TIPTOE_ASSETS=DIR takes the assets from DIR instead of the installed ones";

// Counts words by their separating spaces: "" gives 0, "WxH" gives 1 and "S FILE" gives 2. Value
// texts therefore need single spaces between names and none at the ends.
size_t ValueCount(const OptionRow& option) {
    if (option.values.empty()) return 0;
    return 1 + std::count(option.values.begin(), option.values.end(), ' ');
}

/// Roff text: backslashes doubled, every hyphen a minus sign, no line starting as a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // The zero-width \& goes in after the loop, so its own backslash is not doubled: ".x" becomes
    // "\&.x".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

const std::vector<OptionRow>& Options() {
    return kOptions;
}

std::string HelpText() {
    std::string text = "usage: tiptoe [options]\n";
    auto row = [&](const std::string& left, std::string_view help) {
        // Pads the left part to 27 characters: "--seconds S" has 11 and gets 16 spaces. A left
        // part of 27 or more still gets one space, which also keeps the subtraction from wrapping
        // below zero.
        text += "  " + left + std::string(left.size() < 27 ? 27 - left.size() : 1, ' ');
        text += std::string(help) + "\n";
    };
    row("(no options)", "play in a portrait window");
    for (const OptionRow& option : kOptions)
        row(option.name + (option.values.empty() ? "" : " " + option.values), option.help);
    text += "environment: " + std::string(kEnvironment) + "\n";
    return text;
}

std::string ManPage(std::string_view version) {
    std::string page;
    page += ".TH TIPTOE 6 \"\" \"tiptoe " + Roff(version) + "\" \"Games\"\n";
    page += ".SH NAME\ntiptoe \\- one\\-finger 3\\-D stealth game: sneak past the guards\n";
    page += ".SH SYNOPSIS\n.B tiptoe\n[\\fIoptions\\fR]\n";
    page += ".SH DESCRIPTION\nWithout options, " + Roff("tiptoe") +
            " plays in a portrait window: drag one finger (or the mouse) to steer past the "
            "guards, take the treasures and reach the exit.\n"
            "The options run it headless, script it and record what it does.\n";
    page += ".SH OPTIONS\n";
    for (const OptionRow& option : kOptions) {
        // Only the inserted texts pass through Roff; the requests and font changes around them
        // must stay raw to work as markup. "--seconds" with "S" becomes ".B \-\-seconds \fIS\fR".
        page += ".TP\n.B " + Roff(option.name);
        if (!option.values.empty()) page += " \\fI" + Roff(option.values) + "\\fR";
        page += "\n" + Roff(option.help) + "\n";
    }
    // Cuts the 14 characters of "TIPTOE_ASSETS=" off the shared sentence, as the name already
    // stands in the heading. kEnvironment must keep that prefix, or the cut falls in the wrong
    // place.
    page += ".SH ENVIRONMENT\n.TP\n.B TIPTOE_ASSETS\n" +
            Roff(std::string_view(kEnvironment).substr(std::string_view("TIPTOE_ASSETS=").size())) +
            "\n";
    page += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/tiptoe/save.db\n" +
            Roff("the saved game (default ~/.local/share/tiptoe/save.db; see --data-dir)") + "\n";
    return page;
}

// Skips args[0], the program name, and applies options from left to right. Parsing goes on after
// --help, so an unknown option behind it still fails the call.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    HostOptions o;
    std::vector<const OptionRow*> seen;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string name = args[i] == "-h" ? "--help" : args[i];
        const auto option = std::find_if(kOptions.begin(), kOptions.end(),
                                       [&](const OptionRow& s) { return s.name == name; });
        if (option == kOptions.end()) {
            error = "tiptoe: unknown option '" + args[i] + "'; see tiptoe --help";
            return std::nullopt;
        }
        const size_t count = ValueCount(*option);
        // With "tiptoe --snapshot 2", i is 1, the count 2 and the size 3, so 1 + 2 reaches the end
        // and the option is refused. Values are taken by position, so one may begin with a hyphen.
        if (i + count >= args.size()) {
            error = "tiptoe: option " + args[i] + " needs " +
                    (count == 1 ? std::string("a value") : std::to_string(count) + " values") +
                    "; see tiptoe --help";
            return std::nullopt;
        }
        // A second value for a one-value option would silently win: refuse it.
        if (count > 0 && !option->repeatable &&
            std::find(seen.begin(), seen.end(), &*option) != seen.end()) {
            error = "tiptoe: " + option->name + " is given more than once; give it once";
            return std::nullopt;
        }
        // Pointers into the table identify rows and stay valid because it is constant. Flags
        // without values may repeat, since setting them again changes nothing.
        seen.push_back(&*option);
        // Exactly `count` strings, which lets the apply functions index v without checking its
        // size.
        const std::vector<std::string> values(args.begin() + i + 1, args.begin() + i + 1 + count);
        if (!option->apply(o, values, error)) return std::nullopt;
        // Steps over the values; the loop's own increment then steps over the option name.
        i += count;
    }
    return o;
}

// Uses the first source that is set: --data-dir as given, XDG_DATA_HOME plus "tiptoe", then the
// share directory under HOME. A variable set to empty counts as unset. The last resort is
// relative, so it depends on the working directory.
std::string ResolveDataDir(const HostOptions& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "tiptoe").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "tiptoe").string();
    return "tiptoe-data";
}

}  // namespace tiptoe
