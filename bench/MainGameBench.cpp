// The game scene: a reload of "MainGame" (the catalogue's first stage) until the title takes
// taps, and one frame of play with the joystick held (logic, physics, navigation, UI layout;
// headless, so no drawing).
//
// The title takes taps 0.75 s of real time after the load; the reload benchmark steps that wait
// in frames of a quarter second (a stalled device's frames), so it measures the work of the
// load and of the frames, not the wait.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/MainGameSequence.h"
#include "app/MainGameUpdateManager.h"
#include "app/WorkLumo10.h"
#include "app/WorkMainGame.h"
#include "app/host/Host.h"
#include "common/ads/LumoCommonDefine.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/player/MainGamePlayer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Objects in the current scene, for the counters: a load that built nothing would be fast.
int CountObjects() {
    engine::GameObject* root = engine::GameObject::Find("MainGameSequence");
    if (!root) return 0;
    int n = 0;
    std::vector<engine::Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        ++n;
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    }
    return n;
}

MainGameSequence* Sequence() {
    engine::GameObject* root = engine::GameObject::Find("MainGameSequence");
    return root ? root->GetComponent<MainGameSequence>() : nullptr;
}

/// A process that has agreed to the terms, with an in-memory store, on the first stage.
void Prepare() {
    engine::Log::SetEchoToStderr(false);
    static const bool registered = [] {
        tiptoe::RegisterAllTypes();
        return true;
    }();
    (void)registered;
    engine::KeyValueStore::SetCurrent(std::make_unique<engine::MemoryKeyValueStore>());
    CommonSettingsSaveData::LoadSaveData();
    CommonSettingsSaveData::s_agreementTermsNo = 1;
    CommonSettingsSaveData::s_advertisingStatus = CommonSettingsSaveData::AdvertisingStatus::OptIn;
    WorkLumo10::SetStageNo(0);
}

/// Loads "MainGame" and steps until the title takes taps; false if it never does.
bool LoadToTitle(engine::Runtime& rt) {
    if (!rt.LoadSceneNow("MainGame")) return false;
    for (int i = 0; i < 8; ++i) {
        rt.RunFrame(0.25f);
        MainGameSequence* sequence = Sequence();
        if (sequence && sequence->state() == MainGameSequence::State::Title) return true;
    }
    return false;
}

void BM_MainGameLoad(benchmark::State& state) {
    Prepare();
    engine::Runtime rt;
    if (!LoadToTitle(rt)) {  // warm: assets, navigation mesh and glyphs cached for the process
        state.SkipWithError("MainGame never reaches its title");
        return;
    }
    for (auto _ : state)
        if (!LoadToTitle(rt)) state.SkipWithError("MainGame never reaches its title");
    state.counters["objects"] = CountObjects();
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_MainGameLoad)->Unit(benchmark::kMillisecond);

/// A frame of play with a finger on the joystick, steering in a slow circle so that the walk
/// stays in play (no exit, no wall pressed for long).
void BM_PlayFrame(benchmark::State& state) {
    Prepare();
    engine::Runtime rt;
    if (!LoadToTitle(rt)) {
        state.SkipWithError("MainGame never reaches its title");
        return;
    }
    engine::Input::BeginFrame();
    engine::Input::PointerDown({360.0f, 640.0f});
    engine::Input::PointerUp();
    rt.RunFrame(kFrame);
    const engine::Vec2 press{360.0f, 400.0f};
    engine::Input::BeginFrame();
    engine::Input::PointerDown(press);
    rt.RunFrame(kFrame);
    int64_t frame = 0;
    engine::Transform& player = WorkMainGame::s_player->transform();
    float travelled = 0.0f;
    for (auto _ : state) {
        const float angle = static_cast<float>(frame++) * kFrame * 1.5f;
        engine::Input::BeginFrame();
        engine::Input::PointerMove(press + engine::Vec2(std::sin(angle), std::cos(angle)) * 80.0f);
        const engine::Vec3 before = player.position();
        rt.RunFrame(kFrame);
        travelled += glm::length(player.position() - before);
    }
    state.counters["walked_m"] = travelled;
    engine::GameObject* controller = engine::GameObject::Find("UpdateManager");
    auto* update = controller ? controller->GetComponent<MainGameUpdateManager>() : nullptr;
    if (!update || update->state() != MainGameUpdateManager::State::Play)
        state.SkipWithError("play ended during the measurement");
    engine::Input::Reset();
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
