// The settings menu: what opening it costs (the template built, its pages started and laid out,
// its first batches), and a frame of the licence page while its long text scrolls.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/host/Host.h"
#include "common/regulation/RegulationUIManager.h"
#include "common/regulation/RegulationUIPage.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"

namespace {

// Both benchmarks call this before constructing their Runtime, so the types are registered before
// the template is instantiated and each run starts from the same display, store and advertising
// values.
void Prepare() {
    engine::Log::SetEchoToStderr(false);
    tiptoe::RegisterAllTypes();
    engine::Display::Reset();
    // The current store is shared state and outlasts this call; a benchmark that reaches its end
    // sets it back to null.
    engine::KeyValueStore::SetCurrent(std::make_unique<engine::MemoryKeyValueStore>());
    CommonSettingsSaveData::s_advertisingStatus = CommonSettingsSaveData::AdvertisingStatus::OptIn;
    CommonSettingsSaveData::s_adId = "6f1c2a4e-8b3d-4c5e-9a7f-0d1e2f3a4b5c";
}

// Returns null when the template does not instantiate or its root has no RegulationUIManager. Page
// 0 keeps whatever Play shows; any other number is opened on top of that, after Play. The caller
// destroys the menu through its game object.
RegulationUIManager* Open(int page) {
    engine::GameObject* root = engine::Instantiate("Templates/LumoCommon/RegulationMenu");
    RegulationUIManager* menu = root ? root->GetComponent<RegulationUIManager>() : nullptr;
    if (!menu) return nullptr;
    menu->Play(nullptr);
    if (page) menu->OpenAnotherPage(page);
    return menu;
}

// The argument is the page number handed to Open, so 0 measures Play alone and 1 and 2 add a page
// change.
void BM_SettingsMenuOpen(benchmark::State& state) {
    Prepare();
    engine::Runtime rt;
    engine::UISystem& ui = rt.Get<engine::UISystem>();
    for (auto _ : state) {
        RegulationUIManager* menu = Open(static_cast<int>(state.range(0)));
        if (!menu) {
            state.SkipWithError("the menu template does not build");
            return;
        }
        rt.RunFrame(1.0f / 60.0f);  // pages start; layout and batches for the frame
        ui.BuildBatches();
        state.PauseTiming();
        // Tearing down is kept out of the timing. The extra frame lets the destruction finish, so
        // each iteration opens its menu in a scene without the previous one.
        engine::Destroy(menu->gameObject());
        rt.RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    engine::KeyValueStore::SetCurrent(nullptr);
}
BENCHMARK(BM_SettingsMenuOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LicensePageScrollFrame(benchmark::State& state) {
    Prepare();
    engine::Runtime rt;
    engine::UISystem& ui = rt.Get<engine::UISystem>();
    RegulationUIManager* menu = Open(1);
    if (!menu) {
        state.SkipWithError("the menu template does not build");
        return;
    }
    rt.RunFrame(1.0f / 60.0f);
    engine::Transform* decree = menu->transform().Find("Pages/Decree");
    decree->gameObject().GetComponent<RegulationUIDecreePage>()->OpenLicense();
    rt.RunFrame(1.0f / 60.0f);
    rt.RunFrame(1.0f / 60.0f);  // the text's height is fitted after its first shaping
    engine::ScrollRect* scroll =
        decree->Find("LicensePage/Scroll")->gameObject().GetComponent<engine::ScrollRect>();
    int64_t frame = 0;
    for (auto _ : state) {
        // Steps through 0.01, 0.02 … 0.99, then 0.00 at frame 100, and repeats. The position
        // differs from the previous iteration's every time, so layout and batching never see an
        // unmoved page.
        scroll->SetVerticalNormalizedPosition(static_cast<float>(++frame % 100) / 100.0f);
        // Layout and batching are called directly, not through RunFrame, which leaves the other
        // subsystems out of the figure.
        ui.UpdateLayout();
        ui.BuildBatches();
        benchmark::DoNotOptimize(ui.batches().vertices.data());
    }
    // Four vertices make one quad, so 4000 vertices report 1000; the count is that of the last
    // scroll position.
    state.counters["quads"] = static_cast<double>(ui.batches().vertices.size() / 4);
    engine::KeyValueStore::SetCurrent(nullptr);
}
BENCHMARK(BM_LicensePageScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
