#pragma once
// Test support for the game screens: a runtime with the host's component types and the
// bundled assets, one screen template built on its own, frame steps.
#include <gtest/gtest.h>

#include <string>

#include "app/host/Host.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace screentest {

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    ScreenFixture() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearTail();
        engine::Input::Reset();
        tiptoe::RegisterAllTypes();
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
    }
    ~ScreenFixture() override { engine::Log::SetEchoToStderr(true); }

    /// Builds `resourcePath` as a scene root and runs one frame (its Start).
    engine::GameObject& Build(const std::string& resourcePath) {
        engine::GameObject* root = engine::Instantiate(resourcePath);
        EXPECT_NE(root, nullptr) << resourcePath;
        Run(1);
        return *root;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(kStep);
    }
    void RunFor(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }

    template <class T>
    static T* Get(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    static bool Shown(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        return t && t->gameObject().activeInHierarchy();
    }
    /// The resource path of the picture an image shows, "" for none.
    static std::string Picture(engine::GameObject& root, const std::string& path) {
        engine::Image* image = Get<engine::Image>(root, path);
        return image && image->sprite() ? image->sprite()->name() : "";
    }

    engine::Runtime rt;
};

}  // namespace screentest
