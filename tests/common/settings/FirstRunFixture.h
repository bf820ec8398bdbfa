#pragma once
// The first-run flow on its own: the bundled flow template instantiated in a runtime of the
// test's own, with a memory store, settings at their defaults, a headless clock the test sets,
// and `tap @Name` and drags as a finger gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "GameTestEnvironment.h"
#include "app/host/Host.h"
#include "common/ads/LumoCommonDefine.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/HeadlessAdMediationSdk.h"
#include "engine/platform/HeadlessAttributionSdk.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/ui/UIAutomation.h"

namespace firstrun {

class FirstRunFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    FirstRunFixture() {
        auto store = std::make_unique<engine::MemoryKeyValueStore>();
        // The raw pointer is taken before the move, since SetCurrent takes over the unique_ptr and
        // leaves the local one empty.
        this->store = store.get();
        engine::KeyValueStore::SetCurrent(std::move(store));
        auto system = std::make_unique<engine::HeadlessSystemServices>();
        this->system = system.get();
        engine::SystemServices::SetCurrent(std::move(system));
        // Must come after the system member is set, because SetNow writes through it.
        SetNow(2026, 3, 10, 12);
        engine::AttributionSdk::SetCurrent(std::make_unique<engine::HeadlessAttributionSdk>());
        engine::AdMediationSdk::SetCurrent(std::make_unique<engine::HeadlessAdMediationSdk>());
        LumoCommonDefine::ResetForTests();
        // Loaded once the new store is current, so that the static settings come from it and not
        // from an earlier test.
        CommonSettingsSaveData::LoadSaveData();
    }
    ~FirstRunFixture() override {
        LumoCommonDefine::ResetForTests();
        engine::AttributionSdk::SetCurrent(nullptr);
        engine::AdMediationSdk::SetCurrent(nullptr);
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::SystemServices::SetCurrent(nullptr);
        // The settings are static and outlive the fixture, so they are read again after this
        // test's store has left the slot.
        CommonSettingsSaveData::LoadSaveData();
    }

    /// The headless clock reads this UTC moment (the zone is UTC).
    void SetNow(int year, int month, int day, int hour = 12) {
        engine::LocalDateTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = hour;
        system->SetNow(engine::ToTimePoint(t));
    }

    /// Creates the flow and starts it; `finished` counts its callback.
    UserInitialSettingsManager& Open() {
        engine::GameObject* root = engine::Instantiate("Templates/LumoCommon/UserInitialSettings");
        EXPECT_NE(root, nullptr) << LogText();
        flow = root->GetComponent<UserInitialSettingsManager>();
        flow->Play([this] { ++finished; });
        Run(2);
        // The reference dies with the flow, which destroys itself on closing; after that, test the
        // flow member, which then reads as false.
        return *flow.get();
    }

    static std::string LogText() {
        std::string all;
        for (const std::string& line : engine::Log::Tail()) all += line + "\n";
        return all;
    }
    static bool Logged(std::string_view line) {
        for (const std::string& l : engine::Log::Tail())
            if (l == line) return true;
        return false;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(kStep);
    }
    /// A key pressed and released within one frame (as a script's `key`), and the next frame.
    void PressKey(engine::Key key) {
        engine::Input::BeginFrame();
        engine::Input::KeyDown(key);
        engine::Input::KeyUp(key);
        Run(1);
        engine::Input::BeginFrame();
        Run(1);
    }
    void TapName(const std::string& name) {
        engine::Input::BeginFrame();
        std::string error;
        ASSERT_TRUE(engine::TapObjectByName(name, error)) << error;
        rt.RunFrame(kStep);
        engine::Input::BeginFrame();
        Run(1);
    }
    static engine::GameObject* Find(const std::string& path) {
        engine::GameObject* root = engine::GameObject::Find("UserInitialSettings");
        if (!root) return nullptr;
        engine::Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    template <class T>
    static T* Get(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    int StoredInt(std::string_view key) const { return store->GetInt(key, -999); }
    std::string StoredString(std::string_view key) const { return store->GetString(key, "<none>"); }

    tiptoe::test::GameTestEnvironment environment;  ///< first: the runtime starts from it
    engine::Runtime rt;
    engine::MemoryKeyValueStore* store = nullptr;        ///< owned by KeyValueStore::Current()
    engine::HeadlessSystemServices* system = nullptr;   ///< owned by SystemServices::Current()
    engine::Ref<UserInitialSettingsManager> flow;
    int finished = 0;
};

}  // namespace firstrun
