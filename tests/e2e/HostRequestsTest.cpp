// What the host refuses at start, and outputs it cannot write, as the real executable reports
// them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"

namespace fs = std::filesystem;

namespace {

// Counts newline characters, so a last line without one is not counted and empty text gives 0.
// Comparing with 1 therefore also demands that the message ends its line.
size_t Lines(const std::string& s) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Peak resident memory of one run of tiptoe, in MiB; -1 when it did not exit 0.
long PeakMiB(std::vector<std::string> args) {
    const std::string exe = std::string(TIPTOE_BINARY_DIR) + "/app/tiptoe";
    args.insert(args.begin(), exe);
    // Forked and executed directly, so that wait4 below can report the resource usage of this very
    // process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // In sanitizer builds freed memory is held back (256 MiB by default) and would look like
        // growth; a small hold keeps the comparison about what the run itself keeps.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Options already set are kept and the hold is added behind them. When none are set the
        // string begins with a colon, which is only a separator there.
        const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=4";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        // The pointers lead into the strings of args, so args must not change from here until
        // execv, which also needs the closing null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stderr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    // A run ended by a signal, one with a non-zero status and a failed execv, which leaves 127,
    // all come back as -1.
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    // Whole MiB, rounded down: 51199 KiB gives 49.
    return usage.ru_maxrss / 1024;  // Linux reports KiB
}

}  // namespace

TEST(HostRequestsTest, RequestsTheRunEndsBeforeExitTwoBeforeAnythingStarts) {
    const fs::path dir = e2e::FreshDir("unmet");
    std::ofstream(dir / "late.txt") << "1 tap 360 640\n9 key Escape\n";
    // The test itself never creates this folder; if it exists afterwards, the executable made it.
    const fs::path data = dir / "data";
    const std::string common = "--headless --seconds 3 --data-dir " + data.string() + " ";
    struct Case {
        std::string args, expected;
    } cases[] = {
        {"--snapshot 5 " + (dir / "s.json").string(), "--snapshot at 5 s"},
        {"--screenshot 4 " + (dir / "s.png").string(), "--screenshot at 4 s"},
        {"--input " + (dir / "late.txt").string(), "line 2 at 9 s"},
    };
    for (const Case& c : cases) {
        const auto run = e2e::RunTiptoe(common + c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(Lines(run.output), 1u) << run.output;
        // The added space makes the time match to its end, so "at 5 s" is not satisfied by a
        // longer word that starts the same way.
        EXPECT_NE(run.output.find(c.expected + std::string(" ")), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("after the run's end at 3 s"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(data)) << "nothing was started, not even the save store";
    }
}

// On Linux a directory can be opened for reading and fails only when it is read, so a successful
// open does not yet prove that the path is a script.
TEST(HostRequestsTest, AFolderGivenAsTheInputScriptIsOneLine) {
    const fs::path dir = e2e::FreshDir("inputdir");
    const auto run = e2e::RunTiptoe("--headless --seconds 1 --input " + dir.string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(Lines(run.output), 1u) << run.output;
    EXPECT_NE(run.output.find("cannot read input script '" + dir.string() +
                              "' (a directory, not a file)"),
              std::string::npos)
        << run.output;
}

TEST(HostRequestsTest, AWindowedStartWithoutADisplaySaysHowToRunHeadless) {
    const fs::path dir = e2e::FreshDir("nodisplay");
    // SDL_VIDEODRIVER is cleared as well, because an inherited choice such as the dummy driver
    // could open a window without a display.
    const auto run = e2e::RunTiptoe("--seconds 30 --data-dir " + dir.string(),
                                    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(Lines(run.output), 1u) << run.output;
    EXPECT_NE(run.output.find("no display is available"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

TEST(HostRequestsTest, OutputsOntoAFolderFailWithTheReasonAndLeaveNoTemporaryFile) {
    const fs::path dir = e2e::FreshDir("outdir");
    // Folders take the names of both output files, so neither file can be put in place.
    fs::create_directories(dir / "snap.json");
    fs::create_directories(dir / "shot.png");
    struct Case {
        std::string option, target;
    } cases[] = {{"--snapshot", "snap.json"}, {"--screenshot", "shot.png"}};
    for (const Case& c : cases) {
        const fs::path target = dir / c.target;
        const auto run =
            e2e::RunTiptoe("--headless --scene RenderGallery --seconds 1 --data-dir " +
                               (dir / "data").string() + " " + c.option + " 0.5 " + target.string(),
                           "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("'" + target.string() + "' is a directory"), std::string::npos)
            << run.output;
        // "Success" is the system's text for error number 0; finding it would mean that the
        // message was built from an error number that was not set.
        EXPECT_EQ(run.output.find("Success"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
        EXPECT_TRUE(fs::is_empty(target)) << "the folder is left as it was";
    }
}

// Frames drawn for screenshots are finished every frame: a long headless run holds no more
// memory than a short one.
TEST(HostRequestsTest, AHeadlessRunWithScreenshotsDoesNotGrowWithItsLength) {
    const fs::path dir = e2e::FreshDir("shotmemory");
    // Both runs use the same data folder, scene and screenshot time, so their length is the one
    // argument that differs.
    const auto run = [&](const char* seconds) {
        return PeakMiB({"--headless", "--scene", "RenderGallery", "--seconds", seconds,
                        "--data-dir", (dir / "data").string(), "--screenshot", "0.5",
                        (dir / "shot.png").string()});
    };
    const long shortRun = run("1");
    const long longRun = run("12");
    // PeakMiB gives -1 for a failed run, and a failed long run would otherwise pass the comparison
    // below with a negative difference.
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    // The long run has 11 s more, about 660 frames at 60 a second. Keeping 1 MiB per frame would
    // add some 660 MiB, far over the limit, while 100 MiB leaves room for ordinary variation
    // between runs.
    EXPECT_LT(longRun - shortRun, 100) << shortRun << " MiB for 1 s, " << longRun << " for 12 s";
}
