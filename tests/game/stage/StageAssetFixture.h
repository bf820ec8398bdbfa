#pragma once
// Test support for the definition assets: an asset folder of the test's own, with files written
// by the test, and the bundled assets and an empty cache put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/platform/ScratchDir.h"

namespace game::test {

class StageAssetFixture : public ::testing::Test {
protected:
    StageAssetFixture() {
        engine::AssetStore::SetRoot(dir.path() / "assets");
        engine::AssetStore::ClearCache();
    }
    ~StageAssetFixture() override {
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
    }

    /// Writes `json` as the asset of `resourcePath`.
    void WriteAsset(const std::string& resourcePath, const std::string& json) {
        const std::filesystem::path file = dir.path() / "assets" / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    /// Back to the bundled assets/, for tests of the shipped files.
    static void UseBundledAssets() {
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
    }

    engine::test::QuietLog log;
    engine::test::ScratchDir dir;
};

}  // namespace game::test
