// Guards in the real executable, on the guard test stage (row 1 of a test catalogue): a walk
// into two guards' view that stays there fails the stage; one that slips out of the view in time
// is not caught and reaches the exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"
#include "e2e/TestCatalogue.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Up and a little left from the start, into the Watcher's view by 5.0 s (the stick's down point
// is (360, 300); 120 reference pixels are full deflection).
const char* const kIntoView =
    "3.20 tap @TitleButton\n"
    "3.60 down 360 300\n"
    "3.65 move 350 330\n"
    "3.75 move 315 412\n";

struct GuardRun {
    fs::path dir;
    e2e::RunResult result;
    std::vector<json> snaps;
};

GuardRun RunGuardStage(const std::string& name, const std::string& script, double seconds,
                       const std::vector<double>& times) {
    GuardRun run;
    run.dir = e2e::FreshDir("guards-" + name);
    EXPECT_TRUE(e2e::SeedStore(run.dir, {{"AgreementTermsNo", 1},
                                         {"AdvertisingStatus", 2},
                                         {"StageNo", 1}}));
    std::ofstream(run.dir / "in.txt") << script;
    std::string args = "--headless --seconds " + std::to_string(seconds) + " --data-dir " +
                       run.dir.string() + " --input " + (run.dir / "in.txt").string();
    for (size_t i = 0; i < times.size(); ++i)
        args += " --snapshot " + std::to_string(times[i]) + " " +
                (run.dir / ("s" + std::to_string(i) + ".json")).string();
    run.result = e2e::RunTiptoe(
        args, e2e::AssetsWithCatalogue(run.dir, {"Stages/TestStage", "Stages/GuardTestStage"}));
    for (size_t i = 0; i < times.size(); ++i) {
        std::ifstream in(run.dir / ("s" + std::to_string(i) + ".json"));
        run.snaps.push_back(json::parse(in, nullptr, false));
    }
    return run;
}

using e2e::Shown;

std::string PlayerState(const json& snap) {
    const auto players = e2e::Components(snap, "MainGamePlayer");
    return players.empty() ? "" : players.front()["m_state"].get<std::string>();
}

}  // namespace

TEST(GuardRunTest, StayingInViewIsCaughtTwiceAndFailsTheStageWhichThenReplays) {
    // Stop in the Watcher's view; the Sentry turns to the same spot a few seconds later and
    // catches the character a second time.
    const std::string script = std::string(kIntoView) + "5.25 up\n" + "16.00 tap @NextButton\n";
    const GuardRun run = RunGuardStage("caught", script, 17.5, {5.3, 15.5, 17.3});
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_EQ(e2e::Components(run.snaps[0], "MainGameEnemy").front()["m_state"], "Gaze");
    EXPECT_EQ(PlayerState(run.snaps[1]), "Dead");
    EXPECT_TRUE(Shown(run.snaps[1], "FailedLogo"));
    EXPECT_TRUE(Shown(run.snaps[1], "NextButton"));
    EXPECT_EQ(e2e::StoredText(run.dir, "StageNo").value_or(""), "1") << "a failure does not advance";
    // The next button replays the same stage: its three guards are back.
    EXPECT_EQ(e2e::Components(run.snaps[2], "MainGameEnemy").size(), 3u);
    EXPECT_EQ(PlayerState(run.snaps[2]), "BeforeStart");
}

TEST(GuardRunTest, SlippingOutOfViewInTimeEscapesAndReachesTheExit) {
    const std::string script = std::string(kIntoView) +
                               "5.15 move 480 300\n"   // right, out of the enlarged view
                               "5.95 move 380 420\n"   // up the right-hand lane
                               "7.60 move 340 420\n"   // towards the door
                               "9.50 up\n";
    const GuardRun run = RunGuardStage("escape", script, 12.5, {5.1, 7.0, 12.3});
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_EQ(e2e::Components(run.snaps[0], "MainGameEnemy").front()["m_state"], "Gaze");
    EXPECT_EQ(e2e::Components(run.snaps[1], "MainGameEnemy").front()["m_state"], "Patrol") << "calmed down";
    EXPECT_EQ(e2e::Components(run.snaps[2], "MainGamePlayer").front()["m_hp"], 11) << "never caught";
    EXPECT_EQ(PlayerState(run.snaps[2]), "ClearWalk");
    EXPECT_EQ(e2e::StoredText(run.dir, "StageNo").value_or(""), "2");
}
