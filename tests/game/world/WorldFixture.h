#pragma once
// Test support for the world side of the game: a runtime with the host's component types, the
// bundled assets (or a scratch asset folder of the test's own), quiet logging, and frame steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WorkLumo10.h"
#include "app/WorkMainGame.h"
#include "GameTestEnvironment.h"
#include "app/host/Host.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/platform/ScratchDir.h"
#include "engine/render/Camera.h"

namespace game::test {

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    WorldFixture() {
        WorkMainGame::Init();
        WorkLumo10::SetStageNo(0);
    }
    ~WorldFixture() override { WorkMainGame::Init(); }

    /// Switches to an asset folder of the test's own, a copy of the bundled one; WriteAsset
    /// then adds or replaces files in it.
    void UseScratchAssets() {
        const std::filesystem::path root = scratch.path() / "assets";
        std::filesystem::copy(TIPTOE_TEST_ASSET_DIR, root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        engine::AssetStore::SetRoot(root);
        engine::AssetStore::ClearCache();
    }
    /// Scratch assets with this tuning ("MainGame/MainGameDefine").
    void UseTuning(const std::string& json) {
        UseScratchAssets();
        WriteAsset("MainGame/MainGameDefine", json);
    }
    /// A main camera, so that world-space labels have a camera to draw through.
    engine::Camera& MakeMainCamera(const engine::Vec3& position = {0, 8, -6}) {
        engine::GameObject& o = engine::GameObject::Create("Main Camera");
        o.transform().SetPosition(position);
        engine::Camera& camera = o.AddComponent<engine::Camera>();
        camera.SetMain(true);
        return camera;
    }
    void WriteAsset(const std::string& resourcePath, const std::string& json) {
        const auto file = engine::AssetStore::root() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(dt);
    }
    /// Whole frames of `dt` for `seconds`.
    void RunFor(float seconds, float dt = kStep) { Run(static_cast<int>(seconds / dt + 0.5f), dt); }

    tiptoe::test::GameTestEnvironment environment;  ///< first: the runtime starts from it
    engine::test::ScratchDir scratch;
    engine::Runtime rt;
};

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game::test
