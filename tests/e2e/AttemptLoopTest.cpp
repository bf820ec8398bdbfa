// One whole attempt of the real executable, headless, from a fresh data directory that has
// agreed to the terms: splash, title, a walk over a treasure into the exit, the clear sequence,
// the next button and the reload on the next stage; then a second run on the same directory.
//
// Runs are deterministic (fixed 1/60 s frames), so the moment of the clear is found by a first
// run and every later check is placed by frames around it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The steps of the attempt, in seconds of the run: taps at the splash and before the title
/// takes taps, the title tap, then the stick pushed straight up and held.
const char* const kWalkScript =
    "1.00 tap 360 640\n"
    "2.60 tap 360 640\n"
    "3.05 tap @TitleButton\n"
    "3.50 down 360 400\n"
    "3.55 move 360 450\n"
    "3.60 move 360 520\n";

/// An empty `dir` whose store has agreed to the current terms and opted in to tracking.
void WriteAgreedStore(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(e2e::SeedStore(dir, {{"AgreementTermsNo", 1}, {"AdvertisingStatus", 2}}));
}

/// The integer stored under `key`, or nullopt.
std::optional<int> StoredInt(const fs::path& dir, const char* key) {
    const auto text = e2e::StoredText(dir, key);
    return text ? std::optional<int>(std::stoi(*text)) : std::nullopt;
}

/// One run: the walk script (unless `walk` is false) plus `extra` lines, snapshots at `times`;
/// returns them in order.
struct AttemptRun {
    e2e::RunResult result;
    std::vector<json> snaps;
};
AttemptRun RunAttempt(const fs::path& dir, const std::vector<double>& times, double seconds,
                      const std::string& extra = "", bool walk = true) {
    std::ofstream(dir / "input.txt") << (walk ? kWalkScript : "") << extra;
    std::ostringstream args;
    args << "--headless --seconds " << seconds << " --data-dir " << dir.string() << " --input "
         << (dir / "input.txt").string();
    for (size_t i = 0; i < times.size(); ++i)
        args << " --snapshot " << times[i] << " "
             << (dir / ("snap" + std::to_string(i) + ".json")).string();
    AttemptRun run;
    run.result = e2e::RunTiptoe(args.str());
    for (size_t i = 0; i < times.size(); ++i) {
        std::ifstream in(dir / ("snap" + std::to_string(i) + ".json"));
        run.snaps.push_back(json::parse(in, nullptr, false));
        fs::remove(dir / ("snap" + std::to_string(i) + ".json"));
    }
    return run;
}

using e2e::FindObject;
using e2e::Shown;

std::string Field(const json& snap, const std::string& type, const std::string& field) {
    const json c = e2e::FirstComponent(snap, type);
    return c.contains(field) && c[field].is_string() ? c[field].get<std::string>() : "";
}
std::string StageLabel(const json& snap) {
    const json* o = FindObject(snap, "Header/Bar/StagePlate/StageNo");
    if (!o) return "";
    for (const auto& c : (*o)["components"])
        if (c["type"] == "Text") return c["text"];
    return "";
}
float RightDoorYaw(const json& snap) {
    const json* o = FindObject(snap, "Exit/RightDoor");
    return o ? (*o)["rotation"][1].get<float>() : NAN;
}

}  // namespace

TEST(AttemptLoopTest, SplashTitleWalkClearNextAndTheNextStage) {
    const fs::path dir = e2e::FreshDir("attempt");
    const fs::path scratch = e2e::FreshDir("attempt-probe");

    // Find the frame of the clear: coarse, then frame by frame.
    std::vector<double> coarse;
    for (double t = 4.0; t < 12.0; t += 0.1) coarse.push_back(t);
    WriteAgreedStore(scratch);
    AttemptRun probe = RunAttempt(scratch, coarse, 12.0);
    ASSERT_EQ(probe.result.status, 0) << probe.result.output;
    double bracket = -1.0;
    for (size_t i = 0; i < coarse.size(); ++i)
        if (Field(probe.snaps[i], "MainGameUpdateManager", "m_state") == "Finish") {
            bracket = coarse[i] - 0.1;
            break;
        }
    ASSERT_GT(bracket, 0.0) << "the walk never reached the exit";
    WriteAgreedStore(scratch);
    std::vector<double> fine;
    for (int f = 0; f <= 8; ++f) fine.push_back(bracket + f * kFrame);
    probe = RunAttempt(scratch, fine, bracket + 0.3);
    ASSERT_EQ(probe.result.status, 0) << probe.result.output;
    double clear = -1.0;  // the snapshot time of the first frame that has decided the clear
    for (size_t i = 0; i < fine.size(); ++i)
        if (Field(probe.snaps[i], "MainGameUpdateManager", "m_state") == "Finish") {
            clear = fine[i];
            break;
        }
    ASSERT_GT(clear, 0.0);
    fs::remove_all(scratch);

    // A run cut one frame before the clear has saved no stage number.
    WriteAgreedStore(scratch);
    probe = RunAttempt(scratch, {}, clear - kFrame);
    ASSERT_EQ(probe.result.status, 0) << probe.result.output;
    EXPECT_FALSE(StoredInt(scratch, "StageNo").has_value());
    fs::remove_all(scratch);

    // The attempt, checked step by step. Each pair: a frame before and a frame after a moment.
    const double early = 2.0 * kFrame;
    const double late = 2.0 * kFrame;
    const double next = clear + 2.4;
    const std::vector<double> times = {
        2.10,
        2.30,
        2.90,
        3.20,
        4.80,   // splash, title, early tap, play, treasure
        clear,  // decided: the door has not turned yet
        clear + 0.2 - early,
        clear + 0.2 + late,  // clear logo
        clear + 1.2 - early,
        clear + 1.2 + late,  // goal camera
        clear + 1.7 - early,
        clear + 1.7 + late,  // clear walk
        clear + 2.2 - early,
        clear + 2.2 + late,  // result
        next + 0.5 - early,
        next + 0.5 + late + 2.0 * kFrame,  // reload, and the next Start
        next + 0.5 + 0.75 + 0.1};          // the new title takes taps
    WriteAgreedStore(dir);
    std::ostringstream tapNext;
    tapNext << next << " tap @NextButton\n";
    const AttemptRun run = RunAttempt(dir, times, next + 1.5, tapNext.str());
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const auto& s = run.snaps;
    for (const auto& snap : s) ASSERT_TRUE(snap.contains("objects"));

    // The splash lasts 2.16 s whatever is tapped; then the title, which ignores early taps.
    EXPECT_EQ(s[0]["scene"], "Splash");
    EXPECT_EQ(s[1]["scene"], "MainGame");
    EXPECT_EQ(Field(s[2], "MainGameSequence", "m_state"), "BeforeTitle");
    EXPECT_EQ(Field(s[2], "MainGameUpdateManager", "m_state"), "Non");
    EXPECT_TRUE(Shown(s[2], "UIManager/Title"));
    EXPECT_EQ(StageLabel(s[2]), "Stage 1");

    // The title tap starts play: the Main camera is live and the retry button shows.
    EXPECT_EQ(Field(s[3], "MainGameSequence", "m_state"), "MainGame");
    EXPECT_EQ(Field(s[3], "MainGamePlayer", "m_state"), "Play");
    EXPECT_EQ(Field(s[3], "CameraBrain", "liveCamera")
                  .substr(Field(s[3], "CameraBrain", "liveCamera").rfind('/') + 1),
              "Main");
    EXPECT_TRUE(Shown(s[3], "Header/Bar/RetryButton"));
    EXPECT_FALSE(Shown(s[3], "UIManager/Title"));

    // Over the computer: 11 + 10 points, the second costume, "+10" and a short vibration.
    const json player = e2e::FirstComponent(s[4], "MainGamePlayer");
    EXPECT_EQ(player["m_hp"], 21);
    EXPECT_EQ(player["m_cloath"], "LV2");
    EXPECT_EQ(e2e::FirstComponent(s[4], "MainGameDrawNumAnimation")["m_localCount"], 10);
    ASSERT_TRUE(s[4]["platform"].contains("vibrations"));
    EXPECT_EQ(s[4]["platform"]["vibrations"][0]["ms"], 3);

    // Decided: saved in that frame (see the cut run above), the door still closed.
    EXPECT_EQ(Field(s[5], "MainGameUpdateManager", "m_state"), "Finish");
    EXPECT_NEAR(RightDoorYaw(s[5]), 0.0f, 0.01f);
    EXPECT_GT(std::fabs(RightDoorYaw(s[8])), 10.0f);  // turning by 1.2 s

    EXPECT_FALSE(Shown(s[6], "ResultManager/ClearLogo"));
    EXPECT_TRUE(Shown(s[7], "ResultManager/ClearLogo"));
    EXPECT_FALSE(Shown(s[7], "Header/Bar/RetryButton"));
    EXPECT_FALSE(Shown(s[8], "VirtualCameras/Goal"));
    EXPECT_TRUE(Shown(s[9], "VirtualCameras/Goal"));
    EXPECT_EQ(Field(s[10], "MainGamePlayer", "m_state"), "Clear");
    EXPECT_EQ(Field(s[11], "MainGamePlayer", "m_state"), "ClearWalk");
    EXPECT_FALSE(Shown(s[12], "ResultManager/NextButton"));
    EXPECT_TRUE(Shown(s[13], "ResultManager/NextButton"));
    EXPECT_EQ(Field(s[13], "MainGameSequence", "m_state"), "Advertising");

    // The next button reloads 0.5 s later, on the next stage.
    EXPECT_EQ(StageLabel(s[14]), "Stage 1");
    EXPECT_EQ(Field(s[14], "MainGameSequence", "m_state"), "Advertising");
    EXPECT_EQ(StageLabel(s[15]), "Stage 2");
    EXPECT_EQ(Field(s[15], "MainGameSequence", "m_state"), "BeforeTitle");
    EXPECT_EQ(Field(s[16], "MainGameSequence", "m_state"), "Title");
    EXPECT_EQ(StoredInt(dir, "StageNo"), 1);

    // A second run on the same directory starts at the next stage.
    const AttemptRun second = RunAttempt(dir, {2.5}, 2.6, "", false);
    ASSERT_EQ(second.result.status, 0) << second.result.output;
    ASSERT_TRUE(second.snaps[0].contains("objects"));
    EXPECT_EQ(StageLabel(second.snaps[0]), "Stage 2");
    fs::remove_all(dir);
}
