// Rendering cost on the RenderGallery scene, on SDL's offscreen video driver (Mesa's software
// rasteriser here, so the figures are CPU figures): one whole frame at 720 × 1280, finished on
// the GPU side, and the culling and batching that precede the draw calls as objects grow.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SdlWindow.h"

namespace {

void BM_RenderGalleryFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::InstallSceneBuilder();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterAnimTypes();
    engine::Display::Reset();
    engine::Display::RequestAntiAliasing(static_cast<int>(state.range(0)));
    engine::SdlWindow window;
    if (!window.Create(720, 1280, true)) {
        state.SkipWithError("no GL context on the offscreen video driver");
        return;
    }
    engine::Runtime rt;
    if (!rt.LoadSceneNow("RenderGallery")) {
        state.SkipWithError("the RenderGallery scene does not load");
        return;
    }
    auto frame = [&] {
        engine::Input::BeginFrame();
        window.PumpEvents();
        window.BeginFrame();
        rt.RunFrame(1.0f / 60.0f);
        window.EndFrame();
        glFinish();  // count the rasterising, not only the queueing
    };
    for (int i = 0; i < 30; ++i) frame();  // warm: shader variants compiled, particles flowing
    for (auto _ : state) frame();
    const engine::RenderStats& s = rt.Get<engine::RenderSystem>().stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["renderers"] = s.visibleRenderers;
    state.counters["particles"] = s.particles;
    state.counters["samples"] = window.samples();
    engine::Display::Reset();
}
BENCHMARK(BM_RenderGalleryFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Culling, sorting and batching of one view with `range(0)` boxes and spheres on a grid, half
// of them behind the camera. No GL.
void BM_PlanView(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Display::Reset();
    engine::Runtime rt;
    engine::Camera& cam = engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 12, -10});
    cam.transform().SetEulerAngles({45, 0, 0});
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& go = engine::GameObject::Create("Obj");
        go.transform().SetPosition({(i % 20) - 10.0f, 0.5f, (i / 20) * (i % 2 ? 1.0f : -1.0f)});
        auto& r = go.AddComponent<engine::MeshRenderer>();
        r.SetMesh(i % 3 ? engine::PrimitiveMesh::Box : engine::PrimitiveMesh::Sphere);
        r.SetCastShadow(true);
    }
    engine::RenderSystem& rs = rt.Get<engine::RenderSystem>();
    engine::ViewPlan plan;
    for (auto _ : state) {
        rs.PlanView(cam, 720.0f / 1280.0f, plan);
        benchmark::DoNotOptimize(plan.instances.data());
    }
    state.counters["drawCalls"] = plan.DrawCalls();
    state.counters["visible"] = plan.visibleRenderers;
}
BENCHMARK(BM_PlanView)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
