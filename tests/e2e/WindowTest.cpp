// The desktop window as a player meets it: the real executable in a window under a virtual X
// display, driven partly by its input script and partly by real X input (xdotool), looked at
// through its frame screenshots, window grabs (xwd) and snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/Picture.h"
#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"
#include "engine/platform/WindowPlacement.h"

namespace fs = std::filesystem;

namespace {

bool HaveTools() {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd"})
        if (!fs::exists(tool)) return false;
    return true;
}

using e2e::LoadPng;
using e2e::Picture;

/// A window grab in xwd's format (a big-endian header, then 32-bit pixels as masked).
Picture LoadXwd(const fs::path& file) {
    Picture p;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto field = [&](size_t i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    };
    if (bytes.size() < 100) return p;
    const uint32_t headerSize = field(0), width = field(4), height = field(5),
                   byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                   masks[3] = {field(14), field(15), field(16)}, colours = field(19);
    const size_t start = headerSize + size_t(colours) * 12;
    if (bitsPerPixel != 32 || bytes.size() < start + size_t(bytesPerLine) * height) return p;
    p.w = int(width);
    p.h = int(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto* b =
                reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytesPerLine + 4 * x;
            const uint32_t v = byteOrder == 0
                                   ? uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                                         (uint32_t(b[3]) << 24)
                                   : (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) |
                                         (uint32_t(b[2]) << 8) | b[3];
            std::array<int, 3> c{};
            for (int k = 0; k < 3; ++k) {
                const uint32_t m = masks[k];
                c[k] = m ? int((v & m) >> std::countr_zero(m)) : 0;
            }
            p.px.push_back(c);
        }
    return p;
}

/// Mean difference per channel (0..255) between two pictures sampled on the same grid of
/// fractions: the same layout at two sizes differs only by resampling.
double MeanDifference(const Picture& a, const Picture& b) {
    double sum = 0.0;
    int n = 0;
    for (int gy = 0; gy < 64; ++gy)
        for (int gx = 0; gx < 36; ++gx) {
            const auto p = a.atFraction((gx + 0.5) / 36, (gy + 0.5) / 64);
            const auto q = b.atFraction((gx + 0.5) / 36, (gy + 0.5) / 64);
            for (int k = 0; k < 3; ++k) sum += std::abs(p[k] - q[k]);
            n += 3;
        }
    return sum / n;
}

bool Black(const std::array<int, 3>& c) {
    return c[0] < 8 && c[1] < 8 && c[2] < 8;
}

struct WindowRun {
    fs::path dir;
    e2e::RunResult result;  ///< the whole script's output, tiptoe's "status N" line included
    std::string log;        ///< what tiptoe printed
    int status = -1;        ///< tiptoe's exit status
};

/// Runs tiptoe on the data directory `dir` under a fresh virtual display (`screen` as WxH) with
/// `args`, while `actions` (bash lines) run beside it: $W is the window, $D the data directory,
/// `waitfor FILE` waits for a file tiptoe writes (a snapshot marks a moment of game time);
/// `geometry FILE WxH` writes the window's geometry to FILE once it is WxH (a window manager's
/// switch lands later than any fixed wait on a busy machine), or as it is after 5 s.
/// `before` runs first (a window manager).
WindowRun RunWindowed(const fs::path& dir, const std::string& args, const std::string& actions,
                      const std::string& screen = "1400x1000", const std::string& before = "") {
    WindowRun run;
    run.dir = dir;
    const fs::path script = run.dir / "drive.sh";
    std::ofstream(script) << "set -u\n"
                          << "D='" << run.dir.string() << "'\n"
                          << "waitfor() { for i in $(seq 600); do [ -e \"$D/$1\" ] && return 0; "
                             "sleep 0.05; done; echo \"never written: $1\"; }\n"
                          << "geometry() { for i in $(seq 100); do xdotool getwindowgeometry "
                             "\"$W\" > \"$D/$1\"; grep -q \"Geometry: $2\" \"$D/$1\" && return; "
                             "sleep 0.05; done; }\n"
                          << before << "\n"
                          << "'" << TIPTOE_BINARY_DIR << "/app/tiptoe' --data-dir \"$D\" " << args
                          << " > \"$D/log\" 2>&1 &\nP=$!\nW=''\n"
                          << "for i in $(seq 200); do W=$(xdotool search --name '^Tiptoe Tycoon$' "
                             "2>/dev/null | head -1); [ -n \"$W\" ] && break; sleep 0.05; done\n"
                          << actions << "\nwait $P\necho \"status $?\"\n";
    run.result = e2e::RunShell("SDL_AUDIODRIVER=dummy " + e2e::VirtualDisplay(screen + "x24") +
                               " bash '" + script.string() + "'");
    std::ifstream logFile(run.dir / "log");
    run.log.assign((std::istreambuf_iterator<char>(logFile)), {});
    if (const size_t at = run.result.output.rfind("status "); at != std::string::npos)
        run.status = std::atoi(run.result.output.c_str() + at + 7);
    return run;
}

nlohmann::json Snapshot(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

std::string SequenceState(const nlohmann::json& snap) {
    const auto c = e2e::FirstComponent(snap, "MainGameSequence");
    return c.contains("m_state") ? c["m_state"].get<std::string>() : "?";
}

/// The first-run flow tapped through by name, up to its last page (the privacy notice).
constexpr const char* kFlowToLastPage =
    "3.6 tap @TitleButton\n4.4 tap @CountryOtherButton\n5.0 tap @CountryNextButton\n"
    "5.6 tap @TermsAgreeButton\n";

}  // namespace

// At every window shape the screens are the 9:16 reference, letterboxed: every button of the
// first-run flow is found uncovered and on the picture by name (a covered or off-screen one
// fails the run), each page looks as it does in the reference shape, and the bars are black.
TEST(WindowTest, AtEveryWindowShapeThePortraitPictureIsLetterboxedAndTheFlowTapsThrough) {
    if (!HaveTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    struct Shape {
        int w, h;
        int pictureW, pictureH;
    };
    const Shape shapes[] = {{450, 800, 450, 800}, {1000, 600, 338, 600}, {800, 800, 450, 800}};
    Picture reference;
    for (const Shape& s : shapes) {
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(name);
        const fs::path dir = e2e::FreshDir("window-" + name);
        std::ofstream(dir / "flow.txt") << kFlowToLastPage << "8.0 tap @PrivacyConfirmButton\n";
        const WindowRun run = RunWindowed(
            dir,
            "--window " + name + " --seconds 9 --input '" + (dir / "flow.txt").string() +
                "' --screenshot 6.4 \"$D/page.png\" --snapshot 6.4 \"$D/page.json\""
                " --snapshot 8.6 \"$D/after.json\"",
            "waitfor page.json; xwd -id \"$W\" -silent > \"$D/window.xwd\"");
        ASSERT_EQ(run.status, 0) << run.result.output << run.log;

        const Picture page = LoadPng(run.dir / "page.png");
        ASSERT_EQ(page.w, s.pictureW);
        ASSERT_EQ(page.h, s.pictureH);
        ASSERT_TRUE(e2e::Shown(Snapshot(run.dir / "page.json"), "PrivacyPage_Other"));
        if (reference.w == 0)
            reference = page;
        else
            EXPECT_LT(MeanDifference(page, reference), 12.0) << "the page is laid out differently";

        const Picture window = LoadXwd(run.dir / "window.xwd");
        ASSERT_EQ(window.w, s.w);
        ASSERT_EQ(window.h, s.h);
        const int barW = (s.w - s.pictureW) / 2, barH = (s.h - s.pictureH) / 2;
        if (barW > 2) {
            EXPECT_TRUE(Black(window.at(barW / 2, s.h / 2))) << "left bar";
            EXPECT_TRUE(Black(window.at(s.w - 1 - barW / 2, s.h / 2))) << "right bar";
        }
        if (barH > 2) {
            EXPECT_TRUE(Black(window.at(s.w / 2, barH / 2))) << "top bar";
        }
        EXPECT_LT(MeanDifference(page, [&] {
                      Picture inner;  // the picture's part of the grab
                      inner.w = s.pictureW;
                      inner.h = s.pictureH;
                      for (int y = 0; y < s.pictureH; ++y)
                          for (int x = 0; x < s.pictureW; ++x)
                              inner.px.push_back(window.at(barW + x, barH + y));
                      return inner;
                  }()),
                  12.0)
            << "the window shows the frame between its bars";

        const auto after = Snapshot(run.dir / "after.json");
        EXPECT_FALSE(e2e::FindObject(after, "UserInitialSettings")) << "the flow closed";
        EXPECT_EQ(SequenceState(after), "Title");
        EXPECT_EQ(e2e::StoredText(run.dir, "AgreementTermsNo").value_or(""), "1");
    }
}

// A real quick click (press and release sent at once) on the last page's button ends the flow
// and starts nothing; a click on a bar presses nothing; the next click on the picture starts.
TEST(WindowTest, AQuickRealClickEndsTheFlowOnlyAndClicksOnTheBarsPressNothing) {
    if (!HaveTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    const fs::path dir = e2e::FreshDir("window-click");
    std::ofstream(dir / "flow.txt") << kFlowToLastPage;
    // A 1000 × 600 window shows a 338 × 600 picture from x = 331; "I've confirmed" sits at
    // (360, 130) of the 720 × 1280 reference.
    const WindowRun run = RunWindowed(
        dir,
        "--window 1000x600 --seconds 11 --input '" + (dir / "flow.txt").string() +
            "' --snapshot 6.2 \"$D/last-page.json\" --snapshot 8.0 \"$D/flow-done.json\""
            " --snapshot 10.5 \"$D/playing.json\"",
        "waitfor last-page.json\n"
        "xdotool mousemove --window \"$W\" 500 539 mousedown 1 mouseup 1\n"
        "sleep 0.4; xdotool mousemove --window \"$W\" 120 300 mousedown 1 mouseup 1\n"
        "xdotool mousemove --window \"$W\" 900 100 click 1\n"
        "waitfor flow-done.json\n"
        "xdotool mousemove --window \"$W\" 500 300 click 1");
    ASSERT_EQ(run.status, 0) << run.result.output << run.log;
    const auto done = Snapshot(run.dir / "flow-done.json");
    EXPECT_FALSE(e2e::FindObject(done, "UserInitialSettings"));
    EXPECT_EQ(SequenceState(done), "Title") << "the confirming click must not also start play";
    EXPECT_EQ(SequenceState(Snapshot(run.dir / "playing.json")), "MainGame");
}

// While another window has focus, or while the window is minimised (a window manager iconifies
// it), no frame runs: the guards stand where they were and the run's clocks stand still, however
// long the window stays away, and the time away does not count when it comes back.
TEST(WindowTest, FocusElsewhereOrMinimisingFreezesTheGameAndItsClocks) {
    if (!HaveTools() || !fs::exists("/usr/bin/xeyes") || !fs::exists("/usr/bin/openbox"))
        GTEST_SKIP() << "tools missing";
    const struct {
        const char* name;
        const char* wm;    ///< what runs before the game
        const char* away;  ///< sends the window away; `back` brings it back 2.5 s later
        const char* back;
        const char* paused;  ///< the line the game logs
    } cases[] = {
        {"focus", "",
         "xeyes -geometry 60x60+1200+0 & E=$!\n"
         "for i in $(seq 100); do X=$(xdotool search --class xeyes | head -1); [ -n \"$X\" ] && "
         "break; sleep 0.05; done\nxdotool windowfocus --sync \"$X\"",
         "xdotool windowfocus --sync \"$W\"", "window: paused while another window has focus"},
        {"minimise", "openbox >/dev/null 2>&1 & E=$!; sleep 0.5",
         "xdotool windowminimize --sync \"$W\"",
         "xdotool windowactivate --sync \"$W\"", "window: paused while minimised"},
    };
    std::string snapshots;
    for (int i = 0; i < 24; ++i) {
        const double t = 2.0 + 0.25 * i;
        snapshots += " --snapshot " + std::to_string(t) + " \"$D/s" + std::to_string(i) + ".json\"";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowRun run = RunWindowed(
            e2e::FreshDir(std::string("window-") + c.name),
            "--window 450x800 --seconds 8.1" + snapshots,
            std::string("waitfor s6.json\n") + c.away + "\nsleep 2.5; " + c.back +
                "\nwait $P; S=$?; kill $E; exit $S",
            "1400x1000", c.wm);
        ASSERT_NE(run.log.find(c.paused), std::string::npos) << run.result.output << run.log;
        ASSERT_NE(run.log.find("window: focus is back"), std::string::npos) << run.log;

        // The two snapshots written furthest apart in real time hold the pause between them.
        size_t gapAt = 0;
        double gap = 0.0;
        std::vector<fs::file_time_type> written;
        for (int i = 0; i < 24; ++i)
            written.push_back(fs::last_write_time(run.dir / ("s" + std::to_string(i) + ".json")));
        for (size_t i = 0; i + 1 < written.size(); ++i) {
            const double d = std::chrono::duration<double>(written[i + 1] - written[i]).count();
            if (d > gap) {
                gap = d;
                gapAt = i;
            }
        }
        ASSERT_GT(gap, 2.0) << "the window was away 2.5 s";
        const auto before = Snapshot(run.dir / ("s" + std::to_string(gapAt) + ".json"));
        const auto after = Snapshot(run.dir / ("s" + std::to_string(gapAt + 1) + ".json"));
        // Each snapshot is taken by the first frame to reach its moment, so two a quarter of a
        // second apart differ by that quarter and at most one frame more, the one that crossed
        // the later moment; no frame is longer than the runtime's cap, however busy the machine.
        constexpr double kApart = 0.25 + 1.0 / 3.0 + 0.05;
        const auto apart = [&](const char* clock) {
            return after[clock].get<double>() - before[clock].get<double>();
        };
        EXPECT_LT(apart("unscaledTime"), kApart) << "the real-time clock stood still";
        EXPECT_LT(apart("time"), kApart);
        const auto* a = e2e::FindObject(before, "Enemies/Enemy");
        const auto* b = e2e::FindObject(after, "Enemies/Enemy");
        ASSERT_TRUE(a && b);
        double moved = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = (*b)["position"][k].get<double>() - (*a)["position"][k].get<double>();
            moved += d * d;
        }
        EXPECT_LT(std::sqrt(moved), 1.0) << "a guard walked on while the window was away";
    }
}

// Real keys: Space leaves the title, Space and Return press each page's default button, and
// Return after the flow starts play. F11 and Alt+Enter switch fullscreen; the window's
// placement and fullscreen state come back at the next start.
TEST(WindowTest, RealKeysDriveTheTitleAndTheFlowAndTheWindowComesBackAsLeft) {
    if (!HaveTools() || !fs::exists("/usr/bin/openbox")) GTEST_SKIP() << "tools missing";
    const fs::path dir = e2e::FreshDir("window-keys");
    std::ofstream(dir / "other.txt") << "4.6 tap @CountryOtherButton\n";
    const std::string wm = "openbox >/dev/null 2>&1 & sleep 0.5";
    const WindowRun keys = RunWindowed(
        dir,
        "--window 450x800 --seconds 10 --input '" + (dir / "other.txt").string() +
            "' --snapshot 3.6 \"$D/title.json\" --snapshot 5.0 \"$D/chosen.json\""
            " --snapshot 9.5 \"$D/playing.json\"",
        "xdotool windowactivate --sync \"$W\"; waitfor title.json; xdotool key space\n"
        "waitfor chosen.json; for k in space Return Return; do xdotool key $k; sleep 0.4; done\n"
        "xdotool key Return; sleep 0.5\n"
        "xdotool key F11; geometry full.txt 1400x1000\n"
        "xdotool key alt+Return; geometry back.txt 450x800\n"
        "xdotool key F11; sleep 0.5",
        "1400x1000", wm);
    ASSERT_EQ(keys.status, 0) << keys.result.output << keys.log;
    EXPECT_EQ(e2e::StoredText(keys.dir, "AgreementTermsNo").value_or(""), "1");
    EXPECT_EQ(SequenceState(Snapshot(keys.dir / "playing.json")), "MainGame");
    const auto read = [&](const char* file) {
        std::ifstream in(keys.dir / file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_NE(read("full.txt").find("Geometry: 1400x1000"), std::string::npos) << read("full.txt");
    EXPECT_NE(read("back.txt").find("Geometry: 450x800"), std::string::npos) << read("back.txt");
    std::string error;
    const auto placement = engine::PlacementFromJson(read("window.json"), error);
    ASSERT_TRUE(placement) << error;
    EXPECT_TRUE(placement->fullscreen);
    EXPECT_EQ(placement->width, 450);
    EXPECT_EQ(placement->height, 800);

    // The next plain start, on a smaller screen: fullscreen again, on the screen there is.
    const WindowRun full =
        RunWindowed(dir, "--seconds 3", "geometry g.txt 1200x900", "1200x900", wm);
    EXPECT_EQ(full.status, 0) << full.result.output << full.log;
    EXPECT_NE(read("g.txt").find("Geometry: 1200x900"), std::string::npos) << read("g.txt");
    // A windowed placement comes back at its size.
    std::ofstream(dir / "window.json") << engine::PlacementToJson({40, 30, 500, 700, false});
    const WindowRun windowed =
        RunWindowed(dir, "--seconds 3", "geometry g.txt 500x700", "1200x900", wm);
    EXPECT_EQ(windowed.status, 0) << windowed.result.output << windowed.log;
    EXPECT_NE(read("g.txt").find("Geometry: 500x700"), std::string::npos) << read("g.txt");
}

// The real wheel: over the state drum each notch turns it one row (towards the player the next
// row), and over the full terms of use each notch scrolls them by the view's step.
TEST(WindowTest, TheRealWheelTurnsADrumARowANotchAndScrollsTheTerms) {
    if (!HaveTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    const fs::path dir = e2e::FreshDir("window-wheel");
    std::ofstream(dir / "flow.txt") << "3.6 tap @TitleButton\n4.4 tap @CountryUSButton\n"
                                       "5.0 tap @CountryNextButton\n8.0 tap @StateNextButton\n"
                                       "8.6 tap @BirthDayNextButton\n9.2 tap @TermsOpenButton\n";
    // In a 450 × 800 window a reference point (x, y) is at (x, 1280 − y) · 0.625: the drum's
    // centre (360, 680) at (225, 375), the terms' scroll view (360, 710) at (225, 356).
    const WindowRun run = RunWindowed(
        dir,
        "--window 450x800 --seconds 12 --input '" + (dir / "flow.txt").string() +
            "' --snapshot 5.6 \"$D/drum0.json\" --snapshot 7.6 \"$D/drum1.json\""
            " --snapshot 9.8 \"$D/terms0.json\" --snapshot 11.8 \"$D/terms1.json\"",
        "waitfor drum0.json\n"
        "xdotool mousemove --window \"$W\" 225 375 click --repeat 3 5 click 4\n"
        "waitfor terms0.json\n"
        "xdotool mousemove --window \"$W\" 225 356 click --repeat 2 5");
    ASSERT_EQ(run.status, 0) << run.result.output << run.log;
    const auto drum = [&](const char* file) {
        return e2e::FirstComponent(Snapshot(run.dir / file), "UserInitialSettingsStateDrumRoll");
    };
    ASSERT_EQ(drum("drum0.json").value("num", -1), 0) << "the first state";
    EXPECT_EQ(drum("drum1.json").value("num", -1), 2) << "three notches on, one back";

    const auto content = [&](const char* file) {
        const auto snap = Snapshot(run.dir / file);
        const auto* scroll = e2e::FindObject(snap, "TermsOfUsePage/Scroll");
        EXPECT_TRUE(scroll && e2e::Shown(snap, "TermsOfUsePage/Scroll")) << file;
        nlohmann::json view;
        for (const auto& c : scroll ? (*scroll)["components"] : nlohmann::json::array())
            if (c["type"] == "ScrollRect") view = c;
        const auto* moved = e2e::FindObject(snap, view.value("content", "?"));
        return std::pair{moved ? (*moved)["position"][1].get<double>() : 0.0,
                         view.value("scrollSensitivity", 0.0)};
    };
    const auto [top, step] = content("terms0.json");
    ASSERT_GT(step, 0.0);
    // Positions are in the 450 × 800 frame's pixels, steps in reference units.
    EXPECT_NEAR(content("terms1.json").first - top, 2 * step * 800 / 1280, 0.5)
        << "two notches towards the player move the text up by two steps";
}

// The window's frame times from the asked second on, as one line of JSON at the end of the run;
// a file that cannot be written fails the run with one line, and a headless run, which shows no
// frames, is refused before it starts.
TEST(WindowTest, FrameStatsRecordTheWindowsFramesFromTheAskedSecond) {
    if (!HaveTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    const fs::path dir = e2e::FreshDir("frame-stats");
    const WindowRun run = RunWindowed(
        dir, "--window 450x800 --seconds 3 --frame-stats 1 '" + (dir / "frames.json").string() + "'",
        "");
    ASSERT_EQ(run.status, 0) << run.log << run.result.output;
    std::ifstream in(dir / "frames.json");
    const auto stats = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.log;
    const int frames = stats["frames"].get<int>();
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 2 * 60 + 6) << "two seconds held to 60 frames per second";
    EXPECT_EQ(stats["unrecorded"], 0);
    const double work = stats["work_ms"]["median"].get<double>();
    EXPECT_GT(work, 0.0);
    EXPECT_LE(work, stats["interval_ms"]["median"].get<double>()) << "the pacer's sleep is not work";

    const WindowRun unwritable = RunWindowed(
        dir, "--window 450x800 --seconds 1 --frame-stats 0 '" + (dir / "none" / "f.json").string() +
                 "'", "");
    EXPECT_EQ(unwritable.status, 1) << unwritable.log;
    EXPECT_NE(unwritable.log.find("tiptoe: cannot write the frame times to"), std::string::npos)
        << unwritable.log;

    const auto headless = e2e::RunTiptoe("--headless --frame-stats 1 '" +
                                         (dir / "headless.json").string() + "'");
    EXPECT_EQ(headless.status, 2) << headless.output;
    EXPECT_NE(headless.output.find("--frame-stats measures a window's frames"), std::string::npos)
        << headless.output;
    EXPECT_FALSE(fs::exists(dir / "headless.json"));
}
