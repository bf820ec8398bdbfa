// The sound effects of a whole attempt of the real executable, as the audio backend records
// them (the snapshot's platform "sounds"): the title tap, the pickup on the way and the clear,
// with the saved sound switch on; and nothing at all with "IsSound" 0 in the store. Headless,
// and in a window under a virtual display where the machine has Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Splash, the title tap, then the stick pushed straight up and held: the walk up the first
/// stage's middle collects the treasure on its axis and reaches the exit (docs/stages.md). The
/// title is a press anywhere, not a button; the result's next button is the run's button tap.
const char* const kTitle =
    "1.00 tap 360 640\n"
    "3.05 tap @TitleButton\n";
const char* const kWalk =
    "1.00 tap 360 640\n"
    "3.05 tap @TitleButton\n"
    "3.50 down 360 400\n"
    "3.55 move 360 450\n"
    "3.60 move 360 520\n";
/// The walk in a window, whose frames follow the wall clock: on a busy machine each may last as
/// long as the runtime's cap (a third of a second), and the splash's end, the title's delay and
/// the frame that takes a tap each round up to one, so the title tap leaves a second for them.
const char* const kWindowedWalk =
    "1.00 tap 360 640\n"
    "4.00 tap @TitleButton\n"
    "4.50 down 360 400\n"
    "4.55 move 360 450\n"
    "4.60 move 360 520\n";

struct SoundRun {
    fs::path dir;
    e2e::RunResult result;
    std::vector<json> snaps;         ///< at the times asked for; the last one's record is read
    json sounds;                     ///< the record's "sounds" channel, or null when none played
    std::vector<std::string> clips;  ///< its clips in order
};

/// One agreed attempt: the walk (or only the title tap) plus `extra` script lines, snapshots at
/// `times` (the last one near the end). `isSound` < 0 leaves the key unset (the default: on).
SoundRun RunAttempt(const std::string& name, int isSound, const std::vector<double>& times,
                    const std::string& extra = "", const std::string& how = "--headless",
                    const std::string& env = "", const char* script = kWalk) {
    SoundRun run;
    run.dir = e2e::FreshDir("sound-" + name);
    std::vector<e2e::StoredValue> store = {{"AgreementTermsNo", 1},
                                           {"AdvertisingStatus", 2}};
    if (isSound >= 0) store.push_back({"IsSound", isSound});
    EXPECT_TRUE(e2e::SeedStore(run.dir, store));
    std::ofstream(run.dir / "in.txt") << script << extra;
    std::string args = how + " --seconds " + std::to_string(times.back() + 0.1) + " --data-dir " +
                       run.dir.string() + " --input " + (run.dir / "in.txt").string();
    for (size_t i = 0; i < times.size(); ++i)
        args += " --snapshot " + std::to_string(times[i]) + " " +
                (run.dir / ("s" + std::to_string(i) + ".json")).string();
    run.result = e2e::RunTiptoe(args, env);
    for (size_t i = 0; i < times.size(); ++i) {
        std::ifstream in(run.dir / ("s" + std::to_string(i) + ".json"));
        run.snaps.push_back(json::parse(in, nullptr, false));
    }
    const json& last = run.snaps.back();
    if (!last.is_discarded() && last.contains("platform") && last["platform"].contains("sounds"))
        run.sounds = last["platform"]["sounds"];
    for (const auto& entry : run.sounds) run.clips.push_back(entry.value("clip", ""));
    return run;
}

using e2e::Shown;

/// The script line that taps the result's next button, found by a first run: a little after
/// the first snapshot that shows it.
std::string TapNextWhenShown() {
    std::vector<double> times;
    for (double t = 6.0; t <= 16.0; t += 0.25) times.push_back(t);
    const SoundRun probe = RunAttempt("probe", -1, times);
    EXPECT_EQ(probe.result.status, 0) << probe.result.output;
    for (size_t i = 0; i < times.size(); ++i)
        if (Shown(probe.snaps[i], "NextButton"))
            return std::to_string(times[i] + 0.3) + " tap @NextButton\n";
    ADD_FAILURE() << "the walk never reached the result";
    return "";
}

double TapTime(const std::string& line) {
    return std::stod(line);
}

size_t IndexOf(const std::vector<std::string>& clips, const std::string& clip) {
    return std::find(clips.begin(), clips.end(), clip) - clips.begin();
}

/// What a heard attempt must show: a pickup chime, then the clear (then the next button's tap
/// when it was tapped), every clip a one-shot that the game bundles, and no failure.
void ExpectHeardAttempt(const SoundRun& run, bool tappedNext = true) {
    ASSERT_FALSE(run.clips.empty()) << run.result.output;
    const size_t pickup =
        std::find_if(run.clips.begin(), run.clips.end(),
                     [](const std::string& c) { return c.rfind("Sounds/Treasure", 0) == 0; }) -
        run.clips.begin();
    const size_t clear = IndexOf(run.clips, "Sounds/StageClear");
    ASSERT_LT(pickup, run.clips.size()) << run.sounds.dump();
    ASSERT_LT(clear, run.clips.size()) << run.sounds.dump();
    EXPECT_LT(pickup, clear);
    EXPECT_EQ(std::count(run.clips.begin(), run.clips.end(), "Sounds/StageClear"), 1);
    if (tappedNext) {
        EXPECT_EQ(run.clips.back(), "Sounds/ButtonTap") << "the next button: " << run.sounds.dump();
    }
    EXPECT_EQ(IndexOf(run.clips, "Sounds/StageFailure"), run.clips.size()) << run.sounds.dump();
    for (const auto& entry : run.sounds) {
        EXPECT_FALSE(entry.value("loop", true)) << entry.dump();
        EXPECT_TRUE(fs::exists(fs::path(TIPTOE_TEST_ASSET_DIR) / (entry.value("clip", "") + ".wav")))
            << entry.dump();
    }
}

}  // namespace

TEST(SoundRunTest, HeadlessWithSoundOnRecordsThePickupTheClearAndTheTapAndNothingWithIsSoundZero) {
    const std::string tapNext = TapNextWhenShown();
    ASSERT_FALSE(tapNext.empty());
    const std::vector<double> end = {TapTime(tapNext) + 0.5};

    const SoundRun on = RunAttempt("on", -1, end, tapNext);
    ASSERT_EQ(on.result.status, 0) << on.result.output;
    ExpectHeardAttempt(on);
    const SoundRun stored = RunAttempt("stored-on", 1, end, tapNext);
    ASSERT_EQ(stored.result.status, 0) << stored.result.output;
    EXPECT_EQ(stored.clips, on.clips) << "a stored 1 is the default, and headless runs repeat";

    // The same attempt with the switch saved off: the tap on the shown next button succeeds
    // (a tap on nothing fails the run) and the stage is cleared, yet nothing is heard.
    const SoundRun off = RunAttempt("off", 0, end, tapNext);
    ASSERT_EQ(off.result.status, 0) << off.result.output;
    EXPECT_TRUE(off.clips.empty()) << off.sounds.dump();
    EXPECT_EQ(e2e::StoredText(off.dir, "StageNo").value_or(""), "1");
}

// The settings menu's switch, turned during play, is heard (or not) from the next effect on and
// is saved: off silences the menu's own close button and the rest of the attempt; on, from a
// store that held it off, brings the close button's tap and the attempt's effects back.
TEST(SoundRunTest, TheMenuSwitchTakesEffectAtOnceAndIsSaved) {
    const std::string menu =
        "3.30 tap @SystemButton\n"
        "3.60 tap @SoundToggle\n"
        "3.90 tap @MenuCloseButton\n"
        "4.20 down 360 400\n"
        "4.25 move 360 450\n"
        "4.30 move 360 520\n";
    struct Case {
        const char* name;
        int stored;
        bool heardAttempt;  ///< the pickup and the clear after the menu
        const char* savedAfter;
    };
    for (const Case& c : {Case{"switch-off", 1, false, "0"}, Case{"switch-on", 0, true, "1"}}) {
        SCOPED_TRACE(c.name);
        // The walk of kWalk is replaced: the title tap, the menu, then the stick.
        const SoundRun run = RunAttempt(c.name, c.stored, {15.0}, menu, "--headless", "", kTitle);
        ASSERT_EQ(run.result.status, 0) << run.result.output;
        // Off: the settings button's tap, heard before the switch. On: the close button's.
        ASSERT_FALSE(run.clips.empty());
        EXPECT_EQ(run.clips.front(), "Sounds/ButtonTap") << run.sounds.dump();
        if (c.heardAttempt)
            ExpectHeardAttempt(run, false);
        else
            EXPECT_EQ(run.clips.size(), 1u) << "only the menu's opening: " << run.sounds.dump();
        EXPECT_EQ(e2e::StoredText(run.dir, "IsSound").value_or(""), c.savedAfter);
        EXPECT_EQ(e2e::StoredText(run.dir, "StageNo").value_or(""), "1") << "the walk clears";
    }
}

// The same in a window on the desktop backend, which plays through SDL_mixer on SDL's silent
// "dummy" sound device and notes what it starts. Windowed frames follow the wall clock, so the
// check walks later (kWindowedWalk), leaves the next button out (its moment is not exact) and
// reads the record at the end.
TEST(SoundRunTest, InAWindowUnderAVirtualDisplayTheDeviceRecordsTheEffectsUnlessIsSoundIsZero) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const std::string window = "--window 360x640";
    const std::string env = "SDL_AUDIODRIVER=dummy " + e2e::VirtualDisplay("800x900x24");
    const SoundRun on = RunAttempt("window-on", -1, {16.0}, "", window, env, kWindowedWalk);
    ASSERT_EQ(on.result.status, 0) << on.result.output;
    EXPECT_EQ(on.result.output.find("no sound device"), std::string::npos) << on.result.output;
    ExpectHeardAttempt(on, false);
    const SoundRun off = RunAttempt("window-off", 0, {16.0}, "", window, env, kWindowedWalk);
    ASSERT_EQ(off.result.status, 0) << off.result.output;
    EXPECT_TRUE(off.clips.empty()) << off.sounds.dump();
    EXPECT_EQ(e2e::StoredText(off.dir, "StageNo").value_or(""), "1");
}
