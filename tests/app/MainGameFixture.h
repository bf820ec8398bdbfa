#pragma once
// Test support for the application flow: the real "MainGame" scene (with the test stage of the
// bundled catalogue) in a runtime of the test's own, an in-memory save store, a chosen
// agreement, frame steps and small lookups by object path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainGameSequence.h"
#include "app/MainGameUpdateManager.h"
#include "app/WorkLumo10.h"
#include "app/WorkMainGame.h"
#include "GameTestEnvironment.h"
#include "app/host/Host.h"
#include "common/ads/LumoCommonDefine.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/ui/UIAutomation.h"

namespace flowtest {

class MainGameFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    MainGameFixture() {
        engine::KeyValueStore::SetCurrent(std::make_unique<engine::MemoryKeyValueStore>());
        LumoCommonDefine::ResetForTests();
        CommonSettingsSaveData::LoadSaveData();
        WorkLumo10::SetStageNo(0);
        WorkMainGame::Init();
        static int* loads = [] {
            static int count = 0;
            engine::SceneManager::AddLoadedListener([](const std::string&) { ++count; });
            return &count;
        }();
        m_loads = loads;
    }
    ~MainGameFixture() override {
        WorkMainGame::Init();
        MainGameUpdateManager::s_clearGame = nullptr;
        MainGameUpdateManager::s_foundEnemy = nullptr;
        LumoCommonDefine::ResetForTests();
        engine::KeyValueStore::SetCurrent(nullptr);
        CommonSettingsSaveData::LoadSaveData();
    }

    /// The user has agreed to the current terms (or not) and opted in to tracking.
    void SetAgreed(bool agreed) {
        CommonSettingsSaveData::s_agreementTermsNo = agreed ? 1 : 0;
        CommonSettingsSaveData::s_advertisingStatus =
            agreed ? CommonSettingsSaveData::AdvertisingStatus::OptIn
                   : CommonSettingsSaveData::AdvertisingStatus::Disallowed;
    }

    /// Loads "MainGame" now and runs its first frame (the sequence's wiring and title).
    void LoadMainGame() {
        ASSERT_TRUE(rt.LoadSceneNow("MainGame"));
        Run(1);
    }

    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(dt);
    }
    /// Whole frames for `seconds` of real time.
    void RunFor(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }

    /// A press and release anywhere, fed in one frame as a quick mouse click is: the press
    /// counts in that frame, the release in the next, and both frames run.
    void Tap(engine::Vec2 at = {360.0f, 640.0f}) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(at);
        engine::Input::PointerUp();
        rt.RunFrame(kStep);
        engine::Input::BeginFrame();
        rt.RunFrame(kStep);
        engine::Input::BeginFrame();
    }
    /// `tap @Name` as scripts do it; fails the test when the object is not shown.
    void TapName(const std::string& name) {
        engine::Input::BeginFrame();
        std::string error;
        ASSERT_TRUE(engine::TapObjectByName(name, error)) << error;
        rt.RunFrame(kStep);
        engine::Input::BeginFrame();  // the release counts in the frame after the press
        rt.RunFrame(kStep);
        engine::Input::BeginFrame();
    }
    /// The title accepts taps, then one tap starts play.
    void StartPlay() {
        RunFor(MainGameSequence::kTitleDelay + 0.05f);
        Tap();
        ASSERT_EQ(update()->state(), MainGameUpdateManager::State::Play);
    }

    static engine::GameObject* Find(const std::string& path) {
        const auto slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    template <class T>
    static T* Get(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    static MainGameSequence* sequence() { return Get<MainGameSequence>("MainGameSequence"); }
    static MainGameUpdateManager* update() { return Get<MainGameUpdateManager>("UpdateManager"); }

    /// Scene loads finished since the fixture was made.
    int loadsSince(int before) const { return *m_loads - before; }
    int loads() const { return *m_loads; }

    tiptoe::test::GameTestEnvironment environment;  ///< first: the runtime starts from it
    engine::Runtime rt;

private:
    int* m_loads = nullptr;
};

/// Paths of the screens inside the scene.
inline const std::string kUI = "MainGameSequence/UIManager";
inline const std::string kHeader = kUI + "/Header/Bar";
inline const std::string kResult = kUI + "/InGame/ResultManager";
inline const std::string kPlayer = "MainGameSequence/ObjectManager/TestStage/Player";

}  // namespace flowtest
