// UI cost per frame on the gallery scene (every widget, a 60-row scroll view, rich and
// multilingual text): the layout pass and the batch build that the overlay pass draws from.
// "steady" is a frame where nothing moved (the common case: the pass only compares values);
// "relayout" alternates the screen size, so every rect and matrix is recomputed and every mesh
// rebuilt; "scrolling" moves the list's content each frame, as a flick does.
#include <benchmark/benchmark.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace {

enum class Mode { Steady, Relayout, Scrolling };

void BM_UILayoutAndBatch(benchmark::State& state, Mode mode) {
    engine::Log::SetEchoToStderr(false);
    engine::InstallSceneBuilder();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    engine::Display::Reset();
    engine::Runtime rt;
    if (!rt.LoadSceneNow("UIGallery")) {
        state.SkipWithError("the UIGallery scene does not load");
        return;
    }
    rt.RunFrame(1.0f / 60.0f);
    engine::UISystem& ui = rt.Get<engine::UISystem>();
    engine::ScrollRect* scroll = engine::GameObject::Find("Gallery")
                                     ->transform()
                                     .Find("Panel/Scroll View")
                                     ->gameObject()
                                     .GetComponent<engine::ScrollRect>();
    // Warm: glyphs rasterised, meshes built.
    ui.UpdateLayout();
    ui.BuildBatches();
    int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        if (mode == Mode::Relayout)
            engine::Display::SetScreenSize(frame % 2 ? 1080 : 720, frame % 2 ? 1920 : 1280);
        else if (mode == Mode::Scrolling)
            scroll->SetVerticalNormalizedPosition(static_cast<float>(frame % 100) / 100.0f);
        ui.UpdateLayout();
        ui.BuildBatches();
        benchmark::DoNotOptimize(ui.batches().vertices.data());
    }
    state.counters["batches"] = static_cast<double>(ui.batches().batches.size());
    state.counters["quads"] = static_cast<double>(ui.batches().vertices.size() / 4);
    engine::Display::Reset();
}

BENCHMARK_CAPTURE(BM_UILayoutAndBatch, steady, Mode::Steady)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UILayoutAndBatch, scrolling, Mode::Scrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UILayoutAndBatch, relayout, Mode::Relayout)->Unit(benchmark::kMicrosecond);

// A 222-row country list: a vertical group with a content size fitter under a screen canvas.
// "steady" lays out an unchanged list (the group compares each row's values); "resized" adds
// and removes a row each frame, so the content's height and the fitter change every pass.
void BM_LayoutGroupList(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Display::Reset();
    engine::Runtime rt;
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    engine::GameObject& content = engine::GameObject::Create("Content", &canvas.transform());
    auto& rect = content.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    auto& group = content.AddComponent<engine::VerticalLayoutGroup>();
    group.spacing = 4;
    group.childControlWidth = true;
    group.childForceExpandHeight = false;
    content.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::FitMode::PreferredSize;
    for (int i = 0; i < 222; ++i) {
        engine::GameObject& row = engine::GameObject::Create("Row", &content.transform());
        row.AddComponent<engine::RectTransform>().SetSizeDelta({0, 60});
        row.AddComponent<engine::Image>();
    }
    engine::UISystem& ui = rt.Get<engine::UISystem>();
    ui.UpdateLayout();
    const bool resized = state.range(0) != 0;
    engine::GameObject& last = content.transform().GetChild(221)->gameObject();
    int64_t frame = 0;
    for (auto _ : state) {
        if (resized) last.SetActive(++frame % 2 == 0);
        ui.UpdateLayout();
        benchmark::DoNotOptimize(rect.size());
    }
    state.counters["height"] = rect.size().y;
}

BENCHMARK(BM_LayoutGroupList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
