#pragma once
// The tiptoe command line. It only chooses the host's backends and automation; the game's own
// configuration stays authored data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiptoe {

/// The smallest --window: the window backend's own minimum (the host checks that they agree).
inline constexpr int kMinimumWindowWidth = 270;
inline constexpr int kMinimumWindowHeight = 480;

struct TimedFile {
    double seconds = 0.0;  ///< real (unscaled) seconds since start
    std::string file;
};

struct HostOptions {
    bool headless = false;
    std::optional<double> seconds;  ///< stop after this much real time; none: run until quit
    std::string dataDir;            ///< empty: $XDG_DATA_HOME/tiptoe (or ~/.local/share/tiptoe)
    std::string scene;              ///< empty: the game's first scene
    std::string inputScript;
    std::string platformFile;  ///< JSON fixing a headless run's clock, zone, culture…; empty: none
    std::vector<TimedFile> snapshots;
    std::vector<TimedFile> screenshots;
    std::optional<TimedFile> frameStats;  ///< --frame-stats: the window's frame times from then on
    std::string showAdKind;  ///< --show-ad: "interstitial" or "rewarded"; empty: none
    double showAdAt = 0.0;   ///< --show-ad: real seconds since start
    int windowWidth = 450;
    int windowHeight = 800;
    bool windowGiven = false;  ///< --window was given: it wins over the remembered placement
    bool autopilot = false;         ///< --autopilot: the game plays the stage by itself
    std::optional<int32_t> stage;  ///< --stage N: start as if N stages were cleared (row N)
    bool forget = false;  ///< --forget: delete the game's files in the data directory, after a yes
    bool showHelp = false;
    bool showVersion = false;
};

/// One command-line option. The table of them is the parser, --help and the manual page.
struct OptionRow {
    std::string name;    ///< "--seconds"
    std::string values;  ///< the values it takes, one word each ("S FILE"); "" for a switch
    std::string help;    ///< one line
    bool repeatable = false;  ///< may be given more than once (each adds one)
    /// Applies the option's values; false with `error` set to one line.
    bool (*apply)(HostOptions& options, const std::vector<std::string>& values,
                  std::string& error) = nullptr;
};
const std::vector<OptionRow>& Options();

/// Parses argv. On a bad command line returns nullopt and sets `error` to one line.
std::optional<HostOptions> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
std::string HelpText();
/// The manual page, tiptoe(6), in roff.
std::string ManPage(std::string_view version);
/// The data directory the options name, or the platform default.
std::string ResolveDataDir(const HostOptions& options);

}  // namespace tiptoe
