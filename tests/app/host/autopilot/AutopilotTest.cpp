// The autopilot on the real "MainGame" scene, through the joystick as a finger works it: every
// catalogue stage is cleared without a catch within its time budget from a fresh store, and a
// stage whose only corridor a guard watches for ever ends in a reported failure, not a hang.
#include "app/host/autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/MainGameFixture.h"
#include "engine/platform/ScratchDir.h"
#include "game/stage/MainGameStageDefine.h"

namespace {

namespace fs = std::filesystem;

class AutopilotTest : public flowtest::MainGameFixture {
protected:
    /// Plays the loaded stage with the autopilot until it reports, for at most `seconds`.
    tiptoe::AutopilotReport Play(double limit, double seconds) {
        tiptoe::Autopilot pilot(limit);
        const int frames = static_cast<int>(seconds / kStep);
        for (int i = 0; i < frames && !pilot.report(); ++i) {
            engine::Input::BeginFrame();
            pilot.BeforeFrame(rt.time().unscaledTime + kStep);
            rt.RunFrame(kStep);
        }
        engine::Input::BeginFrame();
        if (!pilot.report()) {
            ADD_FAILURE() << "no report after " << seconds << " s";
            return {};
        }
        return *pilot.report();
    }
};

/// Seconds of play each catalogue stage may take, as the stage tool writes them.
std::map<std::string, double> Budgets() {
    std::ifstream in(fs::path(TIPTOE_TEST_ASSET_DIR) / "Stages" / "StageBudgets.json");
    const auto json = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, double> out;
    if (json.is_discarded()) return out;
    for (const auto& row : json["rows"]) out[row["stage"]] = row["budgetSeconds"];
    return out;
}

TEST_F(AutopilotTest, ClearsEveryCatalogueStageUnseenWithinItsBudget) {
    const auto catalogue = MainGameStageDefine::instance();
    ASSERT_TRUE(catalogue);
    const auto budgets = Budgets();
    for (size_t row = 0; row < catalogue->stageInfos().size(); ++row) {
        const std::string stage = catalogue->stageInfos()[row].stageObject().path();
        SCOPED_TRACE("row " + std::to_string(row) + " " + stage);
        ASSERT_TRUE(budgets.count(stage)) << "no time budget";
        // A fresh store for every stage: nothing carried over but the agreement.
        engine::KeyValueStore::SetCurrent(std::make_unique<engine::MemoryKeyValueStore>());
        SetAgreed(true);
        WorkLumo10::SetStageNo(static_cast<int32_t>(row));
        LoadMainGame();
        const tiptoe::AutopilotReport report = Play(budgets.at(stage), budgets.at(stage) + 10.0);
        EXPECT_TRUE(report.cleared) << report.Line();
        EXPECT_EQ(report.catches, 0) << report.Line();
        EXPECT_LE(report.playSeconds, budgets.at(stage)) << report.Line();
        EXPECT_GT(report.treasures, 0) << report.Line();
        EXPECT_EQ(report.stageRow, static_cast<int32_t>(row));
    }
}

TEST_F(AutopilotTest, AGuardInTheOnlyCorridorIsReportedAsAFailure) {
    // The bundled assets, with a catalogue of the blocked stage alone.
    engine::test::ScratchDir dir;
    const fs::path root = dir.path() / "assets";
    const fs::path bundled = TIPTOE_TEST_ASSET_DIR;
    fs::create_directories(root / "MainGame");
    fs::create_directories(root / "Stages");
    for (const auto& e : fs::directory_iterator(bundled))
        if (e.path().filename() != "MainGame" && e.path().filename() != "Stages")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    for (const char* sub : {"MainGame", "Stages"})
        for (const auto& e : fs::directory_iterator(bundled / sub))
            if (e.path().filename() != "MainGameStageDefine.json")
                fs::create_symlink(e.path(), root / sub / e.path().filename());
    const fs::path fixtures = fs::path(TIPTOE_TEST_DIR) / "app/host/autopilot/assets/Stages";
    for (const char* f : {"BlockedCorridor.json", "BlockedCorridorNavMesh.json"})
        fs::create_symlink(fixtures / f, root / "Stages" / f);
    std::ofstream(root / "MainGame/MainGameStageDefine.json")
        << R"({"m_stageInfos": [{"debugName": "blocked", "m_stageObject": "Stages/BlockedCorridor"}]})";
    engine::AssetStore::SetRoot(root);
    engine::AssetStore::ClearCache();

    SetAgreed(true);
    LoadMainGame();
    const tiptoe::AutopilotReport report = Play(12.0, 30.0);
    EXPECT_FALSE(report.cleared) << report.Line();
    EXPECT_EQ(report.reason, "timeout") << report.Line();
    EXPECT_EQ(report.catches, 0) << "it waits rather than walk into view: " << report.Line();
    EXPECT_NE(report.Line().find("autopilot: fail row 0"), std::string::npos) << report.Line();

    engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
    engine::AssetStore::ClearCache();
}

}  // namespace
