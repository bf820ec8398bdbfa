// Requests a run can never meet, and a windowed start with no display, are refused before the
// run starts.
#include "app/host/StartChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace tiptoe;

namespace {

// Puts the program name in front, as in a real argument list, then parses. The vector is taken by
// value, so the caller's case is unchanged. A refused command line fails the test but still
// returns default options, so the caller never dereferences an empty optional.
HostOptions Parse(std::vector<std::string> args) {
    std::string error;
    args.insert(args.begin(), "tiptoe");
    auto o = ParseCommandLine(args, error);
    EXPECT_TRUE(o) << error;
    return o ? *o : HostOptions{};
}

// Parses the text directly, without reading a file. An empty text gives an empty list, and a
// refused one records a failure and gives an empty list as well.
std::vector<ScriptEvent> Script(const char* text) {
    std::string error;
    auto events = ParseInputScript(text, "in.txt", error);
    EXPECT_TRUE(events) << error;
    return events ? *events : std::vector<ScriptEvent>{};
}

// Sets or clears an environment variable for one scope.
class Env {
public:
    // A null value unsets the variable. Only the name's pointer is kept, so the name must outlive
    // the object; the string literals used here do.
    Env(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the variable changes, because the text getenv points to
        // may not survive setenv.
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order, so nested changes to the same variable
    // unwind correctly.
    ~Env() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> m_old;
};

}  // namespace

TEST(StartChecksTest, RequestsAfterTheRunsEndAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* script;
        const char* expected;  ///< "" when every request can be met
    } cases[] = {
        {{"--headless", "--seconds", "3", "--snapshot", "5", "late.json"},
         "",
         "--snapshot at 5 s ('late.json') is after the run's end at 3 s"},
        {{"--headless", "--seconds", "3", "--screenshot", "3.5", "late.png"},
         "",
         "--screenshot at 3.5 s ('late.png') is after the run's end at 3 s"},
        {{"--headless", "--seconds", "3", "--input", "in.txt"},
         "1 tap 1 2\n4 key Escape\n",
         "input script 'in.txt' line 2 at 4 s is after the run's end at 3 s"},
        {{"--seconds", "2", "--snapshot", "2.5", "w.json"}, "", "after the run's end at 2 s"},
        // At the end is still met: the last frame ends there.
        {{"--headless", "--seconds", "3", "--snapshot", "3", "end.json"}, "3 up\n", ""},
        // Without --seconds a headless run lasts past its last request; a window until closed.
        {{"--headless", "--snapshot", "50", "a.json"}, "60 up\n", ""},
        {{"--snapshot", "50", "a.json"}, "", ""},
    };
    for (const Case& c : cases) {
        const HostOptions o = Parse(c.args);
        const auto script = Script(c.script);
        // The second argument lies one second past the latest request of the rows without
        // --seconds: 50 gives 51 and the script's 60 gives 61. Rows with --seconds expect their
        // own end in the message instead.
        const double end = RunEnd(o, script.empty() ? 51.0 : 61.0);
        const std::string line = UnmetRequest(o, script, end);
        // The empty case needs its own branch, since find("") succeeds on every string and would
        // hide an unwanted message.
        if (*c.expected == '\0') {
            EXPECT_EQ(line, "") << c.args.back();
        } else {
            EXPECT_NE(line.find(c.expected), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
}

TEST(StartChecksTest, AWindowNeedsADisplayOrAnExplicitVideoDriver) {
    // All three are unset first, so the display of the machine running the tests cannot decide the
    // result.
    Env driver("SDL_VIDEODRIVER", nullptr), x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr);
    const std::string none = NoDisplayBeforeStart();
    EXPECT_NE(none.find("no display is available"), std::string::npos);
    EXPECT_NE(none.find("--headless"), std::string::npos);
    // The argument is the name of the driver in use: "offscreen" and "dummy" show nothing to a
    // user, so they count as no display unless asked for.
    EXPECT_NE(NoDisplayAfterStart("offscreen"), "");
    EXPECT_NE(NoDisplayAfterStart("dummy"), "");
    EXPECT_EQ(NoDisplayAfterStart("x11"), "");
    {
        // The inner scope unsets DISPLAY again at its end, so the Wayland check below depends on
        // its own variable alone.
        Env display("DISPLAY", ":99");
        EXPECT_EQ(NoDisplayBeforeStart(), "");
    }
    {
        Env wayland("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_EQ(NoDisplayBeforeStart(), "");
    }
    Env asked("SDL_VIDEODRIVER", "offscreen");  // an explicit choice is respected
    EXPECT_EQ(NoDisplayBeforeStart(), "");
    // The same driver was refused above; only the variable set by "asked" makes the difference.
    EXPECT_EQ(NoDisplayAfterStart("offscreen"), "");
}
