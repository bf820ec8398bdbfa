// Text shaping cost: a 200-character paragraph mixing English, Arabic, Japanese and digits,
// wrapped in a 600 px box. "cold" shapes it from scratch every time (the faces and fallback
// answers are warm, as they are after the first frame); "cached" is a label redrawn unchanged.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/text/TextShaper.h"

namespace {

// 200 code points.
constexpr const char* kParagraph =
    "Tiptoe past the guards and reach the vault before dawn. "
    "مرحبا بالعالم، هذه رسالة قصيرة. "
    "こんにちは世界、静かに歩こう。 "
    "Score 12345 points in stage 7, then tap Continue to play again with all of your best "
    "friends ok.";

void BM_TextShapeParagraph(benchmark::State& state, bool cached) {
    engine::TextShaper shaper(engine::FontLibrary::Shared());
    const std::string text = kParagraph;
    engine::TextStyle style;
    style.pixelSize = 24.0f;
    style.wrap = true;
    style.boxWidth = 600.0f;
    // The first shaping loads the faces and answers the fallback queries; both stay warm.
    shaper.Shape(text, style);
    for (auto _ : state) {
        if (!cached) shaper.ClearCache();
        benchmark::DoNotOptimize(shaper.Shape(text, style));
    }
}

BENCHMARK_CAPTURE(BM_TextShapeParagraph, cold, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextShapeParagraph, cached, true)->Unit(benchmark::kMicrosecond);

}  // namespace
