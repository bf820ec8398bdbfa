// The game scene: a reload of "MainGame" (the catalogue's first stage) until the title takes
// taps; one frame of play with the joystick held on every catalogue row (logic, physics,
// navigation, UI layout; headless, so no drawing), with the heap allocations it makes; and the
// same frame drawn, on SDL's offscreen video driver (Mesa's software rasteriser here).
//
// The title takes taps 0.75 s of real time after the load; the reload benchmark steps that wait
// in frames of a quarter second (a stalled device's frames), so it measures the work of the
// load and of the frames, not the wait.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "AllocationCounter.h"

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
#include "engine/platform/Display.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindow.h"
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

/// A process that has agreed to the terms, with an in-memory store, on catalogue row `row`.
void Prepare(int row = 0) {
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
    WorkLumo10::SetStageNo(row);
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

/// Play on the loaded stage with a finger on the joystick, steering in a slow circle so that the
/// walk stays in play (no exit, no wall pressed for long). `frame` runs one host frame.
class CircleWalk {
public:
    /// Taps the title and puts the finger down; false if there is no player.
    template <class Frame>
    bool Start(Frame&& frame) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown({360.0f, 640.0f});
        engine::Input::PointerUp();
        frame();
        engine::Input::BeginFrame();
        engine::Input::PointerDown(kPress);
        frame();
        if (!WorkMainGame::s_player) return false;
        m_player = &WorkMainGame::s_player->transform();
        return true;
    }
    /// Moves the finger on and runs one frame.
    template <class Frame>
    void Step(Frame&& frame) {
        const float angle = static_cast<float>(m_frame++) * kFrame * 1.5f;
        engine::Input::BeginFrame();
        engine::Input::PointerMove(kPress + engine::Vec2(std::sin(angle), std::cos(angle)) * 80.0f);
        const engine::Vec3 before = m_player->position();
        frame();
        m_travelled += glm::length(m_player->position() - before);
    }
    float travelled() const { return m_travelled; }

private:
    static constexpr engine::Vec2 kPress{360.0f, 400.0f};
    engine::Transform* m_player = nullptr;
    int64_t m_frame = 0;
    float m_travelled = 0.0f;
};

bool StillInPlay() {
    engine::GameObject* controller = engine::GameObject::Find("UpdateManager");
    auto* update = controller ? controller->GetComponent<MainGameUpdateManager>() : nullptr;
    return update && update->state() == MainGameUpdateManager::State::Play;
}

/// A frame of play on catalogue row `range(0)`. `allocs_per_frame` is the mean of the heap
/// allocations a timed frame makes on the main thread; `allocating_frames` how many of them made
/// any, `max_allocs` the most one made.
void BM_PlayFrame(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    engine::Runtime rt;
    if (!LoadToTitle(rt)) {
        state.SkipWithError("MainGame never reaches its title");
        return;
    }
    CircleWalk walk;
    const auto frame = [&] { rt.RunFrame(kFrame); };
    if (!walk.Start(frame)) {
        state.SkipWithError("no player after the title tap");
        return;
    }
    for (int i = 0; i < 120; ++i) walk.Step(frame);  // warm: first-time paths behind us
    uint64_t allocations = 0, bytes = 0, allocating = 0, most = 0, frames = 0;
    for (auto _ : state) {
        const bench::AllocationWindow counted;
        walk.Step(frame);
        const uint64_t n = counted.count();
        allocations += n;
        bytes += counted.bytes();
        allocating += n > 0;
        most = std::max(most, n);
        ++frames;
    }
    state.counters["walked_m"] = walk.travelled();
    if (bench::AllocationCountingAvailable() && frames > 0) {
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
        state.counters["allocating_frames"] = static_cast<double>(allocating);
        state.counters["max_allocs"] = static_cast<double>(most);
    }
    if (!StillInPlay()) state.SkipWithError("play ended during the measurement");
    engine::Input::Reset();
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_PlayFrame)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

/// Row 8 in play, drawn on a window of SDL's offscreen video driver (Mesa's llvmpipe here,
/// which takes its thread count from LP_NUM_THREADS): what the drawn benchmarks share.
class DrawnPlay {
public:
    /// Opens the window, loads row 8, taps the title and plays 3 s with the finger on the
    /// stick (mid-play, shaders compiled). With a pacer, every frame ends paced to 60 frames
    /// per second. False after SkipWithError.
    bool Start(benchmark::State& state, int width, int height,
               engine::FramePacer* pacer = nullptr) {
        Prepare(8);
        engine::Display::Reset();
        if (!m_window.Create(width, height, true)) {
            state.SkipWithError("no GL context on the offscreen video driver");
            return false;
        }
        m_rt = std::make_unique<engine::Runtime>();
        if (!LoadToTitle(*m_rt)) {
            state.SkipWithError("MainGame never reaches its title");
            return false;
        }
        m_pacer = pacer;
        if (m_pacer) m_pacer->SetDisplay(m_window.vsync(), m_window.refreshRate());
        if (!m_walk.Start([this] { Frame(); })) {
            state.SkipWithError("no player after the title tap");
            return false;
        }
        for (int i = 0; i < 180; ++i) Step();
        return true;
    }
    /// One frame of the walk, drawn and finished on the rasteriser.
    void Step() {
        m_walk.Step([this] { Frame(); });
    }
    const engine::RenderStats& stats() const { return m_rt->Get<engine::RenderSystem>().stats(); }

private:
    void Frame() {
        m_window.PumpEvents();
        m_window.BeginFrame();
        m_rt->RunFrame(kFrame);
        m_window.EndFrame();
        glFinish();  // count the rasterising, not only the queueing
        if (m_pacer) m_pacer->FrameDone(60);
    }

    engine::SdlWindow m_window;
    std::unique_ptr<engine::Runtime> m_rt;  ///< made after the window, gone before it
    CircleWalk m_walk;
    engine::FramePacer* m_pacer = nullptr;
};

/// The frame of BM_PlayFrame on row 8, drawn at `range(0)` × `range(1)` and finished on the
/// rasteriser, uncapped: logic, the 3-D pass and the UI.
void BM_StageFrameDrawn(benchmark::State& state) {
    DrawnPlay play;
    if (!play.Start(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))))
        return;
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const bench::AllocationWindow counted;
        play.Step();
        allocations += counted.count();
        ++frames;
    }
    const engine::RenderStats& s = play.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["renderers"] = s.visibleRenderers;
    state.counters["particles"] = s.particles;
    if (bench::AllocationCountingAvailable() && frames > 0)
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    if (!StillInPlay()) state.SkipWithError("play ended during the measurement");
    engine::Input::Reset();
    engine::Display::Reset();
    engine::Log::SetEchoToStderr(true);
}
// A fixed count of frames, so that every run draws the same stretch of play.
BENCHMARK(BM_StageFrameDrawn)
    ->Args({720, 1280})
    ->Args({450, 800})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

/// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// The BM_StageFrameDrawn frame at 720 × 1280 capped at 60 frames per second by the host's
/// pacer (the offscreen driver has no vsync, so the pacer sleeps): `cpu_ms_per_frame` is the
/// main thread's CPU time per frame, pacing included (llvmpipe's rasterising threads are not
/// counted); the `interval_ms_*` counters are the spread of the intervals between frames.
void BM_CappedStageFrame(benchmark::State& state) {
    engine::FramePacer pacer;
    DrawnPlay play;
    if (!play.Start(state, 720, 1280, &pacer)) return;
    std::vector<double> intervals;
    intervals.reserve(static_cast<size_t>(state.max_iterations));
    const double cpuStart = ThreadCpuMs();
    int64_t last = engine::FramePacer::Now();
    for (auto _ : state) {
        play.Step();
        const int64_t now = engine::FramePacer::Now();
        intervals.push_back((now - last) / 1e6);
        last = now;
    }
    const double cpu = ThreadCpuMs() - cpuStart;
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) {
        return intervals[std::min(intervals.size() - 1, static_cast<size_t>(q * intervals.size()))];
    };
    if (!intervals.empty()) {
        state.counters["cpu_ms_per_frame"] = cpu / static_cast<double>(intervals.size());
        state.counters["interval_ms_median"] = at(0.5);
        state.counters["interval_ms_p1"] = at(0.01);
        state.counters["interval_ms_p99"] = at(0.99);
        state.counters["interval_ms_max"] = intervals.back();
    }
    state.counters["paced_by_sleep"] = pacer.sleeping();
    if (!StillInPlay()) state.SkipWithError("play ended during the measurement");
    engine::Input::Reset();
    engine::Display::Reset();
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_CappedStageFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
