// Attribution: how long the game's thread waits in TrackEvent, the durable outbox write included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DesktopAttributionSdk.h"

namespace {

void BM_TrackEvent(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tiptoe-bench-attribution-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // No endpoint: every event stays in the outbox, so each call is one committed insert.
        engine::DesktopAttributionSdk::Options options;
        options.file = dir / "attribution.db";
        auto sdk = engine::DesktopAttributionSdk::Open(options);
        engine::AttributionConfig config;
        config.appToken = "benchtoken01";
        sdk->Start(config);
        for (auto _ : state) sdk->TrackEvent("lnch01");
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(dir);
    engine::Log::SetEchoToStderr(true);
}
BENCHMARK(BM_TrackEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
