#pragma once
// An asset folder for a run of the real executable (TIPTOE_ASSETS) that is the bundled one in
// every file but the stage catalogue, which lists the stages a test names. Tests that play a
// test stage by its stage number use it, so the shipped catalogue stays the players' own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

/// Fills `dir`/assets with links to the bundled assets and a catalogue of `stages` (resource
/// paths such as "Stages/TestStage"), and returns the environment setting that points a run
/// there ("TIPTOE_ASSETS=…").
inline std::string AssetsWithCatalogue(const std::filesystem::path& dir,
                                       const std::vector<std::string>& stages) {
    namespace fs = std::filesystem;
    const fs::path bundled = TIPTOE_TEST_ASSET_DIR;
    const fs::path root = dir / "assets";
    fs::remove_all(root);
    fs::create_directories(root / "MainGame");
    for (const auto& entry : fs::directory_iterator(bundled))
        if (entry.path().filename() != "MainGame")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(bundled / "MainGame"))
        if (entry.path().filename() != "MainGameStageDefine.json")
            fs::create_symlink(entry.path(), root / "MainGame" / entry.path().filename());
    nlohmann::json rows = nlohmann::json::array();
    for (const std::string& s : stages) rows.push_back({{"debugName", s}, {"m_stageObject", s}});
    std::ofstream(root / "MainGame" / "MainGameStageDefine.json")
        << nlohmann::json{{"m_stageInfos", rows}}.dump(1);
    return "TIPTOE_ASSETS=" + root.string();
}

}  // namespace e2e
